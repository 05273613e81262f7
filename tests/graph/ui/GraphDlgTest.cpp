/*
 * Drives the graph strip widget through clicks, hovers and repaints, with a scripted player in
 * place of the real one. Loading data gives the strip its curves and its markers, two stacked
 * buttons per marked second of which one is visible. A marker click runs out through the player's
 * callbacks: seek, ask, then add or remove a bookmark on a yes, and resume if it was playing. The
 * tests read the player's log and the visible button of the pair, which needs the window to be
 * shown first.
 */
#include "CColorToolTip.h"
#include "CGraphDlg.h"
#include "CxSkinButton.h"
#include "GraphGeometry.h"
#include "UiTestHelpers.h"

#include <QCursor>
#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The arrays are sized by GraphGeometry::units() and not by the duration, because a length of 0 or
// -1 still has markers, placed in percent, and needs samples and flags for them.
GraphData recording(int duration, int speed = 0, int g = 0)
{
    GraphData d;
    d.durationSeconds = duration;
    const int n = GraphGeometry::units(duration);
    for (int i = 0; i <= n; ++i)
        d.sliderPixels.push_back(i == n ? 720 : i * 720 / n);
    d.speedKmh.assign(size_t(n) + 1, speed);
    d.gMagnitude.assign(size_t(n) + 1, g);
    d.bookmarkFlags.assign(size_t(n), 0);
    return d;
}

// The player's side as the strip sees it: a seek log, a bookmark set and scripted answers.
struct FakePlayer {
    std::vector<int> seeks;
    std::vector<std::uint8_t> flags;
    bool playing = false;
    int plays = 0;
    // 1 answers yes and 2 answers no. With no as the default, a click writes no flag unless a test
    // asks for it.
    int answer = 2;
    QString asked;
    QPoint askedAt;

    CGraphDlg::Player ports()
    {
        CGraphDlg::Player p;
        // Seeking clears playing, so a strip that was playing has to call play() again; the plays
        // counter shows whether it did.
        p.seek = [this](int s) {
            seeks.push_back(s);
            playing = false;
        };
        // std::exchange returns the old flag, so adding succeeds only on a clear second and
        // removing only on a set one. The flags must cover the second that is clicked.
        p.addBookmark = [this](int s) { return std::exchange(flags[size_t(s)], 1) == 0; };
        p.removeBookmark = [this](int s) { return std::exchange(flags[size_t(s)], 0) == 1; };
        p.isPlaying = [this] { return playing; };
        p.play = [this] {
            ++plays;
            playing = true;
        };
        p.askYesNo = [this](const QString &text, QPoint at) {
            asked = text;
            askedAt = at;
            return answer;
        };
        return p;
    }
};

// Members are destroyed in reverse order, so graph leaves its parent before window goes. The other
// way round, window would delete a child that is not on the heap.
struct Strip {
    QWidget window;
    CGraphDlg graph{&window, TextTables(1), QFont()};
    FakePlayer player;

    explicit Strip(const GraphData &data)
    {
        window.resize(1024, 600);
        player.flags = data.bookmarkFlags;
        graph.setPlayer(player.ports());
        graph.load(data);
        window.show();
    }
};

}  // namespace

TEST(CGraphDlg, MarkersFollowTheLengthAndShowOneOfEachPair)
{
    struct Case {
        int duration;
        int count;
        int bookmarkedMarker;  // 0: none
    };
    // One strip loaded in turn, as the player reloads it: markers kept from the recording before
    // must take the new places and bookmarks, and a click must still name the right second.
    Strip s(recording(15));
    for (const Case c : {Case{60, 11, 2}, Case{16, 2, 0}, Case{15, 0, 0}, Case{120, 23, 0}, Case{60, 11, 11}}) {
        GraphData d = recording(c.duration);
        if (c.bookmarkedMarker)
            d.bookmarkFlags[size_t(5 * c.bookmarkedMarker)] = 1;
        s.graph.load(d);
        ASSERT_EQ(s.graph.markerCount(), c.count) << c.duration;
        // Counting the child buttons shows that a shorter recording leaves no surplus behind: 2 *
        // 2 = 4 after the 22 of the case before.
        ASSERT_EQ(s.graph.findChildren<CxSkinButton *>().size(), 2 * c.count) << c.duration;
        for (int k = 1; k <= c.count; ++k) {
            CxSkinButton *set = s.graph.setMarker(k);
            CxSkinButton *empty = s.graph.emptyMarker(k);
            EXPECT_EQ(set->controlId(), 25000 + k);
            EXPECT_EQ(empty->controlId(), 25000 + k);
            EXPECT_EQ(set->size(), QSize(13, 44));
            EXPECT_EQ(set->pos(), QPoint(d.sliderPixels[size_t(5 * k)] - 6, 0)) << c.duration << " " << k;
            EXPECT_EQ(empty->pos(), set->pos());
            const bool bookmarked = k == c.bookmarkedMarker;
            EXPECT_EQ(set->isVisible(), bookmarked) << c.duration << " " << k;
            EXPECT_EQ(empty->isVisible(), !bookmarked) << c.duration << " " << k;
        }
    }
    s.player.seeks.clear();
    // The player's flags still have the size of the first recording, so this click relies on the
    // default no; a yes would write to second 35.
    s.graph.emptyMarker(7)->click();
    EXPECT_EQ(s.player.seeks, std::vector<int>{35});
}

