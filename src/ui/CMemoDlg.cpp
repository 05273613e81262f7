/*
 * Edits one memo while keeping its length in bytes up to date, shown in the title as used and
 * allowed. Each edit recounts the text and may warn, but does not cut it; OK is what refuses a
 * memo over the limit. Three flags keep the warnings in order: one while the box is being filled,
 * one while a warning is open and one once the user has been told. All warnings go through warn,
 * which blocks until they are closed.
 */
#include "CMemoDlg.h"

#include "CMsgBoxDlg.h"
#include "CSkinEdit.h"
#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "MemoLength.h"
#include "MemoText.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"
#include "WindowDragger.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

CMemoDlg::CMemoDlg(QWidget *owner, const TextTables &texts) : CSkinDialog(owner), m_texts(texts)
{
    setWindowTitle(m_texts.text(TextTables::Memo));
    setBackgroundBitmap(2009);
    // the title strip holds the title at the left and the logo at the right
    setLogoPosition({340 - 132 - 8, 7});

    m_title = new CSkinStatic(this);
    m_title->setGeometry(42, 4, 290, 20);
    m_title->setTextColour(QColor(153, 153, 153));
    m_title->setBackgroundColour(QColor(47, 47, 47));
    m_title->setTransparent(true);
    m_title->setSkinFont(SkinFonts::arial(15, false));
    m_title->setFormat(Qt::AlignLeft | Qt::AlignVCenter);
    connect(m_title, &CSkinStatic::dragRequested, this, [this](int, QPointF at) { dragger()->start(m_title, at); });

    m_edit = new CSkinEdit(this, 26000, 20, false);
    m_edit->setGeometry(12, 30, 316, 270);
    m_edit->setTextColour(Qt::white);
    m_edit->setBackgroundColour(SkinPainter::kPanel);
    connect(m_edit, &CSkinEdit::textChanged, this, &CMemoDlg::onTextChanged);
    connect(m_edit, &CSkinEdit::textLimitReached, this, &CMemoDlg::onLimitReached);

    auto makeButton = [this](int id, int x, const QString &text) {
        auto *b = new CxSkinButton(this, id);
        b->setSkin(Skin::kPlate, Skin::kPlatePressed, Skin::kPlateHover, Skin::kPlate);
        b->setGeometry(x, 309, 60, 22);
        b->setFont(SkinFonts::arial(15, false));
        b->setTextColours(QColor(153, 153, 153), QColor(236, 88, 0));
        b->setText(text);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    // The buttons are 60 wide and stand 30 pixels either side of the middle: 80 to 140 and 200 to
    // 260 in a box 340 wide.
    m_ok = makeButton(1043, 340 / 2 - 30 - 60, m_texts.text(TextTables::Ok));
    m_cancel = makeButton(1044, 340 / 2 + 30, m_texts.text(TextTables::Cancel));
    connect(m_ok, &QAbstractButton::clicked, this, &CMemoDlg::onOk);
    // Calls done directly, because reject is overridden to do nothing.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { done(2); });
    updateTitle();
}

void CMemoDlg::setMemo(const QString &text)
{
    // filling the box is not typing: a stored memo over the limit warns when edited or saved
    m_loading = true;
    m_edit->setText(MemoText::shown(text));
    m_loading = false;
    // Counted from the memo as given, not from the form made for the edit box, and needed here
    // because onTextChanged returns early while loading.
    m_length = MemoLength::bytes(text);
    updateTitle();
}

QString CMemoDlg::memo() const
{
    return m_edit->text();
}

QString CMemoDlg::title() const
{
    return m_title->text();
}

void CMemoDlg::updateTitle()
{
    m_title->setText(
        QStringLiteral("%1  (%2 / %3)").arg(m_texts.text(TextTables::Memo)).arg(m_length).arg(MemoLength::kLimit));
}

void CMemoDlg::showEvent(QShowEvent *event)
{
    move(centredPosition({340, 340}));
    CSkinDialog::showEvent(event);
    m_edit->focusEdit();
}

void CMemoDlg::onTextChanged()
{
    if (m_loading)
        return;
    m_length = MemoLength::bytes(m_edit->text());
    updateTitle();
    // Warns once per crossing. With a limit of 300, going from 298 to 302 warns, 305 stays silent,
    // and dropping to 300 arms the warning again for the next 301.
    if (m_length <= MemoLength::kLimit)
        m_overLimit = false;
    if (!m_busy && !m_overLimit && m_length > MemoLength::kLimit) {
        m_overLimit = true;
        warn([this] { showLimitWarning(); });
    }
}

void CMemoDlg::onLimitReached()
{
    // Covers the edit box reaching its own limit while the byte count still fits; a count over the
    // limit is left to onTextChanged and onOk.
    if (!m_busy && m_length <= MemoLength::kLimit)
        warn([this] { showLimitWarning(); });
}

void CMemoDlg::onOk()
{
    if (m_length > MemoLength::kLimit) {
        warn([this] { showLimitWarning(); });
        return;
    }
    const QString text = m_edit->text();
    // The saver runs before anything is announced, so a failure leaves the box open and listeners
    // hear nothing.
    if (m_save && !m_save(text)) {
        warn([this] { showSaveFailure(); });  // the text stays here, to be saved again or copied
        return;
    }
    emit saveRequested(text);
    done(1);
}

void CMemoDlg::warn(const std::function<void()> &show)
{
    // Set for as long as the warning is open, so text signals arriving meanwhile do not open a
    // second one.
    m_busy = true;
    setEnabled(false);
    show();
    setEnabled(true);
    // Comes after the box is enabled again, since a disabled widget cannot take the keyboard
    // focus.
    m_edit->focusEdit();
    m_busy = false;
}

void CMemoDlg::showLimitWarning()
{
    CMsgBoxDlg::plain(this, m_texts,
                      QStringLiteral("%1%2").arg(MemoLength::kLimit).arg(m_texts.text(TextTables::CharacterLimited)),
                      CMsgBoxDlg::Warning);
}

void CMemoDlg::showSaveFailure()
{
    CMsgBoxDlg::plain(this, m_texts, m_texts.text(TextTables::MemoNotSaved), CMsgBoxDlg::Warning);
}

void CMemoDlg::reject()
{
    // Escape must not throw the memo away; only Cancel (or closing the window) does
}

void CMemoDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted here so that Escape does not reach the base class; all other keys do.
        event->accept();
        return;
    }
    CSkinDialog::keyPressEvent(event);
}
