#pragma once

#include "SliderGeometry.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The skinned horizontal slider: a track from a strip picture and a thumb from a small
// picture list, click-to-jump and drag, and a report of every step of the user's
// interaction. While the user holds the button the owner's setPosition is ignored, so a
// playback timer does not fight the drag. UI thread only.
class CMySliderCtrl : public QWidget {
    Q_OBJECT

public:
    // How long after the first move of a visit `hovered` follows (a timer, so the move's own
    // handling finishes first).
    static constexpr int kHoverDelayMs = 1;

    explicit CMySliderCtrl(QWidget *parent = nullptr, int controlId = 0);

    int controlId() const { return m_controlId; }
    // Track picture (four strips of thumb height), control size and thumb size; the thumb
    // pictures are bitmap 2003 (disabled, normal, dragged; magenta is transparent).
    void setSkin(int trackBitmap, int width, int height, int thumbWidth, int thumbHeight);
    void setSkinPixmaps(const QPixmap &track, const QPixmap &thumbs, int width, int height, int thumbWidth,
                        int thumbHeight);
    void setRange(int maximum);
    void setSelection(int maximum);
    // Ignored while the button is held on the slider, for the same value, or when disabled.
    void setPosition(int value);
    void setSecondPosition(int value);
    // A coloured band over the groove between two values (a clip's marks), drawn under the thumb;
    // from -1: none. A band of no length shows as a short tick.
    void setBand(int from, int to);
    int bandFrom() const { return m_bandFrom; }
    int bandTo() const { return m_bandTo; }
    int position() const { return m_geometry.position(); }
    const SliderGeometry &metrics() const { return m_geometry; }
    bool isDragging() const { return m_dragging; }
    bool isButtonDown() const { return m_buttonDown; }

signals:
    void hovered(int controlId);         // the pointer rests on the slider
    void pressed(int controlId);         // a press was handled (jump or thumb grab)
    void valueCommitted(int controlId);  // the button came up with a value other than at the press
    void dragged(int controlId);         // the thumb moved under the pointer
    void left(int controlId);            // the pointer left the slider

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void captureEnded();
    void applyValue(int value);

    SliderGeometry m_geometry;
    int m_controlId = 0;
    int m_dragOffset = 0;
    int m_positionAtPress = 0;
    int m_thumbHeight = 0;
    int m_bandFrom = -1;
    int m_bandTo = -1;
    QPixmap m_thumbs[3];
    QPixmap m_track;
    bool m_hoverTracking = false;
    bool m_dragging = false;
    bool m_buttonDown = false;
    QTimer m_hoverTimer;
};