TEST(CGraphDlg, StripPlaceAndCurvePixels)
{
    GraphData d = recording(100, 0, 0);
    d.speedKmh[50] = 200;
    d.bookmarkFlags.clear();  // no markers in the way of the pixels
    Strip s(d);
    EXPECT_EQ(s.graph.geometry(), QRect(90, 521, 720, 43));
    const QImage image = s.graph.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(d.sliderPixels[50], 9)), QColor(60, 120, 40));   // 200 km/h at the limit
    EXPECT_EQ(QColor(image.pixel(d.sliderPixels[20], 41)), QColor(140, 40, 10));  // G drawn over speed at 0
    EXPECT_EQ(QColor(image.pixel(d.sliderPixels[20], 20)), QColor(41, 41, 41));

    // nothing but the background without a length
    GraphData none = recording(0, 100, 10);
    none.bookmarkFlags.clear();
    s.graph.load(none);
    const QImage empty = s.graph.grab().toImage();
    EXPECT_EQ(QColor(empty.pixel(100, 41)), QColor(41, 41, 41));
    // Speed 100 would be drawn at y 21, so background there shows that the zero length, not a lack
    // of samples, stops the curve.
    EXPECT_EQ(QColor(empty.pixel(100, 21)), QColor(41, 41, 41));
}

TEST(CGraphDlg, HoverShowsTheMarkerTime)
{
    Strip s(recording(120));
    CxSkinButton *marker = s.graph.emptyMarker(13);
    hoverTo(marker, {6, 5});
    // grab() paints at once without waiting for the event loop, so the tip is checked after the
    // marker has been drawn in its hover state.
    marker->grab();
    EXPECT_EQ(s.graph.tip()->text(), "01:05");
    EXPECT_TRUE(s.graph.tip()->isVisible());
    EXPECT_EQ(s.graph.tip()->hideDelay(), 10000);
    EXPECT_EQ(s.graph.tip()->size(), QSize(46, 20));
    EXPECT_EQ(marker->cursor().shape(), Qt::PointingHandCursor);
    leave(marker);
    marker->grab();
    EXPECT_FALSE(s.graph.tip()->isVisible());

    Strip percent(recording(-1));
    CxSkinButton *fifth = percent.graph.emptyMarker(5);
    hoverTo(fifth, {6, 5});
    fifth->grab();
    EXPECT_EQ(percent.graph.tip()->text(), "25 %");
}

TEST(CGraphDlg, MarkerClickSeeksAsksAndSetsOrRemoves)
{
    Strip s(recording(60));
    // The cursor is read back because the platform may not move it as asked; the expected prompt
    // position is counted from where it really is.
    QCursor::setPos(s.graph.mapToGlobal(QPoint(200, 10)));
    const QPoint cursor = QCursor::pos();

    // "no": only the seek, and playback goes on
    s.player.playing = true;
    s.player.answer = 2;
    s.graph.emptyMarker(3)->click();
    EXPECT_EQ(s.player.seeks, std::vector<int>{15});
    EXPECT_EQ(s.player.asked, "[ 00:15 ] Do you want to create the bookmakr?");
    EXPECT_EQ(s.player.askedAt, QPoint(cursor.x() - 182, cursor.y() - 185));
    EXPECT_EQ(s.player.flags[15], 0);
    EXPECT_TRUE(s.graph.emptyMarker(3)->isVisible());
    EXPECT_EQ(s.player.plays, 1);

    // "yes" while paused: set, pair flipped, stays paused
    s.player.playing = false;
    s.player.answer = 1;
    s.graph.emptyMarker(3)->click();
    EXPECT_EQ(s.player.flags[15], 1);
    EXPECT_TRUE(s.graph.setMarker(3)->isVisible());
    EXPECT_FALSE(s.graph.emptyMarker(3)->isVisible());
    EXPECT_EQ(s.player.plays, 1);

    // and removed again from the set marker
    s.graph.setMarker(3)->click();
    EXPECT_EQ(s.player.asked, "[ 00:15 ] Do you want to remove the bookmark?");
    EXPECT_EQ(s.player.flags[15], 0);
    EXPECT_TRUE(s.graph.emptyMarker(3)->isVisible());

    // a refused bookmark leaves the markers as they were
    s.graph.setPlayer([&] {
        // The answer is still yes, so the click gets as far as addBookmark, and its false is what
        // keeps the pair from flipping.
        auto p = s.player.ports();
        p.addBookmark = [](int) { return false; };
        return p;
    }());
    s.graph.emptyMarker(4)->click();
    EXPECT_TRUE(s.graph.emptyMarker(4)->isVisible());
}

TEST(CGraphDlg, PercentModePromptAndOutsideUpdates)
{
    Strip s(recording(0));
    s.graph.emptyMarker(5)->click();
    EXPECT_TRUE(s.player.asked.startsWith("[ 25 % ] "));

    Strip other(recording(60));
    std::vector<std::uint8_t> flags(60, 0);
    flags[30] = 1;
    other.graph.updateBookmarks(flags);
    EXPECT_TRUE(other.graph.setMarker(6)->isVisible());
    EXPECT_FALSE(other.graph.setMarker(5)->isVisible());
}

TEST(CGraphDlg, KeysAreSwallowedAndAPressMovesTheWindow)
{
    Strip s(recording(60));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QApplication::sendEvent(&s.graph, &key);
    // A plain QWidget ignores key presses, so an accepted event means that the key was taken.
    EXPECT_TRUE(key.isAccepted());

    QWidget *source = nullptr;
    auto p = s.player.ports();
    p.startMove = [&](QWidget *w, QPointF) { source = w; };
    s.graph.setPlayer(p);
    press(&s.graph, {300, 20});
    EXPECT_EQ(source, &s.graph);
}
