// Writing the database in an older schema: one converter per target schema (8 down to 2), each
// derived from the next newer one, so that a converter applies the rules of its own schema and of
// every newer one. Before a single byte is written the converter examines a copy of the database
// for everything the older schema cannot express; when everything converts, the copy is rewritten
// in the older form and replaces the database. Schemas 2 to 4 store consoles, outputs, inputs,
// channels, speakers, lines, plans, PA entries, page formats, custom pages and custom labels as
// lists without gaps: their tables are compacted and every reference into them renumbered, the
// numbering kept in the conversion state for the record serialisers that write the image.
#pragma once

#include "zorm/dbase/conversion_state.h"
#include "zorm/dbase/dbase.h"
#include "zorm/dbase/schema_remap.h"

#include <cstdint>
#include <memory>
#include <utility>

// The result codes of the areas a conversion can refuse, and the line each adds to the list the
// user is shown.
enum SanitizeCode : int {
    kSanitizeSystem = 2,
    kSanitizeConsoles = 3,
    kSanitizePeripherals = 4,
    kSanitizeYEM = 5,
    kSanitizeInputs = 6,
    kSanitizeOutputs = 7,
    kSanitizeChannels = 8,
    kSanitizeSpeakers = 9,
    kSanitizeLines = 10,
    kSanitizeConsoleXMute = 11,
    kSanitizeRadioXMute = 12,
    kSanitizeRadioXBusy = 13,
    kSanitizeTonePlans = 14,
    kSanitizeDCPlans = 15,
    kSanitizePA = 16,
    kSanitizeClockSync = 17,
    kSanitizeChannelAccess = 18,
    kSanitizePageFormats = 19,
    kSanitizeCustomPages = 20,
    kSanitizeCallEventLogging = 21,
    kSanitizeCustomLabels = 22,
    kSanitizeAlertTones = 23,
    kSanitizeLinePools = 24,
    kSanitizeReceiverCells = 25,
    kSanitizeTimeslots = 26,
    kSanitizeMSel = 27,
    kSanitizeFireAmps = 28,
};

// The line of a result code; empty for a code without one.
const char* SanitizeText(int code);

// The message that lists the refused areas (the lines follow it).
inline constexpr const char* kSanitizeRefusedText =
    "Error occured while sanitizing database. The following entities are currently incompatible with "
    "previous versions:\n\n";

// Schema 8: no monitor, no more than 16 frequencies and no mobile radio type 4 on an interface in
// use.
class SupportPrevDbSchema8 : public SupportPrevDb {
public:
    explicit SupportPrevDbSchema8(ConversionState& maps) : SupportPrevDb(maps) {}

    int CheckChannels(Dbase& db) override;
    int CheckChannel(const DbChannel& channel) override;
    int CheckInterface(const DbChnInterface& chnInterface) override;
};

// Schema 7: no private ID load.
class SupportPrevDbSchema7 : public SupportPrevDbSchema8 {
public:
    explicit SupportPrevDbSchema7(ConversionState& maps) : SupportPrevDbSchema8(maps) {}

    int CheckInterface(const DbChnInterface& chnInterface) override;
};

// Schema 6: no marker tone delay, no Vexa VIK, 1 to 36 consoles.
class SupportPrevDbSchema6 : public SupportPrevDbSchema7 {
public:
    explicit SupportPrevDbSchema6(ConversionState& maps) : SupportPrevDbSchema7(maps) {}

    int CheckConsoles(Dbase& db) override;
    int CheckPeripherals(const DbEArray<DbPeripheral>& peripherals) override;
    int CheckVIK(const DbPeripheral& vik) override;
    int CheckInterface(const DbChnInterface& chnInterface) override;
};

// Schema 5: no muting of the receivers on transmit.
class SupportPrevDbSchema5 : public SupportPrevDbSchema6 {
public:
    explicit SupportPrevDbSchema5(ConversionState& maps) : SupportPrevDbSchema6(maps) {}

    int CheckChannel(const DbChannel& channel) override;
};

// Schema 4: the list layout. The tables are compacted and renumbered, and what the older layout
// has no room for is refused.
class SupportPrevDbSchema4 : public SupportPrevDbSchema5 {
public:
    explicit SupportPrevDbSchema4(ConversionState& maps) : SupportPrevDbSchema5(maps) {}

    // The auxiliary numbers of the outputs and inputs renumbered from 0, the channels'
    // references and the external pagers' steered channels through the maps the checks filled.
    void Finish(Dbase& db) override;
    // A channel's auxiliary outputs, indirect transmitters, unselect speaker and plan references
    // through the maps (undefined channels are left alone).
    virtual void RemapChannelReferences(DbChannel& channel);

