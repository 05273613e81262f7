#pragma once

#include <QString>

class CIniFile;

// The choices the viewer remembers between runs (section "SYSTEM" of the settings file).
// Window-free.
class AppSettings {
public:
    static constexpr const char *kSection = "SYSTEM";

    QString lastFolder;   // DIR: initial selection of the folder dialog
    int volume = 50;      // VOLUME 0..100
    int brightness = 50;  // BRIGHT 0..100
    int mapVisible = 1;   // MAP 1 shown / 0 hidden
    int mirrorCam1 = 0;   // MIRROR_CAM1 0/1
    int mirrorCam2 = 0;   // MIRROR_CAM2 0/1
    QString clipFolder;   // CLIP: where the last clip was exported (empty: none yet)

    // Reads DIR, CLIP, VOLUME, BRIGHT, MAP, MIRROR_CAM1, MIRROR_CAM2; a missing or empty key keeps
    // its default, numbers take their leading digits and are clamped to their ranges, since
    // a hand-edited file must not put the sliders out of reach.
    void load(const CIniFile &ini);
    // At a confirmed exit: VOLUME, BRIGHT, MAP, MIRROR_CAM1, MIRROR_CAM2, in this order.
    bool writeAtExit(CIniFile &ini) const;
    // When the user has chosen a recording folder.
    static bool writeFolder(CIniFile &ini, const QString &folder);
    // When the user has chosen a folder in the camera settings editor.
    static bool writeConfigFolder(CIniFile &ini, const QString &folder);
    // When a clip export starts in a destination folder.
    static bool writeClipFolder(CIniFile &ini, const QString &folder);
};
