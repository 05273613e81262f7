/*
 * Supplies the small window's fixed measures to the shared base and, once the page reports ready,
 * starts a one-shot timer that ends in mapFilesExpired.
 */
#include "CSmallMapDlg.h"

CMapDlgBase::Layout CSmallMapDlg::layout()
{
    return {MapNavigationFilter::Window::Small, QSize(300, 150), 2006, 1036, QRect(3, 3, 294, 144), QPoint(110, 42)};
}

CSmallMapDlg::CSmallMapDlg(QWidget *player, MapViewState &state, const QString &pagePath)
    : CMapDlgBase(player, state, pagePath, layout())
{
    setObjectName(QStringLiteral("CSmallMapDlg"));
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, &CSmallMapDlg::mapFilesExpired);
    connect(this, &CMapDlgBase::pageReady, this, [this] { m_expiry.start(kFilesExpireMs); });
}
