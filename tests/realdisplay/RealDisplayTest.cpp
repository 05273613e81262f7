// Every kind of window the viewer opens, on a real X server: each window's area of the root
// window, as the server holds it and as `xwd -root` reads it, must show the window's own
// picture (what the widget paints), not black or whatever lay there before. The same in Korean and English; the ctest
// pair runs it without and with a window manager.
#include "AnsweringPlayer.h"
#include "AppSession.h"
#include "CAboutDlg.h"
#include "CColorToolTip.h"
#include "CFullScreenDlg.h"
#include "CGraphDlg.h"
#include "CLargeMapDlg.h"
#include "CLoadRecDlg.h"
#include "CMemoDlg.h"
#include "CMsgBoxDlg.h"
#include "COstrelVideoView.h"
#include "CPrintDlg.h"
#include "CRecListDlg.h"
#include "CTallisDlg.h"
#include "CVideo2Dlg.h"
#include "CopyTree.h"
#include "CxSkinButton.h"
#include "MainWindowControls.h"
#include "MapWindows.h"
#include "PlaybackEngine.h"
#include "PlayerController.h"
#include "ScreenFit.h"
#include "XvfbServer.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QtEndian>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace {

bool g_withWindowManager = false;
QString g_skipReason;

// Time for a window's first paint to reach the server after it is exposed.
constexpr int kSettleMs = 250;

QImage rootWindow()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

quint32 bigEndian32(const QByteArray &data, int field)
{
    return qFromBigEndian<quint32>(data.constData() + 4 * field);
}

// The root window as `xwd -root` reads it: per window, honouring each window's visual and
// colormap (a 24-bit TrueColor ZPixmap is all this reader takes). Null when xwd is missing;
// `error` says why a picture could not be had.
QImage rootWindowByXwd(QString &error)
{
    const QString xwd = QStandardPaths::findExecutable(QStringLiteral("xwd"));
    if (xwd.isEmpty())
        return {};
    QProcess p;
    p.start(xwd, {QStringLiteral("-root"), QStringLiteral("-silent")});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("xwd failed: ") + QString::fromLocal8Bit(p.readAllStandardError()).simplified();
        return {};
    }
    const QByteArray data = p.readAllStandardOutput();
    error = QStringLiteral("xwd gave a picture of a kind this test does not read");
    if (data.size() < 100)
        return {};
    // XWDFileHeader: 25 big-endian 32-bit fields.
    const quint32 headerSize = bigEndian32(data, 0), format = bigEndian32(data, 2), width = bigEndian32(data, 4),
                  height = bigEndian32(data, 5), byteOrder = bigEndian32(data, 7), bitsPerPixel = bigEndian32(data, 11),
                  bytesPerLine = bigEndian32(data, 12), redMask = bigEndian32(data, 14),
                  greenMask = bigEndian32(data, 15), blueMask = bigEndian32(data, 16), colours = bigEndian32(data, 19);
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    // A plain read gives 32 bits per pixel; its multi-visual reader 24 (in padded lines).
    const quint32 step = bitsPerPixel / 8;
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || bytesPerLine < step * width || redMask != 0xff0000
        || greenMask != 0xff00 || blueMask != 0xff || data.size() < start + qint64(bytesPerLine) * height)
        return {};
    error.clear();
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (int y = 0; y < int(height); ++y) {
        const auto *row = reinterpret_cast<const uchar *>(data.constData() + start + qint64(bytesPerLine) * y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < int(width); ++x) {
            const uchar *pixel = row + step * x;
            quint32 value = 0;
            for (quint32 b = 0; b < step; ++b)
                value |= quint32(pixel[b]) << (8 * (byteOrder == 0 ? b : step - 1 - b));
            out[x] = 0xff000000u | (value & 0xffffffu);
        }
    }
    return image;
}

