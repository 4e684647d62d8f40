// The CONSOLE PIN OUT chapter: its driver with the order of the sections and their row budgets,
// the row operations every section shares, and the sections of the headsets, CO lines, steering
// control relays, receiver cells and fire amplifiers.
#include "zorm/hwres/report/configuration_manual.h"

#include "zorm/hwres/report/pin_out_texts.h"

#include "zorm/hwres/report/marketing_utility.h"
#include "zorm/shell/core/zorm_strings.h"

#include <cstdio>
#include <vector>

namespace {

using namespace pin_out_texts;

constexpr std::string_view kTitle = "CONSOLE PIN OUT";
// Passed in place of a console number to get counts over the whole installation.
constexpr int kSystem = -1;
constexpr int kFirstSectionRow = 6;
// Sections end on their last written row, so adding 2 leaves one blank row and puts the next title
// on the row after it.
constexpr int kGap = 2;
constexpr int kRuleEnd = 75;

// Columns of the data rows.
constexpr int kSignalColumn = 4;
constexpr int kConsoleColumn = 21;
constexpr int kModuleColumn = 30;
constexpr int kSlotColumn = 39;
constexpr int kConnectorColumn = 44;
// Position of the X in "I/O X" when that text starts at kConnectorColumn: 44 + 4. The connector
// number overwrites it.
constexpr int kIoConnectorNumberColumn = 48;
// Position of the X in "RelayX NC" when that text starts at kConnectorColumn: 44 + 5. The relay
// number overwrites it.
constexpr int kRelayNumberColumn = 49;
constexpr int kPinColumn = 55;
constexpr int kCommentColumn = 60;


// Row budgets of the sections.
constexpr int kInterfaceBudget = 32;
// Like the other budgets, this is added to the title's row and compared with the last text row. A
// section that gains rows needs a larger budget, or it may run past the end of the page.
constexpr int kMainStandbyBudget = 26;
constexpr int kSteeringBudget = 40;
constexpr int kChannelAuxBudget = 22;
constexpr int kPaBudget = 8;
constexpr int kAuxGroundBudget = 8;
constexpr int kAuxPointBudget = 41;
constexpr int kFireAmplifierBudget = 8;
constexpr int kCoLineBudget = 8;
constexpr int kCellGroundBudget = 6;
constexpr int kCellBudget = 16;
constexpr int kHeadsetBudget = 13;
// Applies while the console has not yet had a VIK-fed speaker. WriteMonitorSpeakerSection repeats
// the check with the exact size of its block.
constexpr int kFirstSpeakerBudget = 6;
constexpr int kSpeakerBudget = 10;
constexpr int kCallDirectorBudget = 11;
constexpr int kNoCallDirectorBudget = 5;
constexpr int kExternalPagerBudget = 7;
constexpr int kYemRelayOptoBudget = 20;
constexpr int kRecorderBudget = 8;
constexpr int kExternalClockBudget = 6;
constexpr int kEventLoggingBudget = 6;
// Value of m_nClockSource for which the external clock section is printed.
constexpr int kExternalClock = 2;
// The operator headset's block, checked inside the section.
constexpr int kOperatorHeadsetRows = 15;

// Port value of a relay or opto that is not assigned.
constexpr std::uint8_t kNone = 0xFF;

// Printed in array order, one row per entry. The entry for GND covers four pins in a single row.
constexpr ConfigurationManual::FixedRow kSupervisorHeadset[] = {
    {"SUPV_RADIO+", "YEM II  Supervisor Headset   1"}, {"SUPV_RADIO-", "YEM II  Supervisor Headset   2"},
    {"FTSWPTT2", "YEM II  Supervisor Headset   9"},    {"SPVN", "YEM II  Supervisor Headset   3"},
    {"SUPV_TEL+", "YEM II  Supervisor Headset   4"},   {"SUPV_TEL-", "YEM II  Supervisor Headset   5"},
    {"SUPV-MICP", "YEM II  Supervisor Headset   6"},   {"HDSTSENS2", "YEM II  Supervisor Headset  14"},
    {"SUPV-MICN", "YEM II  Supervisor Headset   7"},   {"+12 V", "YEM II  Supervisor Headset  11"},
    {"GND", "YEM II  Supervisor Headset 8,10,12,15"},
};
constexpr ConfigurationManual::FixedRow kOperatorHeadset[] = {
    {"OPER_RADIO+", "YEM II  Operator Headset   1"}, {"OPER_RADIO-", "YEM II  Operator Headset   2"},
    {"FTSWPTT1", "YEM II  Operator Headset   9"},    {"OPRN", "YEM II  Operator Headset   3"},
    {"OPER_TEL+", "YEM II  Operator Headset   4"},   {"OPER_TEL-", "YEM II  Operator Headset   5"},
    {"OPER-MICP", "YEM II  Operator Headset   6"},   {"HDSTSENS1", "YEM II  Operator Headset  14"},
    {"OPER-MICN", "YEM II  Operator Headset   7"},   {"+12 V", "YEM II  Operator Headset  11"},
    {"GND", "YEM II  Operator Headset 8,10,12,15"},
};

}  // namespace

