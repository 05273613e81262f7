/*
 * Builds the pack in a temporary folder inside the destination, then renames the files into place.
 * Recordings are copied and hashed in one pass, then the clip is hashed where it lies, and the
 * report, GPX and README are made in turn. Each finished file adds a line to the checksum text and
 * a name to the rename list, so the checksum file has to be written after all of them. An early
 * return lets QTemporaryDir delete what was staged. One byte counter, shared by the copying and
 * the clip's hashing, drives the progress.
 */
#include "EvidencePack.h"

#include "EvidencePackReadme.h"
#include "TelemetryTrack.h"
#include "TrackExport.h"
#include "TrackFileLoader.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {
// 1 MiB: the largest single read, so Cancel is looked at once per such block. The disk check in
// write() also uses it as its spare room.
constexpr qint64 kBlock = 1 << 20;

// The done fraction over the bytes copied and hashed.
class ByteProgress {
public:
    // A total of at least 1 keeps the division in add() defined when the sizes sum to zero. Only a
    // reference to the callbacks is kept, so they must outlive this object.
    ByteProgress(const ClipProgress &progress, qint64 total) : m_progress(progress), m_total(std::max<qint64>(total, 1))
    {
    }
    void add(qint64 bytes)
    {
        m_done += bytes;
        // 3 MiB done of 12 MiB reports 0.25. The cap matters when a file read to its end has grown
        // since the total was taken.
        m_progress.report(std::min(1.0, double(m_done) / double(m_total)));
    }

private:
    const ClipProgress &m_progress;
    qint64 m_total;
    qint64 m_done = 0;
};

// A full disk is told apart from other write faults: Qt reports ENOSPC as a resource error.
ClipResult writeFailure(const QFile &file)
{
    return ClipResult::failed(file.error() == QFileDevice::ResourceError ? ClipError::DiskFull : ClipError::CannotWrite,
                              file.fileName() + QStringLiteral(": ") + file.errorString());
}

ClipResult sourceChanged(const QString &path)
{
    return ClipResult::failed(ClipError::SourceChanged, path);
}

// Copies `source` to the new file `target` block by block, hashing what is copied. The source
// is opened for reading only; one that shrinks, disappears or is changed before the copy is
// complete fails the copy. The copy keeps the source's modification time.
ClipResult copyAndHash(const QString &source, const QString &target, QCryptographicHash &hash, ByteProgress &done,
                       const ClipProgress &progress)
{
    const QFileInfo before(source);
    if (!before.exists())
        return sourceChanged(source);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return ClipResult::failed(ClipError::CannotRead, source + QStringLiteral(": ") + in.errorString());
    QFile out(target);
    // NewOnly makes the open fail if the name is already taken. Unbuffered sends each block
    // straight to the system, so a full disk shows at the write that hit it and nothing is left to
    // flush after the file time is set.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return writeFailure(out);
    const qint64 size = before.size();
    // An empty source gets a one-byte buffer and skips the loop, giving an empty copy and the hash
    // of no data. A source of 2.5 MiB is read as 1, 1 and 0.5 MiB.
    QByteArray block(int(std::min(kBlock, std::max<qint64>(size, 1))), Qt::Uninitialized);
    for (qint64 copied = 0; copied < size;) {
        if (progress.cancelled())
            return ClipResult::failed(ClipError::Cancelled);
        const qint64 n = in.read(block.data(), std::min<qint64>(block.size(), size - copied));
        if (n <= 0)
            return sourceChanged(source);  // cut short (or gone from under the reader)
        // The hash takes the bytes from the same buffer that is written, so the sum describes what
        // was read from the source without a second pass over it.
        hash.addData(QByteArrayView(block.constData(), n));
        if (out.write(block.constData(), n) != n)
            return writeFailure(out);
        copied += n;
        done.add(n);
    }
    // Removed (the open file still reads on), grown or rewritten while it was copied.
    const QFileInfo after(source);
    if (!after.exists() || after.size() != size || after.lastModified() != before.lastModified())
        return sourceChanged(source);
    // Set after the last write, which would otherwise move the time again, and before the close,
    // because Qt needs the file open for it.
    out.setFileTime(before.lastModified(), QFileDevice::FileModificationTime);
    out.close();
    // Closing can fail too, so the error is looked at once more before the copy counts as
    // complete.
    if (out.error() != QFileDevice::NoError)
        return writeFailure(out);
    return {};
}

