/*
 * Checks the calculations behind the controls with plain numbers and images, without creating a
 * widget: pixel to value conversions, text length, key mapping, picture masks, list row looks and
 * window placement. Expected values are mostly spelled out as integer formulas, so truncation is
 * part of what is tested. The skin tests also read the real picture resources, which is why the
 * program's main sets up a GUI application before running anything.
 */
#include "IconListItemStyle.h"
#include "MaskRegion.h"
#include "MemoLength.h"
#include "PlaybackKeys.h"
#include "ScreenFit.h"
#include "ScrollBarGeometry.h"
#include "Skin.h"
#include "SliderGeometry.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
// A 720-pixel slider with an 8-pixel thumb, a range of 0..720 and the whole range selected. The
// position is left at its start, so the tests see the thumb at the left end.
SliderGeometry timeBar()
{
    SliderGeometry g;
    g.setSize(720, 8);
    g.setRange(720);
    g.setSelection(720);
    return g;
}
}  // namespace

// Half the thumb, 4 pixels, is cut off at each end: x from 4 to 716 yields a value, while 3 and
// 717 yield -1, meaning no value. For x = 100 the sum is 96 * 720 / 712 = 97.08, truncated to 97.
TEST(SliderGeometry, ClickArithmeticOnTheTimeBar)
{
    SliderGeometry g = timeBar();
    EXPECT_EQ(g.trackLength(), 712);
    // x' = x - 4; value = x' * 720 / 712 (r is 0 here: 712 / 720 / 2 == 0)
    struct Case {
        int x;
        int value;
    } cases[] = {{360, 360}, {4, 0}, {716, 720}, {100, 97}, {3, -1}, {717, -1}, {-5, -1}};
    for (const auto &c : cases)
        EXPECT_EQ(g.valueForClick(c.x), c.value) << "x=" << c.x;
}

TEST(SliderGeometry, RoundsUpRightOfTheThumbWhenAValueSpansPixels)
{
    // 0..10 over a 108-pixel track: each value spans 10.8 pixels
    SliderGeometry g;
    g.setSize(116, 8);
    g.setRange(10);
    // The rounding depends on where the thumb is, so the position must be set before the clicks
    // are converted. Pixel 40 is left of 54 and gives 400 / 108 = 3; pixel 70 is right of it and
    // gives 750 / 108 = 6.
    ASSERT_TRUE(g.setPosition(5));  // thumb left = 108 * 5 / 10 = 54
    // left of the thumb: truncation; right of it: half a step (108/10/2 = 5 px) added
    EXPECT_EQ(g.valueForClick(4 + 40), 40 * 10 / 108);
    EXPECT_EQ(g.valueForClick(4 + 70), (70 + 5) * 10 / 108);
}

TEST(SliderGeometry, DragPastTheEndsGivesMinimumAndMaximum)
{
    SliderGeometry g = timeBar();
    EXPECT_EQ(g.valueForDrag(800), 720);
    EXPECT_EQ(g.valueForDrag(-30), 0);
    // A drag passes the thumb's left edge, already measured along the track, so no 4 pixels are
    // taken off as for a click: 720 * 356 / 712 = 360.
    EXPECT_EQ(g.valueForDrag(356), 720 * 356 / 712);
}

TEST(SliderGeometry, RangeSelectionAndLimit)
{
    SliderGeometry g;
    g.setSize(100, 8);
    g.setRange(0);  // a maximum of 0 gives 0..1
    // Pixel positions are scaled by dividing by the maximum, so it must not become 0.
    EXPECT_EQ(g.maximum(), 1);
    g.setRange(99);
    g.setPosition(80);
    EXPECT_EQ(g.position(), 80);
    // The setters return whether the position changed: lowering the selection end to 50 pulls 80
    // down to 50 and gives true, whereas asking for 70 is clamped to the 50 already held and gives
    // false.
    EXPECT_TRUE(g.setSelection(50));  // position brought inside the allowed range
    EXPECT_EQ(g.position(), 50);
    EXPECT_FALSE(g.setPosition(70));  // clamped to 50, unchanged
    EXPECT_EQ(g.selectionStartPixel(), 0 + 4 + 1);
    // The 5 added is half the thumb plus one pixel: 92 * 50 / 99 = 46, so the selection ends at
    // pixel 51.
    EXPECT_EQ(g.selectionEndPixel(), 92 * 50 / 99 + 4 + 1);
    g.setSecondPosition(99);
    EXPECT_EQ(g.secondPixel(), 92 + 5);
}

