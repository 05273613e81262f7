#pragma once

#include "ClipProgress.h"
#include "ClipResult.h"
#include "ClipSpan.h"

#include <QString>

#include <functional>

// One export as the user asked for it: the clip in original quality or for sharing and, with the
// evidence pack, the pack beside it in a new folder of its own named after the clip (so that one
// pack's SHA256SUMS and README never meet another's). The same for norvane-cli export and the
// viewer's export window. Blocks the calling (exporting) thread, which also calls `reportPdf`.
class ClipExportTask {
public:
    struct Request {
        ClipSpan span;
        QString outFolder;  // created when missing
        bool forSharing = false;
        bool evidencePack = false;
        int languageIndex = 1;  // 0 Korean, 1 English: the caption band's and the README's words
        // The pack's report page of `second` of `recording` as a PDF at `pdfPath`.
        std::function<bool(const QString &recording, int second, const QString &pdfPath)> reportPdf;
    };

    // result.path is the clip. A pack that fails takes its folder, clip included, with it.
    static ClipResult run(const Request &request, const ClipProgress &progress);
    // Where a packed export of `clipName` goes in `outFolder`: "<clip's base name>", or with
    // "-2", "-3", ... when that name is taken.
    static QString packFolder(const QString &outFolder, const QString &clipName);
};
