/*
 * Drives the clip export window through mouse clicks and key presses, with a job that the test
 * holds at half done and then releases or lets the window cancel. A click on Export runs the job
 * on another thread, and its result comes back to tell(), which records it for the checks. The
 * fixture's settings, settings file and job are shared by each window a test opens, so a test that
 * opens several must set or reset the job's state itself. Job results must be set before the
 * click, because the job copies its outcome as soon as it has reported progress. The last test
 * needs no window and checks the time-left text alone.
 */
#include "ClipExportDlg.h"
#include "AppSettings.h"
#include "CIniFile.h"
#include "CMsgBoxDlg.h"
#include "CSkinStatic.h"
#include "ClipTexts.h"
#include "CxSkinButton.h"
#include "StartupEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The export window with its folder dialog and outcome box answered by the test.
class AnsweringExport : public ClipExportDlg {
public:
    using ClipExportDlg::ClipExportDlg;
    // Returned by chooseFolder() as if picked in the dialog; set it before clicking the folder
    // button.
    QString folderAnswer;
    // The answer tell() gives when no real box is shown; true accepts the sharing mode offered for
    // recordings that don't match.
    bool takeSharing = false;
    // When true, tell() goes on to the window's own box, so something must close that box from
    // inside its event loop or the test hangs.
    bool realBoxes = false;
    // The results in the order they were told. A size of zero proves that the user was told
    // nothing.
    std::vector<ClipResult> told;

protected:
    QString chooseFolder(const QString &) override { return folderAnswer; }
    bool tell(const ClipResult &result) override
    {
        // Recorded before the real box opens, so the count can grow while that box is still on
        // screen.
        told.push_back(result);
        return realBoxes ? ClipExportDlg::tell(result) : takeSharing;
    }
};

// A job the test steers: it reports half done, then waits to be released or cancelled.
struct SteeredJob {
    // Atomic because the test thread sets it while the worker polls it. It stays set once true, so
    // later runs of the same job pass straight through.
    std::atomic<bool> release{false};
    // Shows that the worker got to the end of the job, which is how the closing tests tell a job
    // that was waited for from one left running.
    std::atomic<bool> returned{false};
    std::atomic<int> runs{0};
    // Written by the worker without a lock, so read it only after the export has ended.
    ClipExportChoice seen;
    ClipResult outcome;

    ClipExportDlg::Job job()
    {
        // The lambda holds a pointer to this object, so the SteeredJob must outlive each window
        // given its job. The fixture owns it and the windows are locals of the tests, which keeps
        // that order.
        return [this](const ClipExportChoice &choice, const ClipProgress &progress) {
            ++runs;
            seen = choice;
            // Time passes before the first report, so the window has a rate to tell the rest by.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Half done appears as 500 in progressValue(), the value the tests wait for to know
            // that the job is running and has reported.
            progress.report(0.5);
            ClipResult result = outcome;
            // Without a release or a cancel this loop never ends, so a test that sets neither
            // relies on the window to cancel when it closes.
            while (!release) {
                // Release is looked at first: a job already released returns its outcome even if a
                // cancel has been asked for too.
                if (progress.cancelled()) {
                    result = ClipResult::failed(ClipError::Cancelled);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // Set after the loop on both ways out, cancelled or released, as the last step before
            // the result is handed back.
            returned = true;
            return result;
        };
    }
};

class ClipExportDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_owner.setGeometry(40, 30, 1024, 600);
        m_owner.show();
        m_ini.setPath(m_dir.filePath(QStringLiteral("settings.ini")));
    }
    // Opens a window on the fixture's shared settings and job, with a destination inside the
    // temporary folder so that no test writes to the user's own videos. Language 1 gives the
    // English texts and 0 the Korean ones.
    std::unique_ptr<AnsweringExport> window(int language = 1)
    {
        auto w = std::make_unique<AnsweringExport>(&m_owner, language, m_settings, &m_ini, m_job.job());
        w->setFolder(m_dir.filePath(QStringLiteral("clips")));
        w->show();
        return w;
    }
    // Keeps events running until the outcome has been told and the export is over. Both are
    // needed: the result is recorded at the start of tell(), before a real box has been answered.
    // Gives false after ten seconds.
    bool waitEnded(AnsweringExport &w, size_t told = 1)
    {
        return QTest::qWaitFor([&] { return w.told.size() >= told && !w.exporting(); }, 10000);
    }

