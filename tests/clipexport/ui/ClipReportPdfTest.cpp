// The evidence pack's report page as a PDF, made by the web engine from a sample recording.
#include "ClipReportPdf.h"
#include "ProcessRun.h"
#include "SampleRecordingWriter.h"
#include "TelemetryTrack.h"
#include "TileServer.h"
#include "TrackFileLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ClipReportPdf, MakesTheReportOfTheSecondAsOnePdfAndLeavesNothingElse)
{
    TileServer server;
    ASSERT_TRUE(server.start());
    MapTileSettings tiles;
    // All the map layers point at the local test server, so the page doesn't depend on an outside
    // map service.
    tiles.tiles1 = tiles.tiles2 = tiles.hybrid = tiles.hybridLabels = server.tileTemplate();
    QTemporaryDir dir;
    const QString recording = dir.filePath(QStringLiteral("20240521_090000_N0.mp4"));
    ASSERT_TRUE(SampleRecordingWriter::writeSmall(recording, 4, 2));
    const QString pack = dir.filePath(QStringLiteral("pack"));
    ASSERT_TRUE(QDir().mkpath(pack));
    const ClipReportPdf maker(tiles);

    const QString pdf = QDir(pack).filePath(QStringLiteral("report.pdf"));
    QString error;
    ASSERT_TRUE(maker.make(recording, 2, pdf, 1, QStringLiteral("rear bumper"), &error)) << error.toStdString();
    // Hidden entries are listed too, so a temporary file left beside the PDF fails the test even
    // if its name starts with a dot.
    EXPECT_EQ(QDir(pack).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("report.pdf")}));
    // The dash sends the extracted text to standard output, where outText() picks it up.
    const auto text = testsupport::runProcess(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << "pdftotext (poppler-utils) reads the PDF";
    TelemetryTrack track;
    ASSERT_TRUE(TrackFileLoader::load(recording, track));
    // Without a fix at second 2 there would be no true position to look for on the page.
    ASSERT_TRUE(track.positionAt(2).hasFix());
    const QString words = text.outText();
    // The expected latitude is read from the recording itself, and "%f" gives it six decimals, so
    // the page must print it to the same precision.
    EXPECT_TRUE(words.contains(QString::asprintf("%f", track.positionAt(2).latitude))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("rear bumper"))) << words.toStdString();

    // A second past the end makes no page: nothing at the path, and the reason.
    const QString late = QDir(pack).filePath(QStringLiteral("late.pdf"));
    // Emptied so that the text found afterwards can only come from the failing call.
    error.clear();
    EXPECT_FALSE(maker.make(recording, 60, late, 1, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(late));
}
