#pragma once

#include "MapTileSettings.h"

#include <QString>
#include <QStringList>

// The report of one moment of a recording made without the viewer: the frames at that second
// (`_screen_front.bmp`, `_screen_rear.bmp` for two cameras), the report map (`_map.bmp`, the
// map page as it is when no tiles come), the six images and `_report.html` by the viewer's own
// writer, and optionally `report.pdf` of the same page, all in one folder. Needs a
// QApplication (the web engine); runs the event loop while it waits. UI thread only.
class ReportMaker {
public:
    struct Request {
        QString recording;      // a recording file the engine plays
        int second = 0;         // playback position in whole seconds
        QString outFolder;      // created when missing
        int languageIndex = 1;  // 0 Korean, 1 English
        QString memo;           // the recording's memo as stored
        MapTileSettings tiles;
        bool pdf = false;       // also report.pdf
        int tileWaitMs = 4000;  // the bound on waiting for map tiles
    };
    struct Result {
        int status = 0;     // 0 written, 2 bad input (a second past the end), 1 a file failed
        QString message;    // one line when status is not 0
        QStringList files;  // what was written, in order
    };

    static constexpr const char *kPdfName = "report.pdf";

    static Result make(const Request &request);
};
