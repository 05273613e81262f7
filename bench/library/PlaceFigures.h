#pragma once

#include <QString>

// The place cache's figures, each measured on a card made in a temporary folder (removed after):
//   index_rate  recordings entered per second by PlaceCache::update from one-minute HD
//               recordings (three made by the sample generator, hard-linked under many names;
//               read from the page cache)
//   near_ms     the median wall time of a 100 m PlaceCache::near over 100,000 recordings of
//               60 s (6,000,000 points) of synthetic drives entered straight into the cache
class PlaceFigures {
public:
    double indexRate = -1;
    double nearMs = -1;
    bool ok = false;

    // `samplesFolder`: where the HD recordings are made and kept for later runs (empty: made in
    // the temporary folder).
    static PlaceFigures measure(const QString &samplesFolder = QString());
    // "index_rate=... near_ms=..."
    QString resultKeys() const;
};
