/*
 * Checks how RecordingName reads the file and folder names of camera recordings, with expected
 * results written out as literal values. The first test runs the cases table through isAccepted,
 * parse and layoutOf, so the whole-name decision and the parsed parts must agree. Later tests
 * build on that reading: the start time, the rear file that belongs to a front file, the key the
 * two share, folder roles, and the text and digit positions of a RecId. Nothing is read from disk
 * and no test leaves state for the next, so they can run in any order.
 */
#include "RecordingName.h"

#include <gtest/gtest.h>

using Layout = RecordingName::Layout;
using Kind = RecordingKind;
using Channel = RecordingName::Channel;

namespace {
// One row of the cases table: a file name and what RecordingName must make of it. Rows are filled
// by position, so a new field belongs at the end with a default, or the existing rows would shift.
// In a rejected row the fields after accepted are fillers that are not compared.
struct NameCase {
    const char *name;
    // Expected both from isAccepted and from parse returning a value.
    bool accepted;
    Layout layout;
    const char *baseName;
    const char *extension;
    // A double, because twelve digits such as 140521093015 do not fit in 32 bits. Whole numbers of
    // this size are exact in a double, so the test can compare with plain equality.
    double recId;
    Kind kind;
    // The default lets rows without a front or rear mark stop after kind; they then expect None.
    Channel channel = Channel::None;
    // False in the accepted layout E rows, where the Normal in kind only means that the name says
    // nothing about it.
    bool kindInName = true;
};

// The odd accepted row "140521.mp4_093015_E0" shows how the parts are cut. It has 20 characters
// and contains .mp4, which is enough for layout B. The last three characters, "_E0", become the
// extension, the "5" before them is dropped as if it were the dot, and the first 16 remain as the
// base name. Position 14, where layout B keeps its kind letter, holds "0", hence Normal, and the
// RecId stops at the dot, giving 140521. Layouts with a four-digit year leave the century out of
// the RecId: 20140521 counts as 140521.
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

    // Other cameras' front and rear files. D: YYYYMMDD_hhmmss_KC, "M" (manual) listed as an event.
    {"20230415_081530_NF.mp4", true, Layout::D, "20230415_081530_NF", "mp4", 230415081530, Kind::Normal,
     Channel::Front},
    {"20230415_081530_ER.MP4", true, Layout::D, "20230415_081530_ER", "MP4", 230415081530, Kind::Event, Channel::Rear},
    {"20230415_081530_PF.Mp4", true, Layout::D, "20230415_081530_PF", "Mp4", 230415081530, Kind::Parking,
     Channel::Front},
    {"20230415_081530_MR.mp4", true, Layout::D, "20230415_081530_MR", "mp4", 230415081530, Kind::Event, Channel::Rear},
    // Near misses of D are names of our layout C, read by its rules as before.
    {"20230415_081530_MA.mp4", true, Layout::C, "20230415_081530_MA", "mp4", 230415081530, Kind::Parking},
    {"20230415_081530_XF.mp4", true, Layout::C, "20230415_081530_XF", "mp4", 230415081530, Kind::Normal},
    {"20230415_081530_Nf.mp4", true, Layout::C, "20230415_081530_Nf", "mp4", 230415081530, Kind::Normal},
    {"19990415_081530_NF.mp4", true, Layout::C, "19990415_081530_NF", "mp4", 990415081530, Kind::Normal},
    {"20230415-081530_NF.mp4", true, Layout::C, "20230415-081530_NF", "mp4", 230415081530, Kind::Normal},
    {"20230415_081530_NF.Mp4", true, Layout::D, "20230415_081530_NF", "Mp4", 230415081530, Kind::Normal,
     Channel::Front},
    {"20230415_081530_NF.avi", true, Layout::C, "20230415_081530_NF", "avi", 230415081530, Kind::Normal},
    {"20230415_081530_NF.mov", false, Layout::B, "", "", 0, Kind::Normal},
    {"20230415_081530_NF.mp4.part", false, Layout::B, "", "", 0, Kind::Normal},
    // E: YYYY_MMDD_hhmmss_NNNC, no kind (the folder gives it); A/B mark front and rear too.
    {"2023_0415_081530_001F.MP4", true, Layout::E, "2023_0415_081530_001F", "MP4", 230415081530, Kind::Normal,
     Channel::Front, false},
    {"2023_0415_081530_001R.mp4", true, Layout::E, "2023_0415_081530_001R", "mp4", 230415081530, Kind::Normal,
     Channel::Rear, false},
    {"2023_0415_081530_001A.MP4", true, Layout::E, "2023_0415_081530_001A", "MP4", 230415081530, Kind::Normal,
     Channel::Front, false},
    {"2023_0415_081530_001B.MP4", true, Layout::E, "2023_0415_081530_001B", "MP4", 230415081530, Kind::Normal,
     Channel::Rear, false},
    {"2023_0415_081530_01F.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"2023_0415_081530_001X.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"2023_0415_081530_001f.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"2023-0415_081530_001F.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"2023_0415_0815a0_001F.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"1999_0415_081530_001F.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"2023_0415_081530_001F.AVI", false, Layout::B, "", "", 0, Kind::Normal},
    {"2023_0415_081530_001F_MP4", false, Layout::B, "", "", 0, Kind::Normal},
    // F: KKYYYYMMDD-hhmmss-NNNNNNC.
    {"NO20230415-081530-000123F.MP4", true, Layout::F, "NO20230415-081530-000123F", "MP4", 230415081530, Kind::Normal,
     Channel::Front},
    {"EV20230415-081530-000123R.mp4", true, Layout::F, "EV20230415-081530-000123R", "mp4", 230415081530, Kind::Event,
     Channel::Rear},
    {"PA20230415-081530-000123B.MP4", true, Layout::F, "PA20230415-081530-000123B", "MP4", 230415081530, Kind::Parking,
     Channel::Rear},
    {"MA20230415-081530-000123F.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"no20230415-081530-000123F.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"NO20230415_081530-000123F.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"NO20230415-081530-00123F.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"NO20230415-081530-000123.MP4", false, Layout::B, "", "", 0, Kind::Normal},
    {"NO20230415-081530-000123FF.MP4", false, Layout::B, "", "", 0, Kind::Normal},
};
}  // namespace

