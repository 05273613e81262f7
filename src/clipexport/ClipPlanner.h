#pragma once

#include "ClipSpan.h"

#include <QString>
#include <QStringList>

#include <optional>

// Turns what the user gave (a file and seconds from its start, or two marks) into the pieces of
// recordings a clip takes, following the file's drive (DriveFinder) in its folder. Lengths are
// probed from the files, only as far as the span reaches. Window-free; any thread.
class ClipPlanner {
public:
    // `from`/`to` in seconds from FILE's start; a `to` past FILE's end runs on into the recordings
    // that follow FILE in its drive. Nothing, with a one-line reason in *why, for an empty or
    // reversed span, a start past FILE's end or an end past the drive's end.
    static std::optional<ClipSpan> fromFile(const QString &file, double from, double to, QString *why);
    // The span from a start mark in one recording to an end mark in the same or a later
    // recording of the same drive. Nothing, with the reason, otherwise. The drive is looked for
    // among `recordings` (the card's recordings as the viewer listed them: a camera may keep a
    // drive's event recordings in another folder), or without them in the start mark's folder.
    static std::optional<ClipSpan> fromMarks(const QString &startRecording, double startSecond,
                                             const QString &endRecording, double endSecond, QString *why,
                                             const QStringList &recordings = {});
};
