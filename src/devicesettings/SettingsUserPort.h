#pragma once

#include <QString>

// What the load and save procedures need from the settings editor: message boxes, the
// folder picker and the editor's display. The editor window implements it; tests and the
// command line use scripted implementations. Called on the caller's (UI) thread only.
class SettingsUserPort {
public:
    virtual ~SettingsUserPort() = default;

    // Yes/no question box; true for yes.
    virtual bool askYesNo(const QString &text) = 0;
    // Warning box.
    virtual void warn(const QString &text) = 0;
    // Information box.
    virtual void inform(const QString &text) = 0;
    // Folder picker; the chosen folder (the editor also records it as the last folder and
    // in the application settings), or an empty text when cancelled.
    virtual QString chooseFolder() = 0;
    // The path of Setting.cfg the editor now works on.
    virtual void showSettingsFilePath(const QString &path) = 0;
    // Sets every control from the record.
    virtual void refresh() = 0;
};
