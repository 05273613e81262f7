/*
 * Orders clip marks across recordings and works out which part of one recording's bar they cover.
 * before() and bandOn() share recordingOrder(), so both agree on which recording comes first.
 */
#include "ClipMarks.h"

#include <algorithm>

namespace {
// -1, 0 or 1 as the recording of `mark` starts before, is, or starts after the given one.
int recordingOrder(const ClipMark &mark, const QString &recording, double recId)
{
    if (mark.recording == recording)
        return 0;
    if (mark.recId != recId)
        return mark.recId < recId ? -1 : 1;
    return mark.recording < recording ? -1 : 1;  // two kinds started in one second
}
}  // namespace

void ClipMarks::clear()
{
    m_start.reset();
    m_end.reset();
}

bool ClipMarks::before(const ClipMark &a, const ClipMark &b)
{
    const int order = recordingOrder(a, b.recording, b.recId);
    // Seconds count only within one recording. Two marks at the same moment are not in order, so
    // they make no complete clip.
    return order != 0 ? order < 0 : a.second < b.second;
}

std::optional<ClipMarks::Band> ClipMarks::bandOn(const QString &recording, double recId, double durationSeconds) const
{
    // An unknown length of -1 becomes 0, which keeps the clamp's bounds in order.
    const double length = std::max(durationSeconds, 0.0);
    const auto at = [length](const ClipMark &mark) {
        const double second = std::clamp(mark.second, 0.0, length);
        return Band{second, second};
    };
    if (complete()) {
        const int startOrder = recordingOrder(*m_start, recording, recId);
        const int endOrder = recordingOrder(*m_end, recording, recId);
        if (startOrder > 0 || endOrder < 0)
            return std::nullopt;
        // With a start at 40 in one recording and an end at 20 two recordings later, the 60-second
        // one between gets 0 to 60.
        return Band{startOrder < 0 ? 0.0 : at(*m_start).from, endOrder > 0 ? length : at(*m_end).to};
    }
    // Start is tried first: a reversed pair of 30 and 10 in this recording shows at 30.
    for (const std::optional<ClipMark> &mark : {m_start, m_end})
        if (mark && mark->recording == recording)
            return at(*mark);
    return std::nullopt;
}