    // Declared first and so destroyed last, after the settings file object and the job that use
    // paths inside it.
    QTemporaryDir m_dir;
    QWidget m_owner;
    AppSettings m_settings;
    CIniFile m_ini;
    SteeredJob m_job;
};

TEST_F(ClipExportDlgTest, ProgressAndTimeLeftShowWhileTheJobRunsThenTheClipIsSaved)
{
    auto w = window();
    m_job.outcome.path = m_dir.filePath(QStringLiteral("clips/20240521_090030_N0.mp4"));
    w->setForSharing(true);
    w->setEvidencePack(true);
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(w->exporting());
    // The job is held at this point, so the checks on the buttons below can't race with its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->progressValue() == 500; }, 5000));
    EXPECT_TRUE(w->timeLeftShown().endsWith(QStringLiteral(" left"))) << w->timeLeftShown().toStdString();
    for (CxSkinButton *b :
         {w->exportButton(), w->folderButton(), w->packButton(), w->originalButton(), w->sharingButton()})
        EXPECT_FALSE(b->isEnabled()) << "nothing changes under a running job";
    EXPECT_TRUE(w->cancelButton()->isEnabled());

    m_job.release = true;
    ASSERT_TRUE(waitEnded(*w));
    // Read only now that the job has ended; these show that the choices made in the window reached
    // the job.
    EXPECT_EQ(m_job.seen.outFolder, m_dir.filePath(QStringLiteral("clips")));
    EXPECT_TRUE(m_job.seen.forSharing);
    EXPECT_TRUE(m_job.seen.evidencePack);
    EXPECT_TRUE(w->told[0].ok());
    EXPECT_EQ(w->told[0].path, m_job.outcome.path);
    EXPECT_FALSE(w->isVisible()) << "a saved clip closes the window";
    EXPECT_EQ(w->result(), 1);
}

TEST_F(ClipExportDlgTest, CancelStopsTheJobAndSaysSo)
{
    auto w = window();
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->progressValue() == 500; }, 5000));
    // The job is never released in this test, so only the cancel can bring it to an end.
    QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitEnded(*w));
    EXPECT_TRUE(m_job.returned);
    EXPECT_EQ(w->told[0].error, ClipError::Cancelled);
    EXPECT_TRUE(w->isVisible()) << "the window stays for another try";
    EXPECT_TRUE(w->exportButton()->isEnabled());
    EXPECT_TRUE(w->cancelButton()->isEnabled());
}

// The box of a failed job: its message in the window's language and the detail under it.
TEST_F(ClipExportDlgTest, AFailedJobShowsItsMessageAndDetail)
{
    // Both passes use the one job, whose release stays true, so the failure comes back without
    // being held.
    for (int language : {0, 1}) {
        m_job.release = true;
        m_job.outcome = ClipResult::failed(ClipError::SourceChanged, QStringLiteral("/card/B.mp4"));
        auto w = window(language);
        w->realBoxes = true;
        QStringList shown;
        QTimer poll;
        // The box blocks the code that opened it, so a timer fired by the event loop has to find
        // it, read it and close it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<CMsgBoxDlg *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the box is closed, so the texts are gathered once.
            poll.stop();
            // Zero-width spaces are taken out before comparing, since a path shown with break
            // points in it would not equal the plain one.
            for (CSkinStatic *s : box->findChildren<CSkinStatic *>())
                if (s->isVisible())
                    shown << s->text().remove(QChar(0x200B));
            box->reject();
        });
        poll.start(5);
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        ASSERT_TRUE(waitEnded(*w));
        EXPECT_TRUE(shown.contains(ClipTexts::message(ClipError::SourceChanged, language))) << language;
        EXPECT_TRUE(shown.contains(QStringLiteral("/card/B.mp4"))) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(w->isVisible());
    }
}

// Recordings made with different settings: the box offers the sharing mode, and taking it
// switches the mode for the next Export.
TEST_F(ClipExportDlgTest, DifferentSettingsOfferTheSharingMode)
{
    m_job.release = true;
    m_job.outcome = ClipResult::failed(ClipError::CodecsDiffer);
    for (bool take : {false, true}) {
        auto w = window();
        w->takeSharing = take;
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        ASSERT_TRUE(waitEnded(*w));
        EXPECT_EQ(w->told[0].error, ClipError::CodecsDiffer);
        // Refusing leaves the mode off and accepting turns it on, but neither starts a second
        // export: the window stays open for the user to press Export again.
        EXPECT_EQ(w->choice().forSharing, take);
        EXPECT_EQ(w->sharingButton()->isEnabled(), !take) << "the mode in use is the one not to press";
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->exportButton()->isEnabled());
    }
}

