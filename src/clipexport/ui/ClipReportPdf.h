#pragma once

#include "MapTileSettings.h"

#include <QString>

#include <utility>

// The evidence pack's report page of a moment as a PDF: report/ui's ReportMaker makes the page
// and its PDF in a private temporary folder, and only the PDF is moved to where the pack wants
// it. Needs a QApplication (the web engine) and runs the event loop while it waits, so it is
// called on the UI thread; the pack's writer reaches it through its reportPdf callback.
class ClipReportPdf {
public:
    explicit ClipReportPdf(MapTileSettings tiles = {}) : m_tiles(std::move(tiles)) {}

    // False with `error` set when the page or its PDF could not be made or moved; nothing is
    // left at `pdfPath` then.
    bool make(const QString &recording, int second, const QString &pdfPath, int languageIndex, const QString &memo,
              QString *error = nullptr) const;

private:
    MapTileSettings m_tiles;
};
