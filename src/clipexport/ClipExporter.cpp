#include "ClipExporter.h"

#include "IndexFile.h"
#include "RecordingIndex.h"
#include "RecordingName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <set>

namespace {
QChar kindLetter(RecordingKind kind)
{
    switch (kind) {
    case RecordingKind::Event: return u'E';
    case RecordingKind::Parking: return u'P';
    case RecordingKind::Normal: break;
    }
    return u'N';
}

// The notes the clip takes over: the start recording's memo and the source bookmarks inside the
// span, as clip seconds; each source's index read once.
struct SpanNotes {
    QString memo;
    std::set<int> bookmarks;
};

SpanNotes notesOfSpan(const ClipSpan &span)
{
    SpanNotes notes;
    double offset = 0;
    for (const ClipPiece &piece : span.pieces) {
        const IndexFile::Notes source = IndexFile::readFor(piece.path, 2000);
        if (&piece == &span.pieces.front())
            notes.memo = source.memo;
        for (int second : source.bookmarkSeconds) {
            // A bookmark names a whole second: it is inside when that second meets the span.
            if (second + 1 > piece.from && second < piece.to)
                notes.bookmarks.insert(int(std::floor(std::max(0.0, offset + second - piece.from))));
        }
        offset += piece.to - piece.from;
    }
    return notes;
}

// The clip's bookmarks and memo in the destination's index file. The clip is written by then:
// a failure here loses the notes, not the clip, so it is not an export failure.
void writeNotes(const ClipSpan &span, const QString &folderPath, const QString &clipName)
{
    const auto clip = RecordingName::parse(clipName);
    if (!clip)
        return;
    const SpanNotes notes = notesOfSpan(span);
    RecordingIndex index(2000);
    const RecordingIndex::LoadResult loaded = index.load(folderPath, clip->recId);
    if (loaded.recoveryFailed)
        return;
    for (int second : notes.bookmarks) {
        if (std::find(loaded.bookmarkSeconds.begin(), loaded.bookmarkSeconds.end(), second)
            == loaded.bookmarkSeconds.end())
            index.addBookmark(second);
    }
    if (!notes.memo.isEmpty())
        index.saveMemo(notes.memo);
    index.close();
}
}  // namespace

QString ClipExporter::clipName(const ClipSpan &span)
{
    if (span.pieces.empty())
        return {};
    const QString name = QFileInfo(span.pieces.front().path).fileName();
    const QDateTime start = RecordingName::startTime(name);
    const auto parsed = RecordingName::parse(name);
    if (!start.isValid() || !parsed)
        return {};
    const QDateTime mark = start.addSecs(qint64(std::floor(std::max(0.0, span.pieces.front().from))));
    return mark.toString(QStringLiteral("yyyyMMdd_HHmmss_")) + kindLetter(parsed->kind) + QStringLiteral("0.mp4");
}

QString ClipExporter::partialName(const QString &clipName)
{
    return clipName + QStringLiteral(".part");
}

ClipResult ClipExporter::run(const Request &request, const ClipProgress &progress)
{
    QString name = clipName(request.span);
    if (name.isEmpty() || request.span.isEmpty())
        return ClipResult::failed(ClipError::BadSpan);
    name.insert(name.size() - 4, request.nameSuffix);
    if (!QDir().mkpath(request.outFolder))
        return ClipResult::failed(ClipError::CannotWrite, request.outFolder);
    const QDir folder(request.outFolder);
    const QString finalPath = folder.absoluteFilePath(name);
    const QString partialPath = folder.absoluteFilePath(partialName(name));
    for (const ClipPiece &piece : request.span.pieces) {
        // Writing over a source would destroy it before it is read.
        if (QFileInfo(piece.path).absoluteFilePath() == finalPath)
            return ClipResult::failed(ClipError::CannotWrite, finalPath);
    }
    if (QFileInfo::exists(finalPath))
        return ClipResult::failed(ClipError::ClipExists, finalPath);
    // A file left by an interrupted export is ours to replace.
    QFile::remove(partialPath);
    {
        // Learn of an unwritable folder before any work, with the system's words.
        QFile probe(partialPath);
        if (!probe.open(QIODevice::WriteOnly)) {
            const ClipError error =
                probe.error() == QFileDevice::ResourceError ? ClipError::DiskFull : ClipError::CannotWrite;
            return ClipResult::failed(error, partialPath + QStringLiteral(": ") + probe.errorString());
        }
    }
    ClipResult result = request.writer(request.span, partialPath, progress);
    if (result.ok() && progress.cancelled())
        result = ClipResult::failed(ClipError::Cancelled);
    if (!result.ok()) {
        QFile::remove(partialPath);
        return result;
    }
    // Looked at again: another export may have finished meanwhile.
    if (QFileInfo::exists(finalPath)) {
        QFile::remove(partialPath);
        return ClipResult::failed(ClipError::ClipExists, finalPath);
    }
    if (std::rename(QFile::encodeName(partialPath).constData(), QFile::encodeName(finalPath).constData()) != 0) {
        const int error = errno;
        QFile::remove(partialPath);
        return ClipResult::failed(ClipError::CannotWrite, finalPath + QStringLiteral(": ") + qt_error_string(error));
    }
    if (request.nameSuffix.isEmpty())  // only a recording's name has notes in `info`
        writeNotes(request.span, folder.absolutePath() + u'/', name);
    result.path = finalPath;
    return result;
}
