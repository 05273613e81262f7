#pragma once

#include <QColor>
#include <QFont>
#include <QTimer>
#include <QWidget>

// A small coloured tip that appears next to the pointer (over a slider) and hides itself
// after a delay; showing it again restarts the delay. UI thread only.
class CColorToolTip : public QWidget {
    Q_OBJECT

public:
    explicit CColorToolTip(QWidget *parent = nullptr);

    // Fixes the tip's size (it stays hidden until shown).
    void create(int width, int height);
    // Shows `text` centred on global x with its bottom edge 2 pixels above global y.
    void showTip(const QString &text, int y, int x);
    void hideTip();
    QString text() const { return m_text; }
    void setColours(const QColor &background, const QColor &text, const QColor &border);
    void setTipFont(const QFont &font)
    {
        m_font = font;
        update();
    }
    void setHideDelay(int milliseconds) { m_timer.setInterval(milliseconds); }
    int hideDelay() const { return m_timer.interval(); }
    bool isHideTimerActive() const { return m_timer.isActive(); }
    int remainingDelay() const { return m_timer.remainingTime(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_background{249, 250, 238};
    QColor m_textColour{Qt::black};
    QColor m_border{155, 110, 53};
    QFont m_font;
    QTimer m_timer;
};
