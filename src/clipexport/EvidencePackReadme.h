#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// README.txt of an evidence pack, in Korean (language index 0) or English (any other): what
// each file is, the span, the camera clock's measured offset from the GPS time and the
// viewer's version. Lines end with LF. Pure; any thread.
class EvidencePackReadme {
public:
    struct Contents {
        QString clipName;
        QStringList sourceNames;  // relative to the pack, e.g. "sources/20240521_090000_N0.mp4"
        QString reportName;
        QString gpxName;
        QString readmeName;
        QString sumsName;
        QString firstRecording;  // file names of the recordings of the marks
        double firstSecond = 0;
        QString lastRecording;
        double lastSecond = 0;
        double seconds = 0;
        std::optional<std::int64_t> clockOffsetSeconds;  // camera clock minus GPS time
    };

    static QString text(const Contents &contents, int languageIndex);
};
