#pragma once

#include "GraphData.h"
#include "TextTables.h"

#include <QPoint>
#include <QVector>
#include <QWidget>

#include <functional>

class CColorToolTip;
class CxSkinButton;

// The speed and G strip under the position slider: both curves of the whole recording and a
// row of bookmark markers every 5 seconds. A marker click seeks there and asks whether to set
// or remove the bookmark. It reaches the player only through the callbacks it is given.
// UI thread only.
class CGraphDlg : public QWidget {
    Q_OBJECT

public:
    struct Player {
        std::function<void(int second)> seek;  // pauses playback
        std::function<bool(int second)> addBookmark;
        std::function<bool(int second)> removeBookmark;
        std::function<bool()> isPlaying;
        std::function<void()> play;
        // The yes/no box at `topLeft` (global); 1 is yes.
        std::function<int(const QString &text, QPoint topLeft)> askYesNo;
        // A press on the strip's own surface: the player window starts a move.
        std::function<void(QWidget *source, QPointF globalPosition)> startMove;
    };

    static constexpr QPoint kPlace{90, 521};
    static constexpr int kTipHideMs = 10000;

    CGraphDlg(QWidget *parent, const TextTables &texts, const QFont &tipFont);
    ~CGraphDlg() override;

    void setPlayer(const Player &player) { m_player = player; }
    void setTexts(const TextTables &texts) { m_texts = texts; }
    // Replaces the curves and the markers with those of a newly opened recording.
    void load(const GraphData &data);
    // Brings the markers in line with the bookmark flags without rebuilding them.
    void updateBookmarks(const std::vector<std::uint8_t> &bookmarkFlags);

    const GraphData &data() const { return m_data; }
    int markerCount() const { return int(m_set.size()); }
    CxSkinButton *setMarker(int k) const { return m_set.value(k - 1); }
    CxSkinButton *emptyMarker(int k) const { return m_empty.value(k - 1); }
    CColorToolTip *tip() const { return m_tip; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void markerClicked(int id);
    void markerHovered(int id);
    CxSkinButton *makeMarker(int normal, int pressed, int mask);
    void showPair(int index, bool set);

    TextTables m_texts;
    Player m_player;
    GraphData m_data;
    QVector<CxSkinButton *> m_set;
    QVector<CxSkinButton *> m_empty;
    CColorToolTip *m_tip = nullptr;
};
