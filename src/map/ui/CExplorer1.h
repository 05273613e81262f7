#pragma once

#include "NavigationFilterPage.h"

#include <QUrl>
#include <QWebEngineView>

// The web control of a window that shows a page: load by path or address, the ready state,
// refresh, and every navigation put to the owner's filter first. Runs in the shared map
// profile. UI thread only.
class CExplorer1 : public QWebEngineView {
    Q_OBJECT

public:
    enum ReadyState { Uninitialized = 0, Loading = 1, Interactive = 3, Complete = 4 };

    explicit CExplorer1(QWidget *parent = nullptr, int controlId = 0);
    int controlId() const { return m_controlId; }

    // A local file path or an address.
    void navigate(const QString &target);
    // The loaded page, or null until it has loaded.
    QWebEnginePage *document() const;
    ReadyState readyState() const { return m_readyState; }
    // Loads the page again unless its load is still under way.
    void refresh();
    // Asks the document for its ready state again (answers arrive later).
    void updateReadyState();
    void setNavigationFilter(NavigationFilterPage::Filter filter);

signals:
    // The page finished loading (document complete).
    void documentComplete(bool ok);

private:
    NavigationFilterPage *m_page;
    int m_controlId;
    ReadyState m_readyState = Uninitialized;
    QUrl m_target;  // the last navigation's address
    bool m_loading = false;
};
