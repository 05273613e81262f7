/*
 * Holds the editor's words in constant tables and picks one text by table position and language
 * column. Labels and messages are arrays indexed by their enums, while value labels are found by
 * searching for a row number. Lookups that return a QString go through one helper that decodes
 * UTF-8 and answers an unknown position or column with an empty text. The record lookups hand out
 * references or pointers into the tables themselves, which are never changed.
 */
#include "SettingsTexts.h"

#include <vector>

namespace {
// Works for both record sizes, six entries for labels and five for messages. The fixed limit of 5
// keeps the padding out of reach: column 5 is within a label record but still gives an empty text.
// The comparison with N guards records that might be shorter.
template <std::size_t N>
QString pick(const std::array<const char8_t *, N> &record, int column)
{
    // The sixth entry of label records is padding, never a language.
    if (column < 0 || column >= 5 || column >= static_cast<int>(N))
        return {};
    // The u8 literals consist of char8_t, while fromUtf8 is called here with plain char. The cast
    // changes the pointer type and leaves the bytes alone.
    return QString::fromUtf8(reinterpret_cast<const char *>(record[column]));
}

// Korean, English, English (short), Chinese, Russian, (empty).
const SettingsTexts::LabelRecord kLabels[SettingsTexts::LabelCount] = {
    {u8"설정 파일", u8"Setting File", u8"Setting File", u8"设置文件", u8"Файл настроек", u8""},
    {u8"주행시 충격센서", u8"Driving Impact Sensor", u8"Driving Sensor", u8"行驶冲击传感器",
     u8"Датчик удара в движении", u8""},
    {u8"주차시 충격센서", u8"Parking Impact Sensor", u8"Parking Sensor", u8"停车冲击传感器",
     u8"Датчик удара на парковке", u8""},
    {u8"모션센서", u8"Motion Sensor", u8"Motion Sensor", u8"移动侦测", u8"Датчик движения", u8""},
    {u8"음성 녹음", u8"Voice Recording", u8"Audio REC", u8"录音", u8"Запись звука", u8""},
    {u8"효과음 설정", u8"Sound Effect Settings", u8"Beep Sound", u8"提示音设置", u8"Звуковые сигналы", u8""},
    {u8"시스템 동작모드", u8"System Running Mode", u8"Operating Mode", u8"系统运行模式", u8"Режим работы", u8""},
    {u8"시스템 시간", u8"System Time", u8"System Time", u8"系统时间", u8"Системное время", u8""},
    {u8"표준 시간대", u8"Time Zone", u8"Time Zone", u8"时区", u8"Часовой пояс", u8""},
    {u8"썸머타임", u8"Daylight Savings", u8"Summer Time", u8"夏令时", u8"Летнее время", u8""},
    {u8"공장 초기화", u8"Factory Reset", u8"Factory Reset", u8"恢复出厂设置", u8"Заводские настройки", u8""},
    {u8"환경설정", u8"Configuration", u8"Config", u8"环境设置", u8"Настройки", u8""},
    {u8"기본값", u8"Default", u8"Default", u8"默认值", u8"По умолчанию", u8""},
    {u8"선택", u8"Select", u8"Select", u8"选择", u8"Выбрать", u8""},
    {u8"확인", u8"OK", u8"OK", u8"确认", u8"ОК", u8""},
    {u8"취소", u8"Cancel", u8"Cancel", u8"取消", u8"Отмена", u8""},
    {u8"버전 정보", u8"Version Information", u8"Version", u8"版本信息", u8"Версия", u8""},
};

// Korean, English, English (short), Chinese, Russian (left empty, as in the common set).
const SettingsTexts::MessageRecord kMessages[SettingsTexts::MessageCount] = {
    {u8"설정을 기본값으로 되돌리겠습니까 ?", u8"Do you want to default the settings?", u8"Default Settings ?",
     u8"是否恢复默认设置？", u8""},
    {u8"설정을 저장할 폴더를 선택하십시오.", u8"Select folder to save the settings.", u8"Select Folder.",
     u8"请选择保存设置的文件夹。", u8""},
    {u8"설정파일이 없습니다.\n새 설정파일을 만들겠습니까 ?",
     u8"The file is not available.\nDo you want to create the new setting file?", u8"No Setting File.\nCreate New ?",
     u8"设置文件不存在。\n是否创建新的设置文件？", u8""},
    {u8"설정파일을 불러오지 못했습니다.", u8"The file is not available.", u8"Loading Error.", u8"无法读取设置文件",
     u8""},
    {u8"설정파일이 저장되었습니다.", u8"The setting file is saved.", u8"Saved.", u8"设置文件已保存", u8""},
    {u8"설정 폴더를 만들지 못했습니다.", u8"Failed to create setting folder.", u8"Save Error.", u8"创建设置文件夹失败",
     u8""},
};

// One row of the value-label table. The row number is stored with its entries because the numbers
// have gaps (5 is followed by 12, then 15), so a position in the vector would not serve as the row
// number.
struct ValueLabelRowData {
    int row;
    // A vector because rows differ in length: the slider row 0 and the mode row 5 have three
    // entries, the others two.
    std::vector<SettingsTexts::LabelRecord> entries;
};

// The leading five spaces of button texts leave room for the button picture.
const std::vector<ValueLabelRowData> &valueLabels()
{
    // Built on the first call and kept until the program ends, so pointers to its rows and entries
    // stay valid for callers. The language makes this first construction thread-safe.
    static const std::vector<ValueLabelRowData> rows = {
        // The camera reads level 1 as its most sensitive setting ("01 (민감)" in its own file),
        // so the low end of each sensor slider is labelled sensitive.
        {0,
         {{u8"해제(0)", u8"Off(0)", u8"Off(0)", u8"关闭(0)", u8"Выкл(0)", u8""},
          {u8"민감(1)", u8"High(1)", u8"High(1)", u8"高(1)", u8"Выс.(1)", u8""},
          {u8"둔감(10)", u8"Low(10)", u8"Low(10)", u8"低(10)", u8"Низк.(10)", u8""}}},
        {1,
         {{u8"민감(1)", u8"High(1)", u8"High(1)", u8"高(1)", u8"Выс.(1)", u8""},
          {u8"둔감(5)", u8"Low(5)", u8"Low(5)", u8"低(5)", u8"Низк.(5)", u8""}}},
        {2,
         {{u8"민감(1)", u8"High(1)", u8"High(1)", u8"高(1)", u8"Выс.(1)", u8""},
          {u8"둔감(10)", u8"Low(10)", u8"Low(10)", u8"低(10)", u8"Низк.(10)", u8""}}},
        {3,
         {{u8"     녹음안함", u8"     OFF", u8"     OFF", u8"     关闭", u8"     Выкл", u8""},
          {u8"     녹음", u8"     ON", u8"     ON", u8"     开启", u8"     Вкл", u8""}}},
        {4,
         {{u8"     사용안함", u8"     OFF", u8"     OFF", u8"     关闭", u8"     Выкл", u8""},
          {u8"     사용", u8"     ON", u8"     ON", u8"     开启", u8"     Вкл", u8""}}},
        {5,
         {{u8"     모션+충격", u8"     M + E", u8"     M + E", u8"     移动+冲击", u8"     Д + У", u8""},
          {u8"     상시+충격", u8"     N + E", u8"     N + E", u8"     常时+冲击", u8"     П + У", u8""},
          {u8"     충격", u8"     E", u8"     E", u8"     冲击", u8"     У", u8""}}},
        // Only the second entry, the date/time separator, is used by this editor.
        {12, {{u8"", u8"", u8"", u8"", u8"", u8""}, {u8" - ", u8" - ", u8" - ", u8" - ", u8" - ", u8""}}},
        {15,
         {{u8"     해제", u8"     OFF", u8"     OFF", u8"     关闭", u8"     Выкл", u8""},
          {u8"     초기화", u8"     ON", u8"     ON", u8"     初始化", u8"     Сброс", u8""}}},
    };
    return rows;
}

// Finds a row by its number with a plain search, which is enough for a table this small. A number
// the table lacks, such as 7, gives nullptr, and the callers turn that into an empty result.
const ValueLabelRowData *findRow(int row)
{
    for (const auto &data : valueLabels()) {
        if (data.row == row)
            return &data;
    }
    return nullptr;
}
}  // namespace

