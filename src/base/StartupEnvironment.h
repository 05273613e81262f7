#pragma once

#include <QString>

// Values fixed at start-up and read by many windows: program paths, the private temporary
// folder, the interface language and the screen-size class, and the product strings.
// Window-free; the rules are static so they can be checked with tables of cases.
class StartupEnvironment {
public:
    static constexpr const char *kProductTitle = "Norvane Viewer";  // also the single-instance lock
    static constexpr const char *kProductVersion = "1.0";
    static constexpr const char *kMakerAddress = "https://norvane.example/";
    static constexpr const char *kWindowCaption = "Tallis";

    // Environment variables that move the folders (tests, portable use).
    static constexpr const char *kConfigDirVar = "NORVANE_CONFIG_DIR";
    static constexpr const char *kRuntimeDirVar = "NORVANE_RUNTIME_DIR";
    static constexpr const char *kCaptureDirVar = "NORVANE_CAPTURE_DIR";

    // Column of the text tables: 1 for an English interface, 0 for a Korean one; otherwise
    // the system language decides the same way; anything else is English.
    // Arguments are primary language codes ("en", "ko", "de", "" when unknown).
    static int languageIndexFor(const QString &interfaceLanguage, const QString &systemLanguage);
    // "ko_KR.UTF-8" -> "ko"; "C", "POSIX" and "" -> "".
    static QString primaryLanguage(const QString &localeName);
    // Interface language from LC_ALL, then LC_MESSAGES; system language from LANG.
    static int languageIndexFromEnvironment();

    // 0 for displays up to 800 wide or 480 high, 1 up to 1024 wide or 600 high, else 2.
    static int screenClassFor(int width, int height);

    // Derives the program paths from the running program's file path.
    void setProgramPath(const QString &programFilePath);
    QString exeFolder() const { return m_exeFolder; }  // ends with '/'
    QString exeName() const { return m_exeName; }      // no folder, no extension

    // The private temporary folder (mode 0700) that stands for the camera-drive temp folder;
    // ends with '/'. Created on demand by TempFiles.
    static QString tempFolder();
    // The folder of the single-instance lock.
    static QString runtimeFolder();
    // Folder of the application settings file; the file is exeName + ".ini" in it.
    static QString configFolder();
    QString settingsFilePath() const;
    // Folder where snapshots are saved.
    static QString captureFolder();

private:
    QString m_exeFolder;
    QString m_exeName;
};
