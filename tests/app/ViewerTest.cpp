/*
 * Drives the player window, the hand-over between two starts and Qt's translations inside this
 * process, and the viewer program itself as child processes. The fixture points the config and
 * runtime folders into a temporary directory through environment variables, which child processes
 * inherit. The window tests open a session, build the dialog on it and queue the answer to the
 * closing question before they ask for the close. The child-process tests are built only when
 * NORVANE_VIEWER_PATH is defined, and judge a run by its exit code, its output and the files it
 * leaves.
 */
#include "AppSession.h"
#include "CMsgBoxDlg.h"
#include "CTallisApp.h"
#include "CTallisDlg.h"
#include "CxSkinButton.h"
#include "SingleInstance.h"
#include "StartupEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
// Each test gets private config and runtime folders, as a fresh user would have.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Set before a session is opened or a child's environment is copied, or they would work in
        // the user's real folders.
        qputenv(StartupEnvironment::kConfigDirVar, m_dir.filePath(QStringLiteral("config")).toUtf8());
        qputenv(StartupEnvironment::kRuntimeDirVar, m_dir.filePath(QStringLiteral("runtime")).toUtf8());
    }
    void TearDown() override
    {
        qunsetenv(StartupEnvironment::kConfigDirVar);
        qunsetenv(StartupEnvironment::kRuntimeDirVar);
    }
    // The settings file takes its name from the program's, so this path holds only while the test
    // executable is called app_viewer_test.
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("config/app_viewer_test.ini")); }

    // Deletes the folder with all its content when the fixture is destroyed, which comes after
    // TearDown().
    QTemporaryDir m_dir;
};

// Answers the next modal question, from inside its event loop.
void answerNextQuestion(bool yes)
{
    // Call this before the code that opens the box: that call blocks in the box's own event loop,
    // and the timer fires inside it. If no message box is open after 50 ms, the check below fails.
    QTimer::singleShot(50, [yes] {
        auto *box = qobject_cast<CMsgBoxDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        (yes ? box->firstButton() : box->secondButton())->click();
    });
}

// What the program hands the player window, read from the settings file.
std::unique_ptr<AppSession> openSession()
{
    StartupEnvironment env;
    // The program's file name decides the name of the settings file, see settingsFile().
    env.setProgramPath(QCoreApplication::applicationFilePath());
    auto session = std::make_unique<AppSession>(env);
    session->open();
    return session;
}
}  // namespace

TEST_F(ViewerTest, PlayerWindowStartsFramelessAtItsSize)
{
    // Declared before the dialog, so it is destroyed after it: the dialog is built on a reference
    // to this session.
    const auto session = openSession();
    CTallisDlg dlg(*session);
    // Language index 0 is Korean, as the closing question's text below confirms; the other window
    // tests use 1.
    dlg.initialise(0);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Tallis"));
    EXPECT_EQ(dlg.size(), QSize(1024, 600));
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg.languageIndex(), 0);
    EXPECT_EQ(dlg.texts().text(TextTables::CloseProgram), QStringLiteral("종료하겠습니까 ?"));
    // The expected class is worked out from the dialog's own screen numbers, so the check does not
    // depend on the screen the test runs on.
    EXPECT_EQ(dlg.screenClass(), StartupEnvironment::screenClassFor(dlg.screenWidth(), dlg.screenHeight()));
    EXPECT_TRUE(QFileInfo(StartupEnvironment::tempFolder()).isDir());
}

