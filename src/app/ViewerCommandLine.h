#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The viewer's command line: its options, and the help and version texts. Window-free, so that
// --help and --version can answer before the window system is opened (they work without a
// display). UI thread only.
class ViewerCommandLine {
public:
    enum class Outcome { Run, Help, Version, Error };

    ViewerCommandLine();

    // arguments[0] is the program. Help wins over version, both over a run.
    Outcome parse(const QStringList &arguments);

    QString helpText() const;
    QString versionText() const;  // "norvane-viewer 1.0"
    QString errorText() const;    // what was wrong, after Outcome::Error

    // The folder to open: FOLDER itself, or the folder holding it when FOLDER is a recording file
    // (a file manager's "Open with" on a video). Absolute; empty without FOLDER.
    QString folderToOpen() const;
    // The file name to play when FOLDER was a recording file, else empty.
    QString recordingToPlay() const;
    QString screenshot() const { return m_parser.value(m_screenshot); }
    double afterSeconds() const { return m_parser.value(m_after).toDouble(); }
    int playLine() const;                   // -1 without --play
    int languageIndex(int fallback) const;  // 0 Korean, 1 English; fallback without --lang
    bool hasSettingsFolder() const { return m_parser.isSet(m_settings); }
    QString settingsFolder() const { return m_parser.value(m_settings); }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_screenshot;
    QCommandLineOption m_lang;
    QCommandLineOption m_after;
    QCommandLineOption m_play;
    QCommandLineOption m_settings;
    QString m_error;
};
