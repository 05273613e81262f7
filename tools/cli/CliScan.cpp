// norvane-cli scan: the viewer's folder scan, printed. It only reads: no folder is pruned and no
// index file is stamped, purged or created. A recording written as front and rear files is one
// line, its rear file after the front's path ("rear" in JSON).
#include "CliCommand.h"

#include "FolderScanner.h"
#include "RecordingName.h"

#include <QFileInfo>

#include <algorithm>

namespace {
// Both flags are taken out of the copy first, so exactly one word, the folder, must remain. A
// second folder or a stray word beside it ends in the usage text.
int runScan(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool descending = cli::takeFlag(args, QStringLiteral("--desc"));
    const bool json = cli::takeFlag(args, QStringLiteral("--json"));
    if (args.size() != 1)
        return cli::fail(QStringLiteral("usage: scan FOLDER [--desc] [--json]"));
    const QFileInfo folder(args.first());
    if (!folder.isDir())
        return cli::fail(QStringLiteral("folder does not exist: %1").arg(args.first()));

    FolderScanner::Options reading;
    // This switch is what keeps the command read-only, so it must be off before the scan starts.
    reading.upkeep = false;
    const FolderScanner::Result result = FolderScanner::scanRecordingFolder(folder.absoluteFilePath() + u'/', reading);
    // The list holds pointers into result.recordings, which saves copying the records. The result
    // must stay alive and unchanged until the text is built.
    std::vector<const RecordingRecord *> order;
    for (const RecordingRecord &r : result.recordings)
        order.push_back(&r);
    // Descending order is the scan's own order turned round; nothing is sorted here.
    if (descending)
        std::reverse(order.begin(), order.end());

    QString text;
    if (json) {
        text = QStringLiteral("[");
        for (size_t i = 0; i < order.size(); ++i) {
            const RecordingRecord &r = *order[i];
            const QString rear =
                r.hasRear() ? QStringLiteral(",\"rear\":") + cli::jsonString(r.rearRelativePath()) : QString();
            // The comma goes before an entry, and the first gets an empty string instead. Path and
            // rear are filled in by one arg() call, so a path that itself contains "%5" is not
            // mistaken for a placeholder.
            text += QStringLiteral("%1\n  {\"recId\":%2,\"kind\":%3,\"path\":%4%5}")
                        .arg(i ? QStringLiteral(",") : QString())
                        .arg(cli::jsonString(RecordingName::formatRecId(r.recId)))
                        .arg(cli::jsonString(QLatin1String(RecordingName::kindName(r.kind))))
                        .arg(cli::jsonString(r.relativePath()), rear);
        }
        // An empty scan gives "[]" on one line, which is still valid JSON.
        text += order.empty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    } else {
        for (const RecordingRecord *r : order) {
            // The kind is printed here as its number, while the JSON form gives its name.
            text += QStringLiteral("%1 %2 %3")
                        .arg(int(r->kind))
                        .arg(RecordingName::formatRecId(r->recId), r->relativePath());
            if (r->hasRear())
                text += u' ' + r->rearRelativePath();
            text += u'\n';
        }
    }
    cli::out(text);
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("scan", "scan FOLDER [--desc] [--json]", runScan);
