/*
 * Drives the box that scans a folder for recordings while the player's window is blocked. The box
 * starts its scan once opened and then takes one of two paths: with recordings found it closes
 * itself as accepted, without them it stays up with a message until the user dismisses it. Until
 * the scan has answered, keys and reject() have no effect. On each way out, destruction included,
 * the player must be enabled again and the override cursor gone.
 */
#include "CLoadRecDlg.h"
#include "CxSkinButton.h"
#include "ReclistTestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// Gives each test its own folder and a shown player window. Members are destroyed in reverse
// order, so the player goes before the folder.
class LoadRecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_player = std::make_unique<QWidget>();
        // The position check in the first test is worked out from these numbers.
        m_player->setGeometry(40, 30, 1024, 600);
        m_player->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_player.get()));
    }

    // Opens the box (window-modal, so the test keeps running) and waits until it is up.
    std::unique_ptr<CLoadRecDlg> open(const QString &folder)
    {
        // The box has a parent and an owner here. That works because the box is destroyed first
        // and then takes itself off the player's list of children.
        auto box = std::make_unique<CLoadRecDlg>(m_player.get(), TextTables(1), 0, folder);
        box->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        return box;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_player;
};
}  // namespace

TEST_F(LoadRecTest, FolderWithRecordingsClosesAcceptedAndIgnoresKeysMeanwhile)
{
    // Gives the times 090000 to 090240 in steps of ten. Some, such as 090060, are not real times
    // but still count as recordings: these 25 and the one in EVENT make the 26 expected below, so
    // the scan has to enter subfolders.
    for (int i = 0; i < 25; ++i)
        reclist::touch(m_dir.path(),
                       QStringLiteral("DCIM/100REC/140521_%1_I0.mp4").arg(90000 + i * 10, 6, 10, QLatin1Char('0')));
    reclist::touch(m_dir.path(), QStringLiteral("EVENT/140521_100000_E0.mp4"));

    auto box = open(m_dir.path());
    // Connected before the event loop runs again, so the end of the scan cannot slip by unseen.
    QSignalSpy finished(box.get(), &QDialog::finished);
    QSignalSpy progress(box.get(), &CLoadRecDlg::progressChanged);
    EXPECT_EQ(box->messageText(), QStringLiteral("Loading the file..."));
    EXPECT_FALSE(box->okButton()->isVisible());
    EXPECT_FALSE(m_player->isEnabled());
    // Measured from the player's centre: 40 + 512 - 182 = 370 and 30 + 300 - 75 = 255.
    EXPECT_EQ(box->pos(), QPoint(40 + 512 - 182, 30 + 300 - 75));
    // keys during loading change nothing
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space})
        QTest::keyClick(box.get(), k);
    // Calls the slot directly, so ignoring the Escape key alone would not be enough to pass.
    box->reject();
    EXPECT_TRUE(box->isVisible());

    // Runs the event loop while waiting; the result could not reach the box otherwise.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    EXPECT_EQ(box->result().recordings.size(), 26u);
    EXPECT_GE(progress.count(), 1);
    EXPECT_EQ(box->countText(), QStringLiteral("26"));
    EXPECT_TRUE(m_player->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LoadRecTest, EmptyFolderShowsTheMessageUntilDismissed)
{
    // The folder holds a file, so it is the lack of recordings that counts and not an empty
    // listing.
    reclist::touch(m_dir.path(), QStringLiteral("notes.txt"));
    // Three ways to dismiss the message, each tried on a box of its own since a box finishes only
    // once.
    const std::pair<const char *, std::function<void(CLoadRecDlg &)>> closers[] = {
        {"Enter", [](CLoadRecDlg &b) { QTest::keyClick(&b, Qt::Key_Return); }},
        {"Escape", [](CLoadRecDlg &b) { QTest::keyClick(&b, Qt::Key_Escape); }},
        {"Ok", [](CLoadRecDlg &b) { QTest::mouseClick(b.okButton(), Qt::LeftButton); }},
    };
    for (const auto &[name, close] : closers) {
        auto box = open(m_dir.path());
        QSignalSpy finished(box.get(), &QDialog::finished);
        QTest::keyClick(box.get(), Qt::Key_Escape);  // swallowed: the scan has not answered yet
        EXPECT_TRUE(box->isVisible()) << name;
        // Keys being allowed is the sign that the scan has answered and the message is up.
        QTRY_VERIFY_WITH_TIMEOUT(box->keysAllowed(), 20000);
        EXPECT_EQ(finished.count(), 0) << name;
        EXPECT_EQ(box->messageText(), QStringLiteral("Recording files are not in the folder.")) << name;
        EXPECT_TRUE(box->okButton()->isVisible()) << name;
        EXPECT_EQ(box->okButton()->text(), QStringLiteral("Ok")) << name;
        EXPECT_EQ(box->iconBitmap(), 2229) << name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << name;

        QTest::keyClick(box.get(), Qt::Key_Space);  // other keys still do nothing
        EXPECT_TRUE(box->isVisible()) << name;
        close(*box);
        // The box must finish within the key press or click itself, with no further waiting. The
        // check is fatal because the next line reads the first entry.
        ASSERT_EQ(finished.count(), 1) << name;
        EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected)) << name;
        EXPECT_TRUE(box->result().recordings.empty()) << name;
        EXPECT_TRUE(m_player->isEnabled()) << name;
    }
}

TEST_F(LoadRecTest, MissingFolderCountsAsEmpty)
{
    // A folder that does not exist is reported with the same message, not as an error of its own.
    auto box = open(m_dir.path() + QStringLiteral("/gone"));
    QTRY_VERIFY_WITH_TIMEOUT(box->keysAllowed(), 20000);
    EXPECT_EQ(box->messageText(), QStringLiteral("Recording files are not in the folder."));
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(LoadRecTest, ClosingThePlayerDuringTheScanIsSafe)
{
    // Enough files to make it likely that the scan is still running when the box is destroyed.
    for (int i = 0; i < 200; ++i)
        reclist::touch(m_dir.path(), QStringLiteral("140521_%1_I0.mp4").arg(90000 + i, 6, 10, QLatin1Char('0')));
    auto box = open(m_dir.path());
    QSignalSpy finished(box.get(), &QDialog::finished);
    // Accepts a finished box too, because a fast machine may be done before the scan is ever seen
    // running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->scanning() || !finished.isEmpty(); }, 5000));
    box.reset();  // destroys the box with its scan possibly still running
    // The box is gone without having been closed, so releasing the player has to happen as part of
    // its destruction or soon after it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_player->isEnabled(); }, 2000));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
