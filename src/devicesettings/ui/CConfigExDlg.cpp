/*
 * Builds the settings editor window and connects its controls to a session, which owns the record,
 * and to the time row model. User actions change the record or the model first, and the controls
 * are then set from them. The session calls back through the port methods for questions, the
 * folder picker and full refreshes. The constructor only lays out the controls; openSettings() has
 * to run before they show loaded values, and doModal() does this before it shows the window. While
 * the window is visible, an application-wide event filter limits the keys that reach its controls.
 */
#include "CConfigExDlg.h"

#include "AppSettings.h"
#include "CIniFile.h"
#include "CMsgBoxDlg.h"
#include "CMySliderCtrl.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "CTimeZoneExDlg.h"
#include "CxSkinButton.h"
#include "SettingsTexts.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"
#include "TextTables.h"
#include "WindowDragger.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>

namespace {
using Id = DeviceSettings::Id;
using T = SettingsTexts;

constexpr int kWidth = 680;
constexpr int kHeight = 560;
constexpr int kControlX = 224;  // two pixels right of the 180-pixel titles at x 42
const QColor kAccent(254, 198, 3);
const QColor kGrey(153, 153, 153);
const QColor kBoxGrey(128, 128, 128);

// Shared by all editor instances and kept after a window closes, so the next folder picker starts
// where the last one ended.
QString s_lastFolder;  // the folder last chosen in this run

// The keys that reach the editor's controls.
bool isAllowedKey(int key)
{
    // Tab, Return and letters are missing from this set, so eventFilter() swallows them.
    return key == Qt::Key_Backspace || key == Qt::Key_Escape || key == Qt::Key_Left || key == Qt::Key_Right
           || key == Qt::Key_Delete || (key >= Qt::Key_0 && key <= Qt::Key_9);
}
}  // namespace

QString CConfigExDlg::lastFolder()
{
    return s_lastFolder;
}
void CConfigExDlg::setLastFolder(const QString &folder)
{
    s_lastFolder = folder;
}

// The session must be constructed before the rows, because m_rows keeps a reference to the
// session's record. The session receives this window as its port while the window is still under
// construction, so nothing here may trigger a callback: setFolder() only works out the path, and
// loading waits for openSettings().
CConfigExDlg::CConfigExDlg(QWidget *owner, int languageIndex, const QString &folder, CIniFile *ini)
    : CSkinDialog(owner),
      m_session(*this, languageIndex),
      m_rows(m_session.settings()),
      m_ini(ini),
      m_language(languageIndex)
{
    setBackgroundBitmap(Skin::kSettingsBackground);
    setLogoPosition({12, kHeight - 24});
    m_session.setFolder(folder);
    layOut();
}

CConfigExDlg::~CConfigExDlg()
{
    // Hiding the window already removes the filter; this covers a window destroyed while the
    // filter is still installed.
    if (m_filterInstalled)
        qApp->removeEventFilter(this);
}

QString CConfigExDlg::label(int which) const
{
    return T::label(static_cast<T::Label>(which), m_language);
}

CSkinStatic *CConfigExDlg::title(const QString &text, int y, int x, int width)
{
    return panelLabel(text, QRect(x, y, width, 22), kGrey);
}

// Makes a text button and registers it in m_buttons under its id, which is how the refresh code
// finds it later. Ids must therefore be unique among the buttons, or a later one would replace an
// earlier one in the lookup.
CxSkinButton *CConfigExDlg::pushButton(int id, const QString &text, QRect geometry)
{
    auto *b = new CxSkinButton(this, id);
    b->setSkin(Skin::kPlate, Skin::kPlatePressed, Skin::kPlateHover, Skin::kPlate);
    b->setDrawMode(CxSkinButton::Stretched);  // one plate picture for every width
    b->setGeometry(geometry);
    b->setFont(SkinFonts::arial(12, true));
    b->setTextColours(kGrey, kAccent);
    // Option groups mark the chosen button by disabling it (showOptionGroup), so the disabled
    // state has to read as selected, not as unavailable.
    b->setAlternateDisabledColour(true);
    b->setAlternateColour(kAccent);
    b->setText(text);
    // Clicking a button must not take the keyboard focus away from the edit boxes.
    b->setFocusPolicy(Qt::NoFocus);
    m_buttons.insert(id, b);
    return b;
}

