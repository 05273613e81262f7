#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>

#include <cstdint>

enum class RecordingKind : std::uint8_t { Normal = 0, Event = 1, Parking = 2 };

// One recording of the listed folder. Path = recording folder + folderPrefix() + fileName().
// A card holds up to a million of these, so a record is small: its folder prefix is shared
// (implicitly) with the other recordings of its folder, and a Latin-1 file name of up to 22
// characters (ours) is kept in place, as is a longer ASCII name that fits with its digits packed
// two to a byte (other cameras'); any other name keeps its own text.
//
// Two-file recordings: cameras that write the front and the rear camera as two files get one
// record per pair, the front file's (its name, RecId and kind: the list, bookmarks, memos and the
// index file all go by the front's name). hasRear() tells the player there is a second channel,
// and rearRelativePath() where it is; no path is stored for it, so a pair costs no more memory
// than a single file. A front without a rear, and a rear without a front, are one-channel
// recordings of their own (a lone rear stays listed: its footage is all there is of that time).
// For the player: open recordingFolder + relativePath() as the front and, when hasRear(),
// recordingFolder + rearRelativePath() as the rear, both on one clock from their starts; the
// rear's name may start up to 2 s off the front's (rearOffsetSeconds(): align by it, or by the
// files' own start times where they have them). rearRelativePath() works the name out (a few
// string operations, no disk access): call it once per opening, not per frame.
// Thread contract: const members on any thread.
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

    // -- The rear file of a two-file recording (see above).
    bool hasRear() const { return m_rear & kHasRear; }
    // The rear's path relative to the recording folder, like relativePath(); "" without a rear.
    // It is the front's name with the channel mark swapped (F -> R, A -> B) and its start moved
    // by rearOffsetSeconds(), in the front's folder or, when rearInSiblingFolder(), in the rear
    // folder beside the front's ("DCIM/Front/" -> "DCIM/Rear/", "Normal/F/" -> "Normal/R/").
    QString rearRelativePath() const;
    int rearOffsetSeconds() const;  // the rear's start minus the front's, as named: -2 to 2
    bool rearInSiblingFolder() const { return m_rear & kSiblingFolder; }
    // Set by the scan when it pairs the front of this record with its rear.
    void setRear(int offsetSeconds, bool siblingFolder);

private:
    static constexpr int kInPlace = 22;            // the longest of our recording names
    static constexpr std::uint8_t kOwnText = 255;  // the name follows the prefix in m_text
    static constexpr std::uint8_t kPacked = 128;   // + bytes: a name kept in place with its digits packed
    static constexpr std::uint8_t kHasRear = 1;
    static constexpr std::uint8_t kSiblingFolder = 2;
    static constexpr int kOffsetShift = 2;  // bits 2-4: rearOffsetSeconds() + 2

    QString text() const { return m_text ? m_text->text : QString(); }
    void setText(const QString &text);

    // The folder prefix, shared by the folder's records (one pointer each); for a name that is
    // not kept in place, prefix + name of this record alone.
    Folder m_text;
    char m_name[kInPlace] = {};  // Latin-1; with kOwnText, bytes 0-1 hold the prefix length
    std::uint8_t m_nameLength = 0;
    std::uint8_t m_rear = 0;  // kHasRear, kSiblingFolder, the offset; fills what was padding
};
