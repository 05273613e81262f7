#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// A text label with its own colours, font and tool tip. Pressing it asks the parent window
// to start dragging itself, as if its caption had been pressed. UI thread only.
class CSkinStatic : public QWidget {
    Q_OBJECT

public:
    explicit CSkinStatic(QWidget *parent = nullptr, int controlId = 0);

    int controlId() const { return m_controlId; }
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTextColour(const QColor &colour)
    {
        m_textColour = colour;
        update();
    }
    void setBackgroundColour(const QColor &colour)
    {
        m_background = colour;
        update();
    }
    void setBorderColour(const QColor &colour)
    {
        m_borderColour = colour;
        update();
    }
    void setBorderWidth(int width)
    {
        m_borderWidth = width;
        update();
    }
    void setTransparent(bool on);
    // Qt alignment flags (with Qt::TextWordWrap for several lines); default centred.
    void setFormat(int flags)
    {
        m_format = flags;
        update();
    }
    // An explicit font; without one a "Dotum" face of the set height and weight is used.
    void setSkinFont(const QFont &font);
    void setFontHeight(int pixels)
    {
        m_fontHeight = pixels;
        update();
    }
    void setBold(bool bold)
    {
        m_bold = bold;
        update();
    }
    void setToolTipText(const QString &text) { setToolTip(text); }

    QColor textColour() const { return m_textColour; }
    QColor backgroundColour() const { return m_background; }
    bool isTransparent() const { return m_transparent; }
    QFont effectiveFont() const;

signals:
    // The left button went down on the label: the parent window should start moving.
    void dragRequested(int controlId, QPointF globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_controlId = 0;
    QString m_text;
    bool m_hasFont = false;
    QFont m_font;
    int m_format = Qt::AlignCenter;
    int m_fontHeight = 12;
    bool m_bold = false;
    QColor m_textColour{8, 3, 69};
    QColor m_background{236, 233, 213};
    QColor m_borderColour{128, 128, 128};
    int m_borderWidth = 0;
    bool m_transparent = false;
};