// Opens the first page of the chapter or a continuation page. A continuation must finish the
// current page before starting the next. Only the first page sets m_nPinOutPage, so that it keeps
// pointing to the start of the chapter. Both cases reset the row to 6.
void ConfigurationManual::StartPinOutPage(bool continued)
{
    if (continued)
        FinishPage();
    StartPage(kTitle);
    if (continued) {
        m_page.PutText(2, 4, "PIN OUT by circuit   (continued)");
    } else {
        m_page.PutText(2, 4, "PIN OUT by circuit");
        m_nPinOutPage = m_nPageCounter;
    }
    m_nCurrentRow = kFirstSectionRow;
}

// Starts a continuation page unless the block still fits. From row 40, a block of 8 stays if
// kLastTextRow is at least 48. The new page takes the heading of the chapter in
// m_eContinuedChapter, which must therefore be set before the first check, and the row changes, so
// callers must not keep an older row value across this call.
void ConfigurationManual::BreakPageBefore(int rows)
{
    if (m_nCurrentRow + rows <= kLastTextRow)
        return;
    switch (m_eContinuedChapter) {
    case ContinuedChapter::PinOut:
        StartPinOutPage(true);
        break;
    case ContinuedChapter::TestsList:
        StartTestsContinuedPage();
        break;
    }
}

void ConfigurationManual::PutCircuitHeading(std::string_view heading, bool continued, int channel)
{
    // A channel outside the table, such as -1, yields no record: the heading then shows an empty
    // name and "(Shareable)".
    const DbChannel* record =
        channel >= 0 && channel < static_cast<int>(Channels().GetNumOfObjs()) ? &Channels()[static_cast<std::uint32_t>(channel)] : nullptr;
    m_page.PutText(2, m_nCurrentRow, heading);
    const bool local = record && record->m_byAccess == DbChannel::RCHN_ACCESS_LOCAL;
    m_page.PutText(24, m_nCurrentRow, local ? "(Local)" : "(Shareable)");
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Name: ");
    std::string name = record ? record->m_strName.ImageBytes() : std::string();
    if (continued)
        name += "(continued)";
    m_page.PutText(10, m_nCurrentRow, name);
    // Leaves the row free for PutPinOutColumnHeader, which writes without advancing first.
    ++m_nCurrentRow;
}

// Writes the header on the current row, unlike PutHeaderRows, which moves down first. The caller
// must already stand on a free row. Both end on the rule, and the data rows advance before they
// write.
void ConfigurationManual::PutPinOutColumnHeader()
{
    m_page.PutText(4, m_nCurrentRow, kHeaderH2);
    ++m_nCurrentRow;
    m_page.DrawLine(4, m_nCurrentRow, kRuleEnd, m_nCurrentRow);
}

int ConfigurationManual::YemConsoles() const
{
    return MarketingUtility(Consoles(), Channels()).GetNumOfYem(kSystem);
}

// Names the consoles a block applies to. With 2 YEMs among 5 consoles it prints the restriction;
// with 5 of 5, or with none, it prints ALL. It ends on the next free row.
void ConfigurationManual::PutConsoleScope()
{
    const MarketingUtility counts(Consoles(), Channels());
    const int withYem = counts.GetNumOfYem(kSystem);
    const bool some = withYem > 0 && withYem < counts.GetNumOfConsoles(kSystem);
    m_page.PutText(4, m_nCurrentRow, some ? "Console: ONLY those with a YEM" : "Console: ALL");
    ++m_nCurrentRow;
}

// Returns a cell of fixed width: resize pads a short name with blanks and cuts a long one. A
// console number out of range gives all blanks, so callers may pass a host number they have not
// checked.
std::string ConfigurationManual::ConsoleNameCell(int console) const
{
    std::string name;
    if (console >= 0 && console < kMaxConsoles)
        name = Consoles()[static_cast<std::uint32_t>(console)].m_strName.ImageBytes();
    name.resize(DbConsole::kNameWidth, ' ');
    return name;
}

// Looks for a used module of shelf form at the address. Missing tables, a bad console number or no
// match all return false, and callers then treat the module as an I/O box. The answer decides both
// the module text and which contact rows are printed.
bool ConfigurationManual::IsIoShelfModule(int console, std::uint8_t address) const
{
    if (!m_pTables || !m_pTables->consoles || console < 0 || console >= kMaxConsoles)
        return false;
    const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
    for (std::uint32_t i = 0; i < record.m_OprModuleAr.GetNumOfObjs(); ++i) {
        const DbOprModule& module = record.m_OprModuleAr[i];
        if (module.m_byAddress == address && module.m_bUsed == 1 && module.m_byForm == DbOprModule::kFormShelf)
            return true;
    }
    return false;
}

