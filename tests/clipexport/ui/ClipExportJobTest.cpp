// The viewer's export job between two marks: planned and written on a worker, the pack's report
// page made on the UI thread meanwhile, and a Cancel while the page is made leaving nothing.
#include "ClipExportJob.h"
#include "ProcessRun.h"
#include "SampleRecordingWriter.h"
#include "TileServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

namespace {
// Runs the job on a worker as the export window does, keeping the UI thread's events going.
ClipResult runOnWorker(const ClipExportDlg::Job &job, const ClipExportChoice &choice, std::atomic<bool> &cancel,
                       const std::function<void(double)> &onProgress = {})
{
    ClipProgress progress;
    progress.cancel = &cancel;
    progress.progress = onProgress;
    std::future<ClipResult> result = std::async(std::launch::async, [&] { return job(choice, progress); });
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return result.get();
}

class ClipExportJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.start());
        m_tiles.tiles1 = m_tiles.tiles2 = m_tiles.hybrid = m_tiles.hybridLabels = m_server.tileTemplate();
        const QString card = m_dir.filePath(QStringLiteral("card"));
        QDir().mkpath(card);
        m_first = QDir(card).filePath(QStringLiteral("20240521_090000_N0.mp4"));
        m_second = QDir(card).filePath(QStringLiteral("20240521_090004_E0.mp4"));
        ASSERT_TRUE(SampleRecordingWriter::writeSmall(m_first, 4, 2));
        ASSERT_TRUE(SampleRecordingWriter::writeSmall(m_second, 4, 2));
    }

    QTemporaryDir m_dir;
    TileServer m_server;
    MapTileSettings m_tiles;
    QString m_first;
    QString m_second;
};

TEST_F(ClipExportJobTest, MarksInTwoRecordingsGiveTheClipAndItsCheckedPack)
{
    const ClipExportDlg::Job job = ClipExportJob::make({m_first, 2.5}, {m_second, 1.5}, {}, 1, m_tiles);
    ClipExportChoice choice;
    choice.outFolder = m_dir.filePath(QStringLiteral("clips"));
    choice.evidencePack = true;
    std::atomic<bool> cancel{false};
    const ClipResult result = runOnWorker(job, choice, cancel);
    ASSERT_TRUE(result.ok()) << qPrintable(result.detail);
    const QString folder = QDir(choice.outFolder).filePath(QStringLiteral("20240521_090002_N0"));
    EXPECT_EQ(result.path, QDir(folder).filePath(QStringLiteral("20240521_090002_N0.mp4")));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("report.pdf"))));
    const auto sums = testsupport::runProcess(QStringLiteral("sha256sum"),
                                              {QStringLiteral("-c"), QStringLiteral("SHA256SUMS")}, 60000, folder);
    EXPECT_EQ(sums.exitCode, 0) << qPrintable(sums.outText() + sums.errText());

    // Marks the planner refuses (the end before the start) come back as a bad span with the reason.
    const ClipResult reversed =
        runOnWorker(ClipExportJob::make({m_second, 1}, {m_first, 1}, {}, 1, m_tiles), choice, cancel);
    EXPECT_EQ(reversed.error, ClipError::BadSpan);
    EXPECT_FALSE(reversed.detail.isEmpty());
}

TEST_F(ClipExportJobTest, ACancelWhileThePageIsMadeLeavesNoPack)
{
    const ClipExportDlg::Job job = ClipExportJob::make({m_first, 1}, {m_second, 2}, {}, 0, m_tiles);
    ClipExportChoice choice;
    choice.outFolder = m_dir.filePath(QStringLiteral("cancelled"));
    choice.evidencePack = true;
    std::atomic<bool> cancel{false};
    // The clip's part ends at 0.7 of the bar: the pack, and its page, follow.
    const ClipResult result = runOnWorker(job, choice, cancel, [&](double fraction) {
        if (fraction >= 0.7)
            cancel = true;
    });
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(QDir(choice.outFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << qPrintable(QDir(choice.outFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' '));
}
}  // namespace
