// norvane-cli bookmarks: a recording's bookmarks in its folder's index file, as the player
// reads and writes them.
#include "CliCommand.h"

#include "CliRecordingFile.h"

#include <algorithm>

namespace {
// Reads or edits the bookmarks of one recording and prints the resulting list. The arguments are
// checked before CliRecordingFile::load opens the index, so a malformed second never reaches the
// database. An edit goes to the index first and, once that succeeds, to the loaded vector, which
// is then sorted and printed without a second load.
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
    // A trailing --add or --remove without a value is not taken out by takeOption, so it stays in
    // args and the size check refuses it.
    if (args.size() != 1 || (!add.isNull() && !remove.isNull()))
        return cli::fail(QStringLiteral("usage: bookmarks FILE [--add S | --remove S] [--json]"));
    // Stays 0 for a plain listing; the edits below depend on their option being given, not on this
    // value.
    int second = 0;
    if ((!add.isNull() && !parseSecond(add, second)) || (!remove.isNull() && !parseSecond(remove, second)))
        return cli::fail(QStringLiteral("a bookmark is a whole second, 0 or more"));

    RecordingIndex index;
    RecordingIndex::LoadResult loaded;
    if (const int status = CliRecordingFile::load(args.first(), index, loaded))
        return status;
    // The load can return status 0 and still have failed to read the bookmarks, so this flag is
    // checked separately.
    if (!loaded.bookmarksLoaded)
        return CliRecordingFile::databaseError(QStringLiteral("cannot read the bookmarks: %1").arg(loaded.error));
    std::vector<int> &seconds = loaded.bookmarkSeconds;
    const bool present = std::find(seconds.begin(), seconds.end(), second) != seconds.end();
    // The player keeps one row per second: adding an existing bookmark changes nothing.
    if (!add.isNull() && !present) {
        if (!index.addBookmark(second))
            return CliRecordingFile::databaseError(
                QStringLiteral("cannot add the bookmark: %1").arg(index.lastError()));
        seconds.push_back(second);
    }
    if (!remove.isNull()) {
        if (!index.removeBookmark(second))
            return CliRecordingFile::databaseError(
                QStringLiteral("cannot remove the bookmark: %1").arg(index.lastError()));
        seconds.erase(std::remove(seconds.begin(), seconds.end(), second), seconds.end());
    }
    // An added second sits at the end until now: 5, 20 plus 12 becomes 5, 12, 20.
    std::sort(seconds.begin(), seconds.end());

    QStringList items;
    for (int s : seconds)
        items << QString::number(s);
    // With no bookmarks, JSON gives [] and plain text prints nothing, not even a blank line.
    cli::out(json              ? QStringLiteral("[%1]\n").arg(items.join(u','))
             : items.isEmpty() ? QString()
                               : items.join(u'\n') + u'\n');
    return 0;
}
}  // namespace

NORVANE_CLI_COMMAND("bookmarks", "bookmarks FILE [--add S | --remove S] [--json]", runBookmarks);
