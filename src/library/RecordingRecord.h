#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

#include <cstdint>

enum class RecordingKind : std::uint8_t { Normal = 0, Event = 1, Parking = 2 };

// One recording of the listed folder. Path = recording folder + folderPrefix() + fileName().
// A card holds up to a million of these, so a record is small: its folder prefix is shared
// (implicitly) with the other recordings of its folder, and a Latin-1 file name (every camera
// writes one) is kept in place; any other name keeps its own text.
class RecordingRecord {
    struct Text : QSharedData {
        QString text;
    };

public:
    // A folder prefix to be shared by the records of one folder.
    using Folder = QExplicitlySharedDataPointer<Text>;
    static Folder folder(const QString &folderPrefix);

    RecordingRecord() = default;
    RecordingRecord(const Folder &folder, const QString &fileName, double recId = 0,
                    RecordingKind kind = RecordingKind::Normal);
    // folderPrefix: "" for the recording folder itself, else e.g. "DCIM/100REC/".
    RecordingRecord(const QString &folderPrefix, const QString &fileName, double recId = 0,
                    RecordingKind kind = RecordingKind::Normal);

    double recId = 0;  // YYMMDDhhmmss read as a number
    RecordingKind kind = RecordingKind::Normal;

    void setFolderPrefix(const QString &folderPrefix);
    void setFileName(const QString &fileName);  // with its extension

    QString folderPrefix() const;
    QString fileName() const;
    QString baseName() const;   // the file name without its last four characters
    QString extension() const;  // the file name's last three characters
    QString relativePath() const { return folderPrefix() + fileName(); }

private:
    static constexpr int kInPlace = 22;            // the longest recording name
    static constexpr std::uint8_t kOwnText = 255;  // the name follows the prefix in m_text

    QString text() const { return m_text ? m_text->text : QString(); }
    void setText(const QString &text);

    // The folder prefix, shared by the folder's records (one pointer each); for a name that is
    // not kept in place, prefix + name of this record alone.
    Folder m_text;
    char m_name[kInPlace] = {};  // Latin-1; with kOwnText, bytes 0-1 hold the prefix length
    std::uint8_t m_nameLength = 0;
};