// Walks the table once and compares each parsed part with its row. To cover another name, add a
// row; this loop needs no change.
TEST(RecordingName, NamesLayoutsKindsAndRecIds)
{
    for (const NameCase &c : cases) {
        // The rows share the same checks, so without the trace a failure would not tell which name
        // it was about.
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(RecordingName::isAccepted(name), c.accepted);
        const auto parsed = RecordingName::parse(name);
        // Ends the whole test on a mismatch, so a name accepted by mistake is not compared with
        // the fillers of its row.
        ASSERT_EQ(parsed.has_value(), c.accepted);
        // A name rejected as expected has no parts to look at.
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->layout, c.layout);
        EXPECT_EQ(parsed->baseName, QString::fromLatin1(c.baseName));
        EXPECT_EQ(parsed->extension, QString::fromLatin1(c.extension));
        // Exact on purpose: "1405a1_093015_E0.mp4" must give 1405, the digits before the first
        // letter, and not some repaired number.
        EXPECT_EQ(parsed->recId, c.recId);
        EXPECT_EQ(parsed->kind, c.kind);
        EXPECT_EQ(parsed->channel, c.channel);
        EXPECT_EQ(parsed->kindInName, c.kindInName);
        // layoutOf works from the bare name, so it could drift from parse; this holds the two
        // together for accepted names.
        EXPECT_EQ(RecordingName::layoutOf(name), c.layout);
    }
}

