#pragma once

#include "SnapshotExif.h"

#include <QImage>
#include <QString>

// Writes a picture as JPEG (the encoder's defaults) with its EXIF record, through a temporary
// file and a rename so a failed write leaves no half file. Window-free; any thread.
class SnapshotWriter {
public:
    // False with `error` set when the picture could not be encoded or the file not written.
    static bool write(const QImage &image, const QString &path, const SnapshotExif &exif, QString *error = nullptr);
};
