#pragma once

#include <QString>

// The view both map windows share, so whichever window is shown carries on with the same map.
// Seven text values, kept as the page reports them. Window-free; UI thread only.
struct MapViewState {
    QString mapSize = QStringLiteral("0");      // "0" the small window is the active map, "1" the large
    QString googleZoom = QStringLiteral("15");  // service 1's zoom
    QString daumLevel = QStringLiteral("3");    // service 2's level (20 - its zoom)
    QString mapStyle = QStringLiteral("0");     // 0 road map, 1 hybrid
    QString mapScroll = QStringLiteral("1");    // the map pans to follow the car
    QString mapMode = QStringLiteral("0");      // which service is visible
    QString mapMarker = QStringLiteral("1");    // the car marker is shown

    bool largeIsActive() const { return mapSize != QLatin1String("0"); }
};
