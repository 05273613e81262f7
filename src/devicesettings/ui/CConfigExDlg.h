#pragma once

#include "CSkinDialog.h"
#include "SettingsSession.h"
#include "SettingsUserPort.h"
#include "TimeSettingsRows.h"

#include <QList>
#include <QMap>

#include <functional>
#include <utility>

class CIniFile;
class CMySliderCtrl;
class CSkinEdit;
class CSkinStatic;
class CxSkinButton;

// The camera settings editor: one page of skinned rows over Setting.cfg of a folder, loaded
// and saved through SettingsSession; it is that session's user port. Only Backspace, Escape,
// Left, Right, Delete and digits reach its controls; Escape closes without saving, Enter
// does nothing. UI thread only.
class CConfigExDlg : public CSkinDialog, public SettingsUserPort {
    Q_OBJECT

public:
    // The id table stays packed.
    // clang-format off
    enum ControlId {
        OkId = 1088, CancelId = 1064, DefaultId = 1089, FolderId = 1090, DriveSlider = 1091, ParkingSlider = 1092,
        MotionSlider = 1093, VoiceOff = 1095, VoiceOn = 1096, EffectOff = 1097, EffectOn = 1098, ModeA = 1099,
        ModeB = 1100, ModeC = 1101, SystemTimeChecked = 1112, SystemTimeUnchecked = 1113, SelectId = 1114,
        FactoryNo = 1116, FactoryYes = 1117, VersionId = 1118, TimeZoneUnchecked = 1173, TimeZoneChecked = 1174,
        SummerUnchecked = 1175, SummerChecked = 1176
    };
    // clang-format on

    // `folder` is the owner's settings folder (empty at the first opening of a run); `ini`
    // (may be null) takes the CONFIG key when the user picks a folder.
    CConfigExDlg(QWidget *owner, int languageIndex, const QString &folder, CIniFile *ini = nullptr);
    ~CConfigExDlg() override;

    // Defaults, offered rows, then the load (asking for a folder first when there is none).
    // False when that folder question was cancelled: the editor should close at once.
    bool openSettings();
    // openSettings, then runs modally; 1 after a save, 2 otherwise.
    int doModal();

    // The settings folder now in use (the owner keeps it for the rest of the run).
    QString folder() const { return m_session.folder(); }
    SettingsSession &session() { return m_session; }
    static QString lastFolder();
    static void setLastFolder(const QString &folder);

    // Controls by id, for the owner's tests and screenshots.
    CxSkinButton *button(int id) const { return m_buttons.value(id); }
    CMySliderCtrl *slider(int id) const;
    CSkinEdit *valueBox(int sliderId) const;
    CSkinEdit *pathBox() const { return m_path; }
    CSkinEdit *dateBox() const { return m_date; }
    CSkinEdit *timeBox() const { return m_time; }
    CSkinStatic *offsetCaption() const { return m_caption; }
    const TimeSettingsRows &timeRows() const { return m_rows; }

    // SettingsUserPort
    bool askYesNo(const QString &text) override;
    void warn(const QString &text) override;
    void inform(const QString &text) override;
    QString chooseFolder() override;
    void showSettingsFilePath(const QString &path) override;
    void refresh() override;

protected:
    // The boxes and the folder dialog; tests answer them without opening real ones.
    virtual int messageBox(int kind, const QString &text);
    virtual QString browseFolder(const QString &start);
    virtual int pickTimeZone(int currentOffset);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct SliderRow {
        DeviceSettings::Id item;
        CMySliderCtrl *slider = nullptr;
        CSkinEdit *value = nullptr;
    };
    struct OptionGroup {
        DeviceSettings::Id item;
        QList<int> ids;  // button id per value "0", "1", "2"
    };

    void layOut();
    CSkinStatic *title(const QString &text, int y, int x = 42, int width = 180);
    CxSkinButton *pushButton(int id, const QString &text, QRect geometry);
    CxSkinButton *toggle(int id, bool checked, const QString &text, QRect geometry);
    // The unchecked and checked toggle of one row at one place; a press switches the row on or
    // off through `switchOn` / `switchOff`, then the time rows are shown again.
    std::pair<CxSkinButton *, CxSkinButton *> togglePair(int uncheckedId, int checkedId, const QString &text,
                                                         QRect geometry, std::function<void()> switchOn,
                                                         std::function<void()> switchOff);
    CSkinEdit *box(int id, QRect geometry, bool readOnly);
    void addSliderRow(int sliderId, DeviceSettings::Id item, int labelRow, int y);
    void addOptionGroup(DeviceSettings::Id item, int labelRow, const QList<int> &ids, const QList<int> &widths, int y);
    void onSlider(int sliderId);
    void onOption(DeviceSettings::Id item, int index);
    // The group's selected look: the button of the item's value disabled, the others enabled.
    void showOptionGroup(const OptionGroup &group);
    void showTimeRows();
    void onSelect();
    void showVersion();
    void attachRow(DeviceSettings::Id item, QWidget *widget);
    QString label(int which) const;

    SettingsSession m_session;
    TimeSettingsRows m_rows;
    CIniFile *m_ini = nullptr;
    int m_language = 1;
    bool m_filterInstalled = false;
    QMap<int, CxSkinButton *> m_buttons;
    QList<SliderRow> m_sliders;
    QList<OptionGroup> m_groups;
    QMultiMap<int, QWidget *> m_rowWidgets;  // by item: what a present flag shows or hides
    CSkinEdit *m_path = nullptr;
    CSkinEdit *m_date = nullptr;
    CSkinEdit *m_time = nullptr;
    CSkinStatic *m_caption = nullptr;
};
