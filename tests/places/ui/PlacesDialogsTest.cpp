// The search windows offscreen: "Find recordings here" searches at the point it was opened on,
// says when the cache is still filling and plays the moment chosen; "Go to…" plays the moment
// typed or, asked first, the nearest one.
#include "CFindPlacesDlg.h"
#include "CGoToDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Marked UTC so that adding seconds and comparing do not depend on the machine's time zone. The Go
// to tests treat it as 10:00 on the camera's clock, which at their nine hour offset is 01:00 UTC.
const QDateTime kDay(QDate(2026, 5, 1), QTime(10, 0, 0), Qt::UTC);

struct Searches {
    std::vector<std::tuple<double, double, double>> asked;
    // The callback keeps a pointer to this object, so it must stay in place and outlive the
    // dialog; the tests declare it first. The answer is the same two moments whatever is asked, so
    // searches are told apart by the logged arguments.
    PlaceSearch::Near near()
    {
        return [this](double lat, double lon, double radius) {
            asked.emplace_back(lat, lon, radius);
            return std::vector<PlaceCache::Moment>{{QStringLiteral("a.mp4"), 12, kDay.addSecs(12), 30, 4},
                                                   {QStringLiteral("b.mp4"), 40, kDay.addSecs(100), 55, 9}};
        };
    }
};

// Lets play() get its answer from a field, with no user needed, and keeps the wording of each
// question for checking.
class AnsweringGoTo : public CGoToDlg {
public:
    using CGoToDlg::CGoToDlg;
    bool answer = true;
    QStringList questions;

protected:
    bool askYesNo(const QString &question) override
    {
        questions << question;
        return answer;
    }
};

// One recording covering seconds 0 to 59 after kDay. A time inside gives its second and distance
// 0. A time before gives second 0 and the seconds left until the start: 09:59:00 makes s = -60, so
// the distance is 60.
GoToTime::At oneRecording()
{
    return [](const QDateTime &t) -> std::optional<PlaceCache::TimeHit> {
        const qint64 s = kDay.secsTo(t);
        if (s >= 0 && s < 60)
            return PlaceCache::TimeHit{QStringLiteral("a.mp4"), int(s), 0};
        return PlaceCache::TimeHit{QStringLiteral("a.mp4"), 0, -s};
    };
}
}  // namespace

