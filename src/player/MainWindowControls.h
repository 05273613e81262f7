#pragma once

#include "MainWindowLayout.h"
#include "TextTables.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointF>
#include <QVector>

class QWidget;
class CColorToolTip;
class CMySliderCtrl;
class CSkinEdit;
class CSkinStatic;
class CxSkinButton;

// The player window's skinned controls, made from the layout table: buttons with their
// pictures and tool tips, the three sliders, the text fields with their fonts, the memo
// display, the speedometer stack and the sliders' colour tool tips. The controls are
// children of the window; this object only finds them again. UI thread only.
class MainWindowControls : public QObject {
    Q_OBJECT

public:
    MainWindowControls(QWidget *window, const TextTables &texts, int screenClass);

    CxSkinButton *button(int id) const { return m_buttons.value(id); }
    const QHash<int, CxSkinButton *> &buttons() const { return m_buttons; }
    CMySliderCtrl *positionSlider() const { return m_position; }
    CMySliderCtrl *volumeSlider() const { return m_volume; }
    CMySliderCtrl *brightnessSlider() const { return m_brightness; }
    CSkinStatic *text(MainWindowLayout::Area area) const { return m_texts.value(area); }
    CSkinEdit *memoDisplay() const { return m_memoDisplay; }
    CColorToolTip *positionTip() const { return m_positionTip; }
    CColorToolTip *volumeTip() const { return m_volumeTip; }
    CColorToolTip *brightnessTip() const { return m_brightnessTip; }
    QFont font(MainWindowLayout::FontId id) const;

    // Shows speedometer frame k (clamped to the frames there are) and hides the one before.
    void showGaugeFrame(int frame);
    int shownGaugeFrame() const { return m_shownFrame; }
    CxSkinButton *gaugeFrame(int frame) const { return m_gauge.value(frame); }
    // Re-reads every caption and tool tip from the text tables (language change).
    void retranslate(const TextTables &texts);

signals:
    // A text field was pressed: the window should start moving (`source` holds the mouse).
    void dragRequested(QWidget *source, QPointF globalPosition);

private:
    CSkinStatic *makeText(MainWindowLayout::Area area, MainWindowLayout::FontId font, const QColor &colour, int format);
    void applyStartLook();

    QWidget *m_window;
    int m_screenClass = 0;
    QHash<int, CxSkinButton *> m_buttons;
    QHash<int, CSkinStatic *> m_texts;
    QVector<CxSkinButton *> m_gauge;
    int m_shownFrame = 0;
    CMySliderCtrl *m_position = nullptr;
    CMySliderCtrl *m_volume = nullptr;
    CMySliderCtrl *m_brightness = nullptr;
    CSkinEdit *m_memoDisplay = nullptr;
    CColorToolTip *m_positionTip = nullptr;
    CColorToolTip *m_volumeTip = nullptr;
    CColorToolTip *m_brightnessTip = nullptr;
};
