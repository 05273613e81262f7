/*
 * Translates an address that a map page tries to open into a Decision and copies the decoded view
 * values into the shared state. decide looks at the last segment, which tail has lower-cased, and
 * tests from the specific to the general: the page itself, the callbacks of one window, then those
 * common to the small and large windows. What matches nothing falls through to the default
 * Decision, which is Ignore. store is a separate step, so deciding has no side effects.
 */
#include "MapNavigationFilter.h"

#include <QStringList>

#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace {
using Action = MapNavigationFilter::Action;

// "a&b" after the callback's name, both numbers (integers when `integers`); nothing else.
std::optional<std::pair<QString, QString>> numberPair(const QString &arguments, bool integers)
{
    // Empty parts are kept by the split, so "3&" has two parts and fails on the second, while
    // "3&41&5" fails on the count.
    const QStringList parts = arguments.split(QLatin1Char('&'));
    if (parts.size() != 2)
        return std::nullopt;
    for (const QString &p : parts) {
        bool ok = false;
        if (integers)
            p.toInt(&ok);
        else
            ok = std::isfinite(p.toDouble(&ok)) && ok;
        if (!ok)
            return std::nullopt;
    }
    return std::make_pair(parts[0], parts[1]);
}

bool isLocalFile(const QString &url)
{
    // A plain path (no scheme) or a file: address.
    const int colon = url.indexOf(QLatin1Char(':'));
    const int slash = url.indexOf(QLatin1Char('/'));
    // A colon after the first slash belongs to a file or folder name, not to a scheme, as in
    // "/tmp/a:b/_map.html".
    if (colon < 0 || (slash >= 0 && slash < colon))
        return true;
    return url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}
}  // namespace

QString MapNavigationFilter::tail(const QString &url)
{
    // With no separator both searches give -1, and the whole text is kept.
    const int cut = std::max(url.lastIndexOf(QLatin1Char('/')), url.lastIndexOf(QLatin1Char('\\')));
    return url.mid(cut + 1).toLower();
}

MapNavigationFilter::Decision MapNavigationFilter::decide(const QString &url, Window window)
{
    const QString part = tail(url);
    if (part == QLatin1String(kPageName) && isLocalFile(url))
        return {Action::LoadPage, {}, {}};
    // Placed after the page test, so a report window can load the page but has no callbacks.
    if (window == Window::Report)
        return {};
    if (window == Window::Small && part == QLatin1String("changelargemap"))
        return {Action::ShowLarge, {}, {}};
    if (window == Window::Large && part == QLatin1String("changesmallmap"))
        return {Action::ShowSmall, {}, {}};

    if (window == Window::Large) {
        for (const auto &[name, action, integers] :
             {std::tuple{QLatin1String("routeclick:"), Action::RouteClick, true},
              std::tuple{QLatin1String("placemenu:"), Action::PlaceMenu, false}}) {
            // The names are in lower case because part is. A match with bad numbers ends here as
            // Ignore and never reaches the looser tests below.
            if (part.startsWith(name)) {
                const auto pair = numberPair(part.mid(name.size()), integers);
                return pair ? Decision{action, pair->first, pair->second} : Decision{};
            }
        }
    }

    // The positions are those of the first ':' and '&' of the whole part.
    const int colon = part.indexOf(QLatin1Char(':'));
    const QString afterColon = part.mid(colon + 1);
    if (part.contains(QLatin1String("changezoom:"))) {
        const int amp = part.indexOf(QLatin1Char('&'));
        if (amp < 0)
            return {Action::Zoom, afterColon, QString()};
        // For "changezoom:12&4" the colon is at 10 and the '&' at 13, so two characters from 11
        // give "12" and the rest from 14 gives "4".
        return {Action::Zoom, part.mid(colon + 1, amp - colon - 1), part.mid(amp + 1)};
    }
    if (part.contains(QLatin1String("changescroll:")))
        return {Action::Scroll, afterColon, {}};
    if (part.contains(QLatin1String("changestyle:")))
        return {Action::Style, afterColon, {}};
    if (part.contains(QLatin1String("changemode:")))
        return {Action::Mode, afterColon, {}};
    return {};
}

void MapNavigationFilter::store(const Decision &d, MapViewState &state)
{
    switch (d.action) {
    case Action::Zoom:
        state.googleZoom = d.first;
        state.daumLevel = d.second;
        break;
    case Action::Scroll: state.mapScroll = d.first; break;
    case Action::Style: state.mapStyle = d.first; break;
    case Action::Mode: state.mapMode = d.first; break;
    default: break;
    }
}
