/*
 * Formats the driving figures as text: the overloads taking a track read its totals or the speed
 * of one second and hand them to those taking plain numbers, so both forms share one wording.
 */
#include "TripStatsText.h"

#include "TelemetryTrack.h"

QString TripStatsText::distance(double meters)
{
    // QString::asprintf ignores the locale, so the decimal point stays a point.
    if (meters > 0.0)
        return QString::asprintf("%.2f km ", meters / 1000.0);
    // Zero, negative and NaN distances end here; 4 m does not and reads "0.00 km ".
    return resetDistance();
}

QString TripStatsText::averageMax(int averageKmh, int maxKmh)
{
    return QString::asprintf("%d / %d km/h ", averageKmh, maxKmh);
}

QString TripStatsText::currentSpeed(int kmh)
{
    return QString::asprintf("%d km/h", kmh);
}

QString TripStatsText::currentSpeed(const TelemetryTrack &track, int second)
{
    if (track.isEmpty())
        return resetSpeed();
    return currentSpeed(track.speedAt(second));
}

QString TripStatsText::distance(const TelemetryTrack &track)
{
    return distance(track.distanceMeters());
}

QString TripStatsText::averageMax(const TelemetryTrack &track)
{
    return averageMax(track.averageSpeedKmh(), track.maxSpeedKmh());
}
