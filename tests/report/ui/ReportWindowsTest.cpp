// The report map against a local tile server and the print window's preview and PDF.
#include "CCaptureMapDlg.h"
#include "CExplorer1.h"
#include "CMsgBoxDlg.h"
#include "CPrintDlg.h"
#include "CSkinStatic.h"
#include "MapPageWriter.h"
#include "PageScript.h"
#include "ProcessRun.h"
#include "ReportPageWriter.h"
#include "TempFiles.h"
#include "TileServer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {
using testsupport::evaluate;

// A print window whose PDF button is answered by the test instead of a file dialog.
class AnsweredPrintDlg : public CPrintDlg {
public:
    using CPrintDlg::CPrintDlg;
    // Set this before triggering the button: askPdfPath() hands it back as the chosen path.
    QString answer;
    // Counts the calls, so a test can tell that one click asks for one path.
    int asked = 0;

protected:
    QString askPdfPath() override
    {
        ++asked;
        return answer;
    }
};
}  // namespace

// The state is written into page files, loaded in the map window, moved to a spot and saved as a
// bitmap. The order matters: page ready, prepare(), tiles settled, then the picture.
TEST(ReportMap, ShowsTheServedTilesAtTheSpotAndSavesTheFixedBmp)
{
    // Declared before the map window, so it is destroyed after it and can serve the page for the
    // window's whole life.
    TileServer tiles;
    ASSERT_TRUE(tiles.start());
    MapTileSettings settings;
    // All four layers point to the local server, so whichever one the page shows, its tiles come
    // from there.
    settings.tiles1 = settings.tiles2 = settings.hybrid = settings.hybridLabels = tiles.tileTemplate();
    QTemporaryDir dir;
    // The map window below opens _map.html from this folder, so the files must be written first.
    ASSERT_GT(MapPageWriter(settings).writeFiles(dir.path(), 0), 0);
    MapViewState state;
    state.googleZoom = QStringLiteral("12");
    state.mapScroll = QStringLiteral("0");  // the report map goes to the spot even so
    CCaptureMapDlg map(nullptr, state, dir.filePath(QStringLiteral("_map.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.isPageReady(); }, 20000));
    EXPECT_EQ(map.size(), QSize(300, 450));
    // The browser reaches two pixels past the window on each side: 300 + 2 * 2 = 304 and 450 + 2 *
    // 2 = 454.
    EXPECT_EQ(map.explorer()->geometry(), QRect(-2, -2, 304, 454));
    // The window is fully transparent. isVisible() below is about being shown, not about opacity,
    // so both hold.
    EXPECT_EQ(map.windowOpacity(), 0.0);

    map.prepare(true, 35.1, 129.04);
    EXPECT_TRUE(map.isVisible());
    bool settled = false;
    // The outer wait is five seconds longer than the limit given here, so a callback that comes
    // only at the limit is still seen.
    map.whenTilesSettled(15000, [&] { settled = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, 20000));
    QWebEnginePage *page = map.explorer()->page();
    EXPECT_GT(tiles.requests(), 0);
    EXPECT_NEAR(evaluate(page, QStringLiteral("map_google.getCenter().lat")).toDouble(), 35.1,
                1e-4);  // the centre snaps to whole pixels
    EXPECT_EQ(evaluate(page, QStringLiteral("map_google.getZoom()")).toInt(), 12);
    EXPECT_EQ(evaluate(page, QStringLiteral("map_marker")).toString(), QStringLiteral("1"));
    EXPECT_EQ(evaluate(page, QStringLiteral("document.getElementById('btnZoomIn').style.visibility")).toString(),
              QStringLiteral("hidden"));

    const QString bmp = dir.filePath(QStringLiteral("_map.bmp"));
    ASSERT_TRUE(map.savePicture(bmp));
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // 14 + 40 bytes of headers, then 24-bit rows. A row is 300 * 3 = 900 bytes, a multiple of 4,
    // so it needs no padding: 405054 bytes in all.
    ASSERT_EQ(b.size(), 54 + 300 * 450 * 3);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    // Width, height and bits per pixel sit at offsets 18, 22 and 28 of a BMP, little-endian. The
    // height is positive, which means rows run bottom-up.
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 18), 300u);
    EXPECT_EQ(qFromLittleEndian<quint32>(b.constData() + 22), 450u);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 28), 24u);
    // The tiles, not a blank page: away from the marker and the attribution, the tile colour.
    const QImage picture(bmp);
    EXPECT_EQ(picture.pixelColor(40, 100), TileServer::kTileColour);
    EXPECT_EQ(picture.pixelColor(260, 300), TileServer::kTileColour);
}

