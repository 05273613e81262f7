#pragma once

#include "PlaceCache.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// "Go to…" without its window: a date and time as typed, on the camera's clock or in UTC (the
// camera clock's offset from GPS time turns one into the other), and where it lies on the card.
// Window-free; any thread.
class GoToTime {
public:
    enum class Clock { Camera, Utc };
    using At = std::function<std::optional<PlaceCache::TimeHit>(const QDateTime &cameraTime)>;

    struct Outcome {
        enum class Kind {
            BadText,       // not a date and time
            NoOffset,      // UTC asked, but no track knows the camera clock's offset
            NoRecordings,  // the cache knows no recording of known length
            Holds,         // a recording holds the moment: recording and second
            Nearest,       // nothing then: the nearest recorded moment, at `nearest`
        };
        Kind kind = Kind::BadText;
        QString recording;
        int second = 0;
        QDateTime nearest;  // the camera's clock
    };

    // "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD HH:MM" (also with 'T' or '/'); a wall time, as UTC.
    static std::optional<QDateTime> parse(const QString &text);
    // The camera's clock for the moment typed on `clock`; nothing for UTC without an offset.
    static std::optional<QDateTime> cameraTime(const QDateTime &typed, Clock clock,
                                               std::optional<qint64> clockOffsetSeconds);
    static QString text(const QDateTime &wallTime);
    static Outcome resolve(const QString &typed, Clock clock, std::optional<qint64> clockOffsetSeconds, const At &at);
};