// Both texts keep XX at offset 9. Printed at column 30, that is column 39, kSlotColumn, where
// callers write the address over it: 1A turns "IO_SHELF XXH" into "IO_SHELF 1AH".
std::string ConfigurationManual::GetIoModuleText(int console, std::uint8_t address) const
{
    return IsIoShelfModule(console, address) ? "IO_SHELF XXH" : "IO_BOX   XXH";
}

// Advances before each row and so ends on the last one written; an empty list leaves the row
// alone. An empty console name omits the console column, whereas the blank cell from
// ConsoleNameCell is printed as blanks.
void ConfigurationManual::PutFixedRows(std::span<const FixedRow> rows, const std::string& consoleName, int textColumn)
{
    for (const FixedRow& row : rows) {
        ++m_nCurrentRow;
        m_page.PutText(kSignalColumn, m_nCurrentRow, row.signal);
        if (!consoleName.empty())
            m_page.PutText(kConsoleColumn, m_nCurrentRow, consoleName);
        m_page.PutText(textColumn, m_nCurrentRow, row.text);
    }
}

// Moves down before writing, so it can follow directly on the row of a title or name. It ends on
// the rule, ready for rows that advance first.
void ConfigurationManual::PutHeaderRows(std::string_view header, int ruleEnd)
{
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, header);
    ++m_nCurrentRow;
    m_page.DrawLine(4, m_nCurrentRow, ruleEnd, m_nCurrentRow);
}

// Looks up the pair in the connector table, shifts the result for the VIK position and formats it
// as connector and pin. The table must have been set up by InitConnectorTable, which
// WriteConsolePinOut calls before the first section.
void ConfigurationManual::PutVikRow(std::string_view signal, const std::string& consoleName, int position, int pair,
                                    int column)
{
    ++m_nCurrentRow;
    m_page.PutText(kSignalColumn, m_nCurrentRow, signal);
    m_page.PutText(kConsoleColumn, m_nCurrentRow, consoleName);
    m_page.PutText(kModuleColumn, m_nCurrentRow, "VIK");
    m_page.PutNumber(2, 40, m_nCurrentRow, position, true);
    m_page.PutText(column, m_nCurrentRow,
                   PinOutModule::FormatConnectorPin(PinOutModule::ShiftForVikPosition(position, m_pinOut.Pair(pair))));
}

// Goes through the consoles outside and the speakers inside, because the output numbers run per
// console. Undefined consoles and speakers are skipped, as are speakers with no user at the
// console.
void ConfigurationManual::ForEachConsoleSpeaker(const std::function<void(int console, int speaker, int user)>& write)
{
    const DbRArray<DbSpeaker>& speakers = *m_pTables->speakers;
    for (int console = 0; console < kMaxConsoles; ++console) {
        if (!Consoles()[static_cast<std::uint32_t>(console)].m_bIsDefined)
            continue;
        // Outputs 1 and 2 are the YEM's own, so numbering of the VIK-fed speakers starts after
        // them. The callback does the counting; the counter must be reset before the console's
        // first speaker.
        m_nSpeakerOutputCounter = 2;
        for (std::uint32_t s = 0; s < speakers.GetNumOfObjs(); ++s) {
            if (!speakers[s].m_bIsDefined)
                continue;
            if (const int user = FirstSpeakerUser(speakers[s], console); user >= 0)
                write(console, static_cast<int>(s), user);
        }
    }
}

// Both tables hold for a whole group of consoles, so the rows have no console column and the scope
// line says which consoles are meant.
void ConfigurationManual::WriteHeadsetPinOut()
{
    m_page.PutText(2, m_nCurrentRow, "SUPERVISOR HEADSET");
    ++m_nCurrentRow;
    PutConsoleScope();
    PutPinOutColumnHeader();
    PutFixedRows(kSupervisorHeadset, {}, kConsoleColumn);

    // The operator block has its own page check, so the two headsets may end up on different
    // pages.
    BreakPageBefore(kOperatorHeadsetRows);
    m_nCurrentRow += 2;
    m_page.PutText(2, m_nCurrentRow, "OPERATOR HEADSET");
    ++m_nCurrentRow;
    PutConsoleScope();
    // PutConsoleScope has already moved to a free row and PutHeaderRows will move down again.
    // Stepping back one row avoids a blank line between them.
    --m_nCurrentRow;
    PutHeaderRows("SIGNALS          MODULE      CONNECTOR    PIN  COMMENT");
    PutFixedRows(kOperatorHeadset, {}, kConsoleColumn);
}

