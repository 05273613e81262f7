#include "FrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

struct FrameDeleter {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A flat grey YUV 4:2:0 picture with the given luma.
FramePtr greyFrame(int luma)
{
    FramePtr f(av_frame_alloc());
    f->format = AV_PIX_FMT_YUV420P;
    f->width = 64;
    f->height = 48;
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return nullptr;
    for (int y = 0; y < f->height; ++y)
        std::memset(f->data[0] + y * f->linesize[0], luma, size_t(f->width));
    for (int p = 1; p < 3; ++p)
        for (int y = 0; y < f->height / 2; ++y)
            std::memset(f->data[p] + y * f->linesize[p], 128, size_t(f->width / 2));
    return f;
}

int greyOf(const QImage &image)
{
    return qGreen(image.pixel(image.width() / 2, image.height() / 2));
}

}  // namespace

// The converter reuses picture buffers; a picture still held anywhere must never be written over.
TEST(FrameConverterTest, ReusesOnlyPicturesNobodyHolds)
{
    FrameConverter converter;
    const FramePtr dark = greyFrame(40);
    const FramePtr light = greyFrame(200);
    ASSERT_TRUE(dark && light);

    QImage first = converter.convert(dark.get(), QSize(32, 24), 0, false);
    ASSERT_EQ(first.size(), QSize(32, 24));
    const int darkGrey = greyOf(first);
    const uchar *firstBits = first.constBits();

    // Held: the next picture goes elsewhere and the first keeps its pixels.
    QImage second = converter.convert(light.get(), QSize(32, 24), 0, false);
    EXPECT_NE(second.constBits(), firstBits);
    EXPECT_EQ(greyOf(first), darkGrey);
    EXPECT_GT(greyOf(second), darkGrey + 100);

    // Released: its buffer comes back for the next picture of the same size.
    first = QImage();
    const QImage third = converter.convert(light.get(), QSize(32, 24), 0, false);
    EXPECT_EQ(third.constBits(), firstBits);
    EXPECT_EQ(greyOf(third), greyOf(second));

    // Every buffer held: the pool never takes one back, it makes new ones.
    std::vector<QImage> held;
    for (int i = 0; i < 20; ++i)
        held.push_back(converter.convert(i % 2 ? dark.get() : light.get(), QSize(32, 24), 0, i % 3 == 0));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(greyOf(held[size_t(i)]) > 128, i % 2 == 0) << i;
    EXPECT_GT(greyOf(second), darkGrey + 100);
}

// Pictures keep their display shape in any surface: 16:9 and 4:3 cameras, stored pixel aspects.
TEST(FrameConverterTest, FitsThePictureKeepingItsDisplayAspect)
{
    struct Case {
        QSize picture;
        double pixelAspect;
        QSize box;
        QSize fitted;
    } cases[] = {
        {{1920, 1080}, 1.0, {600, 450}, {600, 338}},        // 16:9 front in the 4:3 player view
        {{1280, 720}, 1.0, {220, 165}, {220, 124}},         // 16:9 rear in the small window
        {{320, 240}, 1.0, {220, 165}, {220, 165}},          // 4:3 fills a 4:3 view
        {{640, 480}, 1.0, {1600, 982}, {1309, 982}},        // 4:3 in a wide full screen: bands left and right
        {{720, 576}, 64.0 / 45.0, {600, 450}, {600, 338}},  // anamorphic 16:9 PAL
        {{640, 360}, 0.0, {600, 450}, {600, 338}},          // unknown pixel aspect counts as square
        {{640, 360}, 1.0, {}, {640, 360}},                  // no box: the picture's own size
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrameConverter::fittedSize(c.picture, c.pixelAspect, c.box), c.fitted)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.box.width() << "x" << c.box.height();

    FrameConverter converter;
    const FramePtr grey = greyFrame(128);  // 64x48
    ASSERT_TRUE(grey);
    EXPECT_EQ(converter.convert(grey.get(), QSize(100, 100), 0, false).size(), QSize(100, 75));
    EXPECT_EQ(converter.convert(grey.get(), QSize(), 0, false).size(), QSize(64, 48));
}
