/*
 * Draws the two curves and keeps a pair of buttons, set and empty, for each marker second. load()
 * stores a copy of the data, fits the pairs to it and numbers them; painting, hovering and
 * clicking then work from that copy and those ids. A click runs in a fixed order: seek, ask,
 * change the bookmark through the callbacks, then resume playback if it was running. Which button
 * of a pair is shown is the record of the marker's state, which the next click reads back.
 */
#include "CGraphDlg.h"

#include "CColorToolTip.h"
#include "CxSkinButton.h"
#include "GraphGeometry.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kSetNormal = 2195, kSetPressed = 2196, kSetMask = 2197;
constexpr int kEmptyNormal = 2204, kEmptyPressed = 2205, kEmptyMask = 2206;
const QColor kBackground(41, 41, 41);
const QColor kSpeedPen(60, 120, 40);
const QColor kGPen(140, 40, 10);
constexpr QSize kTipSize{46, 20};
constexpr QSize kQuestionSize{364, 150};
}  // namespace

CGraphDlg::CGraphDlg(QWidget *parent, const TextTables &texts, const QFont &tipFont) : QWidget(parent), m_texts(texts)
{
    setGeometry(QRect(kPlace, QSize(GraphGeometry::kWidth, GraphGeometry::kHeight)));
    // Qt no longer clears the background, so paintEvent has to fill the whole strip before
    // drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // The tip rises above the strip, so it belongs to the player window, not to the strip.
    m_tip = new CColorToolTip(parent ? parent : this);
    m_tip->create(kTipSize.width(), kTipSize.height());
    m_tip->setColours(QColor(51, 51, 51), Qt::white, Qt::black);
    m_tip->setTipFont(tipFont);
    m_tip->setHideDelay(kTipHideMs);
    // Answers no until setPlayer is called. markerClicked calls askYesNo without testing it, so a
    // player handed to setPlayer must bring one.
    m_player.askYesNo = [](const QString &, QPoint) { return 2; };
}

CGraphDlg::~CGraphDlg() = default;

CxSkinButton *CGraphDlg::makeMarker(int normal, int pressed, int mask)
{
    auto *b = new CxSkinButton(this);
    b->setSkin(normal, pressed, pressed, 0, mask);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    // The id is read at the click, not captured, because load() renumbers the buttons it reuses.
    connect(b, &QAbstractButton::clicked, this, [this, b] { markerClicked(b->controlId()); });
    connect(b, &CxSkinButton::hovered, this, &CGraphDlg::markerHovered);
    connect(b, &CxSkinButton::left, this, [this] { m_tip->hideTip(); });
    return b;
}

void CGraphDlg::load(const GraphData &data)
{
    m_data = data;
    m_tip->hideTip();
    const auto seconds = GraphGeometry::markerSeconds(data.durationSeconds, !data.bookmarkFlags.empty());
    // The markers of the last recording are moved, not made again: making two dozen skinned
    // buttons was the slowest part of opening a recording.
    while (m_set.size() > int(seconds.size())) {
        // Both lists shrink together, since one index names a pair in both.
        delete m_set.takeLast();
        delete m_empty.takeLast();
    }
    for (int k = 0; k < int(seconds.size()); ++k) {
        const int second = seconds[size_t(k)];
        if (k == m_set.size()) {
            m_set.append(makeMarker(kSetNormal, kSetPressed, kSetMask));
            m_empty.append(makeMarker(kEmptyNormal, kEmptyPressed, kEmptyMask));
        }
        const QPoint at(GraphGeometry::markerX(data.sliderPixels, second), 0);
        for (CxSkinButton *b : {m_set[k], m_empty[k]}) {
            b->setControlId(GraphGeometry::markerId(second));
            b->move(at);
        }
        // A flag array shorter than the recording counts as unset beyond its end, and only the
        // value 1 means set.
        showPair(k, second < int(data.bookmarkFlags.size()) && data.bookmarkFlags[size_t(second)] == 1);
    }
    update();
}

void CGraphDlg::updateBookmarks(const std::vector<std::uint8_t> &bookmarkFlags)
{
    m_data.bookmarkFlags = bookmarkFlags;
    for (int k = 0; k < m_set.size(); ++k) {
        // The second comes back from the id: 25003 gives 3 * 5 = 15.
        const int second = GraphGeometry::markerSecond(m_set[k]->controlId());
        showPair(k, second < int(bookmarkFlags.size()) && bookmarkFlags[size_t(second)] == 1);
    }
}

void CGraphDlg::showPair(int index, bool set)
{
    m_set[index]->setVisible(set);
    m_empty[index]->setVisible(!set);
}

void CGraphDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    auto draw = [&p](const std::vector<QPoint> &points, const QColor &colour) {
        if (points.empty())
            return;
        p.setPen(QPen(colour, 1, Qt::SolidLine));
        p.drawPolyline(points.data(), int(points.size()));
    };
    // G over speed: the impact is what the driver looks for.
    draw(GraphGeometry::speedCurve(m_data), kSpeedPen);
    draw(GraphGeometry::gCurve(m_data), kGPen);
}

void CGraphDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_player.startMove)
        m_player.startMove(this, event->globalPosition());
}

void CGraphDlg::keyPressEvent(QKeyEvent *event)
{
    event->accept();  // the strip takes no keys, and none travel on to the player from here
}

void CGraphDlg::markerHovered(int id)
{
    const QString text = GraphGeometry::hoverText(id, m_data.durationSeconds);
    if (text.isEmpty())
        return;
    const QPoint at = QCursor::pos();
    // CColorToolTip puts its bottom 2 pixels above y; the strip wants 6.
    m_tip->showTip(text, at.y() - 4, at.x());
}

void CGraphDlg::markerClicked(int id)
{
    if (!GraphGeometry::isMarkerId(id, m_data.durationSeconds))
        return;
    // Ids start one above the base, so 25003 is index 2; isMarkerId allows more ids than there are
    // markers, hence the second check.
    const int index = id - GraphGeometry::kMarkerBaseId - 1;
    if (index < 0 || index >= m_set.size())
        return;
    m_tip->hideTip();
    const int second = GraphGeometry::markerSecond(id);
    // Read before the seek, which pauses playback.
    const bool wasPlaying = m_player.isPlaying && m_player.isPlaying();
    if (m_player.seek)
        m_player.seek(second);
    // isHidden() tells what showPair last chose, even while the strip itself is not on screen;
    // isVisible() would then be false for both buttons.
    const bool isSet = !m_set[index]->isHidden();
    const QString text = GraphGeometry::promptText(
        id, m_data.durationSeconds, m_texts.text(isSet ? TextTables::RemoveBookmark : TextTables::CreateBookmark));
    const QPoint cursor = QCursor::pos();
    // Centred on the cursor, with the 150 pixel high box ending 35 pixels above it.
    const QPoint topLeft(cursor.x() - kQuestionSize.width() / 2, cursor.y() - 185);
    // The pair changes only when the callback reports success, so a refused change leaves the
    // marker as it was.
    if (m_player.askYesNo(text, topLeft) == 1) {
        if (isSet && m_player.removeBookmark && m_player.removeBookmark(second))
            showPair(index, false);
        else if (!isSet && m_player.addBookmark && m_player.addBookmark(second))
            showPair(index, true);
    }
    if (wasPlaying && m_player.play)
        m_player.play();
}
