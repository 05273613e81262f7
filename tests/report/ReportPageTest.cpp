// The report page against pages made from the fixed fragments, its encoding, the BMP layout of
// its pictures and the six images it refers to.
#include "ReportBitmap.h"
#include "ReportPageWriter.h"
#include "TempFiles.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {
QString golden(const char *name)
{
    QFile f(QStringLiteral(NORVANE_SOURCE_DIR "/tests/report/data/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("missing golden page ") + QLatin1String(name);
    return QString::fromUtf8(f.readAll());
}

ReportPageWriter::Inputs inputs(int language, const char *title, int channels)
{
    ReportPageWriter::Inputs in;
    in.languageIndex = language;
    in.title = QString::fromLatin1(title);
    in.currentYear = 2026;
    in.videoChannels = channels;
    in.hasTrack = true;
    in.hasGSensor = true;
    return in;
}

struct PageCase {
    const char *golden;
    ReportPageWriter::Inputs in;
};
}  // namespace

TEST(ReportPage, MatchesThePagesMadeFromTheFragments)
{
    std::vector<PageCase> cases;
    {  // Korean, two cameras, a layout C title, a memo of two lines with markup and spaces
        auto in = inputs(0, "20240521_090015_I0.mp4", 2);
        in.positionSeconds = 75;
        in.latitude = 37.566535, in.longitude = 126.977969, in.speedKmh = 42;
        in.g = {0, 12, -3, 98};
        in.memo = QStringLiteral("first line\r\nsecond <b>&</b>  line");
        cases.push_back({"ko_two_channels_22.html", in});
    }
    {  // English, one camera, layout A (century from the clock), latitude exactly 0, LF memo
        auto in = inputs(1, "H240521_090015_E.avi", 1);
        in.positionSeconds = 7;
        in.latitude = 0.0, in.longitude = 126.5, in.speedKmh = 30;
        in.g = {0, 5, 6, 7};
        in.memo = QStringLiteral("a b\nc");
        cases.push_back({"en_one_channel_20a_latitude0.html", in});
    }
    {  // English, two cameras, layout B, a track without G-sensor readings, no memo
        auto in = inputs(1, "240521_090015_I0.mp4", 2);
        in.positionSeconds = 600;
        in.latitude = -33.5, in.longitude = 151.25, in.speedKmh = 7;
        in.hasGSensor = false;
        cases.push_back({"en_two_channels_20b_no_g.html", in});
    }
    {  // Korean, one camera, a title of another length, no track at all
        auto in = inputs(0, "clip.mp4", 1);
        in.hasTrack = false;
        in.hasGSensor = false;
        in.latitude = 37.5, in.longitude = 127.0;  // ignored without a track
        cases.push_back({"ko_one_channel_other_title.html", in});
    }
    for (const PageCase &c : cases)
        EXPECT_EQ(ReportPageWriter::page(c.in).toStdString(), golden(c.golden).toStdString()) << c.golden;
}

TEST(ReportPage, HeaderCenturyComesFromTheClockAndOnlyFromIt)
{
    auto in = inputs(1, "240521_090015_I0.mp4", 2);
    in.currentYear = 2105;
    EXPECT_TRUE(ReportPageWriter::header(in).startsWith(QStringLiteral("<strong>&nbsp;2124 / 05 / 21")));
    in.title = QStringLiteral("19991231_235959_I0.mp4");  // four digits of its own
    EXPECT_TRUE(ReportPageWriter::header(in).startsWith(QStringLiteral("<strong>&nbsp;1999 / 12 / 31")));
    in.title = QStringLiteral("20240521_090015_I.mp4");  // 21 characters
    EXPECT_TRUE(ReportPageWriter::header(in).isEmpty());
}

// The library takes any 22-character name holding ".mp4", so the title's fields may carry
// markup; escaped, they cannot open a comment or a tag that swallows the rest of the page.
TEST(ReportPage, HeaderFieldsAreEscaped)
{
    const struct {
        const char *title;
        int language;
        const char *header;
    } cases[] = {
        {"<!--0521_090015_I0.mp4", 1,
         "<strong>&nbsp;&lt;!-- / 05 / 21&nbsp;-&nbsp;09h&nbsp;00m&nbsp;15s&nbsp;(01:05)&nbsp;</strong>\n"},
        {"2024<&_0_<>015__I0.mp4", 0,
         "<strong>&nbsp;2024년 &lt;&amp;월 "
         "_0일&nbsp;-&nbsp;&lt;&gt;시&nbsp;01분&nbsp;5_초&nbsp;(01:05)&nbsp;</strong>\n"},
        {"<b>521_090015_I0.mp4", 1,
         "<strong>&nbsp;20&lt;b / &gt;5 / 21&nbsp;-&nbsp;09h&nbsp;00m&nbsp;15s&nbsp;(01:05)&nbsp;</strong>\n"},
    };
    for (const auto &c : cases) {
        auto in = inputs(c.language, c.title, 2);
        in.positionSeconds = 65;
        EXPECT_EQ(ReportPageWriter::header(in).toStdString(), std::string(c.header)) << c.title;
        const QString page = ReportPageWriter::page(in);
        EXPECT_FALSE(page.contains(QStringLiteral("<!--"))) << c.title;
        EXPECT_EQ(page.count(QLatin1Char('<')),
                  ReportPageWriter::page(inputs(c.language, "clip.mp4", 2)).count(QLatin1Char('<')) + 2)
            << c.title << ": the header's <strong> and </strong> are the only tags it adds";
    }
}

TEST(ReportPage, MemoIsEscapedBeforeItIsConverted)
{
    const struct {
        const char *memo;
        const char *html;
    } cases[] = {
        {"", ""},
        {"<script>x</script>", "&lt;script&gt;x&lt;/script&gt;"},
        {"a\r\nb\nc", "a<br>b<br>c"},
        {"&nbsp; <br>", "&amp;nbsp;&nbsp;&lt;br&gt;"},
        {"\"quoted\"", "\"quoted\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportPageWriter::memoHtml(QString::fromUtf8(c.memo)), QString::fromUtf8(c.html)) << c.memo;
}

TEST(ReportPage, FileIsUtf16LittleEndianWithBomAndLineFeedsOnly)
{
    QTemporaryDir dir;
    auto in = inputs(0, "20240521_090015_I0.mp4", 2);
    in.memo = QStringLiteral("한글\r\nline");
    const QString path = dir.filePath(QLatin1String(ReportPageWriter::kPageName));
    ASSERT_TRUE(ReportPageWriter::write(path, in));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    EXPECT_EQ(bytes.mid(2, 2), QByteArray("<\0", 2));
    ASSERT_EQ(bytes.size() % 2, 0);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(text, ReportPageWriter::page(in));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
    EXPECT_TRUE(text.contains(QStringLiteral("한글<br>line")));
    EXPECT_FALSE(ReportPageWriter::write(dir.filePath(QStringLiteral("no/such/folder/_report.html")), in));
}

TEST(ReportBitmap, MapPictureHasTheFixedHeaderAndBottomRowFirst)
{
    QImage map(300, 450, QImage::Format_RGB32);
    map.fill(QColor(10, 20, 30));
    map.setPixelColor(0, 0, QColor(200, 100, 50));  // top-left
    map.setPixelColor(299, 449, QColor(1, 2, 3));   // bottom-right
    const QByteArray b = ReportBitmap::encode(map);
    ASSERT_EQ(b.size(), 54 + 300 * 450 * 3);
    const auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    const auto u16 = [&b](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(u32(2), quint32(b.size()));
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 300u);
    EXPECT_EQ(u32(22), 450u);
    EXPECT_EQ(u16(26), 1u);
    EXPECT_EQ(u16(28), 24u);
    EXPECT_EQ(u32(30), 0u);
    // First row in the file is the bottom one: its last pixel is (1, 2, 3) as blue, green, red.
    EXPECT_EQ(b.mid(54 + 897, 3), QByteArray("\x03\x02\x01", 3));
    // Last row is the top one, starting with (200, 100, 50).
    EXPECT_EQ(b.mid(54 + 449 * 900, 3), QByteArray("\x32\x64\xC8", 3));
    // A width whose rows need padding, and a null picture.
    EXPECT_EQ(ReportBitmap::encode(QImage(5, 2, QImage::Format_RGB32)).size(), 54 + 2 * 16);
    EXPECT_TRUE(ReportBitmap::encode(QImage()).isEmpty());
    // Qt reads the file back as the same picture.
    QImage back;
    ASSERT_TRUE(back.loadFromData(b, "BMP"));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(200, 100, 50));
    EXPECT_EQ(back.pixelColor(299, 449), QColor(1, 2, 3));
}

TEST(ReportImages, TheSixPicturesAreWrittenAtTheirSizes)
{
    QTemporaryDir dir;
    const TempFiles files(dir.path() + QLatin1Char('/'));
    ASSERT_EQ(files.extractReportImages(), 6);
    const struct {
        const char *name;
        QSize size;
    } sizes[] = {{"_blank.gif", {5, 5}},       {"_dot.gif", {9, 9}},         {"_footer.gif", {615, 23}},
                 {"_info_bg.gif", {286, 166}}, {"_memo_bg.gif", {286, 266}}, {"_top_bg.gif", {615, 42}}};
    for (const auto &s : sizes) {
        QFile f(files.path(QLatin1String(s.name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s.name;
        const QByteArray gif = f.readAll();
        EXPECT_TRUE(gif.startsWith("GIF8")) << s.name;
        // The logical screen size right after the signature, little-endian.
        ASSERT_GE(gif.size(), 10);
        EXPECT_EQ(
            QSize(qFromLittleEndian<quint16>(gif.constData() + 6), qFromLittleEndian<quint16>(gif.constData() + 8)),
            s.size)
            << s.name;
    }
}
