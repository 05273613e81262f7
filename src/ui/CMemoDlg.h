#pragma once

#include "CSkinDialog.h"
#include "TextTables.h"

#include <functional>

class CSkinEdit;
class CSkinStatic;
class CxSkinButton;

// The memo editor of a recording, with the 300-byte limit (counted in the Korean code
// page). OK hands the text to the saver and, once it is stored, announces it through
// saveRequested and closes with 1; a text the saver could not store is told and stays in the
// box. Cancel closes with 2; Escape does nothing. UI thread only.
class CMemoDlg : public CSkinDialog {
    Q_OBJECT

public:
    CMemoDlg(QWidget *owner, const TextTables &texts);

    // The memo to edit; set before the box opens.
    void setMemo(const QString &text);
    QString memo() const;
    // Stores an accepted text; false when it could not (the box then stays open). Without
    // one, every text counts as stored.
    void setSaver(std::function<bool(const QString &)> save) { m_save = std::move(save); }
    int byteLength() const { return m_length; }
    bool overLimitWarned() const { return m_overLimit; }
    QString title() const;
    int doModal() { return exec(); }

    CSkinEdit *editArea() const { return m_edit; }
    CxSkinButton *okButton() const { return m_ok; }
    CxSkinButton *cancelButton() const { return m_cancel; }

signals:
    // OK with a memo inside the limit, stored: the box closes after this.
    void saveRequested(const QString &text);

public slots:
    void reject() override;

protected:
    // Shows the "300 characters" warning over the box; returns when it is closed.
    virtual void showLimitWarning();
    // Says the memo was not saved, over the box; returns when it is closed.
    virtual void showSaveFailure();
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onTextChanged();
    void onLimitReached();
    void onOk();
    void warn(const std::function<void()> &show);
    void updateTitle();

    TextTables m_texts;
    std::function<bool(const QString &)> m_save;
    int m_length = 0;
    bool m_busy = false;       // a warning is on screen
    bool m_overLimit = false;  // warned since the text last fitted
    bool m_loading = false;    // setMemo is filling the edit area
    CSkinStatic *m_title = nullptr;
    CSkinEdit *m_edit = nullptr;       // 26000
    CxSkinButton *m_ok = nullptr;      // 1043
    CxSkinButton *m_cancel = nullptr;  // 1044
};
