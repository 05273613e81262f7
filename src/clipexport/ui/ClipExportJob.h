#pragma once

#include "ClipExportDlg.h"
#include "MapTileSettings.h"

#include <QString>

// The viewer's export of the span between two marks, as the export window's job: the span is
// planned and the clip (and its pack) written on the window's worker; the pack's report page is
// made on the UI thread, which runs the web engine, while the worker waits for it and watches
// for Cancel (the window waits for the worker when it closes, so the worker never blocks on the
// UI thread).
class ClipExportJob {
public:
    struct Mark {
        QString recording;
        double second = 0;
    };

    // `recordings`: the card's recordings as the viewer listed them, among which the drive is found.
    static ClipExportDlg::Job make(const Mark &start, const Mark &end, const QStringList &recordings, int languageIndex,
                                   MapTileSettings tiles);
};
