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

TEST(COstrelVideoViewTest, StretchesThePictureOverTheWholeWidget)
{
    app();
    COstrelVideoView view("Video window 2");
    view.resize(220, 165);
    EXPECT_EQ(view.objectName(), "Video window 2");
    EXPECT_EQ(view.surfaceSize(), QSize(220, 165));

    // Left half red, right half blue, at a different size than the widget.
    QImage frame(40, 10, QImage::Format_RGB32);
    frame.fill(Qt::red);
    for (int y = 0; y < 10; ++y)
        for (int x = 20; x < 40; ++x)
            frame.setPixel(x, y, qRgb(0, 0, 255));
    view.presentFrame(frame);
    const QImage shown = view.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(220, 165));
    EXPECT_EQ(QColor(shown.pixel(2, 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(100, 160)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(120, 2)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shown.pixel(218, 163)), QColor(0, 0, 255));
}

}  // namespace
