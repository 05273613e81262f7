#pragma once

#include <QtGlobal>

class QWebEngineProfile;

// The web profile every map page runs in: requests name the viewer in their user agent, tiles
// already seen are kept in a bounded disk cache under the XDG cache folder, and the page's
// callbacks ("changezoom:", "changescroll:", "changestyle:", "changemode:") are schemes the
// engine hands to the navigation filter instead of dropping them. UI thread only.
class MapWebProfile {
public:
    static constexpr qint64 kCacheBytes = 64 * 1024 * 1024;

    // Sets the engine up before the first web-engine object is made (later calls do nothing):
    // registers the callback schemes, keeps all pages in one renderer process, draws the page
    // windows in software (unless QT_QUICK_BACKEND says otherwise) and, for root, turns the
    // engine's sandbox off, which it cannot start there (and, without a sandbox, its zygotes). CExplorer1 calls it, so
    // only code that makes other web-engine objects earlier needs to call it first.
    static void prepareEngine();
    // The shared profile (made on first use, owned by the application object).
    static QWebEngineProfile *shared();
    // "NorvaneViewer/1.0 (dash camera viewer) " followed by the engine's own user agent.
    static const char *userAgentPrefix();
};