TEST(PlacesDialogs, FindSearchesAtItsPointAndPlaysTheMomentActivated)
{
    QWidget owner;
    TextTables english(1);
    Searches searches;
    CFindPlacesDlg dlg(&owner, english, searches.near(), true, PlaceSearch::Point{37.5, 127.25});
    ASSERT_EQ(searches.asked.size(), 1u) << "opened on a point, it searches at once";
    EXPECT_EQ(searches.asked[0], std::make_tuple(37.5, 127.25, 100.0));
    ASSERT_EQ(dlg.results()->topLevelItemCount(), 2);
    // Row 1 shows the moment's second in b.mp4, 40, not the 100 seconds its time lies after kDay.
    EXPECT_EQ(dlg.results()->topLevelItem(1)->text(1), QStringLiteral("00:40"));
    EXPECT_TRUE(dlg.status().contains(english.text(TextTables::ResultsIncomplete)));

    // A radius typed in; a bad one is said and searches nothing.
    dlg.radiusField()->setText(QStringLiteral("250"));
    EXPECT_TRUE(dlg.search());
    EXPECT_DOUBLE_EQ(std::get<2>(searches.asked.back()), 250.0);
    dlg.radiusField()->setText(QStringLiteral("-1"));
    EXPECT_FALSE(dlg.search());
    EXPECT_EQ(dlg.status(), english.text(TextTables::BadPoint));
    EXPECT_EQ(dlg.results()->topLevelItemCount(), 0);
    // Still the opening search and the one with 250: the bad radius never reached the callback.
    EXPECT_EQ(searches.asked.size(), 2u);

    // Enter on the second moment plays it.
    dlg.radiusField()->setText(QString());
    // An empty radius is accepted, and this search refills the rows the bad one cleared.
    ASSERT_TRUE(dlg.search());
    dlg.show();
    dlg.results()->setFocus();
    dlg.results()->setCurrentItem(dlg.results()->topLevelItem(1));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers before it returns, so the choice can be checked at once and the event may
    // live on the stack.
    QApplication::sendEvent(dlg.results(), &enter);
    ASSERT_TRUE(dlg.chosen().has_value());
    EXPECT_EQ(dlg.chosen()->recording, QStringLiteral("b.mp4"));
    EXPECT_EQ(dlg.chosen()->second, 40);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(PlacesDialogs, FindWithoutAPointWaitsForOne)
{
    QWidget owner;
    TextTables korean(0);
    Searches searches;
    CFindPlacesDlg dlg(&owner, korean, searches.near(), false);
    EXPECT_TRUE(searches.asked.empty());
    EXPECT_TRUE(dlg.pointField()->text().isEmpty());
    EXPECT_EQ(dlg.windowTitle(), korean.text(TextTables::FindHere));
    EXPECT_FALSE(dlg.choose(0)) << "nothing found yet";
}

TEST(PlacesDialogs, GoToPlaysTheMomentTypedOrAsksForTheNearest)
{
    QWidget owner;
    TextTables english(1);
    const qint64 offset = 9 * 3600;
    {
        AnsweringGoTo dlg(&owner, english, oneRecording(), offset, kDay.addSecs(5), false);
        EXPECT_EQ(dlg.timeField()->text(), QStringLiteral("2026-05-01 10:00:05"));
        dlg.setClock(GoToTime::Clock::Utc);
        // Plus nine hours this is 10:00:20 for the camera, 20 seconds into a.mp4, so no question
        // is needed.
        dlg.timeField()->setText(QStringLiteral("2026-05-01 01:00:20"));
        ASSERT_TRUE(dlg.play());
        EXPECT_TRUE(dlg.questions.isEmpty());
        EXPECT_EQ(dlg.chosen()->second, 20);
    }
    {
        AnsweringGoTo dlg(&owner, english, oneRecording(), offset, QDateTime(), false);
        dlg.timeField()->setText(QStringLiteral("2026-05-01 09:59:00"));
        dlg.answer = false;
        // A minute before the recording, so play() asks. A no leaves nothing chosen, and the same
        // dialog can try again below.
        EXPECT_FALSE(dlg.play());
        ASSERT_EQ(dlg.questions.size(), 1);
        EXPECT_TRUE(dlg.questions[0].contains(QStringLiteral("2026-05-01 10:00:00"))) << qPrintable(dlg.questions[0]);
        EXPECT_FALSE(dlg.chosen().has_value());
        dlg.answer = true;
        ASSERT_TRUE(dlg.play());
        EXPECT_EQ(dlg.chosen()->recording, QStringLiteral("a.mp4"));
        EXPECT_EQ(dlg.chosen()->second, 0);
        // In UTC the nearest moment is told in UTC too.
    }
    {
        AnsweringGoTo dlg(&owner, english, oneRecording(), offset, QDateTime(), false);
        dlg.setClock(GoToTime::Clock::Utc);
        // 09:59 for the camera, again a minute early. The start offered, 10:00, has to be turned
        // back by the offset to 01:00.
        dlg.timeField()->setText(QStringLiteral("2026-05-01 00:59:00"));
        dlg.answer = false;
        dlg.play();
        ASSERT_EQ(dlg.questions.size(), 1);
        EXPECT_TRUE(dlg.questions[0].contains(QStringLiteral("2026-05-01 01:00:00"))) << qPrintable(dlg.questions[0]);
    }
    {
        // Without an offset only the camera's clock can be meant; nonsense is said.
        AnsweringGoTo dlg(&owner, english, oneRecording(), std::nullopt, QDateTime(), false);
        dlg.setClock(GoToTime::Clock::Utc);
        // Typed UTC could not be converted without an offset, so the switch has no effect.
        EXPECT_EQ(dlg.clock(), GoToTime::Clock::Camera);
        dlg.timeField()->setText(QStringLiteral("noon"));
        EXPECT_FALSE(dlg.play());
        EXPECT_EQ(dlg.status(), english.text(TextTables::BadDateTime));
    }
}