TEST(SliderGeometry, TrackStripsFollowThePaintRules)
{
    using S = SliderGeometry::Strip;
    SliderGeometry g;
    g.setSize(100, 8);
    g.setRange(99);
    EXPECT_EQ(g.trackStrips(true), (std::vector<S>{{1, 0, 100}}));  // no selection mark
    g.setSelection(99);
    // The order of the strips matters because they overlap: strip 2 spans the full width and strip
    // 1 then covers it from pixel 97 on.
    EXPECT_EQ(g.trackStrips(true), (std::vector<S>{{2, 0, 100}, {1, g.selectionEndPixel(), 100}}));
    g.setSecondPosition(50);
    // A second position takes over as the dividing point: 92 * 50 / 99 + 5 = 51, with strip 2
    // before it and strip 3 after. Passing false keeps the same split but uses strips 0 and 1.
    EXPECT_EQ(g.trackStrips(true), (std::vector<S>{{2, 0, g.secondPixel()}, {3, g.secondPixel(), 100}}));
    EXPECT_EQ(g.trackStrips(false), (std::vector<S>{{0, 0, g.secondPixel()}, {1, g.secondPixel(), 100}}));
}

TEST(ScrollBarGeometry, ThumbSizeAndOffset)
{
    // a 234-pixel list bar with 13-pixel parts: track 208
    ScrollBarGeometry g(234, 13);
    // The fields are minimum, maximum, page size, position and one more that stays -1 here. The
    // range 0..99 holds 100 steps, so the thumb is 11 * 208 / 100 = 22 pixels long.
    g.setInfo({0, 99, 11, 0, -1});
    EXPECT_EQ(g.trackLength(), 208);
    EXPECT_EQ(g.thumbSize(), 11 * 208 / 100);
    EXPECT_EQ(g.thumbOffset(), 0);
    // info() gives access to the stored values themselves, and the offset is worked out on each
    // call, so this edit takes effect without setInfo. The last position is 99 - 11 + 1 = 89,
    // where the offset is 208 - 22 = 186.
    g.info().position = 89;  // the last top position: thumb at the end
    EXPECT_EQ(g.thumbOffset(), (208 - g.thumbSize()) * 89 / 89);
    g.setInfo({0, 999, 11, 0, -1});
    EXPECT_EQ(g.thumbSize(), 6);   // never thinner than 6
    g.setInfo({0, 5, 11, 0, -1});  // nothing to scroll: centred
    EXPECT_EQ(g.thumbOffset(), (208 - g.thumbSize()) / 2);
    ScrollBarGeometry tiny(30, 13);  // track 4: no thumb
    tiny.setInfo({0, 99, 11, 0, -1});
    EXPECT_EQ(tiny.thumbSize(), 0);
}

