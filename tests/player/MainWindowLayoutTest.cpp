#include "MainWindowLayout.h"
#include "Skin.h"

#include <QGuiApplication>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

using L = MainWindowLayout;
using Video = L::Companions::Video;

TEST(MainWindowLayout, EveryButtonFitsTheWindowAndHasItsPictures)
{
    QGuiApplication *app = nullptr;
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = new QGuiApplication(argc, argv);
    }
    const QRect window(QPoint(0, 0), L::kWindowSize);
    std::set<int> ids;
    for (const auto &b : L::buttons()) {
        EXPECT_TRUE(ids.insert(b.id).second) << "duplicate " << b.id;
        EXPECT_TRUE(window.contains(b.rect)) << b.id;
        for (int picture : {b.normal, b.pressed, b.hover, b.disabled}) {
            if (picture == 0)
                continue;
            ASSERT_TRUE(Skin::contains(picture)) << b.id << " " << picture;
            // unscaled pictures must cover the control exactly
            EXPECT_EQ(Skin::size(picture), b.rect.size()) << b.id << " " << picture;
        }
    }
    for (int a = 0; a < L::AreaCount; ++a)
        EXPECT_TRUE(window.contains(L::area(L::Area(a)))) << a;
    EXPECT_EQ(L::area(L::Speedometer).size(), Skin::size(Skin::gaugeFrameId(0)));
    EXPECT_EQ(L::button(1042)->rect, L::button(1026)->rect);  // play and pause share a place
    EXPECT_EQ(L::button(9999), nullptr);
    delete app;
}

TEST(MainWindowLayout, DockingFollowsThePlayer)
{
    const QPoint at(100, 50);
    L::Companions c;
    auto p = L::dock(at, c);
    EXPECT_FALSE(p.smallMap || p.largeMap || p.secondVideo);  // nothing to dock

    c.smallMapVisible = true;
    c.largeMapVisible = true;
    c.largeMapLockShown = true;
    p = L::dock(at, c);
    EXPECT_FALSE(p.smallMap || p.largeMap);  // no map page ready yet
    c.loadedMapCount = 1;
    p = L::dock(at, c);
    EXPECT_EQ(p.smallMap, QRect(210, 92, 300, 150));
    EXPECT_EQ(p.largeMap, QRect(100 - 501, 50, 500, 600));
    c.largeMapLockShown = false;  // floating large map stays put
    EXPECT_FALSE(L::dock(at, c).largeMap);

    struct Case {
        Video state;
        bool zoomed;
        bool locked;
        std::optional<QRect> rect;
    } cases[] = {
        {Video::Expanded, false, true, QRect(100 + 486, 50 + 306, 224, 186)},
        {Video::Expanded, false, false, QRect(100 + 486, 50 + 306, 224, 186)},
        {Video::Expanded, true, true, QRect(100 + 1025, 50, 664, 537)},
        {Video::Expanded, true, false, std::nullopt},
        {Video::Collapsed, false, true, QRect(100 + 486, 50 + 474, 224, 18)},
        {Video::Hidden, false, true, std::nullopt},
    };
    for (const auto &v : cases) {
        c.secondVideo = v.state;
        c.secondVideoZoomed = v.zoomed;
        c.secondVideoLocked = v.locked;
        EXPECT_EQ(L::dock(at, c).secondVideo, v.rect) << int(v.state) << v.zoomed << v.locked;
    }
}

// A companion with no room beside the player may cover the picture and nothing that acts: every
// button but the camera caption, the list, the memo, the gauge and the two small sliders are
// kept clear, and none of them lies on the picture.
TEST(MainWindowLayout, CompanionsKeepClearOfEveryControlButNotOfThePicture)
{
    const std::vector<QRect> kept = L::keptClearOfCompanions();
    for (const L::Button &b : L::buttons()) {
        const bool listed = std::find(kept.begin(), kept.end(), b.rect) != kept.end();
        EXPECT_EQ(listed, b.id != L::CameraLabel) << b.id;
    }
    for (L::Area a : {L::RecordingList, L::MemoDisplay, L::Speedometer, L::BrightnessSlider, L::VolumeSlider})
        EXPECT_NE(std::find(kept.begin(), kept.end(), L::area(a)), kept.end()) << int(a);
    for (const QRect &r : kept)
        EXPECT_FALSE(r.intersects(L::area(L::VideoView))) << r.x() << "," << r.y();
}
