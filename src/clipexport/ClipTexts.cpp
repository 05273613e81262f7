/*
 * Looks up display strings in a fixed table with one row per Word and one column per language. The
 * enum value is the row index, so the rows must stand in exactly the enum's order. An export error
 * is first mapped to its Word and then takes the same lookup, so both kinds of text follow one
 * language rule.
 */
#include "ClipTexts.h"

#include <array>

namespace {
// Korean, English.
// clang-format off
const std::array<const char8_t *, 2> kWords[ClipTexts::WordCount] = {
    {u8"구간 시작 표시", u8"Mark start"},
    {u8"구간 끝 표시", u8"Mark end"},
    {u8"구간 표시 지우기", u8"Clear marks"},
    {u8"클립 내보내기…", u8"Export clip…"},
    {u8"GPS 없음", u8"No GPS"},
    {u8"클립을 저장했습니다.", u8"The clip is saved."},
    {u8"두 표시가 한 주행 안에 있지 않습니다.", u8"The marks are not in one drive."},
    {u8"내보내기를 취소했습니다.", u8"The export was cancelled."},
    {u8"구간이 비어 있거나, 거꾸로이거나, 주행을 벗어났습니다.", u8"The span is empty, reversed or runs past the drive."},
    {u8"구간의 녹화 파일을 읽을 수 없습니다.", u8"A recording of the span cannot be read."},
    {u8"내보내는 동안 녹화 파일이 지워지거나 잘렸습니다.", u8"A recording was removed or cut short during the export."},
    {u8"저장 폴더에 쓸 수 없습니다.", u8"The destination folder cannot be written."},
    {u8"저장 폴더의 공간이 부족합니다.", u8"The destination is full."},
    {u8"설정이 다른 녹화 파일은 원본 화질로 이을 수 없습니다. 공유용으로 내보내십시오.",
     u8"Recordings made with different settings cannot be joined in original quality. Export them for sharing instead."},
    {u8"클립 내보내기", u8"Export clip"},
    {u8"저장 폴더", u8"Save to"},
    {u8"방식", u8"Mode"},
    {u8"원본 화질", u8"Original quality"},
    {u8"공유용", u8"For sharing"},
    {u8"증거 자료 묶음", u8"Evidence pack"},
    {u8"내보내기", u8"Export"},
    {u8"남은 시간 %1", u8"%1 left"},
    {u8"클립을 저장할 폴더를 선택하십시오.", u8"Choose the folder for the clip."},
    {u8"저장 폴더에 같은 이름의 클립이 이미 있습니다. 다른 폴더를 고르십시오.",
     u8"The destination already holds a clip of that name. Choose another folder."},
};
// clang-format on
}  // namespace

QString ClipTexts::text(Word word, int languageIndex)
{
    // WordCount is itself out of range; a bad id gives an empty string instead of a read past the
    // table.
    if (word < 0 || word >= WordCount)
        return {};
    // Only index 0 picks the Korean column; 1, 7 or -1 all give English.
    return QString::fromUtf8(reinterpret_cast<const char *>(kWords[word][languageIndex == 0 ? 0 : 1]));
}

QString ClipTexts::message(ClipError error, int languageIndex)
{
    // Bare names such as BadSpan are Word values here, since ClipError's need their scope; the two
    // enums may therefore be ordered differently. Without a default, a compiler that warns about
    // unhandled enumerators can point out a new error.
    switch (error) {
    case ClipError::None: return {};
    case ClipError::Cancelled: return text(Cancelled, languageIndex);
    case ClipError::BadSpan: return text(BadSpan, languageIndex);
    case ClipError::CannotRead: return text(CannotRead, languageIndex);
    case ClipError::SourceChanged: return text(SourceChanged, languageIndex);
    case ClipError::CannotWrite: return text(CannotWrite, languageIndex);
    case ClipError::DiskFull: return text(DiskFull, languageIndex);
    case ClipError::ClipExists: return text(ClipExists, languageIndex);
    case ClipError::CodecsDiffer: return text(CodecsDiffer, languageIndex);
    }
    return {};
}
