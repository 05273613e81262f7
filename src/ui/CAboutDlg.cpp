/*
 * Builds the about box from hand-placed skin controls: two text fields, a close button and an
 * address that acts as a link. setTexts fills them at run time, and a click on the address puts
 * its current text through webUrl before openAddress passes it to the desktop.
 */
#include "CAboutDlg.h"

#include "CSkinStatic.h"
#include "CxSkinButton.h"
#include "SkinFonts.h"
#include "SkinPainter.h"
#include "WindowDragger.h"

#include <QDesktopServices>

CAboutDlg::CAboutDlg(QWidget *owner) : CSkinDialog(owner)
{
    setBackgroundBitmap(2274);
    setLogoPosition({5, 5});
    auto line = [this](QRect geometry) {
        auto *s = new CSkinStatic(this);
        s->setGeometry(geometry);
        s->setTextColour(QColor(255, 204, 0));
        s->setBackgroundColour(SkinPainter::kPanel);
        s->setSkinFont(SkinFonts::arial(15, true));
        // the two fields overlap; top-aligned lines keep the texts apart
        s->setFormat(Qt::AlignHCenter | Qt::AlignTop);
        // The text fields lie over the box and take the mouse there, so they hand a drag on to the
        // box's dragger.
        connect(s, &CSkinStatic::dragRequested, this, [this, s](int, QPointF at) { dragger()->start(s, at); });
        return s;
    };
    m_first = line({76, 50, 268, 40});
    m_second = line({76, 71, 268, 20});

    m_close = new CxSkinButton(this, 1065);
    m_close->setSkin(2036, 2037, 2038, 2036);
    // 364 is the width of the box: the button starts at 334 and ends 6 pixels short of the right
    // edge.
    m_close->setGeometry(364 - 24 - 6, 6, 24, 16);
    connect(m_close, &QAbstractButton::clicked, this, [this] { done(2); });

    m_address = new CxSkinButton(this, 1043);
    m_address->setSkin(2275, 2275, 2275, 2275);
    m_address->setGeometry(88, 88, 250, 20);
    m_address->setFont(SkinFonts::arial(13, false));
    m_address->setTextColours(QColor(60, 90, 190), QColor(60, 90, 190));
    m_address->setAlternateColour(QColor(60, 90, 190));
    m_address->setCursor(Qt::PointingHandCursor);
    // Stays hidden until setTexts brings an address that is not blank.
    m_address->hide();
    connect(m_address, &QAbstractButton::clicked, this, [this] {
        const QUrl url = webUrl(m_address->text());
        if (url.isValid())
            openAddress(url);
    });
}

void CAboutDlg::setTexts(const QString &title, const QString &version, const QString &address)
{
    m_first->setText(title);
    m_second->setText(version);
    m_address->setText(address);
    m_address->setVisible(!address.trimmed().isEmpty());
}

QUrl CAboutDlg::webUrl(const QString &address)
{
    // Only web addresses go to the browser: the address must not start a program or
    // open a local file.
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed, QUrl::StrictMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url;
}

void CAboutDlg::openAddress(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void CAboutDlg::showEvent(QShowEvent *event)
{
    // Both closing paths, the button and reject, end with 2, so only the position is left to
    // settle when the box opens.
    move(centredPosition({364, 148}));
    CSkinDialog::showEvent(event);
}
