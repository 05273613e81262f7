#pragma once

#include <QStringList>

class CTallisDlg;

// The program's entry: keeps a second instance away, then runs the player window until it
// closes. UI thread only.
class CTallisApp {
public:
    // Returns the process exit status. A second instance returns 0 at once, silently.
    int run(const QStringList &arguments);

    // Name of the single-instance lock file in the runtime folder.
    static QString lockFilePath();

private:
    // --settings FOLDER: the settings editor over the player, opened on FOLDER; the program
    // ends when it closes. With a screenshot file the editor is saved as PNG and closed.
    static int runSettingsEditor(CTallisDlg &dialog, const QString &folder, const QString &screenshot);
};
