#include "CameraIdentity.h"

#include "DeviceSettingsFiles.h"
#include "EnglishSettingsForm.h"
#include "KoreanSettingsForm.h"
#include "SettingsFileText.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
// The recording's own folder and three above it cover every place a camera files a recording.
constexpr int kFoldersSearched = 4;
}  // namespace

CameraIdentity CameraIdentity::fromSettingsBytes(const QByteArray &bytes)
{
    CameraIdentity identity;
    DeviceSettings settings;
    switch (DeviceSettingsFiles::detectKind(bytes)) {
    case DeviceSettingsFiles::Korean: KoreanSettingsForm::applyBytes(settings, bytes); break;
    case DeviceSettingsFiles::English: EnglishSettingsForm::applyBytes(settings, bytes); break;
    default: return identity;
    }
    // Both forms are the maker's own; only the model differs from camera to camera.
    identity.make = EnglishSettingsForm::makerName();
    identity.model = settings.modelName().trimmed();
    return identity;
}

CameraIdentity CameraIdentity::forRecording(const QString &recordingPath)
{
    QDir folder = QFileInfo(recordingPath).absoluteDir();
    const QString mountRoot = QDir::cleanPath(QStorageInfo(folder).rootPath());
    for (int level = 0; level < kFoldersSearched; ++level) {
        for (const QString &name : {QStringLiteral("SYSTEM/Setting.cfg"), QStringLiteral("Setting.cfg")}) {
            const QFileInfo file(folder.filePath(name));
            if (!file.isFile())
                continue;
            QByteArray bytes;
            if (!SettingsFileText::readFile(file.filePath(), &bytes))
                continue;
            const CameraIdentity identity = fromSettingsBytes(bytes);
            if (!identity.make.isEmpty())
                return identity;
        }
        // Never past the card's own root, into the computer's folders above a mounted card.
        if (QDir::cleanPath(folder.absolutePath()) == mountRoot || !folder.cdUp())
            break;
    }
    return {};
}
