#include "MapWebProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <unistd.h>

namespace {
const char *const kCallbackSchemes[] = {"changezoom", "changescroll", "changestyle", "changemode"};

// The filter cancels every callback before it is fetched; a request that still arrives
// fails quietly.
class RefusingHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};
}  // namespace

void MapWebProfile::registerCallbackSchemes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The engine will not start its sandbox for root (containers, CI machines) and stops
    // instead; there it runs without one, as its own documentation requires.
    if (::geteuid() == 0) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--no-sandbox"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
    }
    for (const char *name : kCallbackSchemes) {
        if (QWebEngineUrlScheme::schemeByName(name).name().isEmpty()) {
            QWebEngineUrlScheme scheme(name);
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
            scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
    }
}

const char *MapWebProfile::userAgentPrefix()
{
    return "NorvaneViewer/1.0 (dash camera viewer) ";
}

QWebEngineProfile *MapWebProfile::shared()
{
    static QWebEngineProfile *profile = nullptr;
    if (profile)
        return profile;
    registerCallbackSchemes();
    profile = new QWebEngineProfile(QStringLiteral("norvane-map"), QCoreApplication::instance());
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                          + QStringLiteral("/Norvane Viewer/map");
    QDir().mkpath(cache);
    profile->setCachePath(cache);
    profile->setPersistentStoragePath(cache + QStringLiteral("/storage"));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setHttpCacheMaximumSize(int(kCacheBytes));
    profile->setHttpUserAgent(QString::fromLatin1(userAgentPrefix()) + profile->httpUserAgent());
    // The page is a local file; its tiles come from the tile services.
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    profile->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    auto *handler = new RefusingHandler(profile);
    for (const char *name : kCallbackSchemes)
        profile->installUrlSchemeHandler(name, handler);
    return profile;
}
