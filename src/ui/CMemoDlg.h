#pragma once

#include "CSkinDialog.h"
#include "TextTables.h"

class CSkinEdit;
class CSkinStatic;
class CxSkinButton;

// The memo editor of a recording, with the 300-byte limit (counted in the Korean code
// page). OK hands the text over through saveRequested and closes with 1; Cancel closes
// with 2; Escape does nothing. UI thread only.
class CMemoDlg : public CSkinDialog {
    Q_OBJECT

public:
    CMemoDlg(QWidget *owner, const TextTables &texts);

    // The memo to edit; set before the box opens.
    void setMemo(const QString &text);
    QString memo() const;
    int byteLength() const { return m_length; }
    bool overLimitWarned() const { return m_overLimit; }
    QString title() const;
    int doModal() { return exec(); }

    CSkinEdit *editArea() const { return m_edit; }
    CxSkinButton *okButton() const { return m_ok; }
    CxSkinButton *cancelButton() const { return m_cancel; }

signals:
    // OK with a memo inside the limit: the player saves it before the box closes.
    void saveRequested(const QString &text);

public slots:
    void reject() override;

protected:
    // Shows the "300 characters" warning over the box; returns when it is closed.
    virtual void showLimitWarning();
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onTextChanged();
    void onLimitReached();
    void onOk();
    void warn();
    void updateTitle();

    TextTables m_texts;
    int m_length = 0;
    bool m_busy = false;       // a warning is on screen
    bool m_overLimit = false;  // warned since the text last fitted
    bool m_loading = false;    // setMemo is filling the edit area
    CSkinStatic *m_title = nullptr;
    CSkinEdit *m_edit = nullptr;       // 26000
    CxSkinButton *m_ok = nullptr;      // 1043
    CxSkinButton *m_cancel = nullptr;  // 1044
};