// Reads to the end of the file rather than to a size taken beforehand: 0 bytes means the end, a
// negative count a read error. `done` is null for files whose bytes are not in the progress total,
// such as the report and the GPX.
ClipResult hashFile(const QString &path, QCryptographicHash &hash, ByteProgress *done, const ClipProgress &progress)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ClipResult::failed(ClipError::CannotRead, path + QStringLiteral(": ") + in.errorString());
    QByteArray block(int(kBlock), Qt::Uninitialized);
    for (;;) {
        if (progress.cancelled())
            return ClipResult::failed(ClipError::Cancelled);
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            return ClipResult::failed(ClipError::CannotRead, path + QStringLiteral(": ") + in.errorString());
        if (n == 0)
            return {};
        hash.addData(QByteArrayView(block.constData(), n));
        if (done)
            done->add(n);
    }
}

ClipResult writeNewFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    // The flush pushes Qt's buffer out while the failure can still be returned as this file's own.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() || !out.flush())
        return writeFailure(out);
    out.close();
    return out.error() == QFileDevice::NoError ? ClipResult{} : writeFailure(out);
}

// The GPX of the span: each piece's seconds from the copied recording, joined in order.
ClipResult writeGpx(const ClipSpan &span, const QStringList &copies, const QString &path, const QString &name,
                    std::optional<std::int64_t> *clockOffset)
{
    // `pieces` holds bare pointers to the tracks, so this vector must live until the GPX text is
    // made. Owning them through unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<TelemetryTrack>> tracks;
    std::vector<TrackExport::Piece> pieces;
    QStringList desc;
    for (std::size_t i = 0; i < span.pieces.size(); ++i) {
        const ClipPiece &piece = span.pieces[i];
        auto track = std::make_unique<TelemetryTrack>();
        QString error;
        // `copies` has one entry per piece, not per recording. An error names the original
        // recording, since the staged copy is deleted on failure.
        if (!TrackFileLoader::load(copies[int(i)], *track, &error))
            return ClipResult::failed(ClipError::CannotRead, piece.path + QStringLiteral(": ") + error);
        // The first piece whose track gives an offset decides it; later ones are not asked.
        if (!*clockOffset)
            *clockOffset = track->clockOffsetSeconds();
        // A slot holds its whole second: the one a mark falls in is the span's.
        pieces.push_back({track.get(), int(std::floor(piece.from)), int(std::ceil(piece.to))});
        // A piece from 12.4 to 58.2 passes 12 and 59 to the track, while this description keeps
        // the exact marks, 12.400-58.200.
        desc << QStringLiteral("%1 %2-%3 s")
                    .arg(QFileInfo(piece.path).fileName(), QString::number(piece.from, 'f', 3),
                         QString::number(piece.to, 'f', 3));
        tracks.push_back(std::move(track));
    }
    return writeNewFile(path, TrackExport::gpx(pieces, name, desc.join(QStringLiteral(", "))));
}

QByteArray sumLine(const QCryptographicHash &hash, const QString &name)
{
    // Hex digest, two spaces, name: the line form sha256sum reads. Names are relative to the pack
    // folder, so the check is run from there.
    return hash.result().toHex() + "  " + name.toUtf8() + '\n';
}
}  // namespace

