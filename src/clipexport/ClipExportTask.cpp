/*
 * Turns one request into up to two jobs run in order: a clip made by ClipExporter with the writer
 * picked here, then an evidence pack built around the finished clip. Both report into one progress
 * bar, each through its own slice. With a pack, everything goes into a folder picked for this
 * export, so removing that folder undoes a failed one.
 */
#include "ClipExportTask.h"

#include "ClipExporter.h"
#include "EvidencePack.h"
#include "OriginalClipWriter.h"
#include "SharedClipWriter.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The clip's share of the progress bar when a pack follows (the pack copies and hashes sources).
constexpr double kClipShareWithPack = 0.7;

// Maps a job's own 0 to 1 onto its slice of the bar: with start 0.7 and share 0.3, a half-done
// pack reports 0.85. The lambda refers to `whole`, which must outlive the returned part.
ClipProgress partOf(const ClipProgress &whole, double start, double share)
{
    ClipProgress part;
    part.cancel = whole.cancel;
    part.progress = [&whole, start, share](double fraction) { whole.report(start + fraction * share); };
    return part;
}
}  // namespace

// Only picks a free name and creates nothing. A plain file of that name counts as taken too: with
// "X" and "X-2" there, the result is "X-3".
QString ClipExportTask::packFolder(const QString &outFolder, const QString &clipName)
{
    const QDir out(outFolder);
    const QString base = QFileInfo(clipName).completeBaseName();
    QString folder = out.filePath(base);
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = out.filePath(base + QStringLiteral("-%1").arg(n));
    return folder;
}

ClipResult ClipExportTask::run(const Request &request, const ClipProgress &progress)
{
    if (request.span.isEmpty())
        return ClipResult::failed(ClipError::BadSpan);
    const QString clipName = ClipExporter::clipName(request.span);
    if (clipName.isEmpty())
        return ClipResult::failed(ClipError::CannotRead, request.span.pieces.front().path);

    ClipExporter::Request clip;
    clip.span = request.span;
    // The pack's folder does not exist when it is picked, which is what lets the failure paths
    // below delete it whole.
    clip.outFolder = request.evidencePack ? packFolder(request.outFolder, clipName) : request.outFolder;
    if (request.forSharing) {
        clip.nameSuffix = QStringLiteral("_share");
        const int language = request.languageIndex;
        clip.writer = [language](const ClipSpan &span, const QString &outPath, const ClipProgress &p) {
            return SharedClipWriter::write(span, outPath, language, p);
        };
    } else {
        clip.writer = &OriginalClipWriter::write;
    }
    const double clipShare = request.evidencePack ? kClipShareWithPack : 1.0;
    const ClipResult written = ClipExporter::run(clip, partOf(progress, 0, clipShare));
    if (!written.ok() || !request.evidencePack) {
        if (!written.ok() && request.evidencePack)
            QDir(clip.outFolder).removeRecursively();  // made for this pack just now
        return written;
    }

    // The pack is given the clip's final path, so it can start only after ClipExporter has renamed
    // the finished file.
    EvidencePack::Request pack;
    pack.span = request.span;
    pack.outFolder = clip.outFolder;
    pack.clipPath = written.path;
    pack.languageIndex = request.languageIndex;
    pack.reportPdf = request.reportPdf;
    ClipResult packed = EvidencePack::write(pack, partOf(progress, clipShare, 1.0 - clipShare));
    if (!packed.ok()) {
        // A clip asked for with its pack is handed over with it or not at all.
        QDir(clip.outFolder).removeRecursively();
        return packed;
    }
    packed.path = written.path;
    return packed;
}
