#pragma once

#include "RecordingRecord.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Reading a camera file name: which names are recordings, their start time (RecId) and kind.
// Thread contract: pure functions, any thread.
class RecordingName {
public:
    // A: "H" YYMMDD_hhmmss_K.ext (20); B: YYMMDD_hhmmss_Kx.ext (20); C: xxYYMMDD_hhmmss_Kx.ext (22).
    enum class Layout { A, B, C };

    struct Parsed {
        QString baseName;
        QString extension;
        double recId = 0;
        RecordingKind kind = RecordingKind::Normal;
        Layout layout = Layout::B;
    };

    // Where a layout keeps its six date digits (YYMMDD) and six time digits (hhmmss).
    struct DigitPositions {
        int date;
        int time;
    };

    // 20 characters with ".mp4"/".MP4", or 22 characters with ".mp4"/".MP4"/".avi"/".AVI";
    // the tests are case-sensitive substring tests.
    static bool isAccepted(const QString &fileName);
    // Layout of an accepted name (decided by length and first character only).
    static Layout layoutOf(const QString &fileName);
    static DigitPositions digitPositions(Layout layout);
    // Parses an accepted name; nothing for any other name.
    static std::optional<Parsed> parse(const QString &fileName);
    // Twelve characters read as a decimal number; reading stops at the first non-digit.
    static double recIdFromDigits(const QString &digits);
    // RecId as twelve digits with leading zeros, as stored in the index files.
    static QString formatRecId(double recId);
    static const char *kindName(RecordingKind kind);  // "normal", "event", "parking"
    // The recording's start as its name gives it (the camera's own clock, zone unknown), as a
    // UTC QDateTime so that adding seconds never meets a daylight-saving jump; invalid when
    // the name is not a recording name or its twelve digits are not a date and time.
    static QDateTime startTime(const QString &fileName);
};
