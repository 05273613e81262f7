// norvane-cli memo: a recording's memo in its folder's index file, as the player reads and
// saves it.
#include "CliCommand.h"

#include "RecordingIndex.h"
#include "RecordingName.h"

#include <QFileInfo>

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

    const QFileInfo file(args.first());
    if (!file.isFile())
        return cli::fail(QStringLiteral("file does not exist: %1").arg(args.first()));
    const auto name = RecordingName::parse(file.fileName());
    if (!name)
        return cli::fail(QStringLiteral("not a recording file name: %1").arg(file.fileName()));

    RecordingIndex index;
    const RecordingIndex::LoadResult loaded = index.load(file.absolutePath() + u'/', name->recId);
    if (!loaded.memoLoaded) {
        cli::fail(QStringLiteral("cannot read the memo: %1").arg(loaded.error));
        return 1;
    }
    QString memo = loaded.memo;
    if (setGiven) {
        if (text.isNull())
            text = QString();
        if (!index.saveMemo(text)) {
            cli::fail(QStringLiteral("cannot save the memo: %1").arg(index.lastError()));
            return 1;
        }
        memo = text;
    }
    cli::out(memo + u'\n');
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("memo", "memo FILE [--set TEXT]", runMemo);
