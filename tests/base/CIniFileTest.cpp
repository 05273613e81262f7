/*
 * Checks the settings layer on real files: CIniFile reads and edits single keys, and AppSettings
 * turns them into defaulted, clamped values and writes them back. Each file test works in its own
 * temporary directory, mostly writing a file as raw bytes, passing it through the class and
 * comparing values or the whole file. Whole-file comparisons also pin key order, blank lines and
 * line ends, so a change of layout fails them as well.
 */
#include "CIniFile.h"
#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A file that cannot be opened reads as empty, so a comparison with expected content fails.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    // The file is closed when this goes out of scope, so the bytes are on file before a CIniFile
    // reads them.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(AppSettings, MissingFileGivesDefaultsAndExitWritesTheFiveNumbers)
{
    QTemporaryDir dir;
    // The folder sub does not exist yet; the write at exit has to create it.
    CIniFile ini(dir.filePath(QStringLiteral("sub/norvane-viewer.ini")));
    AppSettings s;
    s.load(ini);
    EXPECT_EQ(s.lastFolder, QString());
    EXPECT_EQ(s.clipFolder, QString());
    EXPECT_EQ(s.volume, 50);
    EXPECT_EQ(s.brightness, 50);
    EXPECT_EQ(s.mapVisible, 1);
    EXPECT_EQ(s.mirrorCam1, 0);
    EXPECT_EQ(s.mirrorCam2, 0);

    s.volume = 70;
    s.mirrorCam2 = 1;
    ASSERT_TRUE(s.writeAtExit(ini));
    // The two folders are not part of the write at exit, so neither has a line here, not even an
    // empty one.
    EXPECT_EQ(readAll(ini.path()), QByteArray("[SYSTEM]\nVOLUME=70\nBRIGHT=50\nMAP=1\nMIRROR_CAM1=0\nMIRROR_CAM2=1\n"));

    // A fresh object, so 70 and 1 can only have come from the file.
    AppSettings again;
    again.load(ini);
    EXPECT_EQ(again.volume, 70);
    EXPECT_EQ(again.mirrorCam2, 1);
}

TEST(AppSettings, KeysAndSectionsIgnoreCaseAndJunkIsTamed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.ini"));
    // The volume of 5 sits in another section and must not be taken. Both kinds of line end and
    // spaces around the equals sign are in here too.
    writeAll(path, "[other]\nvolume=5\n\n[system]\r\ndir=/media/card/DCIM/\r\nVolume = 12abc\r\n"
                   "bright=\r\nmap=0\r\nMIRROR_cam1=junk\r\nmirror_cam2=7\r\nclip=/home/u/Videos/x\r\n");
    CIniFile ini(path);
    AppSettings s;
    s.load(ini);
    EXPECT_EQ(s.lastFolder, QStringLiteral("/media/card/DCIM/"));
    EXPECT_EQ(s.clipFolder, QStringLiteral("/home/u/Videos/x"));
    EXPECT_EQ(s.volume, 12);      // leading digits
    EXPECT_EQ(s.brightness, 50);  // empty keeps the default
    EXPECT_EQ(s.mapVisible, 0);
    EXPECT_EQ(s.mirrorCam1, 0);  // no digits reads as 0
    EXPECT_EQ(s.mirrorCam2, 1);  // clamped to 0..1
}

TEST(AppSettings, HandEditedNumbersAreClamped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.ini"));
    // The map number is too large for an int: it is first held at 2147483647 and then clamped to
    // 1. A wrapped value could have ended as 0.
    writeAll(path, "[SYSTEM]\nVOLUME=250\nBRIGHT=-3\nMAP=99999999999999\n");
    CIniFile ini(path);
    AppSettings s;
    s.load(ini);
    EXPECT_EQ(s.volume, 100);
    EXPECT_EQ(s.brightness, 0);
    EXPECT_EQ(s.mapVisible, 1);
}

TEST(CIniFile, WritingKeepsOtherContentAndReplacesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.ini"));
    writeAll(path, "; kept comment\n[SYSTEM]\nDIR=/a/\nvolume=1\n\n[OTHER]\nX=1\n");
    CIniFile ini(path);
    // The section is found in spite of its case, and the line takes the key as spelled by the
    // caller: volume=1 becomes VOLUME=40 where it stood.
    ASSERT_TRUE(ini.writeString(QStringLiteral("system"), QStringLiteral("VOLUME"), QStringLiteral("40")));
    // A new key goes below the section's last key and above the blank line, so it stays with its
    // section. A new section goes to the end of the file.
    ASSERT_TRUE(ini.writeString(QStringLiteral("SYSTEM"), QStringLiteral("CONFIG"), QStringLiteral("/b/")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("NEW"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(readAll(path), QByteArray("; kept comment\n[SYSTEM]\nDIR=/a/\nVOLUME=40\nCONFIG=/b/\n\n"
                                        "[OTHER]\nX=1\n[NEW]\nK=v\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("other"), QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("missing")), QString());
}

// The file is replaced whole: its permissions stay, a link keeps pointing at it, and no
// temporary file is left beside it.
TEST(CIniFile, ReplacingKeepsPermissionsAndLinksAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.ini"));
    writeAll(real, "[SYSTEM]\nDIR=/a/\n");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(real, permissions));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    ASSERT_TRUE(QFile::link(real, link));
    // Opened by the link: replacing the link itself with a plain file would leave real.ini with
    // its old content.
    CIniFile ini(link);
    ASSERT_TRUE(ini.writeString(QStringLiteral("SYSTEM"), QStringLiteral("DIR"), QStringLiteral("/b/")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), QByteArray("[SYSTEM]\nDIR=/b/\n"));
    // Qt also reports what the current user may do, in the 0x0700 bits. The mask leaves them out,
    // as they were not among the permissions set above.
    EXPECT_EQ(QFile::permissions(real) & 0x7077, permissions);  // owner, group, others
    // Just real.ini and link.ini.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
}

TEST(CIniFile, FolderWithNonAsciiNameRoundTrips)
{
    QTemporaryDir dir;
    CIniFile ini(dir.filePath(QStringLiteral("v.ini")));
    // Hangul and a space in the name have to survive being written and read back.
    const QString folder = QStringLiteral("/media/사용자/블랙박스 카드/");
    ASSERT_TRUE(AppSettings::writeFolder(ini, folder));
    AppSettings s;
    s.load(ini);
    EXPECT_EQ(s.lastFolder, folder);
}

TEST(CIniFile, UnwritableLocationFailsQuietly)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("file"));
    writeAll(blocker, "x");
    CIniFile ini(blocker + QStringLiteral("/v.ini"));  // a file stands where the folder should be
    EXPECT_FALSE(ini.writeString(QStringLiteral("SYSTEM"), QStringLiteral("VOLUME"), QStringLiteral("1")));
    EXPECT_EQ(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("VOLUME")), QString());
}

TEST(CIniFile, LeadingIntegerConversion)
{
    struct Case {
        const char *text;
        int expected;
    };
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit: 1e3 gives 1. Values out of range stop at the int limits; the lowest is written as
    // a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {{"42", 42},
                          {"  7x", 7},
                          {"-5", -5},
                          {"+3", 3},
                          {"abc", 0},
                          {"", 0},
                          {"1e3", 1},
                          {"99999999999", 2147483647},
                          {"-99999999999", -2147483647 - 1}};
    for (const Case &c : cases)
        EXPECT_EQ(CIniFile::toInt(QString::fromLatin1(c.text)), c.expected) << c.text;
}
