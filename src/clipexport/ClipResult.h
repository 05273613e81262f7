#pragma once

#include <QString>

// What can stop an export, each with its own message (ClipTexts).
enum class ClipError {
    None,
    Cancelled,      // the user's Cancel
    BadSpan,        // empty or reversed, or past the drive
    CannotRead,     // a recording of the span is not a playable file
    SourceChanged,  // a recording was removed or cut short during the export
    CannotWrite,    // the destination cannot be created or written
    DiskFull,       // the destination ran out of space
    CodecsDiffer,   // recordings made with different settings: not joined in original quality
    ClipExists,     // the destination holds a clip of that name already: it is never replaced
};

// The outcome of writing a clip or a pack.
struct ClipResult {
    ClipError error = ClipError::None;
    QString detail;  // the file concerned or the library's own words, shown under the message
    QString path;    // what was written (the clip), when it worked

    bool ok() const { return error == ClipError::None; }
    static ClipResult failed(ClipError error, const QString &detail = {}) { return {error, detail, {}}; }
    // A libav write that failed with `code` on `path`: a full disk told apart from the rest.
    static ClipResult writeFailed(int code, const QString &path);
};