ClipResult EvidencePack::write(const Request &request, const ClipProgress &progress)
{
    const ClipSpan &span = request.span;
    if (span.isEmpty())
        return ClipResult::failed(ClipError::BadSpan);
    const QDir out(request.outFolder);
    const QFileInfo clip(request.clipPath);
    if (!clip.isFile())
        return ClipResult::failed(ClipError::CannotRead, request.clipPath);
    // The clip is listed by its bare file name, which only resolves if it lies directly in the
    // pack's folder.
    if (clip.absolutePath() != out.absolutePath())
        return ClipResult::failed(ClipError::CannotWrite, request.clipPath);

    // The recordings in span order, once each, with what they hold now; a camera that writes
    // each camera to a file of its own has its rear's file right after the front's.
    QStringList sources;
    qint64 total = clip.size();
    for (const ClipPiece &piece : span.pieces) {
        // A recording used by two pieces is copied and counted once.
        if (sources.contains(piece.path))
            continue;
        const QFileInfo info(piece.path);
        if (!info.isFile())
            return sourceChanged(piece.path);
        sources << piece.path;
        total += info.size();
        const QFileInfo rear(piece.rear);
        // A rear file that is named but not there is left out, whereas a missing front recording
        // stops the pack.
        if (!piece.rear.isEmpty() && rear.isFile()) {
            sources << piece.rear;
            total += rear.size();
        }
    }
    // Refused before a byte is written; the room for the small files is a guess.
    const QStorageInfo storage(out.absolutePath());
    // The clip is already on the disk, so its size is taken off again: a 50 MB clip with two 100
    // MB recordings needs 200 MB plus 1 MiB. When the free space is unknown the check is passed
    // over and a full disk shows at the writes.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < total - clip.size() + kBlock)
        return ClipResult::failed(ClipError::DiskFull, out.absolutePath());

    // Everything goes to a hidden folder beside the clip first; it goes away with any failure.
    QTemporaryDir staging(out.absoluteFilePath(QStringLiteral(".pack-XXXXXX")));
    if (!staging.isValid())
        return ClipResult::failed(ClipError::CannotWrite,
                                  request.outFolder + QStringLiteral(": ") + staging.errorString());
    const QDir stage(staging.path());
    const QString sourcesFolder = QLatin1String(kSourcesFolder);
    if (!stage.mkdir(sourcesFolder))
        return ClipResult::failed(ClipError::CannotWrite, stage.filePath(sourcesFolder));

    ByteProgress done(progress, total);
    QByteArray sums;
    QStringList names;  // what is renamed into place, relative to the pack
    QStringList copies;
    // Keeps the checksum lines and the rename list in step. The clip gets only a line, as it is in
    // place already; the checksum file gets only a name, as it cannot hold its own sum.
    const auto hashed = [&](const QString &name, const QCryptographicHash &hash) {
        sums += sumLine(hash, name);
        names << name;
    };

    for (const QString &source : sources) {
        const QString name = sourcesFolder + QLatin1Char('/') + QFileInfo(source).fileName();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (ClipResult r = copyAndHash(source, stage.filePath(name), hash, done, progress); !r.ok())
            return r;
        hashed(name, hash);
        // Grows in step with `sources`, so one index serves both lists.
        copies << stage.filePath(name);
    }
    // The sources first: they are what may change under the copy. The clip heads the list.
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (ClipResult r = hashFile(clip.absoluteFilePath(), hash, &done, progress); !r.ok())
            return r;
        sums.prepend(sumLine(hash, clip.fileName()));
    }
    QStringList pieceCopies;
    // Rear files and repeated recordings make piece numbers differ from source numbers. With
    // pieces A and B where A has a rear, the sources are A, A's rear, B, so B's copy is at index
    // 2. Every piece's path was put in `sources` above, so the lookup finds it.
    for (const ClipPiece &piece : span.pieces)
        pieceCopies << copies[sources.indexOf(piece.path)];

    const ClipPiece &first = span.pieces.front();
    const ClipPiece &last = span.pieces.back();
    const QString reportName = QLatin1String(kReportName);
    if (progress.cancelled())
        return ClipResult::failed(ClipError::Cancelled);
    if (!request.reportPdf)
        return ClipResult::failed(ClipError::CannotWrite, reportName);
    // The callback must return true and also leave a file. The second is cut down, so a mark at
    // 12.9 reports second 12, the same second the GPX starts with. The error shows the final path,
    // because the temporary one is about to vanish.
    if (!request.reportPdf(first.path, int(first.from), stage.filePath(reportName))
        || !QFileInfo(stage.filePath(reportName)).isFile())
        return ClipResult::failed(ClipError::CannotWrite, out.filePath(reportName));
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (ClipResult r = hashFile(stage.filePath(reportName), hash, nullptr, progress); !r.ok())
            return r;
        hashed(reportName, hash);
    }

    // Only the last suffix is replaced: a clip named a.b.mp4 gives a.b.gpx.
    const QString gpxName = clip.completeBaseName() + QStringLiteral(".gpx");
    std::optional<std::int64_t> clockOffset;
    if (ClipResult r = writeGpx(span, pieceCopies, stage.filePath(gpxName), gpxName, &clockOffset); !r.ok())
        return r;
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (ClipResult r = hashFile(stage.filePath(gpxName), hash, nullptr, progress); !r.ok())
            return r;
        hashed(gpxName, hash);
    }

    EvidencePackReadme::Contents contents;
    contents.clipName = clip.fileName();
    for (const QString &source : sources)
        contents.sourceNames << sourcesFolder + QLatin1Char('/') + QFileInfo(source).fileName();
    contents.reportName = reportName;
    contents.gpxName = gpxName;
    contents.readmeName = QLatin1String(kReadmeName);
    contents.sumsName = QLatin1String(kSumsName);
    contents.firstRecording = QFileInfo(first.path).fileName();
    contents.firstSecond = first.from;
    contents.lastRecording = QFileInfo(last.path).fileName();
    contents.lastSecond = last.to;
    contents.seconds = span.seconds();
    // Filled in by writeGpx(), so the README has to come after the GPX; it stays empty when no
    // track gave an offset.
    contents.clockOffsetSeconds = clockOffset;
    const QByteArray readme = EvidencePackReadme::text(contents, request.languageIndex).toUtf8();
    if (ClipResult r = writeNewFile(stage.filePath(contents.readmeName), readme); !r.ok())
        return r;
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Hashes the bytes in memory that were just written, which saves reading the file back.
        hash.addData(readme);
        hashed(contents.readmeName, hash);
    }
    const QString sumsName = QLatin1String(kSumsName);
    if (ClipResult r = writeNewFile(stage.filePath(sumsName), sums); !r.ok())
        return r;
    names << sumsName;
    // The last look at Cancel. From here the renames either all succeed or are undone.
    if (progress.cancelled())
        return ClipResult::failed(ClipError::Cancelled);

    // Into place, the sums last; a rename that fails takes back those done.
    const bool madeSourcesFolder = !out.exists(sourcesFolder);
    if (!out.mkpath(sourcesFolder))
        return ClipResult::failed(ClipError::CannotWrite, out.filePath(sourcesFolder));
    QStringList placed;
    // The order is recordings, report, GPX, README, sums, so once the checksum file is moved the
    // files it lists are already in place.
    for (const QString &name : names) {
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(stage.filePath(name)).toStdString(),
                                QFile::encodeName(out.filePath(name)).toStdString(), error);
        if (error) {
            for (const QString &back : placed)
                QFile::remove(out.filePath(back));
            if (madeSourcesFolder)
                out.rmdir(sourcesFolder);
            return ClipResult::failed(ClipError::CannotWrite, out.filePath(name) + QStringLiteral(": ")
                                                                  + QString::fromStdString(error.message()));
        }
        placed << name;
    }
    progress.report(1.0);
    ClipResult result;
    // What remains of the staging folder is deleted when `staging` goes out of scope.
    result.path = out.absolutePath();
    return result;
}
