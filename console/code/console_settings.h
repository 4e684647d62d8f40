// The position's installation-time settings, read once at start-up from QVS9700Settings.INI in
// the console configuration folder: how the console reaches the caller-ID directory, whether it
// keeps its event log and its day files, whether it sets the PC clock from the central processor,
// and which language it shows. The program reads them and never writes them.
#pragma once

#include <cstdint>
#include <string>

class ConsoleSettings {
public:
    // Values of GetAuthentication.
    static constexpr std::int32_t kAuthenticationWindows = 0;
    static constexpr std::int32_t kAuthenticationDbms = 1;
    // Values of GetCallerIdDatabaseType.
    static constexpr std::int32_t kCallerIdDatabaseNone = 0;
    static constexpr std::int32_t kCallerIdDatabaseLocal = 1;
    static constexpr std::int32_t kCallerIdDatabaseServer = 2;
    // The local caller-ID file's name when the file names none, or none that may be used.
    static constexpr const char* kDefaultLocalFileName = "callerIdLocal.xml";
    // The locale of the language built into the program (English, United States).
    static constexpr std::uint32_t kBuiltInLanguageLocale = 1033;

    ConsoleSettings();

    // Puts every setting back to its default. No password is built in: without one from the
    // file the database user has none.
    void SetDefaults();

    const std::string& GetQelServer() const { return m_qelServer; }
    const std::string& GetDbmsTcpPort() const { return m_dbmsTcpPort; }
    const std::string& GetLocalFileName() const { return m_localFileName; }
    const std::string& GetPassword() const { return m_password; }
    const std::string& GetUserId() const { return m_userId; }
    const std::int32_t& GetAuthentication() const { return m_authentication; }
    // The file that gives the database user and password under Windows authentication.
    const std::string& GetCredentialsFile() const { return m_credentialsFile; }
    const std::int32_t& GetCallerIdDatabaseType() const { return m_callerIdDatabaseType; }
    const std::uint32_t& GetLanguageLocale() const { return m_languageLocale; }
    const bool& GetConsoleEventLog() const { return m_consoleEventLog; }
    const bool& GetSaveActLogToFile() const { return m_saveActLogToFile; }
    const bool& GetSavePageHistToFile() const { return m_savePageHistToFile; }
    const bool& GetUpdateDateAndTimeBios() const { return m_updateDateAndTimeBios; }

    // For the settings reader.
    void SetQelServer(const std::string& value) { m_qelServer = value; }
    void SetDbmsTcpPort(const std::string& value) { m_dbmsTcpPort = value; }
    void SetLocalFileName(const std::string& value) { m_localFileName = value; }
    void SetPassword(const std::string& value) { m_password = value; }
    void SetUserId(const std::string& value) { m_userId = value; }
    void SetAuthentication(std::int32_t value) { m_authentication = value; }
    void SetCredentialsFile(const std::string& value) { m_credentialsFile = value; }
    void SetCallerIdDatabaseType(std::int32_t value) { m_callerIdDatabaseType = value; }
    void SetLanguageLocale(std::uint32_t value) { m_languageLocale = value; }
    void SetConsoleEventLog(bool value) { m_consoleEventLog = value; }
    void SetSaveActLogToFile(bool value) { m_saveActLogToFile = value; }
    void SetSavePageHistToFile(bool value) { m_savePageHistToFile = value; }
    void SetUpdateDateAndTimeBios(bool value) { m_updateDateAndTimeBios = value; }

private:
    std::string m_qelServer;      // host of the caller-ID database server
    std::string m_dbmsTcpPort;    // its TCP port, as text
    std::string m_localFileName;  // file of the local caller-ID database
    std::string m_password;       // of the database user
    std::string m_userId;         // the database user
    std::int32_t m_authentication;
    std::string m_credentialsFile;  // login file of Windows authentication; none by default
    std::int32_t m_callerIdDatabaseType;
    std::uint32_t m_languageLocale;
    bool m_consoleEventLog;
    bool m_saveActLogToFile;       // the activity log writes its day files
    bool m_savePageHistToFile;     // the page history writes its day files
    bool m_updateDateAndTimeBios;  // the PC clock follows the central processor's time
};

// The settings of this process: defaults until the application reads the file at start-up, and
// only read after that.
extern ConsoleSettings sConsoleSettings;
