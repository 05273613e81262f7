/*
 * Builds the player window's controls from the layout table in one constructor run and later finds
 * them again by id or area. Buttons and text fields must be in their hashes before the captions
 * and the start look are applied, because those steps use the looked-up pointers without a null
 * check. A language change repeats only the caption step, so enabled states, visibility and
 * figures survive it. For the speedometer, the stored frame number and the one visible picture
 * have to stay in step.
 */
#include "MainWindowControls.h"

#include "CColorToolTip.h"
#include "CMySliderCtrl.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"

#include <QPlainTextEdit>
#include <QWidget>

namespace {
using L = MainWindowLayout;
// Grey of the fixed captions and of the drive field.
const QColor kLabel(153, 153, 153);
const QColor kValue(235, 235, 235);
// Amber of the speed and title fields, also the second colour of the captioned buttons.
const QColor kAccent(254, 198, 3);
const QColor kButtonText(200, 200, 200);
}  // namespace

// Each control gets `window` as its Qt parent, which deletes it; the pointers kept here own
// nothing. The layout for `screenClass` must contain the button ids styled below, or the lookups
// yield null and the calls on them crash.
MainWindowControls::MainWindowControls(QWidget *window, const TextTables &texts, int screenClass)
    : QObject(window), m_window(window), m_screenClass(screenClass)
{
    for (const auto &row : L::buttons(screenClass)) {
        auto *b = new CxSkinButton(window, row.id);
        // The object name is the id in decimal, for example "1016" for the camera label, so a
        // control can also be found with findChild.
        b->setObjectName(QString::number(row.id));
        b->setSkin(row.normal, row.pressed, row.hover, row.disabled);
        b->setGeometry(row.rect);
        m_buttons.insert(row.id, b);
    }
    // captions over the pictures
    CxSkinButton *camera = m_buttons.value(L::CameraLabel);
    camera->setFont(font(L::Bold13));
    camera->setTextColours(kValue, kAccent);
    camera->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    camera->setTextOffset(1);
    camera->setFocusMargin(18);  // the caption starts after the tab's lamp; the button never takes focus
    // Both halves of each pair get the same font and format; only the first colour differs,
    // near-white for the On button and dark grey for the Off button.
    for (int id : {int(L::NormalOn), int(L::NormalOff), int(L::EventOn), int(L::EventOff), int(L::ParkingOn),
                   int(L::ParkingOff)}) {
        CxSkinButton *b = m_buttons.value(id);
        const bool on = id == L::NormalOn || id == L::EventOn || id == L::ParkingOn;
        b->setFont(font(L::Normal12));
        b->setTextColours(on ? kValue : QColor(110, 110, 110), kAccent);
        b->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
        b->setCursor(Qt::PointingHandCursor);
    }
    CxSkinButton *rate = m_buttons.value(L::RateLabel);
    rate->setFont(font(L::Bold13));
    rate->setTextColours(kButtonText, kAccent);
    rate->setAlternateDisabledColour(true);
    rate->setAlternateColour(QColor(120, 120, 120));

    // sliders
    m_position = new CMySliderCtrl(window, L::PositionSliderId);
    // The track size is fixed at 720 by 14 and only the place comes from the layout. The range
    // equals the track width, so change the two together.
    m_position->setSkin(Skin::kThickSliderTrack, 720, 14, 8, 14);
    m_position->move(L::area(L::PositionSlider, screenClass).topLeft());
    m_position->setRange(720);
    m_position->setSelection(720);
    m_brightness = new CMySliderCtrl(window, L::BrightnessSliderId);
    m_volume = new CMySliderCtrl(window, L::VolumeSliderId);
    // Unlike the position slider, these two take their track size from the layout area.
    for (auto [slider, area] : {std::pair{m_brightness, L::BrightnessSlider}, std::pair{m_volume, L::VolumeSlider}}) {
        const QRect r = L::area(area, screenClass);
        slider->setSkin(Skin::kThinSliderTrack, r.width(), r.height(), 8, r.height());
        slider->move(r.topLeft());
        slider->setRange(99);
        slider->setSelection(99);
    }

    // text fields
    makeText(L::MemoLabel, L::Bold15, kLabel, Qt::AlignLeft | Qt::AlignVCenter);
    // The fields start without text: retranslate() fills the captions and applyStartLook() the
    // three figures, while time, title and drive stay blank here.
    makeText(L::SpeedLegend, L::Normal12, QColor(110, 190, 80), Qt::AlignCenter);
    makeText(L::ImpactLegend, L::Normal12, QColor(222, 92, 48), Qt::AlignCenter);
    makeText(L::SpeedText, L::Bold15, kAccent, Qt::AlignCenter);
    makeText(L::DistanceLabel, L::Normal12, kLabel, Qt::AlignLeft | Qt::AlignVCenter);
    makeText(L::DistanceText, L::Bold13, kValue, Qt::AlignRight | Qt::AlignVCenter);
    makeText(L::AverageLabel, L::Normal12, kLabel, Qt::AlignLeft | Qt::AlignVCenter);
    makeText(L::AverageText, L::Bold13, kValue, Qt::AlignRight | Qt::AlignVCenter);
    makeText(L::TimeText, L::Bold13, kValue, Qt::AlignCenter);
    makeText(L::TitleText, L::Normal12, kAccent, Qt::AlignLeft | Qt::AlignVCenter);
    makeText(L::DriveText, L::Normal12, kLabel, Qt::AlignRight | Qt::AlignVCenter);

    m_memoDisplay = new CSkinEdit(window, L::MemoDisplayId, 12, false);
    m_memoDisplay->setGeometry(L::area(L::MemoDisplay, screenClass));
    m_memoDisplay->setTextColour(kValue);
    m_memoDisplay->setBackgroundColour(QColor(10, 10, 10));
    m_memoDisplay->setReadOnly(true);
    m_memoDisplay->edit()->setFont(font(L::Normal12));

    // the speedometer: 88 masked pictures stacked at one place, one shown
    const QPoint gaugeAt = L::area(L::Speedometer, screenClass).topLeft();
    for (int k = 0; k < Skin::kGaugeFrames; ++k) {
        // Gauge pictures have id 0 and are not put in m_buttons, so button() cannot find them;
        // their index in m_gauge is the frame number.
        auto *frame = new CxSkinButton(window, 0);
        const int picture = Skin::gaugeFrameId(k);
        frame->setSkin(picture, picture, picture, picture, Skin::gaugeMaskId(k));
        frame->move(gaugeAt);
        // Disabled so that it cannot be clicked; the look does not change, as all four states use
        // the same picture. Frame 0 alone is visible, matching the initial m_shownFrame.
        frame->setEnabled(false);
        frame->setVisible(k == 0);
        m_gauge.append(frame);
    }

    // colour tool tips of the sliders
    auto makeTip = [this, window](QSize size) {
        auto *tip = new CColorToolTip(window);
        tip->create(size.width(), size.height());
        tip->setColours(QColor(51, 51, 51), Qt::white, Qt::black);
        tip->setTipFont(font(L::Normal15));
        return tip;
    };
    m_positionTip = makeTip(L::kPositionTipSize);
    // Only the position tip gets its own hide delay.
    m_positionTip->setHideDelay(10000);
    m_volumeTip = makeTip(L::kVolumeTipSize);
    m_brightnessTip = makeTip(L::kBrightnessTipSize);

    // The start look comes second so that its "1x" on the rate label is the text that stays.
    retranslate(texts);
    applyStartLook();
}