TEST_F(ViewerTest, AnsweringNoKeepsThePlayerAndWritesNothing)
{
    const auto session = openSession();
    CTallisDlg dlg(*session);
    dlg.initialise(1);
    dlg.show();
    // Queued first, because closeCommand() does not return until the question is answered.
    answerNextQuestion(false);
    EXPECT_FALSE(dlg.closeCommand());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(ViewerTest, ConfirmedCloseWritesSettingsAndLeavesNoTemporaryFiles)
{
    const auto session = openSession();
    CTallisDlg dlg(*session);
    dlg.initialise(1);
    dlg.show();
    // Changed in memory only. 33 differs from the default of 50, so finding it in the file proves
    // that the close wrote it.
    dlg.settings().volume = 33;
    // Files the report step would have left behind.
    for (const char *name : TempFiles::reportOutputs()) {
        QFile f(dlg.tempFiles().path(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    answerNextQuestion(true);
    EXPECT_TRUE(dlg.closeCommand());
    EXPECT_FALSE(dlg.isVisible());

    CIniFile ini(settingsFile());
    EXPECT_EQ(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("VOLUME")), QStringLiteral("33"));
    // Values nobody touched are written as well, here the default 0. The folder is not among the
    // values written at exit, so DIR reads back empty.
    EXPECT_EQ(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("MIRROR_CAM2")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("DIR")), QString());
    // Only files are listed; a subfolder left behind would not fail this.
    const QStringList left = QDir(StartupEnvironment::tempFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char(',')));
}

// A second start's message reaches the running viewer whole (any folder name), and a start
// with nobody listening gives up after its wait.
TEST_F(ViewerTest, SecondStartHandsItsFolderToTheRunningViewer)
{
    // The socket is a file beside the lock file, so its folder has to exist before listen().
    QDir().mkpath(StartupEnvironment::runtimeFolder());
    const QString socket = SingleInstance::socketPathBeside(CTallisApp::lockFilePath());
    EXPECT_TRUE(socket.endsWith(QStringLiteral("Norvane Viewer.socket")));
    SingleInstance running(socket);
    ASSERT_TRUE(running.listen());
    QStringList received;
    QObject::connect(&running, &SingleInstance::activationRequested,
                     [&received](const QString &folder) { received << folder; });
    // Non-ASCII letters, a space, a line feed and a percent sequence would each come out changed
    // if the message were split at lines or percent-decoded. The empty name is a start without a
    // folder.
    const QStringList folders = {QStringLiteral("/media/user/카드 1/DCIM\nx%20"), QString()};
    for (const QString &folder : folders) {
        // -1 means no answer yet, 1 accepted, 0 given up. It is atomic because the second thread
        // writes it while this one polls.
        std::atomic<int> handed{-1};
        // The second start blocks while it waits for the answer, as the real one does.
        std::thread second([&] { handed = SingleInstance(socket).handOver(folder) ? 1 : 0; });
        // qWaitFor() keeps this thread's event loop turning, which the listening side needs to
        // take the message and answer. Joining straight away would block that loop, and the
        // hand-over would wait for an answer that cannot come.
        EXPECT_TRUE(QTest::qWaitFor([&] { return handed != -1; }, 5000));
        second.join();
        EXPECT_EQ(handed, 1);
    }
    // Equal lists mean one signal per start, in order, with the empty folder reported too.
    EXPECT_EQ(received, folders);

    EXPECT_FALSE(SingleInstance(m_dir.filePath(QStringLiteral("nobody.socket"))).handOver(QStringLiteral("/x"), 300));
}

// Qt's own windows (file dialogs, print preview, standard buttons) speak Korean with a Korean
// interface, English otherwise.
TEST(QtTranslations, QtsOwnWindowsSpeakTheInterfaceLanguage)
{
    // Qt looks a text up by its context and exact source, so the & of the shortcut has to stay in.
    const struct {
        const char *context;
        const char *source;
    } texts[] = {
        {"QFileDialog", "Look in:"},
        {"QFileDialog", "File &name:"},
        {"QPlatformTheme", "Cancel"},
        {"QPrintPreviewDialog", "Print Preview"},
    };
    // One character from the block of Hangul syllables, U+AC00 to U+D7A3, is enough to count as
    // Korean.
    const auto hangul = [](const QString &text) {
        return std::any_of(text.begin(), text.end(),
                           [](QChar ch) { return ch.unicode() >= 0xAC00 && ch.unicode() <= 0xD7A3; });
    };
    ASSERT_TRUE(CTallisApp::installQtTranslations(0));
    for (const auto &t : texts)
        EXPECT_TRUE(hangul(QCoreApplication::translate(t.context, t.source))) << t.source;
    // Runs second on purpose: the Korean texts are in place by now, and English is right only if
    // they are gone again. translate() returns the source text itself when no translation is
    // found.
    ASSERT_TRUE(CTallisApp::installQtTranslations(1));
    for (const auto &t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QLatin1String(t.source));
}

#ifdef NORVANE_VIEWER_PATH
TEST_F(ViewerTest, SecondInstanceEndsAtOnceWithoutAWindow)
{
    // Copied after SetUp(), so the children get this test's folders and the lock path worked out
    // below is the one they use.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(NORVANE_VIEWER_PATH), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first instance holds the lock once it is up.
    const QString lockPath = CTallisApp::lockFilePath();
    // Up to 200 waits of 50 ms, about 10 seconds, since a started process does not yet hold the
    // lock.
    for (int i = 0; i < 200 && !QFile::exists(lockPath); ++i)
        QTest::qWait(50);
    ASSERT_TRUE(QFile::exists(lockPath));

    QProcess second;
    second.setProcessEnvironment(env);
    // Asking for a screenshot makes a window leave a trace: had this instance gone on to open one,
    // the picture file would exist.
    second.start(QStringLiteral(NORVANE_VIEWER_PATH),
                 {QStringLiteral("--screenshot"), m_dir.filePath(QStringLiteral("second.png"))});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("second.png"))));  // no window was made
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();  // ended by the system: no question, nothing written
    ASSERT_TRUE(first.waitForFinished(10000));
    // The child is named norvane-viewer, so its settings file is too, unlike the one
    // settingsFile() names for this process.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("config/norvane-viewer.ini"))));

    // With the first one gone, a new instance starts and runs normally.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(QStringLiteral(NORVANE_VIEWER_PATH),
                {QStringLiteral("--screenshot"), m_dir.filePath(QStringLiteral("third.png"))});
    ASSERT_TRUE(third.waitForFinished(20000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("third.png"))));
}

