#pragma once

#include <QString>

#include <optional>

// One end of a clip: a moment of a recording.
struct ClipMark {
    QString recording;  // the recording's path
    double recId = 0;   // the recording's start (RecId): orders the recordings of one drive
    double second = 0;  // from the recording's own start; decimals allowed
};

// The start and end marks of a clip the user sets while a recording plays or is paused. The
// two may lie in different recordings of one drive, so each keeps its recording; they stay
// while the player moves from recording to recording and go when another folder is opened.
// Window-free; a value, UI thread.
class ClipMarks {
public:
    // The part of a recording's bar the marks cover, in that recording's seconds. A mark alone
    // (or a pair in the wrong order) gives a band of no length at the mark.
    struct Band {
        double from = 0;
        double to = 0;
        bool operator==(const Band &) const = default;
    };

    void setStart(const ClipMark &mark) { m_start = mark; }
    void setEnd(const ClipMark &mark) { m_end = mark; }
    void clear();

    const std::optional<ClipMark> &start() const { return m_start; }
    const std::optional<ClipMark> &end() const { return m_end; }
    bool isEmpty() const { return !m_start && !m_end; }
    // Both marks are set and the start comes first: a clip can be exported.
    bool complete() const { return m_start && m_end && before(*m_start, *m_end); }

    // The band on the bar of `recording` (its RecId and length): from a mark in it, or from that
    // end of the bar when the other mark lies in an earlier or later recording; none when the
    // span does not reach the recording.
    std::optional<Band> bandOn(const QString &recording, double recId, double durationSeconds) const;

    // `a` comes strictly before `b`: by the recordings' starts, then by the second.
    static bool before(const ClipMark &a, const ClipMark &b);

private:
    std::optional<ClipMark> m_start;
    std::optional<ClipMark> m_end;
};
