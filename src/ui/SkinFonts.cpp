/*
 * Builds fonts for skinned text from a cell height. Both font makers first register the Nanum
 * files with Qt if that family is absent, then turn the height into an em size and set a family
 * list whose order decides the fallback.
 */
#include "SkinFonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace {
const QString kNanum = QStringLiteral("NanumGothic");
}

void SkinFonts::ensureLoaded()
{
    static bool done = false;
    if (done)
        return;
    // Set before the lookup, so the work runs once even when the font files cannot be loaded.
    done = true;
    if (!QFontDatabase::families().contains(kNanum)) {
        for (const char *path :
             {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf", "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    }
}

// Rounds to the nearest pixel with a floor of 6: a cell of 12 gives (84 + 4) / 8 = 11.
int SkinFonts::emSize(int cellHeight)
{
    // A font height names the whole cell, internal leading included; Arial's em is about
    // seven eighths of it.
    return std::max(6, (cellHeight * 7 + 4) / 8);
}

QFont SkinFonts::arial(int pixelHeight, bool bold)
{
    ensureLoaded();
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), kNanum});
    font.setPixelSize(emSize(pixelHeight > 0 ? pixelHeight : 12));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont SkinFonts::dotum(int pixelHeight, bool bold)
{
    ensureLoaded();
    QFont font;
    font.setFamilies({kNanum, QStringLiteral("Liberation Sans")});
    font.setPixelSize(emSize(pixelHeight > 0 ? pixelHeight : 12));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}