// The label has to be below LabelCount, as it indexes the array directly. The array follows the
// order of the Label enum, so a new label must be inserted at the same position in both.
const SettingsTexts::LabelRecord &SettingsTexts::labelRecord(Label label)
{
    return kLabels[label];
}

// Has the same precondition as labelRecord(): a value below MessageCount, with the records in the
// order of the Message enum.
const SettingsTexts::MessageRecord &SettingsTexts::messageRecord(Message message)
{
    return kMessages[message];
}

QString SettingsTexts::label(Label label, int languageIndex)
{
    // Callers cast plain integers to the enum, so a value outside the table can arrive here and is
    // answered with an empty text.
    if (label < 0 || label >= LabelCount)
        return {};
    return pick(kLabels[label], languageIndex);
}

QString SettingsTexts::message(Message message, int languageIndex)
{
    if (message < 0 || message >= MessageCount)
        return {};
    return pick(kMessages[message], languageIndex);
}

const SettingsTexts::LabelRecord *SettingsTexts::valueLabelRecord(int row, int entry)
{
    const ValueLabelRowData *data = findRow(row);
    // The row is tested before its size is read. For row 5, entries 0 to 2 exist and entry 3 gives
    // nullptr.
    if (!data || entry < 0 || entry >= static_cast<int>(data->entries.size()))
        return nullptr;
    return &data->entries[static_cast<std::size_t>(entry)];
}

QString SettingsTexts::valueLabel(int row, int entry, int languageIndex)
{
    const LabelRecord *record = valueLabelRecord(row, entry);
    return record ? pick(*record, languageIndex) : QString();
}

// Lets a caller loop over a row's entries without knowing its length. An unknown row counts as 0,
// so such a loop does nothing.
int SettingsTexts::valueLabelCount(int row)
{
    const ValueLabelRowData *data = findRow(row);
    return data ? static_cast<int>(data->entries.size()) : 0;
}

QString SettingsTexts::versionInformation(const QString &hwVersion, const QString &swVersion, int languageIndex)
{
    const QString hw = hwVersion.isEmpty() ? QStringLiteral("-----") : hwVersion;
    const QString sw = swVersion.isEmpty() ? QStringLiteral("-----") : swVersion;
    // Only Korean has its own wording; the other language indexes share the English form.
    const QString format = languageIndex == 0
                               ? QStringLiteral("            ● HW 버전 : [%1]\n            ● SW 버전 : [%2]")
                               : QStringLiteral("            ● HW Ver. : [%1]\n            ● SW Ver. : [%2]");
    // Both values go into one arg() call, which replaces the two markers in a single pass. With
    // chained calls, a "%2" inside the hardware version would be taken for a marker.
    return format.arg(hw, sw);
}
