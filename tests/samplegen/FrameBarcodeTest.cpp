/*
 * Draws the strip that encodes a channel and a frame number into pictures, and reads it back. The
 * tests cover scaling over a busy scene, pictures that must give no code at all, and the exact
 * rows the strip may cover. Other tests rely on this code to tell which frame they see, so a false
 * reading is as bad as a missing one.
 */
#include "FrameBarcode.h"
#include "SampleScene.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// The picture is rendered at source size and read at shown size; channel and frame must come back
// unchanged.
struct Case {
    QSize source;
    QSize shown;
    int channel;
    int frame;
};

// Surfaces show frames scaled to any size, smooth or not; the code must survive both ways.
TEST(FrameBarcode, RoundTripThroughScaling)
{
    // The frames try the bit patterns: none set, all 16 set, and both alternating ones. 12345 * 30
    // / 1000 is 370 in whole numbers, the frame at 12.345 s. Sizes shrink, grow, change shape or
    // stay as they are.
    const Case cases[] = {
        {{640, 360}, {220, 165}, 0, 0},       {{640, 360}, {220, 165}, 0, 12345 * 30 / 1000},
        {{320, 240}, {220, 165}, 1, 1799},    {{1920, 1080}, {220, 165}, 0, 0xFFFF},
        {{1280, 720}, {600, 450}, 1, 0xAAAA}, {{1280, 720}, {220, 165}, 1, 0x5555},
        {{160, 120}, {600, 450}, 1, 1},       {{640, 360}, {640, 360}, 0, 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height() << " -> " << c.shown.width()
                                        << "x" << c.shown.height() << " frame " << c.frame);
        // The real picture underneath, so the strip is read against a busy scene.
        SampleScene scene(c.source, c.channel);
        QImage picture = scene.render(c.frame, 123.4, QStringLiteral("2024/05/21 09:00:00"), QStringLiteral("45 KM/H"));
        for (Qt::TransformationMode mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
            const QImage shown = picture.scaled(c.shown, Qt::IgnoreAspectRatio, mode);
            const auto code = FrameBarcode::read(shown);
            ASSERT_TRUE(code.has_value());
            EXPECT_EQ(code->channel, c.channel);
            EXPECT_EQ(code->frame, c.frame);
        }
    }
}

TEST(FrameBarcode, PictureWithoutStripIsNotRead)
{
    QImage plain(640, 360, QImage::Format_RGB32);
    for (QColor colour : {QColor(Qt::black), QColor(Qt::white), QColor(128, 128, 128)}) {
        plain.fill(colour);
        EXPECT_FALSE(FrameBarcode::read(plain).has_value()) << qPrintable(colour.name());
    }
    // Markers swapped (a mirrored picture): not a valid code.
    QImage mirrored(640, 360, QImage::Format_RGB32);
    mirrored.fill(Qt::gray);
    FrameBarcode::draw(mirrored, 0, 0);
    EXPECT_FALSE(FrameBarcode::read(mirrored.mirrored(true, false)).has_value());
    EXPECT_FALSE(FrameBarcode::read(QImage()).has_value());
    // An eighth of 4 rows is less than one pixel, so no strip fits. The reader must return
    // nothing, as for a null picture.
    EXPECT_FALSE(FrameBarcode::read(QImage(10, 4, QImage::Format_RGB32)).has_value());
}

TEST(FrameBarcode, StripCoversOnlyTheBottomEighth)
{
    // 360 / 8 = 45, so the strip takes rows 315 to 359. Row 314 must keep the fill colour and row
    // 315 is already strip.
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    FrameBarcode::draw(image, 1, 0x1234);
    EXPECT_EQ(image.pixel(5, 360 - 45 - 1), qRgb(10, 200, 30));
    EXPECT_EQ(image.pixel(5, 360 - 45), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(639, 359), qRgb(0, 0, 0));  // 0x1234 ends in bit 0
}

}  // namespace