    int CheckSystem(Dbase& db) override;
    int CheckConsoles(Dbase& db) override;
    int CheckVIK(const DbPeripheral& vik) override;
    int CheckYEM(const DbYEM& yem) override;
    int CheckOutputs(Dbase& db) override;
    int CheckInputs(Dbase& db) override;
    int CheckChannels(Dbase& db) override;
    int CheckChannel(const DbChannel& channel) override;
    int CheckInterface(const DbChnInterface& chnInterface) override;
    int CheckSpeakers(Dbase& db) override;
    int CheckLines(Dbase& db) override;
    int CheckConsoleXMute(Dbase& db) override;
    int CheckRadioXMute(Dbase& db) override;
    int CheckRadioXBusy(Dbase& db) override;
    int CheckTonePlans(Dbase& db) override;
    int CheckDCPlans(Dbase& db) override;
    int CheckPA(Dbase& db) override;
    int CheckClockSync(Dbase& db) override;
    int CheckChannelAccess(Dbase& db) override;
    int CheckPageFormats(Dbase& db) override;
    int CheckCustomPages(Dbase& db) override;
    int CheckCallEventLogging(Dbase& db) override;
    int CheckCustomLabels(Dbase& db) override;
    int CheckAlertTones(Dbase& db) override;
    int CheckLinePools(Dbase& db) override;
    int CheckReceiverCells(Dbase& db) override;
    int CheckTimeslots(Dbase& db) override;
    int CheckMSel(Dbase& db) override;
    int CheckFireAmps(Dbase& db) override;
};

// Schema 3: the mixed-mode stop delay is fixed at 150 ms.
class SupportPrevDbSchema3 : public SupportPrevDbSchema4 {
public:
    explicit SupportPrevDbSchema3(ConversionState& maps) : SupportPrevDbSchema4(maps) {}

    int CheckInterface(const DbChnInterface& chnInterface) override;
};

// Schema 2: first-generation VIKs of models 0, 1 and 3 only, signalling methods up to 5.
class SupportPrevDbSchema2 : public SupportPrevDbSchema3 {
public:
    explicit SupportPrevDbSchema2(ConversionState& maps) : SupportPrevDbSchema3(maps) {}

    int CheckVIK(const DbPeripheral& vik) override;
    int CheckInterface(const DbChnInterface& chnInterface) override;
};

// The converter for a target schema (2 to 8); null for any other schema.
std::unique_ptr<SupportPrevDb> MakeSchemaConverter(std::uint32_t schema, ConversionState& maps);

// A console's I/O module table grown with default entries, or cut from the end, to `count`.
void ResizeOprModules(DbEArray<DbOprModule>& table, std::uint32_t count);

// The first `count` entries kept, the rest dropped (the slot count becomes `count`).
template <class Table>
void KeepFirst(Table& table, std::uint32_t count)
{
    if (count >= table.GetNumOfObjs())
        return;
    Table kept;
    kept.SetNumOfObjs(count);
    for (std::uint32_t n = 0; n < count; ++n) {
        if (table[n].UsingIsDefinedField())
            kept.SetAt(n, table[n]);
        else
            kept[n] = table[n];
    }
    table = std::move(kept);
}

// The entry at `index` taken out of the table: every later entry moves one place down and the
// slot count drops by one. Nothing for an index out of range.
template <class Table>
void RemoveAt(std::uint32_t index, Table& table)
{
    const std::uint32_t count = table.GetNumOfObjs();
    if (index >= count)
        return;
    for (std::uint32_t n = index; n + 1 < count; ++n)
        table[n] = std::move(table[n + 1]);
    KeepFirst(table, count - 1);
}

// Walks the table in order and takes out, as RemoveAt would one by one, every entry that `keep`
// refuses; each kept entry is handed to `visit` with its number (its index before) and its
// position (its index after). A nonzero answer of `visit` ends the walk and is answered; the
// entries not yet walked then keep their order behind the kept ones.
template <class Table, class Keep, class Visit>
int CompactTable(Table& table, Keep keep, Visit visit)
{
    const std::uint32_t count = table.GetNumOfObjs();
    std::uint32_t position = 0;
    std::uint32_t number = 0;
    int result = 0;
    for (; number < count && result == 0; ++number) {
        if (!keep(table[number]))
            continue;
        if (position != number)
            table[position] = std::move(table[number]);
        result = visit(table[position], number, position);
        ++position;
    }
    for (; number < count; ++number, ++position) {
        if (position != number)
            table[position] = std::move(table[number]);
    }
    KeepFirst(table, position);
    return result;
}
