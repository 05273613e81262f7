#pragma once

#include <QByteArray>
#include <QString>

#include <span>
#include <vector>

// The files the map page and the report page need, written from the program's resources into
// the private temporary folder under fixed names (the pages refer to them by these names),
// and deleted again at shutdown. Window-free; used by the UI thread.
class TempFiles {
public:
    struct Entry {
        const char *fileName;  // name under the temporary folder
        int resourceId;        // the resource's number
        const char *resource;  // Qt resource path
    };

    // The six report images.
    static std::span<const Entry> reportImages();
    // Everything the report step leaves behind besides its images.
    static std::span<const char *const> reportOutputs();

    explicit TempFiles(QString folder);
    QString folder() const { return m_folder; }
    QString path(const QString &fileName) const { return m_folder + fileName; }

    // Creates the folder (mode 0700; an existing folder is not an error).
    bool ensureFolder() const;
    // Writes `bytes` to a file of the folder, replacing it. False when it cannot be written.
    bool writeFile(const QString &fileName, const QByteArray &bytes) const;
    // Writes a whole resource to a file of the folder, replacing it. False when the resource
    // does not exist or the file cannot be written; nothing is reported.
    bool writeResourceFile(const QString &fileName, const QString &resource) const;
    // Creates the folder and writes each entry; entries that cannot be written are skipped.
    // Returns how many were written.
    int extract(std::span<const Entry> entries) const;
    int extractReportImages() const { return extract(reportImages()); }

    // Deletes a file, and again while deleting succeeds; a missing or locked file is skipped
    // silently. The folder itself stays.
    void deleteFile(const QString &fileName) const;
    void deleteReportFiles() const;

private:
    QString m_folder;  // ends with '/'
};