// Makes one half of a toggle. The checked state is fixed when the button is created; a change of
// state is shown by swapping it with its counterpart from togglePair().
CxSkinButton *CConfigExDlg::toggle(int id, bool checked, const QString &text, QRect geometry)
{
    auto *b = new CxSkinButton(this, id);
    if (checked)
        b->setSkin(Skin::kTickedToggle, Skin::kTickedTogglePressed, Skin::kTickedToggleHover, Skin::kTickedToggle);
    else
        b->setSkin(Skin::kClearToggle, Skin::kClearTogglePressed, Skin::kClearToggleHover, Skin::kClearToggle);
    b->setGeometry(geometry);
    b->setFont(SkinFonts::arial(12, true));
    const QColor colour = checked ? kAccent : kGrey;
    b->setTextColours(colour, colour);
    b->setTextFormat(Qt::AlignLeft | Qt::AlignVCenter);
    // The spaces move the left-aligned text clear of the tick box in the button's picture.
    b->setText(QStringLiteral("     ") + text);
    b->setFocusPolicy(Qt::NoFocus);
    m_buttons.insert(id, b);
    return b;
}

// Builds a toggle from two buttons at the same place, of which showTimeRows() shows at most one.
// The visible button tells the direction: a click on the unchecked one runs switchOn, a click on
// the checked one runs switchOff. The handlers change only the model, so the redraw after them is
// what swaps the buttons.
std::pair<CxSkinButton *, CxSkinButton *> CConfigExDlg::togglePair(int uncheckedId, int checkedId, const QString &text,
                                                                   QRect geometry, std::function<void()> switchOn,
                                                                   std::function<void()> switchOff)
{
    auto *off = toggle(uncheckedId, false, text, geometry);
    auto *on = toggle(checkedId, true, text, geometry);
    connect(off, &QAbstractButton::clicked, this, [this, switchOn = std::move(switchOn)] {
        switchOn();
        showTimeRows();
    });
    connect(on, &QAbstractButton::clicked, this, [this, switchOff = std::move(switchOff)] {
        switchOff();
        showTimeRows();
    });
    return {off, on};
}

CSkinEdit *CConfigExDlg::box(int id, QRect geometry, bool readOnly)
{
    auto *e = new CSkinEdit(this, id, 12, false, CSkinEdit::Centre);
    e->setGeometry(geometry);
    e->setReadOnly(readOnly);
    e->setTextColour(kBoxGrey);
    e->setBackgroundColour(QColor(35, 35, 35));
    return e;
}

// An item can have many widgets: title, control, value box and labels are stored under the same
// key. A widget that is not attached stays visible even when its item is absent from the settings.
void CConfigExDlg::attachRow(Id item, QWidget *widget)
{
    m_rowWidgets.insert(item, widget);
}

// Builds a slider with its value box and the labels below it, and attaches them to the item. The
// item has to be one that has a slider range, since the range is used without a test.
void CConfigExDlg::addSliderRow(int sliderId, Id item, int labelRow, int y)
{
    const int sliderWidth = 300;
    auto *slider = new CMySliderCtrl(this, sliderId);
    slider->setSkin(Skin::kThinSliderTrack, sliderWidth, 14, 8, 14);
    const auto range = DeviceSettings::sliderRange(item);
    slider->setRange(range->maximum);
    slider->setSelection(range->maximum);
    slider->move(kControlX, y + 2);
    // The value box takes the slider's id plus 100, so slider ids must leave those numbers free.
    auto *value = box(sliderId + 100, {kControlX + sliderWidth + 20, y, 60, 22}, true);
    connect(slider, &CMySliderCtrl::pressed, this, &CConfigExDlg::onSlider);
    connect(slider, &CMySliderCtrl::dragged, this, &CConfigExDlg::onSlider);
    attachRow(item, slider);
    attachRow(item, value);
    const int count = T::valueLabelCount(labelRow);
    for (int i = 0; i < count; ++i) {
        auto *l = new CSkinStatic(this);
        // Spreads the label centres from 4 pixels inside the left end of the track to 4 pixels
        // inside the right end. Three labels give a cell of 292 / 2 = 146 and centres at x 228,
        // 374 and 520; two labels give 228 and 520. A single label is centred near the middle, and
        // the test avoids dividing by zero.
        const int cell = count > 1 ? (sliderWidth - 8) / (count - 1) : sliderWidth;
        const int centre = kControlX + 4 + (count > 1 ? i * cell : sliderWidth / 2);
        l->setGeometry(centre - 40, y + 18, 80, 16);
        l->setText(T::valueLabel(labelRow, i, m_language));
        l->setTextColour(kGrey);
        l->setTransparent(true);
        l->setSkinFont(SkinFonts::arial(10, false));
        attachRow(item, l);
    }
    m_sliders.append({item, slider, value});
}

