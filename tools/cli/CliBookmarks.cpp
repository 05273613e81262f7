// norvane-cli bookmarks: a recording's bookmarks in its folder's index file, as the player
// reads and writes them.
#include "CliCommand.h"

#include "RecordingIndex.h"
#include "RecordingName.h"

#include <QFileInfo>

#include <algorithm>

namespace {
bool parseSecond(const QString &text, int &second)
{
    bool ok = false;
    second = text.toInt(&ok);
    return ok && second >= 0;
}

int runBookmarks(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = cli::takeFlag(args, QStringLiteral("--json"));
    const QString add = cli::takeOption(args, QStringLiteral("--add"));
    const QString remove = cli::takeOption(args, QStringLiteral("--remove"));
    if (args.size() != 1 || (!add.isNull() && !remove.isNull()))
        return cli::fail(QStringLiteral("usage: bookmarks FILE [--add S | --remove S] [--json]"));
    int second = 0;
    if ((!add.isNull() && !parseSecond(add, second)) || (!remove.isNull() && !parseSecond(remove, second)))
        return cli::fail(QStringLiteral("a bookmark is a whole second, 0 or more"));

    const QFileInfo file(args.first());
    if (!file.isFile())
        return cli::fail(QStringLiteral("file does not exist: %1").arg(args.first()));
    const auto name = RecordingName::parse(file.fileName());
    if (!name)
        return cli::fail(QStringLiteral("not a recording file name: %1").arg(file.fileName()));

    RecordingIndex index;
    RecordingIndex::LoadResult loaded = index.load(file.absolutePath() + u'/', name->recId);
    if (!loaded.bookmarksLoaded) {
        cli::fail(QStringLiteral("cannot read the bookmarks: %1").arg(loaded.error));
        return 1;
    }
    std::vector<int> &seconds = loaded.bookmarkSeconds;
    const bool present = std::find(seconds.begin(), seconds.end(), second) != seconds.end();
    // The player keeps one row per second: adding an existing bookmark changes nothing.
    if (!add.isNull() && !present) {
        if (!index.addBookmark(second)) {
            cli::fail(QStringLiteral("cannot add the bookmark: %1").arg(index.lastError()));
            return 1;
        }
        seconds.push_back(second);
    }
    if (!remove.isNull()) {
        if (!index.removeBookmark(second)) {
            cli::fail(QStringLiteral("cannot remove the bookmark: %1").arg(index.lastError()));
            return 1;
        }
        seconds.erase(std::remove(seconds.begin(), seconds.end(), second), seconds.end());
    }
    std::sort(seconds.begin(), seconds.end());

    QStringList items;
    for (int s : seconds)
        items << QString::number(s);
    cli::out(json ? QStringLiteral("[%1]\n").arg(items.join(u',')) : items.isEmpty() ? QString() : items.join(u'\n') + u'\n');
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("bookmarks", "bookmarks FILE [--add S | --remove S] [--json]", runBookmarks);