// startTime is stricter than the RecId: the digits must form a real date and time, otherwise the
// result is an invalid QDateTime and not a guess.
TEST(RecordingName, StartTimeFromTheNameOrNone)
{
    // The two-digit year counts from 2000, so 260307 is 7 March 2026. The digits are taken as UTC;
    // QDateTime compares instants, so a reading in local time would fail on a machine in another
    // zone.
    EXPECT_EQ(RecordingName::startTime(QStringLiteral("260307_235950_E0.mp4")),
              QDateTime(QDate(2026, 3, 7), QTime(23, 59, 50), Qt::UTC));
    // The leading H moves the digits by one place.
    EXPECT_EQ(RecordingName::startTime(QStringLiteral("H140521_093015_P.mp4")),
              QDateTime(QDate(2014, 5, 21), QTime(9, 30, 15), Qt::UTC));
    // The day, 99, is out of range as well.
    EXPECT_FALSE(RecordingName::startTime(QStringLiteral("261399_000000_E0.mp4")).isValid());  // month 13
    // The table accepts this same name with RecId 1405, so an accepted name does not guarantee a
    // start time.
    EXPECT_FALSE(RecordingName::startTime(QStringLiteral("1405a1_093015_E0.mp4")).isValid());
    EXPECT_FALSE(RecordingName::startTime(QStringLiteral("notes.txt")).isValid());
    // The other cameras' layouts, E with its date split by a separator.
    EXPECT_EQ(RecordingName::startTime(QStringLiteral("2023_1231_235959_001F.MP4")),
              QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59), Qt::UTC));
    // 29 February exists in 2024 but not in 2023, which the last check of this test uses: the
    // calendar decides, not just a range of 1 to 31.
    EXPECT_EQ(RecordingName::startTime(QStringLiteral("NO20240229-000001-000001R.MP4")),
              QDateTime(QDate(2024, 2, 29), QTime(0, 0, 1), Qt::UTC));
    EXPECT_EQ(RecordingName::startTime(QStringLiteral("20230415_081530_NF.mp4")),
              QDateTime(QDate(2023, 4, 15), QTime(8, 15, 30), Qt::UTC));
    EXPECT_FALSE(RecordingName::startTime(QStringLiteral("NO20230229-000001-000001R.MP4")).isValid());
}

// A front file's rear: the mark swapped and the start moved, across a minute, day or year.
TEST(RecordingName, RearFileOfAFrontFile)
{
    // Each row gives a front name, a shift and the rear name to expect. The kind, the running
    // number, the separators and the case of the extension must come through unchanged; F turns
    // into R, and A into B.
    const struct {
        const char *front;
        // Seconds added to the front's start, negative when the rear began earlier: 081559 with 2
        // gives 081601, and 20240301-000000 with -1 falls back to 29 February, 235959.
        int offset;
        const char *rear;  // "" when there is none
    } cases[] = {
        {"20230415_081530_NF.mp4", 0, "20230415_081530_NR.mp4"},
        {"20230415_081559_EF.MP4", 2, "20230415_081601_ER.MP4"},
        {"2023_0415_081530_001A.MP4", -1, "2023_0415_081529_001B.MP4"},
        {"2023_0415_081530_001F.mp4", 1, "2023_0415_081531_001R.mp4"},
        {"NO20231231-235959-000123F.MP4", 1, "NO20240101-000000-000123R.MP4"},
        {"PA20240301-000000-000009A.MP4", -1, "PA20240229-235959-000009B.MP4"},
        {"20230415_081530_NR.mp4", 0, ""},  // a rear has no rear
        {"2023_0415_081530_001B.MP4", 0, ""},
        {"20230415_081530_I0.mp4", 0, ""},  // ours: one file
        {"140521_093015_E0.mp4", 0, ""},
        {"NO20231331-235959-000123F.MP4", 0, ""},  // month 13: no start to move
        {"notes.txt", 0, ""},
    };
    // QString compares null and empty as equal, so a row with "" accepts either as "no rear".
    for (const auto &c : cases)
        EXPECT_EQ(RecordingName::rearFileName(QString::fromLatin1(c.front), c.offset), QString::fromLatin1(c.rear))
            << c.front;
}

