#pragma once

#include <QString>

#include <cstdint>

enum class RecordingKind : std::uint8_t { Normal = 0, Event = 1, Parking = 2 };

// One recording of the listed folder. Path = recording folder + folderPrefix + baseName + "." + extension.
struct RecordingRecord {
    QString folderPrefix;  // "" for the recording folder itself, else e.g. "DCIM/100REC/"
    QString baseName;      // file name without its last four characters
    QString extension;     // last three characters of the file name
    double recId = 0;      // YYMMDDhhmmss read as a number
    RecordingKind kind = RecordingKind::Normal;

    QString relativePath() const { return folderPrefix + baseName + QLatin1Char('.') + extension; }
};
