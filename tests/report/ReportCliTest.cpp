// norvane-cli report on the sample card: the page and everything it refers to, the PDF of it
// with the position and the memo, and the one-line refusals.
#include "FrameBarcode.h"
#include "ProcessRun.h"
#include "ReportBuilder.h"
#include "ReportCliCard.h"
#include "ReportPageFile.h"
#include "TelemetryTrack.h"
#include "TrackFileLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A recording copied into a folder of its own, so its memo goes into that folder's index.
QString copyRecording(const QTemporaryDir &dir, const char *name)
{
    const QString copy = dir.filePath(QLatin1String(name));
    // QFile::copy does not overwrite, so an existing target fails just like a missing source, and
    // both give the empty string.
    return QFile::copy(reportcli::recording(name), copy) ? copy : QString();
}
}  // namespace

TEST(ReportCli, PageWithEveryPictureItNamesAndItsPdf)
{
    // The first call makes the card and later tests in the same process reuse it. When that
    // failed, card() is empty and recording() would give a path outside any card, so the test
    // stops here.
    ASSERT_FALSE(reportcli::card().isEmpty()) << "the sample generator makes the card";
    QTemporaryDir card;
    const QString file = copyRecording(card, reportcli::kTwoCameras);
    ASSERT_FALSE(file.isEmpty());
    // The memo is set by a run of its own, so the report run can only get it from what was stored
    // on disk. Its markup and line break exercise the escaping and the conversion to HTML.
    ASSERT_EQ(testsupport::runCli({QStringLiteral("memo"), file, QStringLiteral("--set"),
                                   QStringLiteral("bumper <b>&</b>\nsecond line")})
                  .exitCode,
              0);
    const QString out = card.filePath(QStringLiteral("report"));
    const auto run = testsupport::runCli({QStringLiteral("report"), file, QStringLiteral("--at"), QStringLiteral("15"),
                                          QStringLiteral("--out"), out, QStringLiteral("--lang"), QStringLiteral("en"),
                                          QStringLiteral("--pdf")});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // A successful run has to be silent on the error stream; even a warning fails here.
    EXPECT_TRUE(run.err.isEmpty()) << run.errText().toStdString();

    const QString page = reportPageText(QDir(out).filePath(QStringLiteral("_report.html")));
    ASSERT_FALSE(page.isEmpty());
    // Captures the name after "./" in each src attribute, so the page itself says which files must
    // exist.
    const QRegularExpression source(QStringLiteral("src=\"\\./([^\"]+)\""));
    QStringList referred;
    for (const auto &m : source.globalMatch(page))
        referred << m.captured(1);
    referred.removeDuplicates();
    // Besides asking for the rear camera, this keeps the loop below from passing on an empty list.
    EXPECT_TRUE(referred.contains(QStringLiteral("_screen_rear.bmp")));
    // QFileInfo gives size 0 for a file that does not exist, so one check covers both missing and
    // empty pictures.
    for (const QString &name : referred)
        EXPECT_TRUE(QFileInfo(QDir(out).filePath(name)).size() > 0) << name.toStdString();
    // 54 bytes of headers, then 450 rows of 300 pixels at 3 bytes. A row is 900 bytes, already a
    // multiple of 4, so it needs no padding and the file has 405054 bytes.
    EXPECT_EQ(QFileInfo(QDir(out).filePath(QStringLiteral("_map.bmp"))).size(), 54 + 300 * 450 * 3);
    // Markup is escaped before spaces become &nbsp; and the line break becomes <br>; in the other
    // order the & of &nbsp; would be escaped as well.
    EXPECT_TRUE(page.contains(QStringLiteral("bumper&nbsp;&lt;b&gt;&amp;&lt;/b&gt;<br>second&nbsp;line")));
    EXPECT_TRUE(page.contains(QStringLiteral("(00:15)")));

    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(file, track));
    const QString pdf = QDir(out).filePath(QStringLiteral("report.pdf"));
    // The "-" sends the extracted text to standard output, where outText() picks it up.
    const auto text = testsupport::runProcess(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << "pdftotext (poppler-utils) reads the PDF";
    const QString words = text.outText();
    // Without a fix at second 15 the coordinates compared below would mean nothing.
    ASSERT_TRUE(track.positionAt(15).hasFix());
    // The very page the viewer's print makes of that moment: both fill it through ReportBuilder.
    const ReportBuilder viewers(out, {file, 15, 2, 1, QStringLiteral("bumper <b>&</b>\nsecond line")}, track);
    // Compares the whole page, so a difference in title, time, language, memo or position shows
    // up. The index 1 given to the builder stands for the same language as --lang en.
    EXPECT_EQ(page, ReportPageWriter::page(viewers.inputs()));
    EXPECT_TRUE(words.contains(QString::asprintf("%f", track.positionAt(15).latitude))) << words.toStdString();
    EXPECT_TRUE(words.contains(QString::asprintf("%f", track.positionAt(15).longitude))) << words.toStdString();
    // In the PDF the escapes are rendered back, so the memo reads as it was typed. Its two lines
    // are looked for separately, which leaves the line break in the extracted text open.
    EXPECT_TRUE(words.contains(QStringLiteral("bumper <b>&</b>"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("second line"))) << words.toStdString();
}

// Paths as a user types them, relative to where the tool starts: the PDF is the page, in
// either language.
TEST(ReportCli, RelativePathsGiveThePdfOfThePage)
{
    ASSERT_FALSE(reportcli::card().isEmpty()) << "the sample generator makes the card";
    QTemporaryDir work;
    ASSERT_FALSE(copyRecording(work, reportcli::kTwoCameras).isEmpty());
    const struct {
        const char *lang;
        const char *header;
        const char *label;
    } cases[] = {
        {"en", "2024 / 05 / 21 - 09h 00m 00s (00:15)", "Latitude"},
        {"ko", "2024년 05월 21일 - 09시 00분 00초 (00:15)", "위도"},
    };
    // The header shows the start time from the file name, with the moment in brackets: 09h 00m 00s
    // and (00:15). The name has a two-digit year, so the expected 2024 takes its century from the
    // clock.
    for (const auto &c : cases) {
        // A folder for each language, so the second run cannot pass on the PDF of the first.
        const QString out = QStringLiteral("out-") + QLatin1String(c.lang);
        const auto run =
            testsupport::runCli({QStringLiteral("report"), QLatin1String(reportcli::kTwoCameras),
                                 QStringLiteral("--at"), QStringLiteral("15"), QStringLiteral("--out"), out,
                                 QStringLiteral("--lang"), QLatin1String(c.lang), QStringLiteral("--pdf")},
                                work.path());
        ASSERT_EQ(run.exitCode, 0) << c.lang << ": " << run.errText().toStdString();
        // The output name is relative to the tool's working folder, not to this process's, so it
        // has to be resolved against work here.
        const QString pdf = QDir(work.filePath(out)).filePath(QStringLiteral("report.pdf"));
        const auto text = testsupport::runProcess(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_EQ(text.exitCode, 0) << "pdftotext (poppler-utils) reads the PDF";
        const QString words = text.outText();
        EXPECT_TRUE(words.contains(QString::fromUtf8(c.header))) << c.lang << ": " << words.toStdString();
        EXPECT_TRUE(words.contains(QString::fromUtf8(c.label))) << c.lang << ": " << words.toStdString();
    }
}

TEST(ReportCli, OneCameraRecordingWritesNoRearPicture)
{
    ASSERT_FALSE(reportcli::card().isEmpty()) << "the sample generator makes the card";
    QTemporaryDir card;
    const QString file = copyRecording(card, reportcli::kOneCamera);
    const QString out = card.filePath(QStringLiteral("report"));
    // Second 3 lies within the 5 s recording, and --pdf is left out, which is why no report.pdf
    // may appear below.
    const auto run =
        testsupport::runCli({QStringLiteral("report"), file, QStringLiteral("--at"), QStringLiteral("3"),
                             QStringLiteral("--out"), out, QStringLiteral("--lang"), QStringLiteral("ko")});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("_screen_rear.bmp"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("report.pdf"))));
    const QString page = reportPageText(QDir(out).filePath(QStringLiteral("_report.html")));
    EXPECT_FALSE(page.contains(QStringLiteral("_screen_rear")));
    // With one camera a caption remains that holds only line breaks.
    EXPECT_TRUE(page.contains(QStringLiteral("<caption><br><br><br></caption>")));
    EXPECT_TRUE(page.contains(QStringLiteral("위도")));
}