// Builds a row of buttons of which one is chosen. The position in ids serves as both the label
// entry and the value to store, so the order of ids must match the table row and the meaning of
// the values. There must be a width for each id.
void CConfigExDlg::addOptionGroup(Id item, int labelRow, const QList<int> &ids, const QList<int> &widths, int y)
{
    int x = kControlX;
    for (int i = 0; i < ids.size(); ++i) {
        // The table's leading spaces leave room for a picture these plates do not have.
        auto *b = pushButton(ids[i], T::valueLabel(labelRow, i, m_language).trimmed(), {x, y, widths[i], 22});
        // Captures the position by value, since the loop variable is gone when the click comes. A
        // click on VoiceOn, the second id, stores "1".
        connect(b, &QAbstractButton::clicked, this, [this, item, i] { onOption(item, i); });
        attachRow(item, b);
        x += widths[i] + 4;
    }
    m_groups.append({item, ids});
}

void CConfigExDlg::layOut()
{
    auto *header = title(label(T::Configuration), 4, 25, 300);
    header->setTextColour(kAccent);
    auto *defaults = pushButton(DefaultId, label(T::Default), {kWidth - 10 - 80, 4, 80, 22});
    // No redraw is needed here: after a yes, the session calls refresh() through the port.
    connect(defaults, &QAbstractButton::clicked, this, [this] { m_session.restoreDefaults(); });

    title(label(T::SettingFile), 38);
    // The width is 680 - 26 - 52 - 6 - 224 = 372, so the box ends at x 596, 6 pixels before the
    // folder button at 602.
    m_path = box(1094, {kControlX, 38, kWidth - 26 - 52 - 6 - kControlX, 22}, true);
    auto *folderButton = new CxSkinButton(this, FolderId);
    folderButton->setSkin(Skin::kFolderButton, Skin::kFolderButtonPressed, Skin::kFolderButtonHover,
                          Skin::kFolderButtonDisabled);
    folderButton->setGeometry(kWidth - 26 - 52, 36, 52, 25);
    folderButton->setFocusPolicy(Qt::NoFocus);
    m_buttons.insert(FolderId, folderButton);
    // The result can be ignored: a cancelled picker changes nothing, and a completed load
    // refreshes the window itself.
    connect(folderButton, &QAbstractButton::clicked, this, [this] { m_session.chooseFolderAndLoad(); });

    const struct {
        int sliderId;
        Id item;
        T::Label title;
        int labelRow;
        int y;
    } sliders[] = {{DriveSlider, Id::DRIVE_SHOCK_SENSITIVITY, T::DrivingImpactSensor, T::DrivingSliderRow, 86},
                   {ParkingSlider, Id::PARKING_SHOCK_SENSITIVITY, T::ParkingImpactSensor, T::ParkingSliderRow, 128},
                   {MotionSlider, Id::MOTION_FRONT_SENSITIVITY, T::MotionSensor, T::MotionSliderRow, 170}};
    for (const auto &s : sliders) {
        // The title is attached too, so it disappears together with the slider when the item is
        // absent.
        attachRow(s.item, title(label(s.title), s.y));
        addSliderRow(s.sliderId, s.item, s.labelRow, s.y);
    }

    attachRow(Id::VOICE_RECORD, title(label(T::VoiceRecording), 212));
    addOptionGroup(Id::VOICE_RECORD, T::VoiceButtonsRow, {VoiceOff, VoiceOn}, {80, 80}, 212);
    attachRow(Id::EFFECT_SET, title(label(T::SoundEffectSettings), 254));
    addOptionGroup(Id::EFFECT_SET, T::EffectButtonsRow, {EffectOff, EffectOn}, {80, 80}, 254);

    // System Time: the toggle pair, the date box, " - ", the time box.
    const auto [stOff, stOn] = togglePair(
        SystemTimeUnchecked, SystemTimeChecked, label(T::SystemTime), {42, 296, 180, 22},
        [this] { m_rows.switchSystemTimeOn(m_session.now()); }, [this] { m_rows.switchSystemTimeOff(); });
    m_date = box(1110, {kControlX, 296, 150, 22}, false);
    auto *separator = title(T::dateTimeSeparator(m_language), 296, kControlX + 150, 30);
    separator->setFormat(Qt::AlignCenter);
    m_time = box(1111, {kControlX + 180, 296, 130, 22}, false);
    // The casts give the braced list a single element type, which the loop needs because the
    // widgets have different classes.
    for (QWidget *w : {static_cast<QWidget *>(stOff), static_cast<QWidget *>(stOn), static_cast<QWidget *>(m_date),
                       static_cast<QWidget *>(separator), static_cast<QWidget *>(m_time)})
        attachRow(Id::SYSTEM_TIME, w);

    // Time Zone: its toggle pair, the daylight-saving pair, the offset caption, "Select".
    const auto [tzOff, tzOn] = togglePair(
        TimeZoneUnchecked, TimeZoneChecked, label(T::TimeZone), {42, 338, 180, 22},
        [this] { m_rows.switchTimeZoneOn(); }, [this] { m_rows.switchTimeZoneOff(); });
    const auto [suOff, suOn] = togglePair(
        SummerUnchecked, SummerChecked, label(T::DaylightSavings), {kControlX, 338, 160, 22},
        [this] { m_rows.switchSummerTimeOn(); }, [this] { m_rows.switchSummerTimeOff(); });
    m_caption = new CSkinStatic(this, 1115);
    m_caption->setGeometry(kControlX + 164, 338, 220, 22);
    m_caption->setBackgroundColour(QColor(35, 35, 35));
    m_caption->setSkinFont(SkinFonts::arial(12, false));
    auto *select = pushButton(SelectId, label(T::Select), {kWidth - 20 - 60, 338, 60, 22});
    connect(select, &QAbstractButton::clicked, this, &CConfigExDlg::onSelect);
    // The daylight-saving pair is attached to GMT_SET, not to SUMMER_TIME, so the whole line
    // appears or disappears with the time zone item.
    for (QWidget *w : {static_cast<QWidget *>(tzOff), static_cast<QWidget *>(tzOn), static_cast<QWidget *>(suOff),
                       static_cast<QWidget *>(suOn), static_cast<QWidget *>(m_caption), static_cast<QWidget *>(select)})
        attachRow(Id::GMT_SET, w);

    attachRow(Id::SYSTEM_OPERATION, title(label(T::SystemRunningMode), 380));
    addOptionGroup(Id::SYSTEM_OPERATION, T::OperatingButtonsRow, {ModeA, ModeB, ModeC}, {80, 80, 50}, 380);
    attachRow(Id::FACTORY_RESET, title(label(T::FactoryReset), 472));
    addOptionGroup(Id::FACTORY_RESET, T::FactoryButtonsRow, {FactoryNo, FactoryYes}, {80, 80}, 472);
    auto *version = pushButton(VersionId, label(T::VersionInformation), {kWidth - 30 - 150, 472, 150, 22});
    connect(version, &QAbstractButton::clicked, this, &CConfigExDlg::showVersion);

    auto *ok = pushButton(OkId, label(T::OkButton), {kWidth / 2 - 4 - 80, kHeight - 7 - 22, 80, 22});
    connect(ok, &QAbstractButton::clicked, this, [this] {
        // The window closes with 1 only after a successful save. After a missing folder, a "no" or
        // a failed write it stays open with the settings intact. Cancel and Escape close it with
        // 2.
        if (m_session.save())
            done(1);
    });
    auto *cancel = pushButton(CancelId, label(T::CancelButton), {kWidth / 2 + 4, kHeight - 7 - 22, 80, 22});
    connect(cancel, &QAbstractButton::clicked, this, [this] { done(2); });
}