// Share of pixels (0..1) whose colour differs clearly between two pictures of one size.
// Share of the pixels outside `covered` that differ.
double differingShare(const QImage &a, const QImage &b, const QRegion &covered = {})
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    qint64 differing = 0, compared = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (covered.contains(QPoint(x, y)))
                continue;
            ++compared;
            if (std::abs(qRed(ra[x]) - qRed(rb[x])) > 40 || std::abs(qGreen(ra[x]) - qGreen(rb[x])) > 40
                || std::abs(qBlue(ra[x]) - qBlue(rb[x])) > 40)
                ++differing;
        }
    }
    return compared ? double(differing) / double(compared) : 0.0;
}

// Where the X server has the widget's top-left: under a window manager Qt learns a window's
// place only when the manager tells it, so the test asks the server.
QPoint serverPosition(QWidget *widget)
{
    QWidget *top = widget->window();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return widget->mapToGlobal(QPoint(0, 0));
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, xcb_window_t(top->winId()), root, 0, 0), nullptr);
    if (!reply)
        return widget->mapToGlobal(QPoint(0, 0));
    const QPoint at(reply->dst_x, reply->dst_y);
    std::free(reply);
    return at + widget->mapTo(top, QPoint(0, 0));
}

// The window's area on the X server holds the window's own picture.
void expectShownOnScreen(QWidget *window, const QString &what)
{
    ASSERT_NE(window, nullptr) << qPrintable(what);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 5000)) << qPrintable(what);
    QTest::qWait(kSettleMs);
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = serverPosition(window);
    // The server's own picture, and the one a colormap-aware reader such as xwd makes of it.
    QString xwdError;
    const std::pair<const char *, QImage> readings[] = {{"screen", rootWindow()}, {"xwd", rootWindowByXwd(xwdError)}};
    EXPECT_TRUE(xwdError.isEmpty()) << qPrintable(what) << ": " << qPrintable(xwdError);
    for (const auto &[reader, root] : readings) {
        if (root.isNull())
            continue;
        const QRect area = QRect(origin, window->size()).intersected(root.rect());
        ASSERT_FALSE(area.isEmpty()) << qPrintable(what) << " lies off the screen";
        const QImage seen = root.copy(area);
        const QImage expected = own.copy(QRect(area.topLeft() - origin, area.size()));
        // The player lies under its companions (the docked map, the rear window): their areas
        // show them, not the player.
        QRegion covered;
        if (qobject_cast<CTallisDlg *>(window)) {
            for (QWidget *other : QApplication::topLevelWidgets())
                if (other != window && other->isVisible())
                    covered += other->frameGeometry().translated(-area.topLeft());
        }
        const double share = differingShare(seen, expected, covered);
        EXPECT_LT(share, 0.05) << qPrintable(what) << " (" << reader << "): " << int(share * 100) << "% of its "
                               << area.width() << "x" << area.height() << " area at " << area.x() << "," << area.y()
                               << " differs from its own picture";
        if (qEnvironmentVariableIsSet("NORVANE_REALDISPLAY_KEEP")) {
            const QString base = qEnvironmentVariable("NORVANE_REALDISPLAY_KEEP") + QLatin1Char('/') + what
                                 + QLatin1Char('-') + QLatin1String(reader);
            root.save(base + QStringLiteral("-root.png"));
            own.save(base + QStringLiteral("-own.png"));
        }
    }
}

QWidget *visibleTopLevel(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className))
            return w;
    return nullptr;
}

// The folder dialog answered when the test sets an answer; every box and dialog else is real.
class TestPlayer : public AnsweringPlayer {
public:
    explicit TestPlayer(AppSession &session) : AnsweringPlayer(session)
    {
        realFolderDialog = true;
        realWarnings = true;
    }
};

// The loading window stays up showing its result until the test has looked at it.
class HeldLoadingWindow : public CLoadRecDlg {
public:
    using CLoadRecDlg::CLoadRecDlg;
    bool finished = false;
    void done(int) override { finished = true; }
};

