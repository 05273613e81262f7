#pragma once

#include "GpsFix.h"

#include <QByteArray>

#include <vector>

// A GPX file kept beside a recording: its track points (lat, lon, time, and speed in m/s from a
// <speed> element, plain or inside <extensions>), each timed by its own time counted from the
// first point's; points without a time come a second after the one before. Malformed XML ends
// the reading where it breaks; the count is capped. Thread contract: any thread.
class GpxSidecarReader {
public:
    // False when the text holds no track point.
    static bool read(const QByteArray &text, std::vector<GpsFix> &fixes);

    static constexpr std::size_t kMaxPoints = 7 * 24 * 3600 * 10;
};
