/*
 * Picks the RMC sentences out of a text and passes them on whole, timed from the first one that
 * has a valid time and date. Position and speed fields are not examined here.
 */
#include "NmeaSidecarReader.h"

#include "MemoryLineSource.h"
#include "UtcTime.h"

#include <QList>

#include <optional>

namespace {
// Milliseconds since 1970 of an RMC sentence's time (hhmmss[.sss]) and date (ddmmyy) fields.
std::optional<std::int64_t> rmcMs(const QByteArray &time, const QByteArray &date)
{
    const auto seconds = UtcTime::fromRmc(std::string_view(time.constData(), std::size_t(time.size())),
                                          std::string_view(date.constData(), std::size_t(date.size())));
    if (!seconds)
        return std::nullopt;
    std::int64_t ms = *seconds * 1000;
    int scale = 100;
    // Fraction digits start after the point at index 6, and at most three count: "123519.25" adds
    // 200 and then 50 ms.
    for (int i = 7; i < time.size() && i < 10 && time[i] >= '0' && time[i] <= '9'; ++i, scale /= 10)
        ms += (time[i] - '0') * scale;
    return ms;
}
}  // namespace

bool NmeaSidecarReader::read(const QByteArray &text, MemoryLineSource &lines)
{
    std::optional<std::int64_t> first;
    int taken = 0;
    for (qsizetype start = 0; start < text.size() && taken < kMaxSentences;) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(start, end - start).trimmed();
        // Moved on before the checks, so a skipped line cannot be read again.
        start = end + 1;
        const qsizetype dollar = line.indexOf('$');
        // Skips the two letters after the dollar sign, so both $GPRMC and $GNRMC match.
        if (dollar < 0 || line.mid(dollar + 3, 4) != "RMC,")
            continue;
        const QList<QByteArray> fields = line.mid(dollar).split(',');
        if (fields.size() < 10)
            continue;
        const auto ms = rmcMs(fields[1].trimmed(), fields[9].trimmed());
        if (!ms)
            continue;
        if (!first)
            first = ms;
        // Keeps the offsets from going negative when the clock steps back before the first
        // sentence.
        if (*ms < *first)
            continue;
        lines.add(std::string_view(line.constData() + dollar, std::size_t(line.size() - dollar)), *ms - *first);
        ++taken;
    }
    return taken > 0;
}