// No tile server is started here. The settled callback must still come, or a report would wait for
// ever, and the picture must keep its full size.
TEST(ReportMap, WithoutTilesTheWaitEndsAndThePictureIsTheMapAsItIs)
{
    QTemporaryDir dir;
    MapTileSettings settings;
    settings.tiles1 = settings.tiles2 = settings.hybrid = settings.hybridLabels =
        QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
    ASSERT_GT(MapPageWriter(settings).writeFiles(dir.path(), 1), 0);
    MapViewState state;
    CCaptureMapDlg map(nullptr, state, dir.filePath(QStringLiteral("_map.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.isPageReady(); }, 20000));
    map.prepare(true, 37.5, 127.0);
    bool settled = false;
    map.whenTilesSettled(15000, [&] { settled = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled; }, 20000));
    EXPECT_EQ(map.picture().size(), QSize(300, 450));
}

TEST(PrintWindow, PreviewOpensOverThePageAndItsButtonSavesThePdf)
{
    QWidget player;
    player.resize(1024, 600);
    player.show();
    QTemporaryDir dir;
    const TempFiles files(dir.path());
    ASSERT_EQ(files.extractReportImages(), 6);
    ReportPageWriter::Inputs in;
    in.title = QStringLiteral("20240521_090015_I0.mp4");
    in.currentYear = 2026;
    in.videoChannels = 1;
    in.hasTrack = true;
    in.latitude = 37.566535;
    in.longitude = 126.977969;
    // The memo and the latitude are searched for in the PDF's text later, to show that the page
    // itself was printed.
    in.memo = QStringLiteral("rear-ended at the light");
    const QString page = files.path(QLatin1String(ReportPageWriter::kPageName));
    ASSERT_TRUE(ReportPageWriter::write(page, in));

    AnsweredPrintDlg print(&player, 1);
    EXPECT_EQ(print.geometry(), QRect(0, 0, 1, 1));
    // Connected before showReport(), so the signal cannot be missed.
    bool ready = false;
    QObject::connect(&print, &CPrintDlg::previewReady, [&] { ready = true; });
    print.showReport(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready; }, 30000));
    QPrintPreviewDialog *preview = print.preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // The button is found by its object name, which the preview's toolbar must keep; the text is
    // checked separately.
    auto *savePdf = preview->findChild<QAction *>(QStringLiteral("savePdf"));
    ASSERT_NE(savePdf, nullptr);
    EXPECT_EQ(savePdf->text(), QStringLiteral("Save as PDF"));

    print.answer = dir.filePath(QStringLiteral("out.pdf"));
    savePdf->trigger();
    EXPECT_EQ(print.asked, 1);
    // The PDF is not there yet when trigger() returns. A file that does not exist has size 0, so
    // this waits for the first bytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(print.answer).size() > 0; }, 30000));
    QTest::qWait(200);  // the engine finishes the file it created
    QFile pdf(print.answer);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    const auto text = testsupport::runProcess(QStringLiteral("pdftotext"), {print.answer, QStringLiteral("-")});
    // pdftotext is optional: if it does not run with success, the text checks are skipped.
    if (text.exitCode == 0) {
        EXPECT_TRUE(text.outText().contains(QStringLiteral("37.566535"))) << text.outText().toStdString();
        EXPECT_TRUE(text.outText().contains(QStringLiteral("rear-ended"))) << text.outText().toStdString();
    }

    // A file that cannot be written (its folder is a file, which stops root too) is told.
    print.answer = dir.filePath(QStringLiteral("out.pdf/report.pdf"));
    QString told;
    int kind = 0;
    QTimer answer;  // the box runs its own loop: it is answered from inside it
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<CMsgBoxDlg *>(w); box && box->isVisible()) {
                // Text and kind are copied before the boxes are closed, while the box is sure to
                // exist.
                told = box->textLabel()->text();
                kind = box->kind();
                CMsgBoxDlg::closeOpenBoxes();
            }
    });
    // The timer must run before the trigger. If the box opens inside that call, control comes back
    // only once the box is closed.
    answer.start(50);
    savePdf->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 30000));
    EXPECT_EQ(told, TextTables(1).text(TextTables::PdfFailed));
    EXPECT_EQ(kind, CMsgBoxDlg::Warning);
    EXPECT_FALSE(QFileInfo::exists(print.answer));
    preview->close();
}
