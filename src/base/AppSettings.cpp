/*
 * Copies the remembered choices between the fields and the settings file. load() overwrites a
 * field only when its key has text, so the defaults in the class survive a missing file. The
 * folder writers store a choice at once without touching the fields, while the sliders and
 * switches wait for writeAtExit().
 */
#include "AppSettings.h"

#include "CIniFile.h"

#include <algorithm>

namespace {
const QString kSystem = QString::fromLatin1(AppSettings::kSection);

// A blank value leaves *target alone, but text without leading digits counts as 0. For VOLUME,
// "150" becomes 100, "-5" becomes 0 and "abc" becomes 0, not the default 50.
void readNumber(const CIniFile &ini, const char *key, int *target, int lo, int hi)
{
    const QString text = ini.readString(kSystem, QString::fromLatin1(key));
    if (!text.isEmpty())
        *target = std::clamp(CIniFile::toInt(text), lo, hi);
}
}  // namespace

void AppSettings::load(const CIniFile &ini)
{
    const QString dir = ini.readString(kSystem, QStringLiteral("DIR"));
    if (!dir.isEmpty())
        lastFolder = dir;
    const QString clip = ini.readString(kSystem, QStringLiteral("CLIP"));
    if (!clip.isEmpty())
        clipFolder = clip;
    readNumber(ini, "VOLUME", &volume, 0, 100);
    readNumber(ini, "BRIGHT", &brightness, 0, 100);
    readNumber(ini, "MAP", &mapVisible, 0, 1);
    readNumber(ini, "MIRROR_CAM1", &mirrorCam1, 0, 1);
    readNumber(ini, "MIRROR_CAM2", &mirrorCam2, 0, 1);
}

bool AppSettings::writeAtExit(CIniFile &ini) const
{
    bool ok = ini.writeString(kSystem, QStringLiteral("VOLUME"), QString::number(volume));
    // The write stands before "&& ok" so that it still runs after an earlier one failed; the
    // result is true only if all five succeeded.
    ok = ini.writeString(kSystem, QStringLiteral("BRIGHT"), QString::number(brightness)) && ok;
    ok = ini.writeString(kSystem, QStringLiteral("MAP"), QString::number(mapVisible)) && ok;
    ok = ini.writeString(kSystem, QStringLiteral("MIRROR_CAM1"), QString::number(mirrorCam1)) && ok;
    ok = ini.writeString(kSystem, QStringLiteral("MIRROR_CAM2"), QString::number(mirrorCam2)) && ok;
    return ok;
}

bool AppSettings::writeFolder(CIniFile &ini, const QString &folder)
{
    return ini.writeString(kSystem, QStringLiteral("DIR"), folder);
}

bool AppSettings::writeConfigFolder(CIniFile &ini, const QString &folder)
{
    return ini.writeString(kSystem, QStringLiteral("CONFIG"), folder);
}

bool AppSettings::writeClipFolder(CIniFile &ini, const QString &folder)
{
    return ini.writeString(kSystem, QStringLiteral("CLIP"), folder);
}
