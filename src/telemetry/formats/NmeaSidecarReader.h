#pragma once

#include <QByteArray>

class MemoryLineSource;

// NMEA text kept beside a recording (.nmea, .gps, .log): its RMC sentences, each timed by its
// own UTC counted from the first sentence with a valid date and time, handed on as metadata
// lines so the track reads them exactly as it reads our own stream. Sentences without a valid
// time, or before the first, are left out; the count is capped. Thread contract: any thread.
class NmeaSidecarReader {
public:
    // False when the text holds no timed RMC sentence.
    static bool read(const QByteArray &text, MemoryLineSource &lines);

    static constexpr int kMaxSentences = 7 * 24 * 3600 * 10;
};
