/*
 * Assembles the README as one string, line by line, from a two-language table and the values in
 * Contents. The fixed sentences come from the table and their %1 and %2 places are filled with
 * file names, seconds and the clock offset. Sections follow in a set order: files, the note on the
 * notes file, span, camera clock, program. Nothing is read or written here; the caller encodes and
 * stores the result.
 */
#include "EvidencePackReadme.h"

#include "StartupEnvironment.h"

#include <array>
#include <cstdlib>

namespace {
// These values index kWords, so an entry added or moved here needs the same change in the table's
// rows.
enum Word {
    Title,
    FilesHeading,
    ClipFile,
    SourceFile,
    ReportFile,
    GpxFile,
    ReadmeFile,
    SumsFile,
    InfoNote,
    SpanHeading,
    SpanStart,
    SpanEnd,
    SpanLength,
    ClockHeading,
    ClockAhead,
    ClockBehind,
    ClockSame,
    ClockUnknown,
    MadeBy,
    WordCount
};

// Korean, English.
// clang-format off
const std::array<const char8_t *, 2> kWords[WordCount] = {
    {u8"증거 자료 묶음", u8"Evidence pack"},
    {u8"파일", u8"Files"},
    {u8"구간의 클립", u8"the clip of the span"},
    {u8"구간의 원본 녹화 파일 (손대지 않은 복사본)", u8"a recording of the span, an untouched copy of the original"},
    {u8"시작 표시 시점의 보고서", u8"the report page of the start mark"},
    {u8"구간의 GPS 경로 (GPS가 알려 주는 곳은 UTC 시각)", u8"the GPS track of the span (UTC times where the GPS gives them)"},
    {u8"이 설명", u8"this description"},
    {u8"위 파일들의 SHA-256. 확인: sha256sum -c SHA256SUMS", u8"the SHA-256 of the files above; check with: sha256sum -c SHA256SUMS"},
    {u8"뷰어의 메모 파일 \"info\"(북마크와 메모)는 뷰어가 나중에 바꿀 수 있으므로 SHA256SUMS에 넣지 않았습니다.",
     u8"The viewer's notes file \"info\" (bookmarks and memo) is not in SHA256SUMS: the viewer may change it later."},
    {u8"구간", u8"Span"},
    {u8"시작: %1, %2초", u8"Start: %1, second %2"},
    {u8"끝: %1, %2초", u8"End: %1, second %2"},
    {u8"길이: %1초", u8"Length: %1 s"},
    {u8"카메라 시계", u8"Camera clock"},
    {u8"GPS 시각보다 %1초(%2) 빠릅니다 (카메라 시계 − GPS 시각, 측정값).",
     u8"%1 s (%2) ahead of the GPS time (camera clock minus GPS time, measured)."},
    {u8"GPS 시각보다 %1초(%2) 느립니다 (카메라 시계 − GPS 시각, 측정값).",
     u8"%1 s (%2) behind the GPS time (camera clock minus GPS time, measured)."},
    {u8"GPS 시각과 같습니다 (측정값).", u8"The same as the GPS time (measured)."},
    {u8"알 수 없습니다 (구간의 녹화 파일에 GPS 시각이 없습니다).", u8"Unknown: the span's recordings give no GPS time."},
    {u8"만든 프로그램: %1 %2", u8"Made by %1 %2"},
};
// clang-format on

QString word(Word w, int languageIndex)
{
    // There is no range check: `w` must be below WordCount. Language index 0 gives Korean and any
    // other English.
    return QString::fromUtf8(reinterpret_cast<const char *>(kWords[w][languageIndex == 0 ? 0 : 1]));
}

QString secondsText(double seconds)
{
    // Three fixed decimals, so 12.5 becomes 12.500, the same form the GPX description uses.
    return QString::number(seconds, 'f', 3);
}

// h:mm:ss of a number of seconds (no sign).
QString clockText(std::int64_t seconds)
{
    // 3725 seconds gives 1 hour, 62 % 60 = 2 minutes and 5 seconds: 1:02:05. Hours are neither
    // padded nor wrapped at 24.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString clockLine(const std::optional<std::int64_t> &offset, int lang)
{
    // No offset means not measured, which is kept apart from a measured zero.
    if (!offset)
        return word(ClockUnknown, lang);
    if (*offset == 0)
        return word(ClockSame, lang);
    const std::int64_t size = std::llabs(*offset);
    // The sign picks the sentence and only the size is printed: -32400 reads as 32400 s (9:00:00)
    // behind.
    return word(*offset > 0 ? ClockAhead : ClockBehind, lang).arg(size).arg(clockText(size));
}
}  // namespace

QString EvidencePackReadme::text(const Contents &c, int lang)
{
    QString out;
    // Adds the LF itself, so an empty argument makes a blank line.
    const auto line = [&out](const QString &text) { out += text + QLatin1Char('\n'); };
    const auto file = [&line](const QString &name, const QString &what) {
        line(QStringLiteral("  ") + name);
        line(QStringLiteral("      ") + what);
    };
    line(word(Title, lang));
    line({});
    line(word(FilesHeading, lang));
    file(c.clipName, word(ClipFile, lang));
    // Front and rear recordings come in one list and get the same description.
    for (const QString &source : c.sourceNames)
        file(source, word(SourceFile, lang));
    file(c.reportName, word(ReportFile, lang));
    file(c.gpxName, word(GpxFile, lang));
    file(c.readmeName, word(ReadmeFile, lang));
    file(c.sumsName, word(SumsFile, lang));
    line({});
    line(word(InfoNote, lang));
    line({});
    line(word(SpanHeading, lang));
    // Both values go into one arg() call, which fills the places in a single pass; a %2 inside a
    // file name is therefore left as it is.
    line(QStringLiteral("  ") + word(SpanStart, lang).arg(c.firstRecording, secondsText(c.firstSecond)));
    line(QStringLiteral("  ") + word(SpanEnd, lang).arg(c.lastRecording, secondsText(c.lastSecond)));
    line(QStringLiteral("  ") + word(SpanLength, lang).arg(secondsText(c.seconds)));
    line({});
    line(word(ClockHeading, lang));
    line(QStringLiteral("  ") + clockLine(c.clockOffsetSeconds, lang));
    line({});
    const QLatin1String product(StartupEnvironment::kProductTitle);
    line(word(MadeBy, lang).arg(product, QLatin1String(StartupEnvironment::kProductVersion)));
    return out;
}
