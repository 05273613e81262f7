#pragma once

#include "RecordingRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>

#include <optional>

// Reading a camera file name: which names are recordings, their start time (RecId) and kind,
// and for the cameras that write the front and the rear camera as two files, which one it is.
// Thread contract: pure functions, any thread.
class RecordingName {
public:
    // Our camera's three: A: "H" YYMMDD_hhmmss_K.ext (20); B: YYMMDD_hhmmss_Kx.ext (20);
    // C: xxYYMMDD_hhmmss_Kx.ext (22).
    // Other two-file cameras' (year 20xx, extension .mp4 in any case, C the channel mark):
    // D: YYYYMMDD_hhmmss_KC (K: N normal, E event, P parking, M manual; C: F or R);
    // E: YYYY_MMDD_hhmmss_NNNC (no kind: the folder tells); F: KKYYYYMMDD-hhmmss-NNNNNNC (KK: NO
    // normal, EV event, PA parking); in E and F, C is F or A (front) or R or B (rear).
    // A name of D's shape whose mark is no channel letter (ours: "_I0") stays layout C.
    enum class Layout { A, B, C, D, E, F };
    enum class Channel : std::uint8_t { None, Front, Rear };

    struct Parsed {
        QString baseName;
        QString extension;
        double recId = 0;
        RecordingKind kind = RecordingKind::Normal;
        Layout layout = Layout::B;
        Channel channel = Channel::None;
        bool kindInName = true;  // false: Normal until the folder says otherwise (layout E)
    };

    // Where a layout keeps its date digits (YY, then MMDD) and six time digits (hhmmss).
    struct DigitPositions {
        int date;      // YY
        int time;      // hhmmss
        int monthDay;  // MMDD; right after YY except in layout E
    };

    // What a folder's name says about the recordings in it, where other cameras put such folders
    // (the card's root or DCIM; see FolderScanner).
    enum class FolderRole { Other, Normal, Event, Parking, Photo, Front, Rear };

    // Ours: 20 characters with ".mp4"/".MP4", or 22 characters with ".mp4"/".MP4"/".avi"/".AVI",
    // the tests case-sensitive substring tests; or a name matching layout D, E or F exactly.
    static bool isAccepted(const QString &fileName);
    // Layout of an accepted name (ours decided by length and first character only).
    static Layout layoutOf(const QString &fileName);
    static DigitPositions digitPositions(Layout layout);
    // Parses an accepted name; nothing for any other name.
    static std::optional<Parsed> parse(const QString &fileName);
    // Twelve characters read as a decimal number; reading stops at the first non-digit.
    static double recIdFromDigits(const QString &digits);
    // RecId as twelve digits with leading zeros, as stored in the index files.
    static QString formatRecId(double recId);
    static const char *kindName(RecordingKind kind);  // "normal", "event", "parking"
    // Case-insensitive: Normal and Movie; Event, EMR and RO; Parking; Photo; Front and F, Rear
    // and R. Any other name says nothing.
    static FolderRole folderRole(QStringView folderName);
    // The rear folder beside a front one: "Front" -> "Rear" (the case of "FRONT" and "front"
    // kept), "F" -> "R", "f" -> "r"; empty for any other name.
    static QString rearFolderName(QStringView frontFolderName);
    // The rear file of a front file whose rear starts `offsetSeconds` after it (-2 to 2): the
    // channel mark swapped (F -> R, A -> B) and the name's start moved by the offset. Empty when
    // `frontFileName` is not a front file's name.
    static QString rearFileName(const QString &frontFileName, int offsetSeconds);
    // What front and rear files of one recording share: the name without its start digits, the
    // channel mark read as its pair (F/R or A/B). Empty for a name without a channel.
    static QString pairKey(const QString &fileName);
    // The recording's start as its name gives it (the camera's own clock, zone unknown), as a
    // UTC QDateTime so that adding seconds never meets a daylight-saving jump; invalid when
    // the name is not a recording name or its twelve digits are not a date and time.
    static QDateTime startTime(const QString &fileName);
};
