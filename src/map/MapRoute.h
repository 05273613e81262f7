#pragma once

#include <QByteArray>

#include <vector>

// The roads drawn on the large map: one line per recording, its fixes by second, strong for the
// playing drive and faint for the rest of the card. The page gets it as JSON text, a string
// argument it parses (never script). Window-free; any thread.
struct MapRoute {
    struct Point {
        int second = 0;
        double latitude = 0;
        double longitude = 0;
    };
    struct Line {
        int recording = -1;  // the player's index of the recording (a click on it names it)
        bool strong = true;
        std::vector<Point> points;
    };
    std::vector<Line> lines;

    bool empty() const { return lines.empty(); }
    // {"lines":[{"r":3,"s":1,"p":[[second,lat,lon],...]},...]}
    QByteArray toJson() const;
};