// The line index is not checked here; WriteConsolePinOut passes only defined lines.
void ConfigurationManual::WriteCoLinePinOut(int line)
{
    const DbLine& record = (*m_pTables->lines)[static_cast<std::uint32_t>(line)];
    m_page.PutText(2, m_nCurrentRow, "CO LINE");
    m_page.PutText(10, m_nCurrentRow, record.m_byAccess == DbLine::kAccessLocal ? "(Local)" : "(Shareable)");
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Name: ");
    m_page.PutText(10, m_nCurrentRow, record.m_strName.ImageBytes());
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "SIGNALS          CONSOLE  MODULE   SLOT  CONNECTOR  PIN  COMMENT");
    ++m_nCurrentRow;
    m_page.DrawLine(4, m_nCurrentRow, kRuleEnd, m_nCurrentRow);

    const std::string console = ConsoleNameCell(record.m_byConsole);
    const int port = record.m_byCircuit;
    const std::pair<std::string_view, int> conductors[] = {{"Tip", 0}, {"Ring", 1}};
    for (const auto& [signal, offset] : conductors) {
        ++m_nCurrentRow;
        m_page.PutText(kSignalColumn, m_nCurrentRow, signal);
        m_page.PutText(kConsoleColumn, m_nCurrentRow, console);
        m_page.PutText(kModuleColumn, m_nCurrentRow, "ZUR        4");
        // Each circuit has two consecutive pairs in the table, Tip first. Circuit 3 reads the
        // entries 6 and 7 beyond kFirstCoLinePair.
        m_page.PutText(45, m_nCurrentRow,
                       PinOutModule::FormatConnectorPin(
                           m_pinOut.Pair(PinOutModule::kFirstCoLinePair + 2 * port + offset)));
    }
}

// Lists the contacts of the channel's steering relays, skipping relays that are not on an I/O
// module. A relay on a shelf module takes six rows, one on an I/O box three.
void ConfigurationManual::WriteSteeringControlPinOut(int channel)
{
    const DbChannel& record = Channels()[static_cast<std::uint32_t>(channel)];
    m_page.PutText(2, m_nCurrentRow, "RADIO CHANNEL MAIN/STANDBY STEERING CONTROL");
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Name: ");
    m_page.PutText(10, m_nCurrentRow, record.m_strName.ImageBytes());
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, kHeaderH1);
    ++m_nCurrentRow;
    m_page.DrawLine(4, m_nCurrentRow, kRuleEnd, m_nCurrentRow);

    const int console = record.m_Relays.m_byHostCslId;
    const std::string consoleName = ConsoleNameCell(console);
    const auto& relays = record.m_Relays.m_aRelays;
    for (std::uint32_t j = 0; j < relays.GetNumOfObjs() && j < DbChnRelay::kNumRelays; ++j) {
        const DbRadioRelay& relay = relays[j];
        if (relay.m_eKind != DbRadioRelay::kKindIoModule)
            continue;
        ++m_nCurrentRow;
        const std::string module = GetIoModuleText(console, relay.m_byPosition);
        // Two digits are needed to cover both X of the module text: address 9 is written as 09.
        const std::string slot = FormatNumber("%.2X", relay.m_byPosition);
        std::string labels[3];
        const char* contacts[] = {" NC", " CM", " NO"};
        for (int c = 0; c < 3; ++c) {
            char label[32];
            // The first relay is the main one and the rest are numbered as sites from 1: relay
            // index 2 gives "Site 2 NC", "Site 2 CM" and "Site 2 NO".
            if (j == 0)
                std::snprintf(label, sizeof label, "Main Relay%s", contacts[c]);
            else
                std::snprintf(label, sizeof label, "%s%i%s", "Site ", static_cast<int>(j), contacts[c]);
            labels[c] = label;
        }
        const auto putRow = [&](int row, const std::string& label) {
            m_page.PutText(kSignalColumn, row, label);
            m_page.PutText(kConsoleColumn, row, consoleName);
            m_page.PutText(kModuleColumn, row, module);
            m_page.PutText(kSlotColumn, row, slot);
        };
        const std::uint8_t r = relay.m_byPort;
        if (IsIoShelfModule(console, relay.m_byPosition)) {
            // A shelf relay has two sets of contacts. The first three pins belong to one set and
            // the last three to the other, each in the order NC, CM, NO. That order must match the
            // labels, which repeat through i % 3.
            const std::uint8_t pins[6] = {
                PinOutModule::GetShelfRelayPin(r, true, true),   PinOutModule::GetShelfRelayCommonPin(r, true),
                PinOutModule::GetShelfRelayPin(r, false, true),  PinOutModule::GetShelfRelayPin(r, true, false),
                PinOutModule::GetShelfRelayCommonPin(r, false), PinOutModule::GetShelfRelayPin(r, false, false),
            };
            const int connector = PinOutModule::GetIoConnector(relay.m_byPosition);
            const int first = m_nCurrentRow;
            for (int i = 0; i < 6; ++i) {
                const int row = first + i;
                putRow(row, labels[i % 3]);
                m_page.PutText(kConnectorColumn, row, "I/O X");
                m_page.PutNumber(1, kIoConnectorNumberColumn, row, connector, true);
                m_page.PutNumber(2, kPinColumn, row, pins[i], true);
            }
            // Ends on the last of the six rows, since the next relay moves down by itself.
            m_nCurrentRow = first + 5;
        } else if (r < kNone) {
            // An I/O box is labelled by relay number instead of pin. Ports count from 0 and the
            // printed numbers from 1, so port 0 turns "RelayX NC" into "Relay1 NC".
            const char* relayTexts[] = {"RelayX NC", "RelayX CM", "RelayX NO"};
            const int first = m_nCurrentRow;
            for (int i = 0; i < 3; ++i) {
                const int row = first + i;
                putRow(row, labels[i]);
                m_page.PutText(kConnectorColumn, row, relayTexts[i]);
                m_page.PutNumber(1, kRelayNumberColumn, row, r + 1, true);
            }
            m_nCurrentRow = first + 2;
        }
    }
}