class RealDisplay : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (!g_skipReason.isEmpty())
            GTEST_SKIP() << qPrintable(g_skipReason);
        const QString card = QStringLiteral(NORVANE_BINARY_DIR "/testdata/card");
        if (!QFileInfo(card).isDir())
            GTEST_SKIP() << "sample card missing: " << card.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(testsupport::privateRunWithCard(card, m_dir.path(), m_card));
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        StartupEnvironment environment;
        environment.setProgramPath(QCoreApplication::applicationFilePath());
        m_session = std::make_unique<AppSession>(environment);
        m_session->open();
        m_player = std::make_unique<TestPlayer>(*m_session);
        m_player->initialise(GetParam());
        m_player->show();
        m_player->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_player.get(), 5000));
    }
    void TearDown() override
    {
        if (m_player)
            m_player->releaseTemporaryFiles();
        m_player.reset();
    }

    QString lang() const { return GetParam() == 0 ? QStringLiteral("ko") : QStringLiteral("en"); }
    PlayerController &c() { return m_player->controller(); }

    // Opens a modal window with `open` (which returns when it closes), checks it from inside
    // its loop, closes it with `close`, and checks that the player has the keyboard again.
    void checkModal(
        const QString &what, const std::function<void()> &open,
        const std::function<void(QWidget *)> &close = [](QWidget *w) { w->close(); })
    {
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QWidget *box = nullptr;
            const bool up =
                QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) && box->isVisible(); }, 5000);
            EXPECT_TRUE(up) << qPrintable(what) << " did not open";
            expectShownOnScreen(box, what + QLatin1Char('-') + lang());
            checked = true;
            if (box)
                close(box);
        });
        open();
        EXPECT_TRUE(checked) << qPrintable(what);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_player.get(); }, 3000))
            << qPrintable(what) << ": the player did not get the keyboard back";
    }

    void playTwoChannelsPaused()
    {
        m_player->folderAnswer = m_card;
        c().folderCommand();
        ASSERT_EQ(c().mode(), PlayerController::Mode::Listing);
        c().playListItem(0);
        ASSERT_EQ(m_player->engine().VideoChannelCount(), 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_player->rearWindow()->isVisible(); }, 3000));
        QTest::qWait(300);
        c().pause();
    }

    QTemporaryDir m_dir;
    QString m_card;
    std::unique_ptr<AppSession> m_session;
    std::unique_ptr<TestPlayer> m_player;
};

TEST_P(RealDisplay, PlayerOpensCentredAndItsBoxesPaintOverIt)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(QRect(serverPosition(m_player.get()), m_player->size()), ScreenFit::centred(m_player->size(), available));
    expectShownOnScreen(m_player.get(), QStringLiteral("player-") + lang());

    checkModal(QStringLiteral("about"), [&] { c().aboutCommand(); });
    const TextTables &texts = m_player->texts();
    struct Box {
        const char *name;
        int kind;
    } boxes[] = {{"warning", CMsgBoxDlg::Warning},
                 {"notice", CMsgBoxDlg::Notice},
                 {"question", CMsgBoxDlg::YesNo},
                 {"ok-cancel", CMsgBoxDlg::OkCancel}};
    for (const Box &box : boxes)
        checkModal(QString::fromLatin1(box.name),
                   [&] { CMsgBoxDlg::plain(m_player.get(), texts, texts.text(TextTables::CloseProgram), box.kind); });
    checkModal(
        QStringLiteral("memo"),
        [&] { m_player->view().editMemo(QStringLiteral("Memo text 메모"), [](const QString &) { return true; }); },
        [](QWidget *memo) { static_cast<CMemoDlg *>(memo)->cancelButton()->click(); });
    checkModal(QStringLiteral("folder-chooser"),
               [&] { m_player->view().chooseFolder(QStringLiteral("Folder"), m_card); });

    HeldLoadingWindow loading(m_player.get(), texts, 0, m_card);
    loading.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loading.finished; }, 10000));
    expectShownOnScreen(&loading, QStringLiteral("loading-") + lang());
}

