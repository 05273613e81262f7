#pragma once

#include "ClipProgress.h"
#include "ClipResult.h"
#include "ClipSpan.h"

#include <QString>

#include <functional>

// The evidence pack of an exported clip, written into the clip's folder: untouched copies of
// the span's recordings (under `sources/`, in their own names, with their times), the report
// PDF of the start mark, the GPX of the span, README.txt in the interface language and
// SHA256SUMS over all of them and the clip, in the form `sha256sum -c` checks. Everything is
// written under a private temporary folder in the destination and renamed into place only
// when the whole pack is there, so a failure or Cancel leaves no file under a final name. The
// sources are only read.
// Thread contract: window-free; runs on the calling (exporting) thread, which also calls
// `reportPdf` and the progress callback.
class EvidencePack {
public:
    struct Request {
        ClipSpan span;
        QString outFolder;  // holds the clip already
        QString clipPath;
        int languageIndex = 1;  // 0 Korean, 1 English
        // Writes the report page of `second` of `recording` as a PDF at `pdfPath` (a temporary
        // name in the pack's folder); false when it could not.
        std::function<bool(const QString &recording, int second, const QString &pdfPath)> reportPdf;
    };

    static constexpr const char *kSourcesFolder = "sources";
    static constexpr const char *kReportName = "report.pdf";
    static constexpr const char *kReadmeName = "README.txt";
    static constexpr const char *kSumsName = "SHA256SUMS";

    // result.path = the folder of the pack.
    static ClipResult write(const Request &request, const ClipProgress &progress);
};