void ConfigurationManual::WriteReceiverCellPinOut(int cell)
{
    const DbEArray<DbReceiverCell>& cells = *m_pTables->receiverCells;
    // The checks come before any output, so a cell out of range or undefined writes nothing.
    if (cell < 0 || static_cast<std::uint32_t>(cell) >= cells.GetNumOfObjs())
        return;
    const DbReceiverCell& record = cells[static_cast<std::uint32_t>(cell)];
    if (!record.m_bIsDefined)
        return;

    m_page.PutText(2, m_nCurrentRow, ZormString(184));
    ++m_nCurrentRow;
    char nameLine[64];
    // Text 648 serves as the printf format and receives the cell name as its one argument, so a
    // rewording must keep exactly one %s. A result longer than 63 characters is cut.
    std::snprintf(nameLine, sizeof nameLine, ZormString(648).c_str(), record.m_strName.ImageBytes().c_str());
    m_page.PutText(4, m_nCurrentRow, nameLine);
    std::string assignment = " (Not Assigned)";
    // Both tests are needed: the cell must be marked as assigned, and its channel number must lie
    // within the table before it is used as an index. If either fails, the text stays "Not
    // Assigned".
    if (record.m_byAssignment != DbReceiverCell::ASSIGNED_NONE && record.m_byChannel < Channels().GetNumOfObjs())
        assignment = " (" + TrimRightCopy(Channels()[record.m_byChannel].m_strName.ImageBytes()) + ")";
    m_page.PutText(18, m_nCurrentRow, assignment);
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, kHeaderH1);
    ++m_nCurrentRow;
    m_page.DrawLine(4, m_nCurrentRow, kRuleEnd, m_nCurrentRow);

    const int console = record.m_byConsole;
    const std::uint8_t address = record.m_byPosition;
    const bool shelf = IsIoShelfModule(console, address);
    const std::string consoleName = ConsoleNameCell(console);
    const std::string module = GetIoModuleText(console, address);
    const std::string slot = FormatNumber("%X", address);
    const int connector = PinOutModule::GetIoConnector(address);
    const auto putPlace = [&](int row) {
        m_page.PutText(kConsoleColumn, row, consoleName);
        m_page.PutText(kModuleColumn, row, module);
        m_page.PutText(kSlotColumn, row, slot);
    };
    const auto putShelfConnector = [&](int row, int pin) {
        m_page.PutText(kConnectorColumn, row, "I/O X");
        m_page.PutNumber(1, kIoConnectorNumberColumn, row, connector, true);
        m_page.PutNumber(2, kPinColumn, row, pin, true);
    };

    // Text numbers of the comments, indexed by relay. Raising DbReceiverCell::kNumRelays requires
    // a further entry here.
    constexpr unsigned kRelayComments[] = {649, 650};
    for (std::uint32_t k = 0; k < DbReceiverCell::kNumRelays && k < record.m_aRelays.GetNumOfObjs(); ++k) {
        const DbRCellRelay& relay = record.m_aRelays[k];
        const std::uint8_t r = relay.m_byPort;
        // Tested before the row advances, so an unassigned relay leaves no blank line.
        if (r == kNone)
            continue;
        // The idle state selects which contact is wired: NC for a relay that idles closed, NO
        // otherwise. Label and pin must both follow it.
        const bool nc = relay.m_byIdleState == DbRCellRelay::kIdleClosed;
        ++m_nCurrentRow;
        if (shelf) {
            // The column of the X differs with the length of the label: from column 4 it is 11 in
            // "NC_RLYAX" and 12 in "COM_RLYAX". Port 0 gives "NC_RLYA1" and "COM_RLYA1".
            struct ShelfRow {
                const char* label;
                int numberColumn;
                int pin;
            };
            // Two rows for contact set A and two for set B, in each case the selected contact
            // followed by the common.
            const ShelfRow rows[] = {
                {nc ? "NC_RLYAX" : "NO_RLYAX", 11, PinOutModule::GetShelfRelayPin(r, nc, true)},
                {"COM_RLYAX", 12, PinOutModule::GetShelfRelayCommonPin(r, true)},
                {nc ? "NC_RLYBX" : "NO_RLYBX", 11, PinOutModule::GetShelfRelayPin(r, nc, false)},
                {"COM_RLYBX", 12, PinOutModule::GetShelfRelayCommonPin(r, false)},
            };
            const int first = m_nCurrentRow;
            for (int i = 0; i < 4; ++i) {
                const int row = first + i;
                m_page.PutText(kSignalColumn, row, rows[i].label);
                m_page.PutNumber(1, rows[i].numberColumn, row, r + 1, true);
                putPlace(row);
                putShelfConnector(row, rows[i].pin);
            }
            m_nCurrentRow = first + 3;
        } else {
            // On an I/O box the relay takes two rows, the selected contact and the common. The
            // number is stamped over the X twice per row, at column 10 in the signal and at
            // kRelayNumberColumn in the connector text.
            const int row = m_nCurrentRow;
            m_page.PutText(kSignalColumn, row, nc ? "RELAY X NC" : "RELAY X NO");
            m_page.PutNumber(1, 10, row, r + 1, true);
            putPlace(row);
            m_page.PutText(kConnectorColumn, row, nc ? "RelayX NC" : "RelayX NO");
            m_page.PutNumber(1, kRelayNumberColumn, row, r + 1, true);
            m_page.PutText(kSignalColumn, row + 1, "RELAY X CM");
            m_page.PutNumber(1, 10, row + 1, r + 1, true);
            putPlace(row + 1);
            m_page.PutText(kConnectorColumn, row + 1, "RelayX CM");
            m_page.PutNumber(1, kRelayNumberColumn, row + 1, r + 1, true);
            m_nCurrentRow = row + 1;
        }
        const std::string comment = ZormString(kRelayComments[k]);
        // Goes on the last two rows of the relay just written. This relies on both branches above
        // leaving m_nCurrentRow on their final row.
        m_page.PutText(kCommentColumn, m_nCurrentRow - 1, comment);
        m_page.PutText(kCommentColumn, m_nCurrentRow, comment);
    }

    // Indexed by opto, so it needs at least DbReceiverCell::kNumOptos entries.
    constexpr unsigned kOptoComments[] = {651, 652, 653};
    for (std::uint32_t k = 0; k < DbReceiverCell::kNumOptos && k < record.m_aOptos.GetNumOfObjs(); ++k) {
        const std::uint8_t o = record.m_aOptos[k].m_byPort;
        if (o == kNone)
            continue;
        ++m_nCurrentRow;
        PutModuleOptoRow({kIoModule, console, address, o, false});
        m_page.PutText(kCommentColumn, m_nCurrentRow, ZormString(kOptoComments[k]));
    }
}

