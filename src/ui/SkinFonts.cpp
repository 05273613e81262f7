#include "SkinFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
const QString kNanum = QStringLiteral("NanumGothic");
}

void SkinFonts::ensureLoaded()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (!QFontDatabase::families().contains(kNanum)) {
        for (const char *path : {"/usr/share/fonts/truetype/nanum/NanumGothic.ttf",
                                 "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(path));
    }
}

QFont SkinFonts::arial(int pixelHeight, bool bold)
{
    ensureLoaded();
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), kNanum});
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 12);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont SkinFonts::dotum(int pixelHeight, bool bold)
{
    ensureLoaded();
    QFont font;
    font.setFamilies({kNanum, QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 12);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}
