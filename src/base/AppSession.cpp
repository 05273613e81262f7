/*
 * Ties the settings, their file and the temporary files to one environment; the settings keep
 * their defaults until open().
 */
#include "AppSession.h"

#include <utility>

// m_environment must stay declared before m_ini, which takes its path from it.
AppSession::AppSession(StartupEnvironment environment)
    : m_environment(std::move(environment)),
      m_ini(m_environment.settingsFilePath()),
      m_tempFiles(StartupEnvironment::tempFolder())
{
}

void AppSession::open()
{
    m_settings.load(m_ini);
}