// Finds a slider by its control id; nullptr when no row has it.
CMySliderCtrl *CConfigExDlg::slider(int id) const
{
    for (const SliderRow &row : m_sliders)
        if (row.slider->controlId() == id)
            return row.slider;
    return nullptr;
}

CSkinEdit *CConfigExDlg::valueBox(int sliderId) const
{
    for (const SliderRow &row : m_sliders)
        if (row.slider->controlId() == sliderId)
            return row.value;
    return nullptr;
}

bool CConfigExDlg::openSettings()
{
    return m_session.open() == SettingsSession::LoadResult::Loaded;
}

int CConfigExDlg::doModal()
{
    // A cancelled folder question ends the call with 2, the same code as Cancel, and the window is
    // never shown. Loading comes first so that the window opens with its final values.
    if (!openSettings())
        return 2;
    move(centredPosition(size()));
    return exec();
}

void CConfigExDlg::onSlider(int sliderId)
{
    for (const SliderRow &row : m_sliders) {
        if (row.slider->controlId() != sliderId)
            continue;
        // The record converts the position into the item's value, and the box then shows the
        // stored text, not the raw position. This keeps what is displayed equal to what a save
        // would write.
        m_session.settings().setFromSliderPosition(row.item, row.slider->position());
        row.value->setText(m_session.settings().value(row.item));
    }
}