// Prints at most one ground line for shelf modules and one for I/O boxes, however many cells use
// them. Only cells with an assigned opto count, and the search stops once both lines are out.
void ConfigurationManual::WriteReceiverCellGndReference()
{
    const DbEArray<DbReceiverCell>& cells = *m_pTables->receiverCells;
    bool title = false;
    bool shelfLine = false;
    bool boxLine = false;
    for (std::uint32_t i = 0; i < cells.GetNumOfObjs() && !(shelfLine && boxLine); ++i) {
        const DbReceiverCell& cell = cells[i];
        if (!cell.m_bIsDefined)
            continue;
        bool hasOpto = false;
        for (std::uint32_t k = 0; k < cell.m_aOptos.GetNumOfObjs() && !hasOpto; ++k)
            hasOpto = cell.m_aOptos[k].m_byPort != kNone;
        if (!hasOpto)
            continue;
        // The heading waits for the first cell that qualifies, so an installation without any
        // prints nothing here.
        if (!title) {
            title = true;
            m_page.PutText(2, m_nCurrentRow, "RECEIVER CELL GND REFERENCE");
            ++m_nCurrentRow;
            m_page.PutText(4, m_nCurrentRow, "SIGNALS MODULE    CONNECTOR    PIN     COMMENT");
            ++m_nCurrentRow;
            m_page.DrawLine(4, m_nCurrentRow, kRuleEnd, m_nCurrentRow);
        }
        if (IsIoShelfModule(cell.m_byConsole, cell.m_byPosition)) {
            if (!shelfLine) {
                shelfLine = true;
                ++m_nCurrentRow;
                m_page.PutText(4, m_nCurrentRow, "GND     IO_SHELF  All Slots   25,50");
            }
        } else if (!boxLine) {
            boxLine = true;
            ++m_nCurrentRow;
            m_page.PutText(4, m_nCurrentRow, "GND     IO_BOX    Optocoupler   -      Reference to Terminal Strip label");
        }
    }
    // The gap is added here, and only after output, because WriteConsolePinOut calls this method
    // outside its section helper. An empty table thus takes no space.
    if (title)
        m_nCurrentRow += kGap;
}