// Front and rear share a key when they differ only in the mark's channel and their start.
TEST(RecordingName, PairKeysAndFolderNames)
{
    // Lets the checks below take plain literals.
    const auto key = [](const char *name) { return RecordingName::pairKey(QString::fromLatin1(name)); };
    EXPECT_EQ(key("20230415_081530_NF.mp4"), key("20230415_081531_NR.mp4"));
    // One second apart across midnight, so the date digits differ too; the number 007 and the A
    // and B marks tie the two together.
    EXPECT_EQ(key("2023_0415_235959_007A.MP4"), key("2023_0416_000000_007B.MP4"));
    EXPECT_EQ(key("EV20230415-081530-000123F.MP4"), key("EV20230415-081530-000123R.MP4"));
    EXPECT_NE(key("20230415_081530_NF.mp4"), key("20230415_081530_ER.mp4"));                // kind
    EXPECT_NE(key("20230415_081530_NF.mp4"), key("20230415_081530_NR.MP4"));                // extension
    // R goes with F, and B with A. Mixing the two sets gives different keys even though both names
    // say front and rear.
    EXPECT_NE(key("2023_0415_081530_001F.MP4"), key("2023_0415_081530_001B.MP4"));          // F goes with R
    EXPECT_NE(key("NO20230415-081530-000123F.MP4"), key("NO20230415-081530-000124R.MP4"));  // number
    // Names without a front or rear mark have an empty key. Two such names would compare equal, so
    // code that groups by key has to test for empty first.
    EXPECT_TRUE(key("20230415_081530_I0.mp4").isEmpty());
    EXPECT_TRUE(key("140521_093015_E0.mp4").isEmpty());

    using Role = RecordingName::FolderRole;
    // Case does not matter here, but the whole name must match: "event" is an event folder, while
    // "EVENTS" and "Park" come out as Other, as does an empty name.
    const struct {
        const char *name;
        Role role;
    } roles[] = {
        {"Normal", Role::Normal}, {"MOVIE", Role::Normal},    {"event", Role::Event}, {"EMR", Role::Event},
        {"Ro", Role::Event},      {"PARKING", Role::Parking}, {"Photo", Role::Photo}, {"Front", Role::Front},
        {"f", Role::Front},       {"REAR", Role::Rear},       {"R", Role::Rear},      {"Park", Role::Other},
        {"EVENTS", Role::Other},  {"100MEDIA", Role::Other},  {"", Role::Other},
    };
    for (const auto &r : roles)
        EXPECT_EQ(RecordingName::folderRole(QString::fromLatin1(r.name)), r.role) << r.name;
    // The answer follows the spelling of the front folder, capitalised, upper or lower case, which
    // matters on file systems that tell case apart.
    EXPECT_EQ(RecordingName::rearFolderName(u"Front"), QStringLiteral("Rear"));
    EXPECT_EQ(RecordingName::rearFolderName(u"FRONT"), QStringLiteral("REAR"));
    EXPECT_EQ(RecordingName::rearFolderName(u"front"), QStringLiteral("rear"));
    EXPECT_EQ(RecordingName::rearFolderName(u"F"), QStringLiteral("R"));
    EXPECT_EQ(RecordingName::rearFolderName(u"f"), QStringLiteral("r"));
    // Only a front folder has a rear one; other names give an empty string.
    EXPECT_EQ(RecordingName::rearFolderName(u"Rear"), QString());
    EXPECT_EQ(RecordingName::rearFolderName(u"Event"), QString());
}

TEST(RecordingName, RecIdTextAndDigitPositions)
{
    // The text is padded with zeros to twelve digits, so 1405 gets eight in front. That keeps the
    // text of short RecIds, read from names with a stray letter, as long as that of full ones.
    EXPECT_EQ(RecordingName::formatRecId(140521093015), QStringLiteral("140521093015"));
    EXPECT_EQ(RecordingName::formatRecId(1405), QStringLiteral("000000001405"));
    EXPECT_EQ(RecordingName::formatRecId(0), QStringLiteral("000000000000"));

    // One name each for layouts A, B and C, with the same date and time, so a single pair of
    // expected texts serves them all.
    const QString names[] = {QStringLiteral("H140521_093015_P.mp4"), QStringLiteral("140521_093015_E0.mp4"),
                             QStringLiteral("20140521_093015_I0.avi")};
    for (const QString &name : names) {
        // Positions count from 0 and point at the two-digit year: the date is at 1, 0 and 2 for
        // these names, and the time at 8, 7 and 9. In the third the century is skipped.
        const auto at = RecordingName::digitPositions(RecordingName::layoutOf(name));
        EXPECT_EQ(name.mid(at.date, 6), QStringLiteral("140521")) << name.toStdString();
        EXPECT_EQ(name.mid(at.time, 6), QStringLiteral("093015")) << name.toStdString();
    }
}
