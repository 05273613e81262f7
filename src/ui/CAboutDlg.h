#pragma once

#include "CSkinDialog.h"

#include <QUrl>

class CSkinStatic;
class CxSkinButton;

// The about box: product name and version, and the maker's web address as a button that
// opens it in the desktop's browser (shown only when there is an address). UI thread only.
class CAboutDlg : public CSkinDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget *owner);

    void setTexts(const QString &title, const QString &version, const QString &address);
    int doModal() { return exec(); }

    CxSkinButton *addressButton() const { return m_address; }
    CxSkinButton *closeButton() const { return m_close; }
    // The address as a web link; empty when it is not an http(s) address.
    static QUrl webUrl(const QString &address);

public slots:
    void reject() override { done(2); }

protected:
    // Hands the address to the desktop's browser.
    virtual void openAddress(const QUrl &url);
    void showEvent(QShowEvent *event) override;

private:
    CSkinStatic *m_first = nullptr;
    CSkinStatic *m_second = nullptr;
    CxSkinButton *m_close = nullptr;    // 1065
    CxSkinButton *m_address = nullptr;  // 1043
};
