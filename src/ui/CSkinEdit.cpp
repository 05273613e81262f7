/*
 * Wraps a QPlainTextEdit in a widget that paints the background and a two-colour border around it.
 * Text changes pass through onEditChanged, which enforces the length limit before reporting them,
 * and focus changes are picked up by an event filter on the inner edit. Both reach the owner as
 * signals carrying m_controlId. The colours are kept here and pushed into the edit's palette by
 * applyColours.
 */
#include "CSkinEdit.h"

#include "SkinFonts.h"
#include "SkinPainter.h"

#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

CSkinEdit::CSkinEdit(QWidget *parent, int controlId, int fontHeight, bool bold, Alignment alignment)
    : QWidget(parent), m_controlId(controlId), m_alignment(alignment)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("1002"));
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setTabChangesFocus(true);
    m_edit->document()->setDocumentMargin(3);
    m_edit->setFont(SkinFonts::arial(fontHeight, bold));
    m_edit->installEventFilter(this);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &CSkinEdit::onEditChanged);
    applyColours();
}

void CSkinEdit::setText(const QString &text)
{
    m_edit->setPlainText(text);
    // Alignment belongs to the text blocks, so it is merged into the whole document after each new
    // text.
    if (m_alignment != Left) {
        QTextCursor cursor(m_edit->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(m_alignment == Centre ? Qt::AlignHCenter : Qt::AlignRight);
        cursor.mergeBlockFormat(format);
    }
}

QString CSkinEdit::text() const
{
    return m_edit->toPlainText();
}

void CSkinEdit::setTextColour(const QColor &colour)
{
    m_textColour = colour;
    applyColours();
}

void CSkinEdit::setBackgroundColour(const QColor &colour)
{
    m_background = colour;
    applyColours();
    update();
}

void CSkinEdit::setBorderWidth(int width)
{
    m_borderWidth = width;
    // Only the border changed, not the size; the handler ignores its argument and just places the
    // edit again.
    resizeEvent(nullptr);
    update();
}

void CSkinEdit::setReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
    // Must follow setReadOnly, which sets interaction flags of its own and would leave read-only
    // text selectable.
    m_edit->setTextInteractionFlags(readOnly ? Qt::NoTextInteraction : Qt::TextEditorInteraction);
    m_edit->viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void CSkinEdit::focusEdit()
{
    m_edit->setFocus();
    m_edit->moveCursor(QTextCursor::End);
}

void CSkinEdit::applyColours()
{
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, m_background);
    pal.setColor(QPalette::Window, m_background);
    pal.setColor(QPalette::Text, m_textColour);
    pal.setColor(QPalette::Highlight, QColor(254, 198, 3));
    pal.setColor(QPalette::HighlightedText, SkinPainter::kPanel);
    m_edit->setPalette(pal);
    m_edit->viewport()->setPalette(pal);
}

void CSkinEdit::onEditChanged()
{
    // removeSelectedText below fires textChanged again; the flag swallows that nested call, so the
    // owner hears of one trim once.
    if (m_trimming)
        return;
    if (m_maxLength > 0 && m_edit->toPlainText().size() > m_maxLength) {
        // keep the first m_maxLength characters, as a limited field refuses the rest
        m_trimming = true;
        QTextCursor cursor(m_edit->document());
        // With a limit of 5, "abcdefg" is selected from position 5 to the end and loses "fg". Text
        // of exactly 5 characters never gets here.
        cursor.setPosition(m_maxLength);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_edit->moveCursor(QTextCursor::End);
        m_trimming = false;
        emit textChanged(m_controlId);
        emit textLimitReached(m_controlId);
        return;
    }
    emit textChanged(m_controlId);
}

void CSkinEdit::resizeEvent(QResizeEvent *)
{
    if (width() > 9 && height() > 9) {
        const int b = m_borderWidth;
        // The two extra pixels come off the top: a 100x40 frame with border 2 puts the edit at (2,
        // 4), sized 96x34. Frames of 9 pixels or less in either direction leave the edit where it
        // was.
        m_edit->setGeometry(b, b + 2, width() - 2 * b, height() - 2 * b - 2);
    }
}

void CSkinEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    // Each pass draws one ring a pixel further in. The dark lines come second and so own the
    // shared top-right and bottom-left corners.
    for (int i = 0; i < m_borderWidth; ++i) {
        const QRect r = rect().adjusted(i, i, -i - 1, -i - 1);
        p.setPen(m_lightBorder);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(m_darkBorder);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

bool CSkinEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Only listens: the event goes on to the edit, which handles it after the signal has been
    // sent.
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn)
            emit focusGained(m_controlId);
        else if (event->type() == QEvent::FocusOut)
            emit focusLost(m_controlId);
    }
    return QWidget::eventFilter(watched, event);
}
