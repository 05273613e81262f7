#pragma once

#include <QWebEnginePage>

#include <functional>

// A web page whose every navigation is put to its owner first (the map windows' navigation
// filter); script messages and errors are kept quiet. UI thread only.
class NavigationFilterPage : public QWebEnginePage {
    Q_OBJECT

public:
    // Answers whether the navigation to `url` may go on.
    using Filter = std::function<bool(const QUrl &url)>;

    NavigationFilterPage(QWebEngineProfile *profile, QObject *parent);
    void setFilter(Filter filter) { m_filter = std::move(filter); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;
    void javaScriptAlert(const QUrl &origin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override;

private:
    Filter m_filter;
};
