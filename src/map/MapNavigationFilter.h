#pragma once

#include "MapViewState.h"

#include <QString>

// Decides every navigation of a map page: the page itself loads, everything else is cancelled,
// and the page's callbacks ("changeStyle:1", "changeZoom:12&4", "changeLargeMap",
// "routeClick:3&41", "placeMenu:37.5&126.9", ...) are decoded; the last two, and numbers only,
// from the large window alone. Pure; used by the map windows' web pages on the UI thread.
class MapNavigationFilter {
public:
    enum class Window { Small, Large, Report };
    enum class Action {
        LoadPage,   // the map page itself: let it load
        Ignore,     // cancelled, nothing else
        ShowLarge,  // small window: switch to the large one
        ShowSmall,  // large window: switch to the small one
        Zoom,       // first = service 1 zoom, second = service 2 level
        Scroll,
        Style,
        Mode,
        RouteClick,  // large window: first = the recording's index, second = its second
        PlaceMenu,   // large window, right button: first = latitude, second = longitude
    };
    struct Decision {
        Action action = Action::Ignore;
        QString first;
        QString second;
        bool accept() const { return action == Action::LoadPage; }
        bool operator==(const Decision &) const = default;
    };

    static constexpr const char *kPageName = "_map.html";

    // `url` as the web engine reports it. The page is recognised by its file name after the
    // last '/' or '\' and only from a local file (never a web address of the same name).
    static Decision decide(const QString &url, Window window);
    // Stores a decoded zoom, scroll, style or mode value; other actions change nothing.
    static void store(const Decision &decision, MapViewState &state);
    // The lower-cased text after the last '/' or '\'.
    static QString tail(const QString &url);
};
