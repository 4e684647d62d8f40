// The configuration manager's local preferences and their two INI files: ZORMSettings.INI in
// the Config folder (alarm type, clock format, whether the PC clock follows the central
// processor) and ZORMStats.INI in the Statistics folder (the statistics period). Both are read
// once at start-up, repaired when incomplete, and rewritten whenever a value changes.
#pragma once

#include "support/configparser.h"

#include <cstdint>
#include <string>

// The preferences as the rest of the program reads them. Times are seconds since 1970-01-01
// 00:00 UTC; read_settings_in gives the three periods their default, 1971-01-01 00:00 local time.
struct ZORMSettings {
    std::uint32_t version = 1;    // file format version; only 1 is valid
    std::int32_t alarmType = 3;   // audible alarm type, 0 to 3
    bool timeFormat = true;       // true: 12-hour clock, false: 24-hour clock
    bool updateBios = true;       // the PC clock is set to the central processor's date and time
    std::int64_t endingPeriod = 0;     // end of the statistics period
    std::int64_t lastStatsPeriod = 0;  // the last statistics period received
    std::int64_t startingPeriod = 0;   // start of the statistics period
};

// The program's one record of preferences.
extern ZORMSettings sZORMSettings;

// The bounds of a statistics period: 1971-01-01 00:00 local time, and today 00:00 local time
// (0 when the local time cannot be had).
std::int64_t stats_time_lower_bound();
std::int64_t stats_time_upper_bound();

// Keeps both files parsed in memory. Each save rewrites the whole file from memory: the
// sections and keys read from it stay, while the comment lines above a key that is set go.
// Unsaved changes are written when the parser goes.
class ZORMSettingsParser {
public:
    // The full paths of ZORMSettings.INI and ZORMStats.INI.
    ZORMSettingsParser(std::string settingsPath, std::string statsPath);
    virtual ~ZORMSettingsParser() = default;
    ZORMSettingsParser(const ZORMSettingsParser&) = delete;
    ZORMSettingsParser& operator=(const ZORMSettingsParser&) = delete;

    // Puts the defaults into the record, then the values of both files. A missing key, another
    // version or a missing file has its file rewritten; a value out of range is ignored (its
    // default stays, the file is not rewritten for it); an end of the statistics period before its
    // start is moved to the start and the statistics file rewritten. Without a statistics file the
    // period is read from the settings file, where older installations kept it. True when every
    // file there was complete and valid (a file not there yet, at the first start, is made with
    // the defaults and noted, and is no fault). Called once.
    bool read_settings_in(ZORMSettings& settings);

    // Set the record's values in the file's model and write the file; false when a value could
    // not be set or the file not written.
    bool save_settings(const ZORMSettings& settings);
    bool save_stats_settings(const ZORMSettings& settings);

private:
    bool read_settings_file(ZORMSettings& settings);
    bool read_stats_file(ZORMSettings& settings);

    ConfigParser m_settings_parser{true};
    std::string m_settings_path;
    ConfigParser m_stats_parser{true};
    std::string m_stats_path;
};

// The program's parser of the two files; null until start-up makes it.
extern ZORMSettingsParser* g_pConfigParser;