TEST(ScrollBarGeometry, HitTestParts)
{
    ScrollBarGeometry g(234, 13);
    g.setInfo({0, 99, 11, 45, -1});
    // The thumb is 22 pixels long and starts 186 * 45 / 89 = 94 pixels into the track. Past the
    // 13-pixel arrow it covers 107 to 128, and the cases probe both sides of each boundary.
    const int th = g.thumbSize(), r = g.thumbOffset();
    struct Case {
        int c;
        ScrollBarGeometry::Code code;
    } cases[] = {
        {0, ScrollBarGeometry::LineUp},
        {12, ScrollBarGeometry::LineUp},
        {13, ScrollBarGeometry::PageUp},
        {13 + r - 1, ScrollBarGeometry::PageUp},
        {13 + r, ScrollBarGeometry::ThumbTrack},
        {13 + r + th - 1, ScrollBarGeometry::ThumbTrack},
        {13 + r + th, ScrollBarGeometry::PageDown},
        {220, ScrollBarGeometry::PageDown},
        {221, ScrollBarGeometry::LineDown},
        {233, ScrollBarGeometry::LineDown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(g.hitTest(c.c), c.code) << "c=" << c.c;
    // no room for a track: each arrow takes half
    ScrollBarGeometry flat(20, 13);
    EXPECT_EQ(flat.hitTest(9), ScrollBarGeometry::LineUp);
    EXPECT_EQ(flat.hitTest(10), ScrollBarGeometry::LineDown);
}

TEST(ScrollBarGeometry, DragPositionScalesAndClamps)
{
    ScrollBarGeometry g(234, 13);
    g.setInfo({0, 99, 11, 10, -1});
    const int free = 208 - g.thumbSize();
    // The arguments are the position when the drag began and the pixels moved since. Half of the
    // 186 free pixels is 93, and 93 * 89 / 186 = 44, so the result is 54. Longer moves stop at 0
    // or 89.
    EXPECT_EQ(g.dragPosition(10, free / 2), 10 + (free / 2) * 89 / free);
    EXPECT_EQ(g.dragPosition(10, 1000), 89);
    EXPECT_EQ(g.dragPosition(10, -1000), 0);
}

// The limit is 300 bytes, not characters. A Latin letter takes one byte and a Hangul syllable two,
// so 150 syllables just fit and one more makes 302.
TEST(MemoLength, CountsKoreanCodePageBytes)
{
    EXPECT_EQ(MemoLength::bytes(QString()), 0);
    EXPECT_EQ(MemoLength::bytes(QString(300, QLatin1Char('a'))), 300);
    EXPECT_TRUE(MemoLength::fits(QString(300, QLatin1Char('a'))));
    EXPECT_FALSE(MemoLength::fits(QString(301, QLatin1Char('a'))));
    const QString syllables = QString(150, QChar(0xAC00));  // 가 x 150
    EXPECT_EQ(MemoLength::bytes(syllables), 300);
    EXPECT_TRUE(MemoLength::fits(syllables));
    EXPECT_FALSE(MemoLength::fits(syllables + QChar(0xD7A3)));
    // A line end counts as the CR LF the index file holds, whichever form the editor gave.
    EXPECT_EQ(MemoLength::bytes(QString::fromUtf8("메모 a\n")), 2 + 2 + 1 + 1 + 2);
    // An LF that already has its CR is not given another: 1 + 2 + 1 = 4, where adding one
    // regardless would make 5.
    EXPECT_EQ(MemoLength::bytes(QString::fromUtf8("a\r\nb")), 4);
}

TEST(PlaybackKeys, QtKeysToTheWindowsCommands)
{
    using K = PlaybackKeys::Key;
    const std::pair<int, std::optional<K>> cases[] = {
        {Qt::Key_Space, K::Space}, {Qt::Key_Return, K::Enter}, {Qt::Key_Enter, K::Enter}, {Qt::Key_Escape, K::Escape},
        {Qt::Key_1, K::One},       {Qt::Key_2, K::Two},        {Qt::Key_3, std::nullopt}, {Qt::Key_A, std::nullopt},
        {Qt::Key_I, K::MarkStart}, {Qt::Key_O, K::MarkEnd},
    };
    for (const auto &[qtKey, key] : cases)
        EXPECT_EQ(PlaybackKeys::fromQt(qtKey), key) << qtKey;
    EXPECT_EQ(PlaybackKeys::camera(K::One), 1);
    EXPECT_EQ(PlaybackKeys::camera(K::Two), 2);
    // 0 means the key chooses no camera, so callers can test the result directly.
    EXPECT_EQ(PlaybackKeys::camera(K::Space), 0);

    // The search keys: Control alone with F or G.
    using S = PlaybackKeys::Search;
    const int ctrl = Qt::ControlModifier;
    const struct {
        int key, modifiers;
        std::optional<S> search;
    } searches[] = {
        {Qt::Key_F, ctrl, S::FindHere},
        {Qt::Key_G, ctrl, S::GoTo},
        {Qt::Key_G, ctrl | Qt::KeypadModifier, S::GoTo},
        {Qt::Key_F, 0, std::nullopt},
        {Qt::Key_G, ctrl | Qt::ShiftModifier, std::nullopt},
        {Qt::Key_F, Qt::AltModifier, std::nullopt},
        {Qt::Key_I, ctrl, std::nullopt},
    };
    for (const auto &c : searches)
        EXPECT_EQ(PlaybackKeys::searchFromQt(c.key, c.modifiers), c.search) << c.key << " " << c.modifiers;
}

TEST(MaskRegion, RunsOfNonWhitePixels)
{
    QImage mask(6, 3, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill stray dark ones could join the
    // region.
    mask.fill(Qt::white);
    mask.setPixel(1, 0, qRgb(0, 0, 0));
    mask.setPixel(2, 0, qRgb(0, 0, 0));
    mask.setPixel(4, 0, qRgb(254, 255, 255));  // not pure white: inside
    mask.setPixel(0, 2, qRgb(0, 0, 0));
    const QRegion r = MaskRegion::fromMask(mask);
    EXPECT_TRUE(r.contains(QPoint(1, 0)));
    EXPECT_TRUE(r.contains(QPoint(2, 0)));
    EXPECT_FALSE(r.contains(QPoint(3, 0)));
    EXPECT_TRUE(r.contains(QPoint(4, 0)));
    EXPECT_FALSE(r.contains(QPoint(0, 1)));
    EXPECT_TRUE(r.contains(QPoint(0, 2)));
    // A null mask gives an empty region rather than an error.
    EXPECT_TRUE(MaskRegion::fromMask(QImage()).isEmpty());
}

TEST(IconListItemStyle, ChoosesLabelColoursAndImage)
{
    // selector 1, label Abc, hidden part; data 1 at row 3
    auto look = IconListItemStyle::forItem(3, QStringLiteral("1Abc^hidden"), 1, false);
    EXPECT_EQ(look.label, QStringLiteral("Abc"));
    EXPECT_EQ(look.textColor, QColor(Qt::white));
    EXPECT_EQ(look.fill, QColor(51, 51, 51));
    EXPECT_EQ(look.imageList, 1);
    EXPECT_EQ(look.imageNumber, 3);

    look = IconListItemStyle::forItem(2, QStringLiteral("0Plain"), 0, false);
    EXPECT_EQ(look.label, QStringLiteral("Plain"));
    EXPECT_EQ(look.textColor, QColor(128, 128, 128));
    EXPECT_EQ(look.fill, QColor(0, 0, 0));
    EXPECT_EQ(look.imageList, 0);
    EXPECT_EQ(look.imageNumber, 0);

    // A selector other than 0 or 1, here x, falls to list 2. The selected fill replaces the odd
    // row's 51 grey.
    look = IconListItemStyle::forItem(5, QStringLiteral("xSel"), 1, true);
    EXPECT_EQ(look.fill, QColor(112, 112, 112));
    EXPECT_EQ(look.textColor, QColor(Qt::white));
    EXPECT_EQ(look.imageList, 2);
    EXPECT_EQ(look.imageNumber, 1 + 2 + 4);
}

TEST(Skin, EveryUsedPictureExistsAtItsSize)
{
    struct Case {
        int id;
        QSize size;
    } cases[] = {
        {2001, {1024, 600}}, {2002, {117, 39}},  {2003, {32, 14}},   {2004, {10, 56}},   {2005, {10, 56}},
        {2006, {300, 150}},  {2007, {500, 600}}, {2008, {364, 150}}, {2009, {340, 340}}, {2274, {364, 148}},
        {2276, {364, 121}},  {2284, {224, 186}}, {2285, {664, 537}}, {2010, {128, 20}},  {2219, {128, 20}},
        {2220, {128, 20}},   {2011, {52, 25}},   {2273, {52, 25}},   {2031, {24, 16}},   {2038, {24, 16}},
        {2283, {228, 22}},   {2198, {54, 23}},   {2511, {54, 23}},   {2238, {24, 22}},   {2245, {24, 22}},
        {2191, {24, 22}},    {2246, {23, 16}},   {2251, {30, 16}},   {2186, {23, 16}},   {2227, {56, 46}},
        {2229, {56, 46}},    {2230, {56, 46}},   {2231, {60, 22}},   {2233, {60, 22}},   {2275, {270, 20}},
        {2195, {13, 44}},    {2206, {13, 44}},   {2277, {180, 22}},  {2282, {180, 22}},
    };
    for (const auto &c : cases) {
        const QImage image = Skin::image(c.id);
        ASSERT_FALSE(image.isNull()) << c.id;
        EXPECT_EQ(image.size(), c.size) << c.id;
    }
    // An unknown number yields a null image, which callers can detect with isNull.
    EXPECT_TRUE(Skin::image(9999).isNull());
    EXPECT_EQ(Skin::logo().size(), QSize(132, 14));
}

TEST(Skin, SpeedometerFramesMoveTheNeedleInsideTheirMask)
{
    const QImage mask = Skin::image(Skin::gaugeMaskId(0));
    ASSERT_EQ(mask.size(), QSize(135, 112));
    const QRegion shape = MaskRegion::fromMask(mask);
    EXPECT_TRUE(shape.contains(QPoint(67, 56)));  // the dial's centre
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));   // corners show the panel behind
    EXPECT_FALSE(shape.contains(QPoint(134, 111)));
    // consecutive frames differ (the needle moves); all 88 exist
    QImage previous;
    for (int k = 0; k < Skin::kGaugeFrames; ++k) {
        const QImage frame = Skin::image(Skin::gaugeFrameId(k));
        ASSERT_EQ(frame.size(), QSize(135, 112)) << k;
        ASSERT_FALSE(Skin::image(Skin::gaugeMaskId(k)).isNull()) << k;
        // Comparison starts with frames 1 and 2: at k = 0 there is no earlier frame, and frames 0
        // and 1 are allowed to look alike.
        if (k > 1) {
            EXPECT_NE(frame, previous) << k;
        }
        previous = frame;
    }
    EXPECT_TRUE(Skin::image(Skin::gaugeFrameId(88)).isNull());
}

// A companion beside the player: kept, on the other side, both moved, or over the picture
// clear of the controls. The player is 1024x600; its picture and three blocks of controls
// stand in for the real layout.
TEST(ScreenFit, CompanionBesideThePlayerOrOverItsPicture)
{
    // These rectangles count from the player's top-left corner, so they must be shifted by its
    // position before being compared with screen coordinates.
    const ScreenFit::PlayerFace face{QRect(110, 42, 600, 450),
                                     {QRect(565, 6, 445, 25), QRect(10, 496, 180, 93), QRect(819, 40, 200, 550)}};
    const QRect wide(0, 0, 1600, 1000), huge(0, 0, 2560, 1440);
    const QSize map(500, 600), rear(664, 537);
    struct Case {
        const char *what;
        QRect available;
        QRect player;
        // The place the companion is meant to take, with one pixel left free beside the player:
        // 768 - 500 - 1 = 267. If it already overlaps the player, it is only pushed inside the
        // screen.
        QRect docked;
        // When true, the player may slide to make room if both fit side by side: 500 + 1 + 1024 =
        // 1525 fits in 1600, so the player goes to x = 501. The wider companion needs 664 + 1 +
        // 1024 = 1689 and goes over the picture instead.
        bool mayMovePlayer;
        QRect expectedPlayer;
        // Over the picture, the place is bounded by the control blocks. With the player at (288,
        // 200), the map's left is 288 + 10 + 180 = 478 and its top 200 + 6 + 25 = 231, touching
        // two blocks without covering them.
        QRect expectedCompanion;
    } cases[] = {
        // clang-format off
        {"room on the docked side", huge, {768, 420, 1024, 600}, {QPoint(267, 420), map}, true,
         {768, 420, 1024, 600}, {267, 420, 500, 600}},
        {"its own side, moved up off the bottom edge", huge, {768, 1000, 1024, 600}, {QPoint(267, 1000), map}, true,
         {768, 1000, 1024, 600}, {267, 840, 500, 600}},
        {"room on the other side only", huge, {0, 420, 1024, 600}, {QPoint(-501, 420), map}, true,
         {0, 420, 1024, 600}, {1025, 420, 500, 600}},
        {"the other side, moved up off the bottom edge", wide, {900, 500, 1024, 600}, {QPoint(1925, 500), rear}, true,
         {900, 500, 1024, 600}, {235, 463, 664, 537}},
        {"the player makes room", wide, {288, 200, 1024, 600}, {QPoint(-213, 200), map}, true,
         {501, 200, 1024, 600}, {0, 200, 500, 600}},
        {"the player makes room on the right", {0, 0, 1920, 1080}, {448, 240, 1024, 600}, {QPoint(1473, 240), rear}, true,
         {231, 240, 1024, 600}, {1256, 240, 664, 537}},
        {"the player stays put while it is moved", wide, {288, 200, 1024, 600}, {QPoint(-213, 200), map}, false,
         {288, 200, 1024, 600}, {478, 231, 500, 600}},
        {"no room for both: over the picture", wide, {288, 200, 1024, 600}, {QPoint(1313, 200), rear}, true,
         {288, 200, 1024, 600}, {189, 159, 664, 537}},
        {"at the screen's corner no place is clear: the fewest covered", wide, {0, 0, 1024, 600}, {QPoint(1025, 0), rear},
         true, {0, 0, 1024, 600}, {77, 31, 664, 537}},
        {"over the player by design: moved inside", wide, {-200, 100, 1024, 600}, {QPoint(-90, 142), QSize(300, 150)}, true,
         {-200, 100, 1024, 600}, {0, 142, 300, 150}},
        {"no screen known", QRect(), {288, 200, 1024, 600}, {QPoint(-213, 200), map}, true,
         {288, 200, 1024, 600}, {-213, 200, 500, 600}},
        // clang-format on
    };
    for (const Case &c : cases) {
        const ScreenFit::Placement p = ScreenFit::besideOrOver(c.player, c.docked, c.available, face, c.mayMovePlayer);
        EXPECT_EQ(p.player, c.expectedPlayer) << c.what;
        EXPECT_EQ(p.companion, c.expectedCompanion) << c.what;
    }
}

int main(int argc, char **argv)
{
    // the skin draws text; fonts need a GUI application, no screen
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is built, so the variable has to be set before it.
    // The object must also outlive the tests.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Standing below main makes no difference, since tests register themselves before main starts.
TEST(ScreenFit, PlayerCentredOnItsScreen)
{
    const QRect screen(0, 0, 1600, 1000);
    EXPECT_EQ(ScreenFit::centred({1024, 600}, screen), QRect(288, 200, 1024, 600));
    // The screen's own origin is added: 1600 + (1280 - 1024) / 2 = 1728 and (720 - 600) / 2 = 60.
    EXPECT_EQ(ScreenFit::centred({1024, 600}, QRect(1600, 0, 1280, 720)), QRect(1728, 60, 1024, 600));
    // a screen smaller than the window: its top-left stays on the screen
    EXPECT_EQ(ScreenFit::centred({1024, 600}, QRect(0, 0, 800, 480)), QRect(0, 0, 1024, 600));
}