// A camera that writes the front and the rear to a file each: the report of the front's file
// shows the rear camera too, its picture from the rear's file at the same moment.
TEST(ReportCli, APairsReportHasTheRearsPicture)
{
    QTemporaryDir card;
    ASSERT_TRUE(card.isValid());
    RecordingRecipe recipe;
    // The start time has to match the file name passed to the tool below: 2024-05-21 09:00:00
    // gives 20240521_090000.
    recipe.drive.start = QDateTime(QDate(2024, 5, 21), QTime(9, 0, 0), Qt::UTC);
    recipe.drive.durationSeconds = 4;
    for (const bool rear : {false, true})
        ASSERT_FALSE(SampleRecordingWriter::writeCameraFile(card.path(), recipe, rear).isEmpty());
    const QString out = card.filePath(QStringLiteral("report"));
    // Only the front's file is named, so the tool has to find the rear's file beside it.
    const auto run =
        testsupport::runCli({QStringLiteral("report"), card.filePath(QStringLiteral("20240521_090000_NF.mp4")),
                             QStringLiteral("--at"), QStringLiteral("2"), QStringLiteral("--out"), out});
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QImage rear(QDir(out).filePath(QStringLiteral("_screen_rear.bmp")));
    ASSERT_FALSE(rear.isNull());
    const std::optional<FrameCode> code = FrameBarcode::read(rear);
    ASSERT_TRUE(code);
    // Channel 1 is the rear; a picture taken from the front's file would carry another channel.
    EXPECT_EQ(code->channel, 1);
    // Frame 60 at second 2 corresponds to 30 frames a second counted from 0, so a rear picture
    // taken from the start of its file would fail.
    EXPECT_EQ(code->frame, 60);
    EXPECT_TRUE(
        reportPageText(QDir(out).filePath(QStringLiteral("_report.html"))).contains(QStringLiteral("_screen_rear")));
}