// The destination: the video folder + the product's name at first, then the one last used, kept
// in the settings file; a missing one is created.
TEST_F(ClipExportDlgTest, TheDestinationIsRememberedAndCreated)
{
    // Must be checked before any export, because a successful one stores its folder in m_settings.
    const QString first = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) + QStringLiteral("/")
                          + QString::fromLatin1(StartupEnvironment::kProductTitle);
    EXPECT_EQ(ClipExportDlg::defaultFolder(m_settings), first);

    m_job.release = true;
    m_job.outcome.path = QStringLiteral("clip.mp4");
    auto w = window();
    const QString chosen = m_dir.filePath(QStringLiteral("new/deeper"));
    w->folderAnswer = chosen;
    QTest::mouseClick(w->folderButton(), Qt::LeftButton);
    // The window shows the path with the platform's separators, so it is turned back before
    // comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(w->folderShown()), chosen);
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitEnded(*w));
    // Neither "new" nor "deeper" existed before the click, so the whole chain of folders has to be
    // made.
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    EXPECT_EQ(m_settings.clipFolder, chosen);

    // A fresh object loaded from the file proves that the folder was written to disk and not just
    // kept in memory.
    AppSettings reread;
    reread.load(m_ini);
    EXPECT_EQ(reread.clipFolder, chosen);
    EXPECT_EQ(ClipExportDlg::defaultFolder(reread), chosen);
    AnsweringExport again(&m_owner, 1, reread, &m_ini, m_job.job());
    EXPECT_EQ(QDir::fromNativeSeparators(again.folderShown()), chosen);
}

TEST_F(ClipExportDlgTest, ADestinationThatCannotBeMadeIsToldAndNothingRuns)
{
    // An ordinary file stands where a parent folder is needed, so making "file/clips" fails
    // whatever the user's rights are.
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto w = window();
    w->setFolder(m_dir.filePath(QStringLiteral("file/clips")));
    QTest::mouseClick(w->exportButton(), Qt::LeftButton);
    // Checked straight after the click with no waiting, because this failure is told before any
    // job is started.
    ASSERT_EQ(w->told.size(), 1u);
    EXPECT_EQ(w->told[0].error, ClipError::CannotWrite);
    EXPECT_EQ(m_job.runs, 0);
    EXPECT_FALSE(w->exporting());
}

// Escape or closing while the job runs: it is cancelled and waited for, and nothing is told
// over a window that is going.
TEST_F(ClipExportDlgTest, ClosingWhileExportingCancelsAndWaits)
{
    for (bool destroy : {false, true}) {
        // The first pass leaves this true, so without the reset the second pass would succeed even
        // if nothing was waited for.
        m_job.returned = false;
        auto w = window();
        QTest::mouseClick(w->exportButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->progressValue() == 500; }, 5000));
        if (destroy) {
            // Destroying the window must block until the worker is out of the job, as the job may
            // still use what the window lent it.
            w.reset();
            EXPECT_TRUE(m_job.returned);
            continue;
        }
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_TRUE(m_job.returned) << "waited for";
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->result(), 2);
        // Gives a result still queued from the worker the chance to arrive, so that a late message
        // would be caught.
        QTest::qWait(20);
        EXPECT_TRUE(w->told.empty());
    }
}

// The time left is elapsed * (1 - fraction) / fraction: 30000 ms at 0.25 gives 90000 ms, shown as
// 1:30. With no time elapsed, or just 0.01 done, the text is empty.
TEST(ClipExportDlgTimeLeft, FromTheRateSoFar)
{
    const struct {
        double fraction;
        qint64 elapsedMs;
        int language;
        const char *shown;
    } cases[] = {
        {0.5, 10000, 1, "0:10 left"}, {0.25, 30000, 1, "1:30 left"}, {0.1, 60000, 0, "남은 시간 9:00"},
        {1.0, 5000, 1, "0:00 left"},  {0.01, 1000, 1, ""},           {0.5, 0, 1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClipExportDlg::timeLeftText(c.fraction, c.elapsedMs, c.language), QString::fromUtf8(c.shown))
            << c.fraction << " " << c.elapsedMs;
}

}  // namespace
