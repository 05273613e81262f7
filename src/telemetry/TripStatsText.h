#pragma once

#include <QString>

class TelemetryTrack;

// The three driving figures beside the video, as the player shows them. The trailing blanks
// of the distance and average/maximum texts are part of the texts.
// Thread contract: pure functions, any thread.
class TripStatsText {
public:
    // "12.35 km " for a distance above 0, otherwise "0 km ".
    static QString distance(double meters);
    // "43 / 97 km/h ".
    static QString averageMax(int averageKmh, int maxKmh);
    // "57 km/h".
    static QString currentSpeed(int kmh);
    // Speed of `second` in the track; "0 km/h" for an empty track or a second without a slot.
    static QString currentSpeed(const TelemetryTrack &track, int second);

    // After a track build: distance and average/maximum of the track.
    static QString distance(const TelemetryTrack &track);
    static QString averageMax(const TelemetryTrack &track);

    // What the three texts show with no recording playing (Empty and Listing).
    static QString resetSpeed() { return QStringLiteral("0 km/h"); }
    static QString resetDistance() { return QStringLiteral("0 km "); }
    static QString resetAverageMax() { return QStringLiteral("0 / 0 km/h "); }
};
