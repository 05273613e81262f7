/*
 * Shows a message box whose look and buttons follow from a kind, optional button texts and a wait
 * mode. The setters only store values; prepare turns them into controls once, so they must be
 * called before doModal or the first show. doModal then blocks until a button, a key, a close
 * request or closeOpenBoxes ends the box with a result. The static functions wrap this order for
 * the common cases, each with a box that lives just for the call.
 */
#include "CMsgBoxDlg.h"

#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "Skin.h"
#include "SkinFonts.h"
#include "SkinPainter.h"
#include "WindowDragger.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

CxSkinButton *dialogButton(QWidget *parent, int id, QPoint at)
{
    auto *b = new CxSkinButton(parent, id);
    b->setSkin(Skin::kPlate, Skin::kPlatePressed, Skin::kPlateHover, Skin::kPlate);
    b->setGeometry(at.x(), at.y(), 60, 22);
    b->setFont(SkinFonts::arial(15, false));
    b->setTextColours(QColor(153, 153, 153), QColor(236, 88, 0));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
}  // namespace

CMsgBoxDlg::CMsgBoxDlg(QWidget *owner, const TextTables &texts) : CSkinDialog(owner), m_texts(texts)
{
    // closeOpenBoxes finds boxes by this title, so a box given another title would not be closed
    // by it.
    setWindowTitle(QString::fromLatin1(kCaption));
    setObjectName(QString::fromLatin1(kCaption));
}

void CMsgBoxDlg::setButtonTexts(const QString &first, const QString &second)
{
    m_firstText = first;
    m_secondButtonText = second;
}

int CMsgBoxDlg::iconBitmap() const
{
    // An icon kind of its own wins over the box's kind; -1 means none was set. twoButton uses this
    // to show the notice icon, 2227, on a YesNo box.
    const int kind = m_iconKind != -1 ? m_iconKind : m_kind;
    if (kind == YesNo)
        return 2230;
    if (kind == Warning)
        return 2229;
    return 2227;
}

void CMsgBoxDlg::prepare()
{
    // Both doModal and showEvent come here, so the second call must not build the controls again.
    // It also means that texts set after the first call are stored but not shown.
    if (m_prepared)
        return;
    m_prepared = true;
    setBackgroundBitmap(m_waitMode ? 2276 : 2008);
    setLogoPosition(m_waitMode ? QPoint(5, 5) : QPoint(5, 8));

    m_icon = new CxSkinButton(this, 1043);
    const int icon = iconBitmap();
    // The icon is a disabled button used as a picture; the same bitmap for every state keeps its
    // look constant.
    m_icon->setSkin(icon, icon, icon, icon);
    m_icon->setGeometry(12, 38, 56, 46);
    m_icon->setEnabled(false);
    m_icon->show();

    const bool hasSecond = !m_secondText.isEmpty();
    m_textLabel = new CSkinStatic(this);
    // Moves up 5 pixels when there is a second text, which starts at 71.
    m_textLabel->setGeometry(76, hasSecond ? 50 : 55, 268, 40);
    m_textLabel->setTextColour(QColor(255, 204, 0));
    m_textLabel->setBackgroundColour(SkinPainter::kPanel);
    m_textLabel->setSkinFont(SkinFonts::arial(15, true));
    // long texts wrap inside the 268x40 field rather than being cut at its edge
    m_textLabel->setFormat((m_centreText ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap);
    m_textLabel->setText(m_text);
    m_textLabel->setVisible(!m_text.isEmpty());

    m_secondLabel = new CSkinStatic(this);
    m_secondLabel->setGeometry(76, 71, 268, 40);
    m_secondLabel->setTextColour(QColor(153, 153, 153));
    m_secondLabel->setBackgroundColour(SkinPainter::kPanel);
    m_secondLabel->setSkinFont(SkinFonts::arial(15, false));
    m_secondLabel->setFormat(Qt::AlignCenter | Qt::TextWordWrap);
    m_secondLabel->setText(m_secondText);
    m_secondLabel->setVisible(hasSecond);
    // The labels lie over the box, so a drag that starts on one of them is passed on to move the
    // whole box.
    for (CSkinStatic *label : {m_textLabel, m_secondLabel})
        connect(label, &CSkinStatic::dragRequested, this,
                [this, label](int, QPointF at) { dragger()->start(label, at); });

    const int centre = 364 / 2;
    // With the centre at 182 the pair starts at 92 and 212, and the single OK button at 152, in
    // the gap between them.
    m_first = dialogButton(this, 1047, {centre - 30 - 60, 118});
    m_second = dialogButton(this, 1048, {centre + 30, 118});
    m_ok = dialogButton(this, 1050, {centre - 30, 118});
    // A text set by the caller wins; otherwise OkCancel reads OK and Cancel, and the other kinds
    // fall back to Yes and No.
    m_first->setText(!m_firstText.isEmpty() ? m_firstText
                     : m_kind == OkCancel   ? m_texts.text(TextTables::Ok)
                                            : m_texts.text(TextTables::Yes));
    m_second->setText(!m_secondButtonText.isEmpty() ? m_secondButtonText
                      : m_kind == OkCancel          ? m_texts.text(TextTables::Cancel)
                                                    : m_texts.text(TextTables::No));
    m_ok->setText(m_texts.text(TextTables::Ok));
    const bool question = m_kind == OkCancel || m_kind == YesNo;
    // A button with a text of its own shows for any kind, while the default texts show only on
    // questions. Wait mode hides all three buttons.
    m_first->setVisible(!m_waitMode && (!m_firstText.isEmpty() || question));
    m_second->setVisible(!m_waitMode && (!m_secondButtonText.isEmpty() || question));
    m_ok->setVisible(!m_waitMode && (m_kind == Warning || m_kind == Notice));
    connect(m_first, &QAbstractButton::clicked, this, [this] { done(First); });
    connect(m_second, &QAbstractButton::clicked, this, [this] { done(Second); });
    connect(m_ok, &QAbstractButton::clicked, this, [this] { done(Second); });
}

int CMsgBoxDlg::doModal()
{
    if (m_kind == Unset) {
        // a box whose kind was never set closes as soon as it opens
        disableOwner();
        restoreOwner();
        return Second;
    }
    prepare();
    return exec();
}

void CMsgBoxDlg::showEvent(QShowEvent *event)
{
    // Covers a box shown without doModal; after doModal this call does nothing.
    prepare();
    // A left edge of -1 is the default and means that no place was set.
    if (m_place.x() == -1)
        move(centredPosition({364, 150}));
    else
        move(m_place);
    CSkinDialog::showEvent(event);
}

void CMsgBoxDlg::reject()
{
    // Gives 2 rather than Qt's usual 0 for a rejected dialog, so callers have just the two results
    // to tell apart.
    done(Second);
}

void CMsgBoxDlg::keyPressEvent(QKeyEvent *event)
{
    // Accepted before anything else, so no key that arrives here goes on to the owner, even in
    // wait mode. Enter does nothing here on a question, which keeps it from being answered by
    // accident.
    event->accept();
    if (m_waitMode)
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_kind == Warning)
            done(First);
        break;
    case Qt::Key_Escape: done(Second); break;
    default: break;
    }
}

