/*
 * Holds the choices of the console general view apart from any window. The functions keep no
 * state: each answers from its arguments, and only ClearConsoleCrossMute alters what it is given.
 * The name functions leave trimming, comparing and number finding to the shared name rules, and
 * the region functions fill in a LiveUpdateRegion whose offset and length both follow the schema
 * passed in.
 */
#include "zorm/editors/cons_gen_rules.h"

#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_system.h"
#include "zorm/editors/common/default_names.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"

std::string DefaultConsoleName(const std::vector<std::string>& listedNames)
{
    return kConsoleNamePrefix + std::to_string(ContainedDefaultNumber(listedNames, kConsoleNamePrefix));
}

bool IsConsoleNameDuplicate(const std::string& typed, const DbRArray<DbConsole>& consoles, int selected)
{
    // Blank input is answered here, so it never clashes, even with a defined console whose stored
    // name is blank.
    if (TrimmedName(typed).empty())
        return false;
    return IsNameDuplicate(typed, DefinedNames(consoles, &DbConsole::m_strName, selected));
}

bool CanOfferAdd(int definedConsoles, bool timeslotsFull)
{
    return definedConsoles < DbConsole::MAX_NUM_CONSOLES && !timeslotsFull;
}

bool CanOfferDelete(int definedConsoles, int selected, int masterConsole)
{
    return definedConsoles > 1 && selected != masterConsole;
}

void ClearConsoleCrossMute(DbCslXMute& matrix, int console)
{
    if (console < 0 || console >= static_cast<int>(DbCslXMute::kColumns))
        return;
    const auto index = static_cast<std::size_t>(console);
    // Entries are stored with the lower console first, so a console's marks lie in one column and
    // one row. Console 5 clears [0..4][5] here and [5][6..35] below; console 0 has only its row.
    for (std::size_t a = 0; a < index && a < DbCslXMute::kRows; ++a)
        matrix.m_abyXMute[a][index] = 0;
    // The last console has no row of its own: the matrix stops at row 34.
    if (index < DbCslXMute::kRows)
        for (std::size_t b = index + 1; b < DbCslXMute::kColumns; ++b)
            matrix.m_abyXMute[index][b] = 0;
}

std::uint16_t ConsoleRegionSub(bool deleting, bool adding, bool statusChanged, bool enabled)
{
    // The first flag that is set wins: a console that is added and enabled at once gives 2, not 4.
    if (deleting)
        return 1;
    if (adding)
        return 2;
    if (statusChanged)
        return enabled ? 4 : 3;
    return 0;
}

LiveUpdateRegion ConsoleRegion(const DbConsole& console, int index, std::uint16_t sub, std::uint32_t schema)
{
    LiveUpdateRegion region;
    region.kind = kRegionConsole;
    region.index = static_cast<std::uint16_t>(index);
    region.sub = sub;
    Buffer buffer;
    // The nested parts are sized through the buffer instead of a schema argument, so its schema
    // must be set before the sizes are summed.
    buffer.SetDbSchema(schema);
    region.offset = static_cast<int>(DbConsole::GetImageOffset(schema, index));
    region.length = static_cast<int>(DbConsole::GetSchemaSize(schema) + console.m_OprModuleAr.GetImageSize(buffer) +
                                     console.m_PeripheralAr.GetImageSize(buffer) +
                                     console.m_ExtPager.GetImageSize(buffer) + console.m_YEM.GetImageSize(buffer));
    return region;
}

LiveUpdateRegion TimeslotRegion(int timeslot, std::uint16_t sub, std::uint32_t schema)
{
    LiveUpdateRegion region;
    region.kind = kRegionNetAudioTs;
    region.index = static_cast<std::uint16_t>(timeslot);
    region.sub = sub;
    region.offset = static_cast<int>(DbNetAudioTs().GetImageOffset(schema, static_cast<std::uint32_t>(timeslot)));
    region.length = static_cast<int>(DbNetAudioTs::GetSchemaSize(schema));
    return region;
}