TEST_P(RealDisplay, CompanionWindowsAndTipsPaintOverThePlayer)
{
    playTwoChannelsPaused();
    expectShownOnScreen(m_player->recordingList(), QStringLiteral("list-") + lang());
    CVideo2Dlg *rear = m_player->rearWindow();
    expectShownOnScreen(rear, QStringLiteral("rear-") + lang());
    // the front picture keeps its 16:9 shape in the 4:3 view
    EXPECT_EQ(m_player->videoView()->pictureRect().size(), QSize(600, 338));

    rear->button(CVideo2Dlg::ZoomId)->click();
    ASSERT_TRUE(rear->zoomed());
    const QRect available = rear->screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(QRect(serverPosition(rear), rear->size())); }, 2000))
        << "the zoomed rear window left the screen";
    expectShownOnScreen(rear, QStringLiteral("rear-zoomed-") + lang());
    rear->button(CVideo2Dlg::ZoomId)->click();

    using Slider = PlayerViewPort::Slider;
    MainWindowControls &controls = m_player->controls();
    m_player->view().showSliderTip(Slider::Position, QStringLiteral("00:05"));
    expectShownOnScreen(controls.positionTip(), QStringLiteral("position-tip-") + lang());
    m_player->view().hideSliderTip(Slider::Position);
    m_player->view().showSliderTip(Slider::Volume, QStringLiteral("50"));
    expectShownOnScreen(controls.volumeTip(), QStringLiteral("volume-tip-") + lang());
    m_player->view().hideSliderTip(Slider::Volume);

    QToolTip::showText(m_player->mapToGlobal(QPoint(500, 300)), m_player->texts().text(TextTables::TipVolume),
                       m_player.get());
    EXPECT_TRUE(QTest::qWaitFor([] { return visibleTopLevel("QTipLabel") != nullptr; }, 3000));
    expectShownOnScreen(visibleTopLevel("QTipLabel"), QStringLiteral("tool-tip-") + lang());
    QToolTip::hideText();

    c().fullScreenCommand();
    ASSERT_TRUE(m_player->view().fullScreenVisible());
    expectShownOnScreen(m_player->fullScreenWindow(), QStringLiteral("full-screen-") + lang());
    c().fullScreenCommand();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_player.get(); }, 3000))
        << "the player did not get the keyboard back from full screen";
}

// The windows that joined later: both map windows, the settings editor and the capture's
// completion box.
TEST_P(RealDisplay, MapWindowsTheEditorAndTheCaptureBoxPaintOverThePlayer)
{
    MapWindows *maps = m_player->mapWindows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return maps->loadedMapCount() >= 2; }, 60000)) << "the map pages did not load";
    playTwoChannelsPaused();
    CSmallMapDlg *small = maps->smallWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return small->isVisible(); }, 3000));
    QTest::qWait(500);  // the page's first frame after the marker moved
    expectShownOnScreen(small, QStringLiteral("small-map-") + lang());
    small->callPage(QStringLiteral("changeMapSize"), {QStringLiteral("1")});
    CLargeMapDlg *large = maps->largeWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return large->isVisible(); }, 5000));
    QTest::qWait(500);
    expectShownOnScreen(large, QStringLiteral("large-map-") + lang());
    large->button(CLargeMapDlg::Close)->click();

    m_player->setSettingsFolder(m_card + QStringLiteral("/SYSTEM/"));
    checkModal(QStringLiteral("settings-editor"), [&] { c().settingsCommand(); });
    checkModal(QStringLiteral("capture-complete"), [&] { c().captureCommand(); });
}

// The report's print preview, with its laid-out page.
TEST_P(RealDisplay, PrintPreviewPaintsOverThePlayer)
{
    playTwoChannelsPaused();
    c().printCommand();  // returns once the wait box has closed
    const auto preview = [&]() -> QWidget * {
        CPrintDlg *print = m_player->printWindow();
        return print && print->preview() && print->preview()->isVisible() ? print->preview() : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview() != nullptr; }, 30000)) << "no print preview";
    QTest::qWait(1000);  // the page laid out in the preview
    expectShownOnScreen(preview(), QStringLiteral("print-preview-") + lang());
    preview()->close();
}

