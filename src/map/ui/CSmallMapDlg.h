#pragma once

#include "CMapDlgBase.h"

// The small map (300x150), docked over the player at +110, +42 whenever it is shown. Four
// seconds after its page is ready it asks for the page's files to be deleted (timer 1).
class CSmallMapDlg : public CMapDlgBase {
    Q_OBJECT

public:
    static constexpr int kFilesExpireMs = 4000;
    static Layout layout();

    CSmallMapDlg(QWidget *player, MapViewState &state, const QString &pagePath);

signals:
    // The page's files in the temporary folder are no longer needed.
    void mapFilesExpired();

private:
    QTimer m_expiry;  // timer 1
};