TEST(ReportCli, MissingFilesAndSecondsPastTheEndAreRefusedInOneLine)
{
    ASSERT_FALSE(reportcli::card().isEmpty()) << "the sample generator makes the card";
    QTemporaryDir out;
    // The shared card is used without a copy, as this test sets no memo.
    const QString file = reportcli::recording(reportcli::kTwoCameras);
    const struct {
        QStringList args;
        const char *says;
    } cases[] = {
        {{reportcli::recording("nope.mp4"), QStringLiteral("--at"), QStringLiteral("1")}, "does not exist"},
        {{file, QStringLiteral("--at"), QStringLiteral("100000")}, "past the end"},
        {{file, QStringLiteral("--at"), QStringLiteral("-3")}, "whole seconds"},
        {{file, QStringLiteral("--at"), QStringLiteral("1"), QStringLiteral("--lang"), QStringLiteral("fr")},
         "ko or en"},
        {{file}, "usage"},
    };
    for (const auto &c : cases) {
        // --out is added to every case, so the last one, with just the file, lacks only --at and
        // gets the usage line.
        const auto run = testsupport::runCli(QStringList{QStringLiteral("report")} + c.args
                                             + QStringList{QStringLiteral("--out"), out.path()});
        EXPECT_EQ(run.exitCode, 2) << c.says;
        // One line feed in the error output means a single, finished line.
        EXPECT_EQ(run.err.count('\n'), 1) << run.errText().toStdString();
        EXPECT_TRUE(run.errText().contains(QLatin1String(c.says))) << run.errText().toStdString();
    }
    // Checked once after all the runs, so a file left by any of the refused reports fails here.
    EXPECT_TRUE(QDir(out.path()).isEmpty()) << "nothing written for a refused report";
}
