#pragma once

#include <QString>

// The camera a recording came from, as the settings file on its card names it: the maker whose
// file form it is, and the model name it carries. Window-free; reads files on the caller's thread.
struct CameraIdentity {
    QString make;   // empty: no settings file of a known form was found
    QString model;  // empty: the file names no model

    // Looks for Setting.cfg (in SYSTEM/ or beside the recordings) in the recording's folder and
    // the folders above it, up to the card's root: recordings sit in the root, in DCIM/100REC or
    // in BACKUP/yyyy/mmdd. A missing, unreadable or unknown file gives an empty identity.
    static CameraIdentity forRecording(const QString &recordingPath);
    // The identity in a settings file's bytes; empty for a file of no known form.
    static CameraIdentity fromSettingsBytes(const QByteArray &bytes);
};
