// The report of one moment: every value of its page is of the second whose frames it shows,
// and the files land in the report's folder under the page's names.
#include "ReportBuilder.h"
#include "MemoryLineSource.h"
#include "ReportPageFile.h"
#include "TelemetryTrack.h"
#include "TempFiles.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Three seconds with a fix each, every one with its own position, speed and G values.
TelemetryTrack threeSeconds()
{
    // Each second gets one RMC sentence and one sensor line under the same time in milliseconds.
    // The speed field of RMC is in knots, so 10, 20 and 30 are about 18.5, 37 and 55.6 km/h, far
    // enough apart to differ even as whole numbers.
    MemoryLineSource lines;
    lines.add("$GPRMC,000001.00,A,3730.0000,N,12647.0000,E,10.0,0.0,200514,,,A*00", 1000);
    lines.add("x +001[0010] y +002[0020] z +003[0030]", 1000);
    lines.add("$GPRMC,000002.00,A,3731.0000,N,12648.0000,E,20.0,0.0,200514,,,A*00", 2000);
    lines.add("x +004[0040] y +005[0050] z +006[0060]", 2000);
    lines.add("$GPRMC,000003.00,A,3732.0000,N,12649.0000,E,30.0,0.0,200514,,,A*00", 3000);
    lines.add("x +007[0070] y +008[0080] z +009[0090]", 3000);
    TelemetryTrack track;
    track.build(5, lines);
    return track;
}
}  // namespace

TEST(ReportBuilder, EveryValueOfThePageIsOfTheSecondOfItsFrames)
{
    const TelemetryTrack track = threeSeconds();
    // If seconds 1 and 2 had equal values, a report that read the neighbouring second would still
    // pass the loop below.
    ASSERT_NE(track.speedAt(1), track.speedAt(2));
    ASSERT_NE(track.gSampleAt(1).x, track.gSampleAt(2).x);
    QTemporaryDir dir;
    // The three reports share one folder, so from second 2 on writePage() has to replace the page
    // before it; a leftover would fail the (00:NN) check.
    for (int second : {1, 2, 3}) {
        const ReportBuilder report(
            dir.path(), {QStringLiteral("/card/20140521090000_F.mp4"), second, 2, 1, QStringLiteral("memo")}, track);
        const ReportPageWriter::Inputs &in = report.inputs();
        EXPECT_EQ(in.positionSeconds, second);
        EXPECT_EQ(in.latitude, track.positionAt(second).latitude) << second;
        EXPECT_EQ(in.longitude, track.positionAt(second).longitude) << second;
        EXPECT_EQ(in.speedKmh, track.speedAt(second)) << second;
        EXPECT_EQ(in.g.x, track.gSampleAt(second).x) << second;
        EXPECT_EQ(in.g.z, track.gSampleAt(second).z) << second;
        EXPECT_TRUE(in.hasGSensor);
        // The title is the file name alone, with the folder of the recording's path dropped.
        EXPECT_EQ(in.title, QStringLiteral("20140521090000_F.mp4"));
        EXPECT_EQ(in.videoChannels, 2);
        EXPECT_EQ(in.memo, QStringLiteral("memo"));

        ASSERT_TRUE(report.writePage());
        const QString page = reportPageText(dir.filePath(QStringLiteral("_report.html")));
        EXPECT_TRUE(page.contains(QString::asprintf("(00:%02d)", second))) << second;
        // %f prints six decimals, so a latitude of 37.5 has to appear as 37.500000.
        EXPECT_TRUE(page.contains(QString::asprintf("<td>%f</td>", track.positionAt(second).latitude))) << second;
        EXPECT_TRUE(page.contains(QString::asprintf("<td>%d km/h</td>", track.speedAt(second)))) << second;
        const GSample g = track.gSampleAt(second);
        // The y value is compared only here; the checks on the inputs above cover x and z.
        EXPECT_TRUE(page.contains(QString::asprintf("X (%d),&nbsp;&nbsp;Y (%d),&nbsp;&nbsp;Z (%d)", g.x, g.y, g.z)))
            << second;
    }
}

TEST(ReportBuilder, FramesImagesAndPageGoIntoItsFolderUnderThePagesNames)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("report"));  // no trailing slash
    ASSERT_TRUE(TempFiles(folder).ensureFolder());
    // An empty track has no fix at second 0, which is what the last check of this test relies on.
    const ReportBuilder report(folder, {QStringLiteral("x.mp4"), 0, 2, 0, {}}, TelemetryTrack());
    EXPECT_EQ(report.path(ReportPageWriter::kMapName), folder + QStringLiteral("/_map.bmp"));
    // Unequal sides let the size check below notice a picture saved with width and height swapped.
    QImage frame(32, 16, QImage::Format_RGB32);
    frame.fill(Qt::red);
    const struct {
        int stream;
        const QImage image;
        const char *name;  // null: nothing written
    } cases[] = {
        {0, frame, "_screen_front.bmp"},
        {1, frame, "_screen_rear.bmp"},
        {2, frame, nullptr},  // the page has no third picture
        {0, QImage(), nullptr},
    };
    for (const auto &c : cases) {
        QFile::remove(folder + QStringLiteral("/_screen_front.bmp"));
        EXPECT_EQ(report.savePicture(c.stream, c.image), c.name != nullptr) << c.stream;
        if (c.name) {
            // A file that is missing or unreadable loads as a null image of size 0x0, so comparing
            // with 32x16 also proves that the picture was written.
            EXPECT_EQ(QImage(folder + QLatin1Char('/') + QLatin1String(c.name)).size(), frame.size()) << c.name;
        }
    }
    EXPECT_EQ(report.writeImages(), int(TempFiles::reportImages().size()));
    // The last case removed the front picture and saved no new one, so the page gets written
    // without that file being there.
    EXPECT_TRUE(report.writePage());
    EXPECT_TRUE(reportPageText(folder + QStringLiteral("/_report.html")).contains(QStringLiteral("No GPS Info")));
}