QFont MainWindowControls::font(MainWindowLayout::FontId id) const
{
    const auto f = L::font(id);
    return SkinFonts::arial(f.height, f.bold);
}

// Makes one text field and files it under its area. It reads m_window and m_screenClass, so both
// must be set first; a second call for an area would replace the entry but leave the older widget
// in the window.
CSkinStatic *MainWindowControls::makeText(MainWindowLayout::Area area, MainWindowLayout::FontId fontId,
                                          const QColor &colour, int format)
{
    auto *s = new CSkinStatic(m_window);
    s->setGeometry(L::area(area, m_screenClass));
    s->setSkinFont(font(fontId));
    s->setTextColour(colour);
    s->setBackgroundColour(SkinPainter::kPanel);
    s->setTransparent(true);
    // Qt::TextSingleLine makes Qt treat line breaks as spaces, so a text cannot spill into a
    // second row.
    s->setFormat(format | Qt::TextSingleLine);
    // The signal's int is dropped and the field itself is added, so the receiver knows which
    // widget holds the mouse.
    connect(s, &CSkinStatic::dragRequested, this, [this, s](int, QPointF at) { emit dragRequested(s, at); });
    m_texts.insert(area, s);
    return s;
}

void MainWindowControls::retranslate(const TextTables &texts)
{
    for (const auto &row : L::buttons(m_screenClass)) {
        CxSkinButton *b = m_buttons.value(row.id);
        // A row with tip -1 has its tool tip cleared, whereas caption -1 leaves the button's text
        // untouched, which protects texts set elsewhere.
        b->setToolTip(row.tip >= 0 ? texts.text(TextTables::Msg(row.tip)) : QString());
        if (row.caption >= 0)
            b->setText(texts.text(TextTables::Msg(row.caption)));
    }
    m_position->setToolTip(QString());
    m_volume->setToolTip(texts.text(TextTables::TipVolume));
    m_brightness->setToolTip(texts.text(TextTables::TipBrightness));
    m_texts.value(L::MemoLabel)->setText(texts.text(TextTables::Memo));
    m_texts.value(L::SpeedLegend)->setText(texts.text(TextTables::Speed));
    m_texts.value(L::ImpactLegend)->setText(texts.text(TextTables::Impact));
    m_texts.value(L::DistanceLabel)->setText(texts.text(TextTables::TotalMileage));
    m_texts.value(L::AverageLabel)->setText(texts.text(TextTables::AveMaxSpeed));
    // Title and time get only a new tool tip; what they currently display is kept.
    m_texts.value(L::TitleText)->setToolTipText(texts.text(TextTables::TipVideoFile));
    m_texts.value(L::TimeText)->setToolTipText(texts.text(TextTables::TipPlayTime));
}