// A second start hands over: the running player comes to the front and opens the folder.
TEST_P(RealDisplay, HandOverBringsThePlayerToTheFrontWithTheFolder)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.setGeometry(m_player->geometry().adjusted(100, 100, -100, -100));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 5000));

    m_player->bringToFront(m_card);
    EXPECT_EQ(c().mode(), PlayerController::Mode::Listing);
    EXPECT_EQ(QDir::cleanPath(c().recordingFolder()), QDir::cleanPath(m_card));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_player.get(); }, 3000));
    expectShownOnScreen(m_player.get(), QStringLiteral("player-in-front-") + lang());
}

// Real pointer events on the strip, pressed and released at once: the player stays where it is
// however the pointer moves after, with or without a window manager; a held press drags it.
TEST_P(RealDisplay, AQuickClickOnTheStripLeavesThePlayerWhereItIs)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is part of the set-up";
    playTwoChannelsPaused();
    QWidget *strip = m_player->graph();
    ASSERT_TRUE(strip->isVisible());
    QPoint spot;  // a point of the strip's own surface, not one of its markers
    for (int x = 5; x < strip->width() && spot.isNull(); x += 7)
        if (!strip->childAt(x, strip->height() / 2))
            spot = QPoint(x, strip->height() / 2);
    ASSERT_FALSE(spot.isNull());
    const auto pointer = [&](const QStringList &steps) {
        ASSERT_EQ(QProcess::execute(xdotool, steps), 0) << qPrintable(steps.join(' '));
        QTest::qWait(400);
    };
    const auto number = [](int n) { return QString::number(n); };
    const QPoint at = serverPosition(strip) + spot;
    const QPoint start = serverPosition(m_player.get());
    pointer({"mousemove", number(at.x()), number(at.y()), "click", "1"});
    pointer({"mousemove", number(at.x() + 60), number(at.y() + 40)});
    pointer({"mousemove", number(at.x() - 30), number(at.y() + 10)});
    EXPECT_EQ(serverPosition(m_player.get()), start) << "moved after a quick click";
    // Released before any move: nothing to drag.
    pointer({"mousemove", number(at.x()), number(at.y()), "mousedown", "1", "mouseup", "1"});
    pointer({"mousemove", number(at.x() + 50), number(at.y() + 30)});
    EXPECT_EQ(serverPosition(m_player.get()), start) << "moved after a press released before the drag";
    // Held: the player follows the pointer, and stops with the release.
    pointer({"mousemove", number(at.x()), number(at.y()), "mousedown", "1"});
    pointer({"mousemove", number(at.x() + 15), number(at.y() + 10)});
    pointer({"mousemove", number(at.x() + 30), number(at.y() + 20), "mouseup", "1"});
    pointer({"mousemove", number(at.x() + 90), number(at.y() + 70)});
    (void)QTest::qWaitFor([&] { return serverPosition(m_player.get()) == start + QPoint(30, 20); }, 3000);
    EXPECT_EQ(serverPosition(m_player.get()), start + QPoint(30, 20)) << "a held press did not drag it";
}

INSTANTIATE_TEST_SUITE_P(Languages, RealDisplay, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &param) {
                             return param.param == 0 ? "Korean" : "English";
                         });

}  // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    const auto wm = std::find(args.begin(), args.end(), std::string_view("--window-manager"));
    g_withWindowManager = wm != args.end();
    if (g_withWindowManager)
        args.erase(wm);
    argc = int(args.size());
    args.push_back(nullptr);

    testsupport::XvfbServer server;
    const QString display = server.start();
    if (display.isEmpty())
        g_skipReason = QStringLiteral("Xvfb is not installed or did not start");
    else if (g_withWindowManager && !server.startWindowManager())
        g_skipReason = QStringLiteral("no window manager (openbox) to run");
    if (!display.isEmpty()) {
        qputenv("DISPLAY", display.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, args.data());
    testing::InitGoogleTest(&argc, args.data());
    return RUN_ALL_TESTS();
}
