#pragma once

#include "AppSettings.h"
#include "CIniFile.h"
#include "StartupEnvironment.h"
#include "TempFiles.h"

// One run's start-up values, remembered settings and temporary files. The program's top builds
// it and hands it to the player window, which reads and writes through it until its shutdown.
// Window-free; UI thread only.
class AppSession {
public:
    explicit AppSession(StartupEnvironment environment);

    // Reads the settings file.
    void open();

    const StartupEnvironment &environment() const { return m_environment; }
    CIniFile &iniFile() { return m_ini; }
    AppSettings &settings() { return m_settings; }
    const TempFiles &tempFiles() const { return m_tempFiles; }

private:
    StartupEnvironment m_environment;
    CIniFile m_ini;
    AppSettings m_settings;
    TempFiles m_tempFiles;
};
