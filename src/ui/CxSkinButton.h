#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QRegion>

// The skinned push button, check box or radio button of every window: draws itself from
// pictures chosen by state, can take the shape of a mask, and tells its parent whenever it
// is drawn lit (pressed or hovered) or plain. Clicks arrive as QAbstractButton::clicked.
// UI thread only.
class CxSkinButton : public QAbstractButton {
    Q_OBJECT

public:
    enum Mode { PushButton = 0, CheckBox = 2, RadioButton = 4 };
    enum DrawMode { Unscaled = 0, Stretched = 1, Tiled = 2 };

    explicit CxSkinButton(QWidget *parent = nullptr, int controlId = 0, Mode mode = PushButton);

    int controlId() const { return m_controlId; }
    void setControlId(int id) { m_controlId = id; }
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Radio buttons with the same parent and group number uncheck each other.
    void setRadioGroup(int group) { m_radioGroup = group; }

    // Skin bitmap numbers (0 = none). Without a disabled picture the normal one serves.
    // A mask shapes the button and resizes it to the mask's size.
    void setSkin(int normal, int pressed, int hover, int disabled, int mask = 0);
    void setSkinPixmaps(const QPixmap &normal, const QPixmap &pressed, const QPixmap &hover, const QPixmap &disabled,
                        const QPixmap &mask = QPixmap());
    void setFocusPixmap(const QPixmap &focus)
    {
        m_focus = focus;
        update();
    }
    void setAlternateDisabledColour(bool on)
    {
        m_useAlternate = on;
        update();
    }
    void setTextColours(const QColor &normal, const QColor &highlight);
    void setAlternateColour(const QColor &colour)
    {
        m_alternateColour = colour;
        update();
    }
    // Qt alignment flags for the caption; 0 centres it both ways.
    void setTextFormat(int alignment)
    {
        m_textFormat = alignment;
        update();
    }
    void setTextOffset(int pixels)
    {
        m_textOffset = pixels;
        update();
    }
    void setFocusMargin(int margin)
    {
        m_focusMargin = margin;
        update();
    }
    void setBorder(bool on)
    {
        m_border = on;
        update();
    }
    void setDrawMode(DrawMode mode)
    {
        m_drawMode = mode;
        update();
    }
    void setDrawEnabled(bool on)
    {
        m_drawEnabled = on;
        update();
    }

    // The check state (always unchecked for a push button); checking a radio button
    // unchecks the others of its group.
    void setCheck(bool checked);
    bool check() const { return isChecked(); }

    bool isHovered() const { return m_hover; }
    bool isHeld() const { return m_held; }
    QRegion shape() const { return m_region; }
    QSize sizeHint() const override;

signals:
    // The button was drawn in its pressed or hover look (the pointer is on it).
    void hovered(int controlId);
    // The button was drawn in its plain look, or the pointer left it.
    void left(int controlId);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void nextCheckState() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void drawPicture(class QPainter &p, const QPixmap &picture);
    void uncheckGroup();

    Mode m_mode = PushButton;
    int m_controlId = 0;
    int m_radioGroup = 0;
    bool m_hover = false;
    bool m_held = false;
    QPixmap m_normal;
    QPixmap m_pressed;
    QPixmap m_disabled;
    QPixmap m_mask;
    QPixmap m_hoverPicture;
    QPixmap m_focus;
    bool m_useAlternate = false;
    int m_focusMargin = 0;
    QColor m_textColour;
    QColor m_highlightColour;
    QColor m_alternateColour;
    int m_textFormat = 0;
    int m_textOffset = 0;
    QRegion m_region;
    bool m_border = false;
    DrawMode m_drawMode = Stretched;
    bool m_drawEnabled = true;
};