// A missing table or an index out of range still prints the title, marked "(Local)", and then
// returns.
void ConfigurationManual::WriteFireAmplifierPinOut(int fireAmp)
{
    const DbEArray<DbFireAmp>* table = m_pTables ? m_pTables->fireAmps.get() : nullptr;
    const DbFireAmp* record =
        table && fireAmp >= 0 && static_cast<std::uint32_t>(fireAmp) < table->GetNumOfObjs() ? &(*table)[static_cast<std::uint32_t>(fireAmp)] : nullptr;
    m_page.PutText(2, m_nCurrentRow, "Fire Amplifier");
    const bool shareable = record && record->m_byAccess != DbFireAmp::kAccessLocal;
    m_page.PutText(21, m_nCurrentRow, shareable ? "(Shareable)" : "(Local)");
    if (!record)
        return;
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Name: ");
    m_page.PutText(10, m_nCurrentRow, record->m_strName.ImageBytes());
    ++m_nCurrentRow;
    PutPinOutColumnHeader();

    const std::string console = ConsoleNameCell(record->m_byConsole);
    constexpr std::string_view kSignals[] = {"TX+", "TX-", "RX+", "RX-"};
    for (int k = 0; k < 4; ++k)
        PutVikRow(kSignals[k], console, record->m_byPosition, PinOutModule::kFirstVikAudioPair + 4 * record->m_byCircuit + k);
}

// Follows the channel's output index to the output record and from there to the auxiliary point.
// It returns -1 if the output is unused or either index is out of range. Values of n other than 1
// select the second output.
int ConfigurationManual::ChannelAuxPoint(const DbChannel& channel, int n) const
{
    const bool used = (n == 1 ? channel.m_bAuxIO1Used : channel.m_bAuxIO2Used) != 0;
    const std::uint16_t output = n == 1 ? channel.m_wAuxIO1Index : channel.m_wAuxIO2Index;
    const DbRArray<DbOutput>& outputs = *m_pTables->outputs;
    if (!used || output >= outputs.GetNumOfObjs() || output >= MAX_NUM_AUX_OUTPUTS)
        return -1;
    const std::uint16_t point = outputs[output].m_wAuxIndex;
    return point < MAX_NUM_AUX_IOS ? point : -1;
}

// Marks the points that channels use, for WriteConsolePinOut to leave out of the general list. The
// filter on channels must match the one in that method's loop, or a point could be missing from
// the report or listed twice. ChannelAuxPoint returns only values below MAX_NUM_AUX_IOS, so they
// fit the vector.
std::vector<bool> ConfigurationManual::ChannelAuxPoints() const
{
    std::vector<bool> points(MAX_NUM_AUX_IOS, false);
    const DbRArray<DbChannel>& channels = Channels();
    for (std::uint32_t c = 0; c < DbChannel::MAX_NUM_CHANNELS && c < channels.GetNumOfObjs(); ++c) {
        if (!channels[c].m_bIsDefined)
            continue;
        for (int n = 1; n <= 2; ++n)
            if (const int point = ChannelAuxPoint(channels[c], n); point >= 0)
                points[static_cast<std::size_t>(point)] = true;
    }
    return points;
}

