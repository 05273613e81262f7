#pragma once

#include <QString>

// What the user chose in the export window: where the clip goes, the mode and the pack.
struct ClipExportChoice {
    QString outFolder;
    bool forSharing = false;    // one H.264 + AAC file with both pictures and the caption band
    bool evidencePack = false;  // the sources, report, track, README and checksums beside it
};
