#include "MapWebProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <unistd.h>

namespace {
const char *const kCallbackSchemes[] = {"changezoom", "changescroll", "changestyle",
                                        "changemode", "routeclick",   "placemenu"};

// The filter cancels every callback before it is fetched; a request that still arrives
// fails quietly.
class RefusingHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};
}  // namespace

void MapWebProfile::prepareEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // The engine will not start its sandbox for root (containers, CI machines) and stops
    // instead; there it runs without one, as its own documentation requires.
    if (::geteuid() == 0 && !flags.contains("--no-sandbox"))
        flags += " --no-sandbox";
    // Without a sandbox the zygotes (two more processes) buy nothing: the one renderer is started
    // directly. With the sandbox the engine needs them.
    if (flags.contains("--no-sandbox") && !flags.contains("--no-zygote"))
        flags += " --no-zygote";
    // Every page of the viewer is our own local map page: one renderer process serves them all
    // instead of one each, which is most of the engine's memory.
    if (!flags.contains("--renderer-process-limit"))
        flags += " --renderer-process-limit=1";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    // A small map page needs no GPU. Drawing the pages' windows in software keeps every window
    // of the viewer on the screen's own visual and colormap, so X screen grabs (xwd) read a
    // map window lying over the player correctly, and no GL contexts are made for them.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The engine reports its graphics set-up on every start; a user has no use for it
    // (QT_LOGGING_RULES still brings it back).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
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
    prepareEngine();
    profile = new QWebEngineProfile(QStringLiteral("norvane-map"), QCoreApplication::instance());
    const QString cache =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Norvane Viewer/map");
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
