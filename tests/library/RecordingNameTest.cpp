#include "RecordingName.h"

#include <gtest/gtest.h>

using Layout = RecordingName::Layout;
using Kind = RecordingKind;

namespace {
struct NameCase {
    const char *name;
    bool accepted;
    Layout layout;
    const char *baseName;
    const char *extension;
    double recId;
    Kind kind;
};

const NameCase cases[] = {
    // The three layouts as the camera writes them.
    {"140521_093015_E0.mp4", true, Layout::B, "140521_093015_E0", "mp4", 140521093015, Kind::Event},
    {"H140521_093015_P.mp4", true, Layout::A, "H140521_093015_P", "mp4", 140521093015, Kind::Parking},
    {"20140521_093015_I0.avi", true, Layout::C, "20140521_093015_I0", "avi", 140521093015, Kind::Normal},
    // Extension tests are case-sensitive substring tests, and .avi needs 22 characters.
    {"140521_093015_E0.MP4", true, Layout::B, "140521_093015_E0", "MP4", 140521093015, Kind::Event},
    {"140521_093015_E0.Mp4", false, Layout::B, "", "", 0, Kind::Normal},
    {"140521_093015_E0.avi", false, Layout::B, "", "", 0, Kind::Normal},
    {"140521_093015_E0.AVI", false, Layout::B, "", "", 0, Kind::Normal},
    {"140521_093015_E0.mp4x", false, Layout::B, "", "", 0, Kind::Normal},
    {"40521_093015_E0.mp4", false, Layout::B, "", "", 0, Kind::Normal},
    {"140521.mp4_093015_E0", true, Layout::B, "140521.mp4_09301", "_E0", 140521, Kind::Normal},
    // Layout B kind letters.
    {"140521_093015_I0.mp4", true, Layout::B, "140521_093015_I0", "mp4", 140521093015, Kind::Normal},
    {"140521_093015_P0.mp4", true, Layout::B, "140521_093015_P0", "mp4", 140521093015, Kind::Parking},
    {"140521_093015_M0.mp4", true, Layout::B, "140521_093015_M0", "mp4", 140521093015, Kind::Parking},
    {"140521_093015_X0.mp4", true, Layout::B, "140521_093015_X0", "mp4", 140521093015, Kind::Normal},
    {"140521_093015_e0.mp4", true, Layout::B, "140521_093015_e0", "mp4", 140521093015, Kind::Normal},
    // Layout A kind letters ("M" is not a parking letter here).
    {"H140521_093015_N.mp4", true, Layout::A, "H140521_093015_N", "mp4", 140521093015, Kind::Normal},
    {"H140521_093015_E.MP4", true, Layout::A, "H140521_093015_E", "MP4", 140521093015, Kind::Event},
    {"H140521_093015_M.mp4", true, Layout::A, "H140521_093015_M", "mp4", 140521093015, Kind::Normal},
    // Layout C: .mp4 names read position 16 as layout B; .avi names search the whole name.
    {"20140521_093015_E0.mp4", true, Layout::C, "20140521_093015_E0", "mp4", 140521093015, Kind::Event},
    {"20140521_093015_M0.MP4", true, Layout::C, "20140521_093015_M0", "MP4", 140521093015, Kind::Parking},
    {"20140521_093015_E0.avi", true, Layout::C, "20140521_093015_E0", "avi", 140521093015, Kind::Event},
    {"20140521_093015_P0.avi", true, Layout::C, "20140521_093015_P0", "avi", 140521093015, Kind::Parking},
    {"20140521_093015_E0.AVI", true, Layout::C, "20140521_093015_E0", "AVI", 140521093015, Kind::Normal},
    {"20140521_093015_x0.avi", true, Layout::C, "20140521_093015_x0", "avi", 140521093015, Kind::Normal},
    // RecId reading stops at the first non-digit: no error, a smaller number or zero.
    {"1405a1_093015_E0.mp4", true, Layout::B, "1405a1_093015_E0", "mp4", 1405, Kind::Event},
    {"a40521_093015_E0.mp4", true, Layout::B, "a40521_093015_E0", "mp4", 0, Kind::Event},
    {"14052e_093015_E0.mp4", true, Layout::B, "14052e_093015_E0", "mp4", 14052, Kind::Event},
    {"140521-09301._E0.mp4", true, Layout::B, "140521-09301._E0", "mp4", 14052109301, Kind::Event},
};
}  // namespace

TEST(RecordingName, NamesLayoutsKindsAndRecIds)
{
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(RecordingName::isAccepted(name), c.accepted);
        const auto parsed = RecordingName::parse(name);
        ASSERT_EQ(parsed.has_value(), c.accepted);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->layout, c.layout);
        EXPECT_EQ(parsed->baseName, QString::fromLatin1(c.baseName));
        EXPECT_EQ(parsed->extension, QString::fromLatin1(c.extension));
        EXPECT_EQ(parsed->recId, c.recId);
        EXPECT_EQ(parsed->kind, c.kind);
    }
}

TEST(RecordingName, StartTimeFromTheNameOrNone)
{
    EXPECT_EQ(RecordingName::startTime(QStringLiteral("260307_235950_E0.mp4")),
              QDateTime(QDate(2026, 3, 7), QTime(23, 59, 50), Qt::UTC));
    EXPECT_EQ(RecordingName::startTime(QStringLiteral("H140521_093015_P.mp4")),
              QDateTime(QDate(2014, 5, 21), QTime(9, 30, 15), Qt::UTC));
    EXPECT_FALSE(RecordingName::startTime(QStringLiteral("261399_000000_E0.mp4")).isValid());  // month 13
    EXPECT_FALSE(RecordingName::startTime(QStringLiteral("1405a1_093015_E0.mp4")).isValid());
    EXPECT_FALSE(RecordingName::startTime(QStringLiteral("notes.txt")).isValid());
}

TEST(RecordingName, RecIdTextAndDigitPositions)
{
    EXPECT_EQ(RecordingName::formatRecId(140521093015), QStringLiteral("140521093015"));
    EXPECT_EQ(RecordingName::formatRecId(1405), QStringLiteral("000000001405"));
    EXPECT_EQ(RecordingName::formatRecId(0), QStringLiteral("000000000000"));

    const QString names[] = {QStringLiteral("H140521_093015_P.mp4"), QStringLiteral("140521_093015_E0.mp4"),
                             QStringLiteral("20140521_093015_I0.avi")};
    for (const QString &name : names) {
        const auto at = RecordingName::digitPositions(RecordingName::layoutOf(name));
        EXPECT_EQ(name.mid(at.date, 6), QStringLiteral("140521")) << name.toStdString();
        EXPECT_EQ(name.mid(at.time, 6), QStringLiteral("093015")) << name.toStdString();
    }
}
