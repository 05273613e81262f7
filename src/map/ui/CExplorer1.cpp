#include "CExplorer1.h"

#include "MapWebProfile.h"

#include <QFileInfo>
#include <QUrl>

// The callback schemes must be registered before the web engine starts, which the view's own
// constructor may do: hence the registration inside its argument.
CExplorer1::CExplorer1(QWidget *parent, int controlId)
    : QWebEngineView((MapWebProfile::prepareEngine(), parent)),
      m_page(new NavigationFilterPage(MapWebProfile::shared(), this)),
      m_controlId(controlId)
{
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] { m_loading = true; });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        // A cancelled navigation (a page callback) also ends in a failed load; the page stays.
        if (ok)
            m_readyState = Complete;
        emit documentComplete(ok);
    });
    // The document's own ready state, asked while it loads.
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int) { updateReadyState(); });
}

void CExplorer1::navigate(const QString &target)
{
    const QUrl url = QFileInfo(target).isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target);
    m_readyState = Loading;
    m_target = url;
    m_loading = true;
    load(url);
}

QWebEnginePage *CExplorer1::document() const
{
    return m_readyState >= Interactive ? m_page : nullptr;
}

void CExplorer1::refresh()
{
    // A load still under way is left to finish: starting again would only cancel it.
    if (m_loading || m_target.isEmpty())
        return;
    m_readyState = Loading;
    m_loading = true;
    load(m_target);
}

void CExplorer1::setNavigationFilter(NavigationFilterPage::Filter filter)
{
    m_page->setFilter(std::move(filter));
}

void CExplorer1::updateReadyState()
{
    if (m_readyState != Loading && m_readyState != Interactive)
        return;
    // Until the new document commits, the answer comes from the one before it.
    m_page->runJavaScript(QStringLiteral("[document.readyState, location.href]"), [this](const QVariant &answer) {
        const QVariantList parts = answer.toList();
        if (parts.size() != 2 || QUrl(parts[1].toString()) != m_target)
            return;
        const QString text = parts[0].toString();
        if (m_readyState == Loading && text == QLatin1String("interactive"))
            m_readyState = Interactive;
        else if ((m_readyState == Loading || m_readyState == Interactive) && text == QLatin1String("complete"))
            m_readyState = Complete;
    });
}
