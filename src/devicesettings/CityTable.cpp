/*
 * Answers which city stands for a whole-hour time-zone offset, in the text language asked for. The
 * texts are a constant array with one row for each hour from -12 to +13, and an offset becomes a
 * row by plain subtraction, without a search. The text lookup goes through the row lookup, so both
 * share one offset check, and the column is checked separately. Nothing is written after start-up.
 */
#include "CityTable.h"

namespace {
// The Korean and short columns write the Azores without spaces, as the camera's table does.
// clang-format off
const CityTable::Record kCities[CityTable::kRowCount] = {
    {u8"Pacific / Kwajalein", u8"Pacific / Kwajalein", u8"Pacific / Kwajalein", u8"Pacific / Kwajalein", u8"Тихий океан / Кваджалейн"},  // -12
    {u8"Pacific / Midway", u8"Pacific / Midway", u8"Pacific / Midway", u8"Pacific / Midway", u8"Тихий океан / Мидуэй"},  // -11
    {u8"US / Hawaii", u8"US / Hawaii", u8"US / Hawaii", u8"US / Hawaii", u8"США / Гавайи"},  // -10
    {u8"US / Alaska", u8"US / Alaska", u8"US / Alaska", u8"US / Alaska", u8"США / Аляска"},  // -09
    {u8"US / Pacific", u8"US / Pacific", u8"US / Pacific", u8"US / Pacific", u8"США / Тихоокеанское время"},  // -08
    {u8"US / Mountain", u8"US / Mountain", u8"US / Mountain", u8"US / Mountain", u8"США / Горное время"},  // -07
    {u8"US / Central", u8"US / Central", u8"US / Central", u8"US / Central", u8"США / Центральное время"},  // -06
    {u8"US / Eastern", u8"US / Eastern", u8"US / Eastern", u8"US / Eastern", u8"США / Восточное время"},  // -05
    {u8"Canada / Atlantic", u8"Canada / Atlantic", u8"Canada / Atlantic", u8"Canada / Atlantic", u8"Канада / Атлантическое время"},  // -04
    {u8"America / Buenos Aires", u8"America / Buenos Aires", u8"America / Buenos Aires", u8"America / Buenos Aires", u8"Америка / Буэнос-Айрес"},  // -03
    {u8"America / Fernando de Noronha", u8"America / Fernando de Noronha", u8"America / Fernando de Noronha", u8"America / Fernando de Noronha", u8"Америка / Фернанду-ди-Норонья"},  // -02
    {u8"Atlantic/Azores", u8"Atlantic / Azores", u8"Atlantic/Azores", u8"Atlantic / Azores", u8"Атлантика / Азорские острова"},  // -01
    {u8"Europe / London", u8"Europe / London", u8"Europe / London", u8"Europe / London", u8"Европа / Лондон"},  // +00
    {u8"Europe / Berlin", u8"Europe / Berlin", u8"Europe / Berlin", u8"Europe / Berlin", u8"Европа / Берлин"},  // +01
    {u8"Europe / Athens", u8"Europe / Athens", u8"Europe / Athens", u8"Europe / Athens", u8"Европа / Афины"},  // +02
    {u8"Europe / Moscow", u8"Europe / Moscow", u8"Europe / Moscow", u8"Europe / Moscow", u8"Европа / Москва"},  // +03
    {u8"Asia / Muscat", u8"Asia / Muscat", u8"Asia / Muscat", u8"Asia / Muscat", u8"Азия / Маскат"},  // +04
    {u8"Asia / Karachi", u8"Asia / Karachi", u8"Asia / Karachi", u8"Asia / Karachi", u8"Азия / Карачи"},  // +05
    {u8"Asia / Dhaka", u8"Asia / Dhaka", u8"Asia / Dhaka", u8"Asia / Dhaka", u8"Азия / Дакка"},  // +06
    {u8"Asia / Bangkok", u8"Asia / Bangkok", u8"Asia / Bangkok", u8"Asia / Bangkok", u8"Азия / Бангкок"},  // +07
    {u8"Asia / Beijing", u8"Asia / Beijing", u8"Asia / Beijing", u8"Asia / Beijing", u8"Азия / Пекин"},  // +08
    {u8"Asia / Seoul", u8"Asia / Seoul", u8"Asia / Seoul", u8"Asia / Seoul", u8"Азия / Сеул"},  // +09
    {u8"Australia / Brisbane", u8"Australia / Brisbane", u8"Australia / Brisbane", u8"Australia / Brisbane", u8"Австралия / Брисбен"},  // +10
    {u8"Asia / Magadan", u8"Asia / Magadan", u8"Asia / Magadan", u8"Asia / Magadan", u8"Азия / Магадан"},  // +11
    {u8"Pacific / Fiji", u8"Pacific / Fiji", u8"Pacific / Fiji", u8"Pacific / Fiji", u8"Тихий океан / Фиджи"},  // +12
    {u8"Nukualofa", u8"Nukualofa", u8"Nukualofa", u8"Nukualofa", u8"Нукуалофа"},  // +13
};
// clang-format on
}  // namespace

const CityTable::Record *CityTable::record(int offset)
{
    // This check guards the subtraction below, which would otherwise index outside the array: -13
    // would give -1 and 14 would give 26, one past the last row.
    if (offset < kMinOffset || offset > kMaxOffset)
        return nullptr;
    // The first row belongs to kMinOffset, so -12 gives index 0, 9 gives 21 (Asia / Seoul) and 13
    // gives 25, the last. The offset is stored nowhere in the row, so rows must stay in hour order
    // without gaps.
    return &kCities[offset - kMinOffset];
}

QString CityTable::city(int offset, int languageIndex)
{
    const Record *row = record(offset);
    // The null test comes first because the column count is read from the row itself. Valid
    // columns are 0 to 4; a negative index is refused before it can be used on the array.
    if (!row || languageIndex < 0 || languageIndex >= static_cast<int>(row->size()))
        return {};
    // The u8 literals are char8_t, while this fromUtf8 call takes char, hence the cast; the bytes
    // stay the same UTF-8.
    return QString::fromUtf8(reinterpret_cast<const char *>((*row)[languageIndex]));
}
