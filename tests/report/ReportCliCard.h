#pragma once
// The small card the command-line report and snapshot tests work on, made by the sample
// generator in a temporary folder at the first use: a two-camera recording of 20 s, a
// one-camera one of 5 s (both on the sample drive, with fixes from the first second) and the
// settings file that names the camera.

#include "DeviceSettingsFiles.h"
#include "SampleRecordingWriter.h"

#include <QDir>
#include <QTemporaryDir>

namespace reportcli {

inline constexpr const char *kTwoCameras = "240521_090000_I0.mp4";
inline constexpr const char *kOneCamera = "H240521_090400_N.mp4";

// The card's folder; empty when it could not be made.
inline QString card()
{
    static QTemporaryDir dir;
    static const bool made = dir.isValid() && SampleRecordingWriter::writeSmall(dir.filePath(kTwoCameras), 20, 2)
                             && SampleRecordingWriter::writeSmall(dir.filePath(kOneCamera), 5, 1)
                             && DeviceSettingsFiles::writeSampleCardSettings(dir.path());
    return made ? dir.path() : QString();
}

inline QString recording(const char *name)
{
    return QDir(card()).filePath(QLatin1String(name));
}

}  // namespace reportcli