void CConfigExDlg::onOption(Id item, int index)
{
    m_session.settings().setValue(item, QString::number(index));
    // Only this group changes: a full refresh would draw the time toggles unchecked while
    // their values stay on.
    for (const OptionGroup &group : m_groups) {
        if (group.item == item)
            showOptionGroup(group);
    }
}

// Disables the button whose position equals the stored value and enables the others. The
// comparison is between texts, so a value such as "2" in a two-button group matches no button and
// leaves both enabled.
void CConfigExDlg::showOptionGroup(const OptionGroup &group)
{
    const QString value = m_session.settings().value(group.item);
    for (int i = 0; i < group.ids.size(); ++i)
        m_buttons[group.ids[i]]->setEnabled(value != QString::number(i));
}

// Sets the time controls from the model's flags and the record. When a row's item is present, one
// button of each pair is visible, otherwise neither is. It must run after any change to the model,
// which does not signal changes itself.
void CConfigExDlg::showTimeRows()
{
    const TimeSettingsRows::View &v = m_rows.view();
    const DeviceSettings &s = m_session.settings();
    const bool systemRow = s.isPresent(Id::SYSTEM_TIME);
    const bool zoneRow = s.isPresent(Id::GMT_SET);
    m_buttons[SystemTimeChecked]->setVisible(systemRow && v.systemTimeChecked);
    m_buttons[SystemTimeUnchecked]->setVisible(systemRow && !v.systemTimeChecked);
    m_date->setText(s.displayDate());
    m_time->setText(s.displayTime());
    for (CSkinEdit *e : {m_date, m_time}) {
        e->setEnabled(v.dateTimeEnabled);
        e->setTextColour(v.dateTimeEnabled ? kBoxGrey : SkinPainter::kPanel);
    }
    m_buttons[TimeZoneChecked]->setVisible(zoneRow && v.timeZoneChecked);
    m_buttons[TimeZoneUnchecked]->setVisible(zoneRow && !v.timeZoneChecked);
    m_caption->setText(m_rows.caption(m_language));
    m_caption->setEnabled(v.offsetCaptionEnabled);
    m_caption->setTextColour(v.offsetCaptionEnabled ? kBoxGrey : SkinPainter::kPanel);
    m_buttons[SelectId]->setEnabled(v.selectShown);
    // Select needs both conditions: the time zone item must be present and the model must offer
    // the button. Without the first, the button would reappear in a row that is hidden.
    m_buttons[SelectId]->setVisible(zoneRow && v.selectShown);
    // A disabled summer toggle stays visible and keeps showing its state, unlike Select, which is
    // hidden.
    for (int id : {SummerChecked, SummerUnchecked})
        m_buttons[id]->setEnabled(v.summerTimeEnabled);
    m_buttons[SummerChecked]->setVisible(zoneRow && v.summerTimeChecked);
    m_buttons[SummerUnchecked]->setVisible(zoneRow && !v.summerTimeChecked);
}

// Sets the controls from the record after a load or a reset. The order matters: the first loop
// shows the widgets of each present item, including both buttons of every toggle pair, and
// showTimeRows() at the end hides the one that does not apply. The model is refreshed before that,
// so the caption uses the recomputed offset.
void CConfigExDlg::refresh()
{
    const DeviceSettings &s = m_session.settings();
    for (auto it = m_rowWidgets.cbegin(); it != m_rowWidgets.cend(); ++it)
        it.value()->setVisible(s.isPresent(static_cast<Id>(it.key())));
    for (const SliderRow &row : m_sliders) {
        // Both are set from the record, so the box shows the exact value even if several values
        // share one slider position.
        row.slider->setPosition(s.sliderPosition(row.item));
        row.value->setText(s.value(row.item));
    }
    for (const OptionGroup &group : m_groups)
        showOptionGroup(group);
    m_rows.refresh();
    showTimeRows();
}

