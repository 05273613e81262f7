#pragma once

#include <QString>

#include <optional>

// Finds on disk the rear file of a front file, for those that work from a file's path rather
// than from the scan's records (clip export, the report made without the viewer): the rear named
// as RecordingRecord::rearRelativePath() names it, nearest start first, in the front's folder or
// in the rear folder beside it. Window-free; any thread.
class RearFileFinder {
public:
    struct Rear {
        QString path;
        int offsetSeconds = 0;  // the rear's start minus the front's, as named: -2 to 2
    };
    // Nothing when `frontPath` is no front file's name or no rear of it exists.
    static std::optional<Rear> find(const QString &frontPath);
    // Whether `path` names a rear file (a channel mark of the rear): one to be played with its front.
    static bool isRear(const QString &path);
};
