#pragma once

#include "GSample.h"

#include <QByteArray>
#include <QString>

class TelemetryTrack;

// The one-page report `_report.html`: fixed markup filled with the moment's header, frames,
// G values, position, speed, memo and map cell, written as UTF-16LE with a byte-order mark and
// LF line ends. The page refers to its pictures by names relative to its own folder; it does
// not check that they exist. Window-free; stateless.
class ReportPageWriter {
public:
    static constexpr const char *kPageName = "_report.html";
    static constexpr const char *kFrontName = "_screen_front.bmp";
    static constexpr const char *kRearName = "_screen_rear.bmp";
    static constexpr const char *kMapName = "_map.bmp";

    struct Inputs {
        int languageIndex = 1;    // 0 Korean labels and date form, any other English
        QString title;            // the recording's file name with its extension
        int currentYear = 0;      // the computer's clock: the century of 20-character titles
        int positionSeconds = 0;  // playback position at the print command
        bool hasTrack = false;
        double latitude = 0.0;  // of the player's current second
        double longitude = 0.0;
        int speedKmh = 0;
        GSample g;
        bool hasGSensor = false;  // the track has G-sensor readings at all
        int videoChannels = 0;
        QString memo;  // as stored (CR LF or LF between lines)

        bool gpsPresent() const { return hasTrack && latitude != 0.0 && longitude != 0.0; }
    };

    // Fills the track's values of `second` (position, speed, G axes, whether there is G data).
    static void takeTrack(Inputs &inputs, const TelemetryTrack &track, int second);

    // The page text (without the byte-order mark).
    static QString page(const Inputs &inputs);
    // The header cell's line, empty when the title's length fits no layout.
    static QString header(const Inputs &inputs);
    // The memo as page text: escaped, line ends to <br>, spaces to &nbsp;.
    static QString memoHtml(const QString &memo);
    // &, < and > as character references, so that no field adds markup to the page.
    static QString escaped(const QString &text);
    // Byte-order mark and UTF-16LE.
    static QByteArray encode(const QString &page);
    // Writes the page to `path` (replacing it); false when it cannot be written.
    static bool write(const QString &path, const Inputs &inputs);
};
