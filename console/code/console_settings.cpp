/*
 * Defines the process's one settings record and gives it its defaults; the constructor and a later
 * SetDefaults share one body, so a reset record equals a newly built one.
 */
#include "console/code/console_settings.h"

ConsoleSettings sConsoleSettings;

ConsoleSettings::ConsoleSettings()
{
    SetDefaults();
}

void ConsoleSettings::SetDefaults()
{
    m_qelServer.clear();
    m_dbmsTcpPort = "52444";
    m_localFileName = kDefaultLocalFileName;
    m_password.clear();
    m_userId = "QelDefaultDbUser";
    m_authentication = kAuthenticationDbms;
    m_credentialsFile.clear();
    m_callerIdDatabaseType = kCallerIdDatabaseNone;
    m_languageLocale = kBuiltInLanguageLocale;
    m_consoleEventLog = true;
    m_saveActLogToFile = true;
    m_savePageHistToFile = true;
    m_updateDateAndTimeBios = true;
}
