#include "NmeaSidecarReader.h"

#include "MemoryLineSource.h"
#include "UtcTime.h"

#include <QList>

#include <optional>

namespace {
int twoDigits(const QByteArray &s, int at)
{
    if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9')
        return -1;
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

// Milliseconds since 1970 of an RMC sentence's time (hhmmss[.sss]) and date (ddmmyy) fields.
std::optional<std::int64_t> rmcMs(const QByteArray &time, const QByteArray &date)
{
    if (date.size() != 6)
        return std::nullopt;
    const auto seconds = UtcTime::seconds(2000 + twoDigits(date, 4), twoDigits(date, 2), twoDigits(date, 0),
                                          twoDigits(time, 0), twoDigits(time, 2), twoDigits(time, 4));
    if (!seconds || (time.size() > 6 && time[6] != '.'))
        return std::nullopt;
    std::int64_t ms = *seconds * 1000;
    int scale = 100;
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
        start = end + 1;
        const qsizetype dollar = line.indexOf('$');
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
        if (*ms < *first)
            continue;
        lines.add(std::string_view(line.constData() + dollar, std::size_t(line.size() - dollar)), *ms - *first);
        ++taken;
    }
    return taken > 0;
}