void CConfigExDlg::onSelect()
{
    const int before = m_session.settings().timeZoneOffset();
    const int picked = pickTimeZone(before);
    // Picking the current offset again returns false and leaves the toggles alone, so the time
    // zone is not switched on by merely opening the picker.
    if (m_rows.applyPickedOffset(picked))
        showTimeRows();
}

void CConfigExDlg::showVersion()
{
    const DeviceSettings &s = m_session.settings();
    messageBox(CMsgBoxDlg::Notice, T::versionInformation(s.hwVersion(), s.swVersion(), m_language));
}

// ---- SettingsUserPort ----------------------------------------------------------------------

bool CConfigExDlg::askYesNo(const QString &text)
{
    return messageBox(CMsgBoxDlg::YesNo, text) == CMsgBoxDlg::First;
}
void CConfigExDlg::warn(const QString &text)
{
    messageBox(CMsgBoxDlg::Warning, text);
}
void CConfigExDlg::inform(const QString &text)
{
    messageBox(CMsgBoxDlg::Notice, text);
}

// Returns the picked folder after remembering it for this run and, if there is an application
// settings file, for later ones. A cancelled picker leaves both untouched.
QString CConfigExDlg::chooseFolder()
{
    QString chosen = browseFolder(s_lastFolder);
    if (chosen.isEmpty())
        return {};
    if (chosen.size() > 1 && !chosen.endsWith(u'/'))
        chosen += u'/';
    // The folder is remembered as picked, before the session may map it to its settings subfolder,
    // so the next picker opens at the place the user chose.
    s_lastFolder = chosen;
    if (m_ini)
        AppSettings::writeConfigFolder(*m_ini, chosen);
    return chosen;
}

void CConfigExDlg::showSettingsFilePath(const QString &path)
{
    m_path->setText(path);
}

int CConfigExDlg::messageBox(int kind, const QString &text)
{
    // The boxes belong to the main window; the editor is disabled while one is up.
    setEnabled(false);
    // Without an owner the editor itself becomes the parent of the box.
    const int result = CMsgBoxDlg::plain(owner() ? owner() : this, TextTables(m_language), text, kind, false, false);
    setEnabled(true);
    return result;
}

QString CConfigExDlg::browseFolder(const QString &start)
{
    return QFileDialog::getExistingDirectory(this, QString(), start, QFileDialog::ShowDirsOnly);
}

int CConfigExDlg::pickTimeZone(int currentOffset)
{
    // The editor takes no input while the picker is up, so the offset passed in is still the
    // current one when the result is compared.
    setEnabled(false);
    CTimeZoneExDlg picker(this, m_language, currentOffset);
    const int offset = picker.doModal();
    setEnabled(true);
    return offset;
}

// ---- keyboard --------------------------------------------------------------------------------

void CConfigExDlg::showEvent(QShowEvent *event)
{
    // Key events go to the focused child control, so the filter sits on the application to see
    // them first. The flag pairs each installation with one removal, even if show events repeat.
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    CSkinDialog::showEvent(event);
}

void CConfigExDlg::hideEvent(QHideEvent *event)
{
    // A hidden editor must not keep inspecting the application's events.
    if (m_filterInstalled) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    CSkinDialog::hideEvent(event);
}

// Swallows keys outside the permitted set and turns Escape into Cancel. It decides by the key
// alone and ignores modifiers, so Ctrl+V is dropped because V is not in the set.
bool CConfigExDlg::eventFilter(QObject *watched, QEvent *event)
{
    // A key can arrive first as ShortcutOverride and then as KeyPress; both are filtered, so a
    // dropped key cannot trigger a shortcut either.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return CSkinDialog::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // The filter sees events for the whole application. Message boxes, the time zone picker and
    // the folder dialog are windows of their own, so their keys pass through unfiltered.
    if (!widget || widget->window() != this)
        return CSkinDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (!isAllowedKey(key))
        return true;
    // Reacting to the KeyPress alone keeps one press of Escape from closing the window at the
    // ShortcutOverride that comes before it.
    if (key == Qt::Key_Escape && event->type() == QEvent::KeyPress) {
        done(2);
        return true;
    }
    return CSkinDialog::eventFilter(watched, event);
}
