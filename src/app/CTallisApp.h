#pragma once

#include <QString>

class CTallisDlg;
class QWidget;
class ViewerCommandLine;

// The program's entry: keeps a second instance away, then runs the player window until it
// closes. UI thread only.
class CTallisApp {
public:
    // Runs the viewer as the parsed command line asks; returns the process exit status. A second
    // instance returns 0 at once, silently.
    int run(const ViewerCommandLine &commandLine);

    // Name of the single-instance lock file in the runtime folder.
    static QString lockFilePath();

    // Puts Qt's own translations (file dialogs, print preview) in the interface language:
    // Korean for language index 0; English needs none. False when they could not be loaded.
    static bool installQtTranslations(int languageIndex);

private:
    // The open message box (if any) drawn over the player's picture in `file`, where it stands.
    static bool drawOpenBox(const QString &file, const QWidget &player);
    // The line of the play list that plays fileName in the folder just opened, or -1.
    static int playListLineOf(CTallisDlg &dialog, const QString &fileName);
    // --settings FOLDER: the settings editor over the player, opened on FOLDER; the program
    // ends when it closes. With a screenshot file the editor is saved as PNG and closed.
    static int runSettingsEditor(CTallisDlg &dialog, const QString &folder, const QString &screenshot);
};
