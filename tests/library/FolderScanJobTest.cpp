#include "FolderScanJob.h"
#include "ReclistTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
// Runs the event loop until the job reports the end (or a generous limit passes).
bool waitFinished(FolderScanJob &job, bool &finished)
{
    QElapsedTimer clock;
    clock.start();
    while (!finished && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return finished && !job.running();
}

// Queued signals need an application object; this binary has no main of its own.
QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "reclist_fill_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}
}  // namespace

TEST(FolderScanJob, ScansOnAWorkerAndReportsOnTheOwnerThread)
{
    app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i < 40; ++i)
        reclist::touch(dir.path(),
                       QStringLiteral("DCIM/%1/140521_09%2_I0.mp4").arg(i % 4).arg(1000 + i, 4, 10, QLatin1Char('0')));

    FolderScanJob job;
    QThread *owner = QThread::currentThread();
    bool finished = false;
    bool offThread = true;
    int lastCount = -1;
    int reports = 0;
    QObject::connect(&job, &FolderScanJob::progress, [&](int, int recordings) {
        offThread = offThread && QThread::currentThread() == owner;
        EXPECT_GE(recordings, lastCount);
        lastCount = recordings;
        ++reports;
    });
    QObject::connect(&job, &FolderScanJob::finished, [&] {
        offThread = offThread && QThread::currentThread() == owner;
        finished = true;
    });
    ASSERT_TRUE(job.start(dir.path()));
    EXPECT_TRUE(job.running());
    EXPECT_FALSE(job.start(dir.path()));  // one scan at a time
    ASSERT_TRUE(waitFinished(job, finished));
    EXPECT_TRUE(offThread);
    EXPECT_GE(reports, 1);
    EXPECT_LE(lastCount, 40);
    EXPECT_EQ(job.result().recordings.size(), 40u);
    EXPECT_EQ(job.recordingsSeen(), 40);
    EXPECT_FALSE(job.result().cancelled);

    // the job can run again, and an empty folder gives an empty result and stays where it is
    QTemporaryDir empty;
    finished = false;
    lastCount = -1;
    ASSERT_TRUE(job.start(empty.path()));
    ASSERT_TRUE(waitFinished(job, finished));
    EXPECT_TRUE(job.result().recordings.empty());
    EXPECT_TRUE(QDir(empty.path()).exists());
}

TEST(FolderScanJob, DestroyingARunningJobStopsIt)
{
    app();
    QTemporaryDir dir;
    for (int i = 0; i < 300; ++i)
        reclist::touch(dir.path(), QStringLiteral("140521_%1_I0.mp4").arg(90000 + i, 6, 10, QLatin1Char('0')));
    {
        FolderScanJob job;
        ASSERT_TRUE(job.start(dir.path()));
    }  // must neither hang nor touch the dead job from its thread
    QCoreApplication::processEvents();
    SUCCEED();
}
