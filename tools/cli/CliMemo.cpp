// norvane-cli memo: a recording's memo in its folder's index file, as the player reads and
// saves it.
#include "CliCommand.h"

#include "CliRecordingFile.h"
#include "MemoText.h"

#include <algorithm>

namespace {
int runMemo(const QStringList &arguments)
{
    QStringList args = arguments;
    // "--set ''" must save an empty memo, so look for the option itself, not its value.
    const bool setGiven = std::any_of(args.begin(), args.end(), [](const QString &a) {
        return a == QLatin1String("--set") || a.startsWith(QLatin1String("--set="));
    });
    QString text = cli::takeOption(args, QStringLiteral("--set"));
    if (setGiven && text.isNull() && args.endsWith(QStringLiteral("--set")))
        return cli::fail(QStringLiteral("usage: memo FILE [--set TEXT]"));
    if (args.size() != 1)
        return cli::fail(QStringLiteral("usage: memo FILE [--set TEXT]"));

    RecordingIndex index;
    RecordingIndex::LoadResult loaded;
    if (const int status = CliRecordingFile::load(args.first(), index, loaded))
        return status;
    if (!loaded.memoLoaded)
        return CliRecordingFile::databaseError(QStringLiteral("cannot read the memo: %1").arg(loaded.error));
    QString memo = loaded.memo;
    if (setGiven) {
        if (text.isNull())
            text = QString();
        if (!index.saveMemo(text))
            return CliRecordingFile::databaseError(QStringLiteral("cannot save the memo: %1").arg(index.lastError()));
        memo = text;
    }
    // Stored with CR LF between lines (the card's other readers expect it), shown with LF.
    cli::out(MemoText::shown(memo) + u'\n');
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("memo", "memo FILE [--set TEXT]", runMemo);