// Runs the whole chapter. The chapter kind has to be set before the first page check and the
// connector table before the first pin row. Each section leaves m_nCurrentRow on its last row, and
// the next one starts from there.
bool ConfigurationManual::WriteConsolePinOut()
{
    m_eContinuedChapter = ContinuedChapter::PinOut;
    m_pinOut.InitConnectorTable();
    StartPinOutPage(false);

    // One section after another, each behind a page check with its budget and followed by the
    // blank row.
    const auto section = [this](int budget, auto&& write) {
        BreakPageBefore(budget);
        write();
        m_nCurrentRow += kGap;
    };

    // Each channel with its standby side and its auxiliary outputs; those points are listed with
    // their channel only.
    const DbRArray<DbChannel>& channels = Channels();
    const std::vector<bool> channelPoints = ChannelAuxPoints();
    for (std::uint32_t c = 0; c < DbChannel::MAX_NUM_CHANNELS && c < channels.GetNumOfObjs(); ++c) {
        const DbChannel& channel = channels[c];
        if (!channel.m_bIsDefined)
            continue;
        const int index = static_cast<int>(c);
        // Any mode other than 0 selects the receiver form, for the main and the alternative
        // interface alike.
        const bool receiver = channel.m_eMode != 0;
        const auto interfaceSection = [this, index, receiver](bool main) {
            if (receiver)
                WriteReceiverSection(index, main);
            else
                WriteRadioChannelSection(index, main);
        };
        section(kInterfaceBudget, [&] { interfaceSection(true); });
        // An alternative interface repeats the interface section for the standby side, while the
        // two relay modes list the relays that switch over. Other modes add nothing.
        switch (channel.m_eStandbyMode) {
        case DbChannel::kStandbyAltInterface:
            section(kInterfaceBudget, [&] { interfaceSection(false); });
            break;
        case DbChannel::kStandbyAudioRelays:
            section(kMainStandbyBudget, [&] { WriteMainStandbyRelays(index); });
            break;
        case DbChannel::kStandbyControlRelays:
            section(kSteeringBudget, [&] { WriteSteeringControlPinOut(index); });
            break;
        default:
            break;
        }
        // Each of the channel's two outputs gets its own section; a result of -1 skips it.
        for (int n = 1; n <= 2; ++n) {
            const int point = ChannelAuxPoint(channel, n);
            if (point >= 0)
                section(kChannelAuxBudget, [&] { WriteAuxIOSection(static_cast<std::uint16_t>(point), index, true, n); });
        }
    }

    const DbEArray<DbFireAmp>& fireAmps = *m_pTables->fireAmps;
    for (std::uint32_t i = 0; i < fireAmps.GetNumOfObjs(); ++i)
        if (fireAmps[i].m_bIsDefined)
            section(kFireAmplifierBudget, [&] { WriteFireAmplifierPinOut(static_cast<int>(i)); });

    const DbRArray<DbPA>& pas = *m_pTables->pas;
    for (std::uint32_t i = 0; i < pas.GetNumOfObjs(); ++i)
        if (pas[i].m_bIsDefined)
            section(kPaBudget, [&] { WritePASection(static_cast<int>(i)); });

    const DbRArray<DbLine>& lines = *m_pTables->lines;
    for (std::uint32_t i = 0; i < lines.GetNumOfObjs(); ++i)
        if (lines[i].m_bIsDefined)
            section(kCoLineBudget, [&] { WriteCoLinePinOut(static_cast<int>(i)); });

    BreakPageBefore(kAuxGroundBudget);
    WriteAuxIOGroundReference();
    const DbEArray<AuxIOInfo>& points = *m_pTables->auxIO;
    // Points already printed with a channel are passed over. The second bound matters because
    // channelPoints has exactly MAX_NUM_AUX_IOS entries. The values -1, false and -1 replace the
    // channel index, flag and output number used above.
    for (std::uint32_t i = 0; i < points.GetNumOfObjs() && i < MAX_NUM_AUX_IOS; ++i)
        if (points[i].m_bIsDefined && !channelPoints[i])
            section(kAuxPointBudget, [&] { WriteAuxIOSection(static_cast<std::uint16_t>(i), -1, false, -1); });

    BreakPageBefore(kCellGroundBudget);
    WriteReceiverCellGndReference();
    const DbEArray<DbReceiverCell>& cells = *m_pTables->receiverCells;
    for (std::uint32_t i = 0; i < cells.GetNumOfObjs(); ++i)
        if (cells[i].m_bIsDefined)
            section(kCellBudget, [&] { WriteReceiverCellPinOut(static_cast<int>(i)); });

    // The monitor speakers of each console; the YEM outputs of the VIK-fed speakers are counted
    // per console.
    ForEachConsoleSpeaker([&](int console, int speaker, int user) {
        // The counter is still 2 until a VIK-fed speaker has been written, so the smaller budget
        // also covers YEM-fed speakers that come before it.
        section(m_nSpeakerOutputCounter == 2 ? kFirstSpeakerBudget : kSpeakerBudget,
                [&] { WriteMonitorSpeakerSection(console, speaker, user); });
    });

    const bool anyYem = YemConsoles() > 0;
    if (anyYem) {
        for (int console = 0; console < kMaxConsoles; ++console) {
            const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
            if (record.m_bIsDefined && ConsoleHasYem(console))
                section(record.m_YEM.m_CallDir.m_eType != DbCallDir::kTypeNone ? kCallDirectorBudget
                                                                             : kNoCallDirectorBudget,
                        [&] { WriteCallDirectorSection(console); });
        }
    }
    // Printed once for the installation, not once per console.
    if (anyYem && DefinedConsoles() > 0)
        section(kHeadsetBudget, [this] { WriteHeadsetPinOut(); });
    for (int console = 0; console < kMaxConsoles; ++console) {
        const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
        if (record.m_bIsDefined && record.m_ExtPager.m_bPresent)
            section(kExternalPagerBudget, [&] { WriteExternalPagerSection(console); });
    }
    for (int console = 0; console < kMaxConsoles; ++console)
        if (Consoles()[static_cast<std::uint32_t>(console)].m_bIsDefined && HasYemRelayOrOpto(console))
            section(kYemRelayOptoBudget, [&] { WriteYemRelayOptoSection(console); });
    // Needs no YEM, as the section starts with the ZUR recorder and decides on the YEM blocks
    // itself.
    section(kRecorderBudget, [this] { WriteConsoleRecorderSection(); });

    if (anyYem) {
        // Print order of the YEM connectors, each with its row budget for the page check.
        constexpr std::pair<YemConnector, int> kYemSections[] = {
            {YemConnector::SelectSpeaker, 6}, {YemConnector::UnselectSpeaker, 6}, {YemConnector::Microphones, 6},
            {YemConnector::Playback, 7},      {YemConnector::Footswitch, 7},      {YemConnector::UsbPort, 8},
            {YemConnector::Power, 8},         {YemConnector::TvqPort, 24},
        };
        for (const auto& yem : kYemSections)
            section(yem.second, [&] { WriteYemConnectorSection(yem.first); });
    }
    if (m_pTables->sysFeature->m_nClockSource == kExternalClock)
        section(kExternalClockBudget, [this] { WriteExternalClockSection(); });
    if (m_pTables->statistic->m_nHostKind != 0)
        section(kEventLoggingBudget, [this] { WriteEventLoggingPortSection(); });

    // The last page is still open at this point, and the result of closing it is the result of the
    // chapter.
    return FinishPage();
}
