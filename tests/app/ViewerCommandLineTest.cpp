#include "ViewerCommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using Outcome = ViewerCommandLine::Outcome;

ViewerCommandLine::Outcome parse(ViewerCommandLine &commandLine, const QStringList &args)
{
    return commandLine.parse(QStringList{QStringLiteral("/usr/bin/norvane-viewer")} + args);
}
}  // namespace

// Every way in: help and version before anything else, the options the program runs with, and
// values that would otherwise be read as 0 or English refused with a message.
TEST(ViewerCommandLine, OutcomesOfEachCommandLine)
{
    struct Case {
        QStringList args;
        Outcome outcome;
        const char *errorPart;
    };
    const Case cases[] = {
        {{}, Outcome::Run, ""},
        {{"--help"}, Outcome::Help, ""},
        {{"-h"}, Outcome::Help, ""},
        {{"--version"}, Outcome::Version, ""},
        {{"-v"}, Outcome::Version, ""},
        {{"--version", "--help"}, Outcome::Help, ""},
        {{"--play", "x", "--help"}, Outcome::Help, ""},
        {{"card", "--play", "3", "--lang", "ko", "--screenshot", "a.png", "--after", "1.5"}, Outcome::Run, ""},
        {{"--settings", "card/SYSTEM", "--lang", "en"}, Outcome::Run, ""},
        {{"--bogus"}, Outcome::Error, "bogus"},
        {{"--play"}, Outcome::Error, "play"},
        {{"--lang", "fr"}, Outcome::Error, "--lang takes ko or en"},
        {{"--play", "x"}, Outcome::Error, "--play takes a line number"},
        {{"--play", "-1"}, Outcome::Error, "--play takes a line number"},
        {{"--after", "soon"}, Outcome::Error, "--after takes seconds"},
        {{"one", "two"}, Outcome::Error, "Only one FOLDER"},
    };
    for (const Case &c : cases) {
        ViewerCommandLine commandLine;
        EXPECT_EQ(parse(commandLine, c.args), c.outcome) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(commandLine.errorText().contains(QLatin1String(c.errorPart)))
            << c.args.join(u' ').toStdString() << ": " << commandLine.errorText().toStdString();
    }
}

TEST(ViewerCommandLine, ValuesOfARun)
{
    ViewerCommandLine plain;
    ASSERT_EQ(parse(plain, {}), Outcome::Run);
    EXPECT_EQ(plain.playLine(), -1);
    EXPECT_EQ(plain.languageIndex(1), 1);
    EXPECT_EQ(plain.afterSeconds(), 0.0);
    EXPECT_TRUE(plain.folderToOpen().isEmpty());
    EXPECT_FALSE(plain.hasSettingsFolder());

    ViewerCommandLine full;
    ASSERT_EQ(parse(full, {"--play", "3", "--lang", "ko", "--after", "1.5", "--screenshot", "a.png"}), Outcome::Run);
    EXPECT_EQ(full.playLine(), 3);
    EXPECT_EQ(full.languageIndex(1), 0);
    EXPECT_EQ(full.afterSeconds(), 1.5);
    EXPECT_EQ(full.screenshot(), QStringLiteral("a.png"));
}

// A file manager's "Open with" hands over a folder or a recording file: a file opens its folder
// and names the recording to play.
TEST(ViewerCommandLine, FolderOrRecordingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString card = QDir(dir.path()).absolutePath();
    QFile file(card + QStringLiteral("/140521_093015_E0.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    ViewerCommandLine folder;
    ASSERT_EQ(parse(folder, {card}), Outcome::Run);
    EXPECT_EQ(folder.folderToOpen(), card);
    EXPECT_TRUE(folder.recordingToPlay().isEmpty());

    ViewerCommandLine recording;
    ASSERT_EQ(parse(recording, {file.fileName()}), Outcome::Run);
    EXPECT_EQ(recording.folderToOpen(), card);
    EXPECT_EQ(recording.recordingToPlay(), QStringLiteral("140521_093015_E0.mp4"));

    // a folder that does not exist is still handed on: the player reports it as the folder button would
    ViewerCommandLine missing;
    ASSERT_EQ(parse(missing, {card + QStringLiteral("/gone")}), Outcome::Run);
    EXPECT_EQ(missing.folderToOpen(), card + QStringLiteral("/gone"));
}
