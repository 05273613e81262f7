#include "COstrelVideoView.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

QApplication &app()
{
    static int argc = 1;
    static char name[] = "view-test";
    static char *argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

TEST(COstrelVideoViewTest, FitsThePictureKeepingItsShapeWithPanelBands)
{
    app();
    COstrelVideoView view("Video window 2");
    view.resize(220, 165);
    EXPECT_EQ(view.objectName(), "Video window 2");
    EXPECT_EQ(view.surfaceSize(), QSize(220, 165));

    // Left half red, right half blue, 4:1 at a different size than the widget: 220x55 in the
    // middle, bands above and below.
    QImage frame(40, 10, QImage::Format_RGB32);
    frame.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 20; x < 40; ++x)
            frame.setPixel(x, y, qRgb(0, 0, 255));
    view.presentFrame(frame);
    EXPECT_EQ(view.pictureRect(), QRect(0, 55, 220, 55));
    const QImage shown = view.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(220, 165));
    const QColor panel(25, 25, 25);
    struct Probe {
        QPoint at;
        QColor colour;
    } probes[] = {
        {{2, 57}, Qt::red}, {{100, 108}, Qt::red}, {{120, 57}, QColor(0, 0, 255)}, {{218, 108}, QColor(0, 0, 255)},
        {{2, 2}, panel},    {{218, 163}, panel}};
    for (const Probe &p : probes)
        EXPECT_EQ(QColor(shown.pixel(p.at)), p.colour) << p.at.x() << "," << p.at.y();

    // A picture of the view's own shape fills it.
    view.presentFrame(frame.scaled(44, 33));
    EXPECT_EQ(view.pictureRect(), QRect(0, 0, 220, 165));
}

}  // namespace