// A screenshot run ends with its picture whatever box is open: here the one saying the folder
// holds no recordings, which is in the picture.
TEST_F(ViewerTest, ScreenshotIsTakenWithTheOpenBoxAndTheProgramEnds)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString folder = m_dir.filePath(QStringLiteral("no-recordings"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile note(folder + QStringLiteral("/note.txt"));  // not a recording
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    // Runs the viewer to its end and returns its picture. A run still going after 60 seconds is
    // killed, so it fails the test without staying behind. Converting to RGB32 drops the alpha
    // channel, so only colours are compared later.
    const auto shoot = [&](const QStringList &arguments, const QString &file) {
        QProcess viewer;
        viewer.setProcessEnvironment(env);
        viewer.start(QStringLiteral(NORVANE_VIEWER_PATH),
                     arguments
                         + QStringList{QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--screenshot"),
                                       file, QStringLiteral("--after"), QStringLiteral("1")});
        const bool ended = viewer.waitForFinished(60000);
        if (!ended) {
            viewer.kill();
            viewer.waitForFinished();
        }
        EXPECT_TRUE(ended) << "still running: " << qPrintable(file);
        EXPECT_EQ(viewer.exitCode(), 0) << qPrintable(file);
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    };
    const QImage withBox = shoot({folder}, m_dir.filePath(QStringLiteral("box.png")));
    // The same run without a folder shows the player without the box, as the background to compare
    // with.
    const QImage plain = shoot({}, m_dir.filePath(QStringLiteral("plain.png")));
    ASSERT_EQ(withBox.size(), QSize(1024, 600));
    ASSERT_EQ(plain.size(), QSize(1024, 600));
    // The box (364x150) stands over the middle of the player.
    const QRect box(QPoint(512 - 182, 300 - 75), QSize(364, 150));
    int differing = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            differing += withBox.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
    // The box has 364 x 150 = 54600 pixels and more than 27300 must differ. Not all can be
    // expected to, as box and player may share a colour in places.
    EXPECT_GT(differing, box.width() * box.height() / 2);
}
#endif
