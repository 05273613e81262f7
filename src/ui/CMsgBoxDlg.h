#pragma once

#include "CSkinDialog.h"
#include "TextTables.h"

#include <QRect>

class CxSkinButton;
class CSkinStatic;

// The skinned message box of every question, warning and notice. Results: 1 for the first
// button, 2 for the second button, the OK button, Escape or a close request. A box in wait
// mode has no buttons, ignores every key and is closed from outside (closeOpenBoxes).
// UI thread only.
class CMsgBoxDlg : public CSkinDialog {
    Q_OBJECT

public:
    enum Kind { Unset = -2, OkCancel = 1, YesNo = 4, Warning = 48, Notice = 64 };
    enum Result { First = 1, Second = 2 };
    static constexpr const char *kCaption = "Tallis MSG BOX";

    CMsgBoxDlg(QWidget *owner, const TextTables &texts);

    void setKind(int kind) { m_kind = kind; }
    int kind() const { return m_kind; }
    void setIconKind(int kind) { m_iconKind = kind; }
    void setText(const QString &text) { m_text = text; }
    void setSecondText(const QString &text) { m_secondText = text; }
    void setButtonTexts(const QString &first, const QString &second);
    void setWaitMode(bool on) { m_waitMode = on; }
    bool waitMode() const { return m_waitMode; }
    void setCentreText(bool on) { m_centreText = on; }
    // A place of its own (left, top; the size is fixed); without one the box is centred.
    void setPlace(QPoint topLeft) { m_place = topLeft; }

    // Lays the box out and runs it modally; returns 1 or 2.
    int doModal();
    // Lays the box out without running it (doModal does this itself).
    void prepare();
    int iconBitmap() const;

    CxSkinButton *firstButton() const { return m_first; }
    CxSkinButton *secondButton() const { return m_second; }
    CxSkinButton *okButton() const { return m_ok; }
    CSkinStatic *textLabel() const { return m_textLabel; }

    // The player's four uses.
    static int plain(QWidget *owner, const TextTables &texts, const QString &text, int kind, bool waitMode = false,
                     bool reenableOwner = true);
    static int notice(QWidget *owner, const TextTables &texts, const QString &text, bool waitMode = false,
                      bool reenableOwner = true);
    static int twoButton(QWidget *owner, const TextTables &texts, const QString &text, const QString &first,
                         const QString &second);
    static int questionAt(QWidget *owner, const TextTables &texts, const QString &text, QPoint topLeft);
    // Closes every open box by its caption (result 2); returns how many were open.
    static int closeOpenBoxes();

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TextTables m_texts;
    int m_kind = Unset;
    int m_iconKind = -1;
    QString m_text;
    QString m_secondText;
    QString m_firstText;
    QString m_secondButtonText;
    bool m_waitMode = false;
    bool m_centreText = true;
    QPoint m_place{-1, -1};
    bool m_prepared = false;
    CxSkinButton *m_icon = nullptr;  // 1043
    CSkinStatic *m_textLabel = nullptr;
    CSkinStatic *m_secondLabel = nullptr;
    CxSkinButton *m_first = nullptr;   // 1047
    CxSkinButton *m_second = nullptr;  // 1048
    CxSkinButton *m_ok = nullptr;      // 1050
};