void MainWindowControls::applyStartLook()
{
    // as the player starts: nothing listed, nothing playing
    m_buttons.value(L::RateLabel)->setText(QStringLiteral("1x"));
    // Hides one half of each button pair. These halves are not disabled, so they can be clicked as
    // soon as they are shown.
    for (int id : {int(L::Play), int(L::NormalOff), int(L::EventOff), int(L::ParkingOff), int(L::SortDescending),
                   int(L::NoSound)})
        m_buttons.value(id)->hide();
    // The visible halves are greyed out with the other recording commands, except Sound, which
    // stays usable along with Folder, Settings and the window buttons.
    for (int id :
         {int(L::Capture), int(L::Print), int(L::FullScreen), int(L::NormalOn), int(L::EventOn), int(L::ParkingOn),
          int(L::SortAscending), int(L::Memo), int(L::Slower), int(L::RateLabel), int(L::Faster), int(L::PrevFile),
          int(L::PrevBookmark), int(L::Back5), int(L::Pause), int(L::Forward5), int(L::NextBookmark), int(L::NextFile)})
        m_buttons.value(id)->setEnabled(false);
    // These figures are literals, not table texts, so a language change does not touch them.
    m_texts.value(L::SpeedText)->setText(QStringLiteral("0 km/h"));
    m_texts.value(L::DistanceText)->setText(QStringLiteral("0 km "));
    m_texts.value(L::AverageText)->setText(QStringLiteral("0 / 0 km/h "));
}

void MainWindowControls::showGaugeFrame(int frame)
{
    // With 88 frames, 100 becomes 87 and -3 becomes 0; an index outside the list would give a null
    // pointer below.
    frame = std::clamp(frame, 0, Skin::kGaugeFrames - 1);
    // More than a shortcut: for an unchanged frame the two calls below would show and then hide
    // the same picture, leaving the gauge empty.
    if (frame == m_shownFrame)
        return;
    m_gauge.value(frame)->show();
    m_gauge.value(m_shownFrame)->hide();
    m_shownFrame = frame;
}
