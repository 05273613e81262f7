/*
 * Puts a navigation to the owner's filter when one is set and otherwise to the base class; console
 * messages and alerts are dropped, and a confirm box is answered with no.
 */
#include "NavigationFilterPage.h"

NavigationFilterPage::NavigationFilterPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool NavigationFilterPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // The filter alone decides and sees just the URL, so a subframe's load is asked about like the
    // page's own.
    if (m_filter)
        return m_filter(url);
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

// Silent mode: a script error of the page never reaches the user.
void NavigationFilterPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                                    const QString &)
{
}

void NavigationFilterPage::javaScriptAlert(const QUrl &, const QString &)
{
}

bool NavigationFilterPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}