int CMsgBoxDlg::plain(QWidget *owner, const TextTables &texts, const QString &text, int kind, bool waitMode,
                      bool reenableOwner)
{
    CMsgBoxDlg box(owner, texts);
    box.setKind(kind);
    box.setText(text);
    box.setWaitMode(waitMode);
    box.setReenableOwner(reenableOwner);
    // Blocks in wait mode too: the call returns once something run from the event loop, such as
    // closeOpenBoxes, ends the box.
    return box.doModal();
}

int CMsgBoxDlg::notice(QWidget *owner, const TextTables &texts, const QString &text, bool waitMode, bool reenableOwner)
{
    CMsgBoxDlg box(owner, texts);
    box.setKind(Notice);
    box.setText(text);
    // Notices are set to the left, unlike the centred text of the other boxes.
    box.setCentreText(false);
    box.setWaitMode(waitMode);
    box.setReenableOwner(reenableOwner);
    return box.doModal();
}

int CMsgBoxDlg::twoButton(QWidget *owner, const TextTables &texts, const QString &text, const QString &first,
                          const QString &second)
{
    CMsgBoxDlg box(owner, texts);
    // The YesNo kind makes both buttons visible; an empty text falls back to Yes or No.
    box.setKind(YesNo);
    box.setIconKind(Notice);
    box.setText(text);
    box.setButtonTexts(first, second);
    return box.doModal();
}

int CMsgBoxDlg::questionAt(QWidget *owner, const TextTables &texts, const QString &text, QPoint topLeft)
{
    CMsgBoxDlg box(owner, texts);
    box.setKind(YesNo);
    box.setText(text);
    box.setPlace(topLeft);
    return box.doModal();
}

int CMsgBoxDlg::closeOpenBoxes()
{
    int closed = 0;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *box = qobject_cast<CMsgBoxDlg *>(w);
        // Hidden boxes are skipped, so the count covers only boxes that were on screen. The walk
        // uses its own copy of the window list, which boxes closing on the way do not change.
        if (box && box->isVisible() && box->windowTitle() == QLatin1String(kCaption)) {
            box->done(Second);
            ++closed;
        }
    }
    return closed;
}
