#pragma once

#include "AppSettings.h"
#include "CIniFile.h"
#include "StartupEnvironment.h"
#include "TempFiles.h"
#include "TextTables.h"

#include <QWidget>

// The player window: owner of the program's start-up values, the remembered settings and the
// temporary files, and of the orderly shutdown. UI thread only.
class CTallisDlg : public QWidget {
    Q_OBJECT

public:
    explicit CTallisDlg(const StartupEnvironment &environment, QWidget *parent = nullptr);
    ~CTallisDlg() override;

    // Start-up after construction: caption, language, screen class, geometry, product
    // strings, map files, settings. `languageOverride` >= 0 replaces the locale's choice.
    void initialise(int languageOverride = -1);

    int languageIndex() const { return m_texts.languageIndex(); }
    int screenClass() const { return m_screenClass; }
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    const TextTables &texts() const { return m_texts; }
    const StartupEnvironment &environment() const { return m_environment; }
    AppSettings &settings() { return m_settings; }
    CIniFile &iniFile() { return m_ini; }
    const TempFiles &tempFiles() const { return m_tempFiles; }

    // The close command: asks "Do you want to close the program?" and, on yes, writes the
    // settings, releases everything and closes the window. True when the program is closing.
    bool closeCommand();
    // Clean-up without asking or writing settings (the program is ended another way).
    void releaseTemporaryFiles();

signals:
    // Emitted once the confirmed shutdown has released everything, before the window closes.
    void shutDown();

protected:
    // Asks a yes/no question over the window; true for yes.
    virtual bool askYesNo(const QString &question);
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    StartupEnvironment m_environment;
    TextTables m_texts;
    CIniFile m_ini;
    AppSettings m_settings;
    TempFiles m_tempFiles;
    int m_screenClass = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    bool m_closing = false;  // set once the shutdown is confirmed
};
