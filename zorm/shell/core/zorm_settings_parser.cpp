/*
 * Loads the local preferences and the statistics period from two INI files and writes a file back
 * when it needs repair. read_settings_in sets the defaults, then reads the settings file before
 * the statistics file, because read_stats_file may fall back on the settings already parsed. A
 * reader that returns false has its file rewritten from the record, so values that were read are
 * kept and only the gaps get defaults.
 */
#include "zorm/shell/core/zorm_settings_parser.h"

#include "platform/clock.h"
#include "support/syserrx.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

ZORMSettings sZORMSettings;
ZORMSettingsParser* g_pConfigParser = nullptr;

namespace {

constexpr char kFileInfo[] = "FileInfo";
constexpr char kMisc[] = "Misc";
constexpr char kStatsPeriod[] = "StatsPeriod";
constexpr std::uint32_t kFileVersion = 1;

// The statistics period's keys, in the order they are read and written.
constexpr struct {
    const char* key;
    // The member pointer lets one loop reach all three fields, so reading and saving cannot differ
    // in their keys.
    std::int64_t ZORMSettings::*field;
} kPeriodKeys[] = {
    {"Ending Period", &ZORMSettings::endingPeriod},
    {"Last Stats Period", &ZORMSettings::lastStatsPeriod},
    {"Starting Period", &ZORMSettings::startingPeriod},
};

}  // namespace

std::int64_t stats_time_lower_bound()
{
    std::tm start{};
    // tm_year counts from 1900, so this is 71; the month stays 0, which is January.
    start.tm_year = 1971 - 1900;
    start.tm_mday = 1;
    start.tm_isdst = -1;  // the run time decides whether daylight saving applies
    return static_cast<std::int64_t>(std::mktime(&start));
}

std::int64_t stats_time_upper_bound()
{
    // Today by the program's calendar clock, which tests may set.
    const auto now = static_cast<std::time_t>(platform::Calendar().NowSeconds());
    std::tm today{};
    // An upper bound of 0 lies below the lower bound, so read_stats_file then ignores every stored
    // time and the defaults stay.
    if (!::localtime_r(&now, &today))
        return 0;
    today.tm_hour = 0;
    today.tm_min = 0;
    today.tm_sec = 0;
    // Midnight may fall on the other side of a daylight saving change from the present hour, so
    // the flag from localtime_r is not kept.
    today.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&today));
}

ZORMSettingsParser::ZORMSettingsParser(std::string settingsPath, std::string statsPath)
    : m_settings_path(std::move(settingsPath)), m_stats_path(std::move(statsPath))
{
}

bool ZORMSettingsParser::read_settings_in(ZORMSettings& settings)
{
    settings = ZORMSettings{};
    const std::int64_t lowerBound = stats_time_lower_bound();
    // The record's own 0 would lie before the lower bound, so the periods get a valid default
    // before anything is read.
    for (const auto& period : kPeriodKeys)
        settings.*period.field = lowerBound;

    // The first start finds neither file: that is no fault, the defaults are written.
    std::error_code error;
    // Checked before save_settings can make the file; afterwards a first start would look like a
    // damaged file.
    const bool settingsMissing = !std::filesystem::exists(m_settings_path, error);
    const bool ok = read_settings_file(settings);
    // Older installations kept the period in the settings file: without either, the statistics
    // have not been used yet.
    const bool statsMissing =
        !std::filesystem::exists(m_stats_path, error) && !m_settings_parser.has_section(kStatsPeriod);
    if (!ok) {
        if (settingsMissing)
            SYSERR_PRINT(3, "The settings file %s does not exist yet; it is made with the default settings.",
                         m_settings_path.c_str());
        else
            SYSERR_PRINT(4, "Invalid data found in ZORM settings file %s", m_settings_path.c_str());
        save_settings(settings);
    }

    const bool ok2 = read_stats_file(settings);
    if (!ok2) {
        if (statsMissing)
            SYSERR_PRINT(3, "The statistics settings file %s does not exist yet; it is made with the default period.",
                         m_stats_path.c_str());
        else
            SYSERR_PRINT(4, "Invalid data found in statistics settings file %s", m_stats_path.c_str());
        save_stats_settings(settings);
    }
    return (ok || settingsMissing) && (ok2 || statsMissing);
}

bool ZORMSettingsParser::read_settings_file(ZORMSettings& settings)
{
    if (!m_settings_parser.read(m_settings_path))
        return false;
    bool ok = true;

    std::uint32_t version = 0;
    // Another version does not stop the reading: the remaining keys are still taken, so the
    // rewritten file keeps the user's choices.
    if (!m_settings_parser.get(kFileInfo, "version", version)) {
        ok = false;
    } else if (version != kFileVersion) {
        settings.version = kFileVersion;
        ok = false;
    }

    // An alarm type out of range is ignored without a repair: the default serves.
    std::int32_t alarmType = 0;
    if (!m_settings_parser.get(kMisc, "Alarm Type", alarmType))
        ok = false;
    else if (alarmType >= 0 && alarmType <= 3)
        settings.alarmType = alarmType;

    if (!m_settings_parser.get(kMisc, "Time Format", settings.timeFormat))
        ok = false;
    if (!m_settings_parser.get(kMisc, "Update Bios", settings.updateBios))
        ok = false;
    return ok;
}

// The source is chosen once for all keys: when the statistics file can be read but lacks a key,
// the settings file is not asked for it.
bool ZORMSettingsParser::read_stats_file(ZORMSettings& settings)
{
    // Older installations kept the period in the settings file.
    const ConfigParser& source = m_stats_parser.read(m_stats_path) ? m_stats_parser : m_settings_parser;
    const std::int64_t lowerBound = stats_time_lower_bound();
    const std::int64_t upperBound = stats_time_upper_bound();
    bool ok2 = true;
    for (const auto& period : kPeriodKeys) {
        std::int64_t value = 0;
        // Only a missing key calls for a rewrite. The upper bound is today's midnight, so a time
        // of today at 12:00 is ignored and the default stays.
        if (!source.get(kStatsPeriod, period.key, value))
            ok2 = false;
        else if (value >= lowerBound && value <= upperBound)
            settings.*period.field = value;
    }
    // Times that are valid alone can still clash: with a start of 1700000000 and an end that was
    // ignored, the end is still in 1971 and is moved to 1700000000.
    if (settings.endingPeriod < settings.startingPeriod) {
        settings.endingPeriod = settings.startingPeriod;
        ok2 = false;
    }
    return ok2;
}

bool ZORMSettingsParser::save_settings(const ZORMSettings& settings)
{
    bool ok = m_settings_parser.set(kFileInfo, "version", kFileVersion, true);
    // The call stands before "&& ok" so that each value is still set after an earlier one failed;
    // the write below follows the same rule.
    ok = m_settings_parser.set(kMisc, "Alarm Type", settings.alarmType, true) && ok;
    ok = m_settings_parser.set(kMisc, "Time Format", settings.timeFormat, true) && ok;
    ok = m_settings_parser.set(kMisc, "Update Bios", settings.updateBios, true) && ok;
    return m_settings_parser.write(m_settings_path) && ok;
}

bool ZORMSettingsParser::save_stats_settings(const ZORMSettings& settings)
{
    // The period goes to the statistics file even when it was read from the settings file, whose
    // old section is left as it is.
    bool ok = m_stats_parser.set(kFileInfo, "version", kFileVersion, true);
    for (const auto& period : kPeriodKeys)
        ok = m_stats_parser.set(kStatsPeriod, period.key, settings.*period.field, true) && ok;
    return m_stats_parser.write(m_stats_path) && ok;
}
