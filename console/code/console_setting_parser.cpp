#include "console/code/console_setting_parser.h"

#include "support/configparser.h"
#include "support/scoped_handle.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <optional>

namespace {

constexpr const char* kFileInfo = "FileInfo";
constexpr const char* kCallerId = "CallerID";
constexpr const char* kConsoleOptions = "ConsoleOptions";
constexpr const char* kPassword = "Password";
constexpr std::uint32_t kFileVersion = 1;

struct TextKey {
    const char* key;
    void (ConsoleSettings::*set)(const std::string&);
};

struct BoolKey {
    const char* key;
    void (ConsoleSettings::*set)(bool);
};

struct Keyword {
    const char* text;
    std::int32_t value;
};

void log_invalid_value(const char* key, const std::string& value)
{
    SYSERR_PRINT(4, "An invalid value for %s has been read from the QVS 9700 settings file: %s", key,
                 value.c_str());
}

// Whether others than the owner may read the file; nothing, and one record, when it cannot be
// opened or is not a plain file. Opened without waiting, so that a pipe in its place cannot
// hold up the start of the program.
std::optional<bool> others_may_read(const std::string& path)
{
    ScopedHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat facts {};
    if (file.Get() < 0 || ::fstat(file.Get(), &facts) != 0) {
        const int error = errno;
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(error),
                           "Cannot open the QVS 9700 settings file [%s]; every setting keeps its default",
                           path.c_str());
        return std::nullopt;
    }
    if (!S_ISREG(facts.st_mode)) {
        SYSERR_PRINT(3, "The QVS 9700 settings file [%s] is not a plain file; every setting keeps its default",
                     path.c_str());
        return std::nullopt;
    }
    return (facts.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

// Whether [FileInfo] version is 1. Files without it, or of another version, are still read key by
// key, since every key this console reads keeps its meaning; the answer only makes the reader's
// result false, and nothing is logged for it.
bool has_known_version(const ConfigParser& parser)
{
    std::uint32_t version = 0;
    return parser.get(kFileInfo, "version", version) && version == kFileVersion;
}

bool read_texts(const ConfigParser& parser, ConsoleSettings& settings)
{
    static constexpr TextKey kTexts[] = {
        {"QEL Server", &ConsoleSettings::SetQelServer},
        {"DbmsTcpPort", &ConsoleSettings::SetDbmsTcpPort},
        {"Local_FileName", &ConsoleSettings::SetLocalFileName},
        {"UserID", &ConsoleSettings::SetUserId},
        {kPassword, &ConsoleSettings::SetPassword},
    };
    bool complete = true;
    for (const TextKey& text : kTexts) {
        std::string value;
        if (parser.get(kCallerId, text.key, value))
            (settings.*text.set)(value);
        else
            complete = false;
    }
    return complete;
}

// The password is the one secret of the file: its exposure is always worth a record, its absence
// only where it is used, a server's database login (the local directory and a credentials file
// need none).
void check_password(const ConfigParser& parser, const std::string& path, bool othersMayRead,
                    const ConsoleSettings& settings)
{
    const bool used = settings.GetCallerIdDatabaseType() == ConsoleSettings::kCallerIdDatabaseServer &&
                      settings.GetAuthentication() == ConsoleSettings::kAuthenticationDbms;
    if (!parser.has_key(kCallerId, kPassword)) {
        if (used)
            SYSERR_PRINT(3,
                         "The QVS 9700 settings file [%s] has no [CallerID] Password; the caller-ID database user "
                         "has none",
                         path.c_str());
    } else if (othersMayRead) {
        SYSERR_PRINT(3, "The QVS 9700 settings file [%s] holds the caller-ID database password and others may read it",
                     path.c_str());
    }
}

// Keywords are compared exactly: another spelling is logged and leaves the default.
bool read_keyword(const ConfigParser& parser, const char* key, std::initializer_list<Keyword> keywords,
                  std::int32_t& value)
{
    std::string text;
    if (!parser.get(kCallerId, key, text))
        return false;
    for (const Keyword& keyword : keywords) {
        if (text == keyword.text) {
            value = keyword.value;
            return true;
        }
    }
    log_invalid_value(key, text);
    return false;
}

bool read_options(const ConfigParser& parser, ConsoleSettings& settings)
{
    static constexpr BoolKey kOptions[] = {
        {"CsleLog", &ConsoleSettings::SetConsoleEventLog},
        {"SaveActLogToFile", &ConsoleSettings::SetSaveActLogToFile},
        {"SavePageHistToFile", &ConsoleSettings::SetSavePageHistToFile},
        {"Update Date And Time Bios", &ConsoleSettings::SetUpdateDateAndTimeBios},
    };
    bool complete = true;
    for (const BoolKey& option : kOptions) {
        bool value = false;
        if (parser.get(kConsoleOptions, option.key, value))
            (settings.*option.set)(value);
        else
            complete = false;
    }
    return complete;
}

// The leading decimal number of the value; a value that does not start with one is logged and
// leaves the default.
bool read_language_locale(const ConfigParser& parser, ConsoleSettings& settings)
{
    constexpr const char* kKey = "Language Locale";
    std::string text;
    if (!parser.get(kConsoleOptions, kKey, text))
        return false;
    std::uint32_t locale = 0;
    if (!parser.get(kConsoleOptions, kKey, locale)) {
        log_invalid_value(kKey, text);
        return false;
    }
    settings.SetLanguageLocale(locale);
    return true;
}

}  // namespace

bool read_console_settings(const std::string& path, ConsoleSettings& settings)
{
    settings.SetDefaults();
    try {
        const std::optional<bool> othersMayRead = others_may_read(path);
        if (!othersMayRead)
            return false;
        ConfigParser parser(true);
        if (!parser.read(path)) {
            SYSERR_PRINT(3,
                         "The QVS 9700 settings file [%s] cannot be read as an INI file; every setting keeps its "
                         "default",
                         path.c_str());
            return false;
        }
        const bool knownVersion = has_known_version(parser);

        bool valid = read_texts(parser, settings) && knownVersion;
        // Files written before the key existed lack it: its absence leaves the file valid.
        if (std::string credentialsFile; parser.get(kCallerId, "CredentialsFile", credentialsFile))
            settings.SetCredentialsFile(credentialsFile);

        std::int32_t authentication = settings.GetAuthentication();
        if (read_keyword(parser, "Authentication",
                         {{"Windows", ConsoleSettings::kAuthenticationWindows},
                          {"DBMS", ConsoleSettings::kAuthenticationDbms}},
                         authentication))
            settings.SetAuthentication(authentication);
        else
            valid = false;

        std::int32_t databaseType = settings.GetCallerIdDatabaseType();
        if (read_keyword(parser, "CallerIDDatabaseType",
                         {{"None", ConsoleSettings::kCallerIdDatabaseNone},
                          {"Local", ConsoleSettings::kCallerIdDatabaseLocal},
                          {"Server", ConsoleSettings::kCallerIdDatabaseServer}},
                         databaseType))
            settings.SetCallerIdDatabaseType(databaseType);
        else
            valid = false;
        check_password(parser, path, *othersMayRead, settings);

        valid = read_options(parser, settings) && valid;
        valid = read_language_locale(parser, settings) && valid;
        return valid;
    } catch (...) {
        SYSERR_PRINT(4, "Exception caught reading the QVS 9700 settings file [%s]", path.c_str());
        return false;
    }
}
