// The pin-out sections of the configured circuits: auxiliary I/O points and their ground
// references, radio channels and receivers, main/standby relays and PA outputs, with the rows
// that show a relay or an opto wherever it is.
#include "zorm/hwres/report/configuration_manual.h"

#include "zorm/hwres/report/pin_out_texts.h"

#include "support/syserrx.h"
#include "zorm/shell/core/zorm_strings.h"

#include <cstdio>
#include <span>

namespace {

using namespace pin_out_texts;

// Page columns where each field of a pin-out row starts. Several point at a placeholder inside a
// text already on the row: "I/O X" starts at 44, so its X falls on 48, and the X of "RelayX NO"
// falls on 49. Moving kConnectorColumn or rewording such a text means moving the number columns
// with it.
constexpr int kSignalColumn = 4;
constexpr int kConsoleColumn = 21;
constexpr int kModuleColumn = 30;
constexpr int kAddressColumn = 39;
constexpr int kConnectorColumn = 44;
constexpr int kConnectorNumberColumn = 48;
constexpr int kRelayNumberColumn = 49;
constexpr int kPinColumn = 55;
// Pin column of the rows that carry a caller's own label. It matches the fixed KTX tables, whose
// texts start at column 30 and have their pins 27 characters in, at 57.
constexpr int kLabelledPinColumn = 57;
constexpr int kYemPinColumn = 56;
constexpr int kCommentColumn = 60;

// One text fills both the module and the address field: the 4 lands on column 40, so PutZurPlace
// writes no separate address.
constexpr std::string_view kZurModule = "ZUR II    4";
// Covers module, address and connector in a single write. "Relay/Opto" begins 14 characters in,
// which is column 44, the connector column, so YEM rows only add a signal, a console and a pin.
constexpr std::string_view kYemModule = "YEM II    -   Relay/Opto";
// Compared with the relay's module address, not with its number, when PutLabelledRelayRows is
// asked to show pins for this address only.
constexpr std::uint8_t kZurOwnRelay = 5;


// Radio interface values the sections tell apart.
constexpr int kMobileRadio = 4;
// This value, kMobileRadio and kVexaInterface are compared with m_eSignalingMethod and select the
// data rows of a radio channel.
constexpr int kDigitalInterface = 5;
constexpr int kVexaInterface = 6;
// The next three values belong to three different fields (caller ID format, repeater type and
// remote repeat disable), so the two that equal 1 do not clash.
constexpr int kGeStar = 1;
constexpr int kRemoteRepeater = 2;
constexpr int kSignalOnly = 1;

// Fixed rows pair a signal with one preformatted text that is placed at the module column. The
// blanks inside the text are the layout: they put the connector at column 44 and the first pin at
// 57, so keep the spacing when editing. Both DB 25 tables have seven rows, the number reserved
// before they are printed.
constexpr ConfigurationManual::FixedRow kDb25Models0And3[] = {
    {"GND", "KTX       -   DB 25        02,11,12"},  {"MIC", "KTX       -   DB 25        03"},
    {"Busy Radio", "KTX       -   DB 25        06"},   {"Data+ Radio", "KTX       -   DB 25        07"},
    {"Rcv. Input A", "KTX       -   DB 25        14"}, {"Rcv. Input B Con.", "KTX       -   DB 25        15"},
    {"Data-Radio", "KTX       -   DB 25        19"},
};
constexpr ConfigurationManual::FixedRow kDb25Model2[] = {
    {"GND", "KTX       -   DB 25        02,04,10"},  {"Busy Radio", "KTX       -   DB 25        05"},
    {"Data+ Radio", "KTX       -   DB 25        06"},  {"Radio Connect", "KTX       -   DB 25        09"},
    {"Rcv Input A", "KTX       -   DB 25        11"},  {"Radio Tx Out", "KTX       -   DB 25        13"},
    {"Data-Radio", "KTX       -   DB 25        18"},
};
constexpr ConfigurationManual::FixedRow kRch[] = {
    {"GND EXT", "KTX       -   RCH          01"},   {"Data+", "KTX       -   RCH          02"},
    {"Receive+", "KTX       -   RCH          03"},  {"Transmit+", "KTX       -   RCH          04"},
    {"Transmit-", "KTX       -   RCH          05"}, {"Receive", "KTX       -   RCH          06"},
    {"Data-", "KTX       -   RCH          07"},     {"Busy RCH", "KTX       -   RCH          08"},
};
// These eight rows stand for all six expansion connectors at once. The longer connector name
// starts two columns further left than in the other KTX tables, while the pins stay in the same
// column.
constexpr ConfigurationManual::FixedRow kExpansion[] = {
    {"GND EXT", "KTX       - Expansion,1-6  01"},   {"Busy", "KTX       - Expansion,1-6  02"},
    {"Receive+", "KTX       - Expansion,1-6  03"},  {"Transmit+", "KTX       - Expansion,1-6  04"},
    {"Transmit-", "KTX       - Expansion,1-6  05"}, {"Receive", "KTX       - Expansion,1-6  06"},
    {"Data-", "KTX       - Expansion,1-6  07"},     {"Data+", "KTX       - Expansion,1-6  08"},
};

// Converts a stored relay to the form the row writers share. Any idle state other than kIdleOpen
// counts as normally closed, which later selects the NC label and pin. The console comes from the
// caller, because the relay is placed on the console of its interface.
ConfigurationManual::IoPoint RelayOf(const DbRadioRelay& relay, int console)
{
    return {relay.m_eKind, console, relay.m_byPosition, relay.m_byPort, relay.m_eIdleState != DbRadioRelay::kIdleOpen};
}

// An opto has no contact to choose, so the normally closed flag is just filled with false.
ConfigurationManual::IoPoint OptoOf(const DbRadioOpto& opto, int console)
{
    return {opto.m_eKind, console, opto.m_byPosition, opto.m_byPort, false};
}

}  // namespace

// The stored flag is negative (without YEM), hence the inversion. The range test comes first, so
// an out-of-range console gives false instead of indexing past the consoles.
bool ConfigurationManual::ConsoleHasYem(int console) const
{
    return console >= 0 && console < kMaxConsoles && !Consoles()[static_cast<std::uint32_t>(console)].m_YEM.m_bWithoutYEM;
}

// Fills console, module and address but no connector or pin; the caller adds those. The address is
// printed as two hexadecimal digits, so 10 appears as 0A.
void ConfigurationManual::PutIoModulePlace(int row, int console, std::uint8_t address)
{
    m_page.PutText(kConsoleColumn, row, ConsoleNameCell(console));
    m_page.PutText(kModuleColumn, row, GetIoModuleText(console, address));
    m_page.PutText(kAddressColumn, row, FormatNumber("%.2X", address));
}

// The connector number goes over the X of "I/O X". The pin column is a parameter because rows with
// a caller's label print pins at 57 and the others at 55.
void ConfigurationManual::PutIoConnector(int row, std::uint8_t address, int pin, int pinColumn)
{
    m_page.PutText(kConnectorColumn, row, "I/O X");
    m_page.PutNumber(1, kConnectorNumberColumn, row, PinOutModule::GetIoConnector(address), true);
    m_page.PutNumber(2, pinColumn, row, pin, true);
}

void ConfigurationManual::PutZurPlace(int row, int console, const std::string& connectorText)
{
    m_page.PutText(kConsoleColumn, row, ConsoleNameCell(console));
    m_page.PutText(kModuleColumn, row, kZurModule);
    m_page.PutText(kConnectorColumn, row, connectorText);
}

// Writes on the current row and does not advance, unlike PutLabelledOptoRow, so the caller must
// step to a free row first. Opto numbers are stored from 0 and shown from 1: number 0 on a shelf
// reads OPTO_IN1.
void ConfigurationManual::PutModuleOptoRow(const IoPoint& opto)
{
    const int row = m_nCurrentRow;
    if (IsIoShelfModule(opto.console, opto.address)) {
        m_page.PutText(kSignalColumn, row, "OPTO_INX");
        m_page.PutNumber(2, 11, row, opto.number + 1, true);
        PutIoModulePlace(row, opto.console, opto.address);
        PutIoConnector(row, opto.address, PinOutModule::GetShelfOptoPin(opto.number), kPinColumn);
    } else {
        m_page.PutText(kSignalColumn, row, "OPTO X Detect");
        m_page.PutNumber(2, 9, row, opto.number + 1, true);
        PutIoModulePlace(row, opto.console, opto.address);
        // Outside the shelf there is no pin to give; the terminal label with the opto number
        // stands in for it. The X of this text falls on column 56.
        m_page.PutText(kConnectorColumn, row, "Optocoupler X");
        m_page.PutNumber(2, 56, row, opto.number + 1, true);
    }
}

// Starts on the row below the current one and leaves m_nCurrentRow on the last row used. A shelf
// relay takes four rows, any other I/O module or ZUR relay two. For other locations emptyElsewhere
// decides between two blank rows and none. With zurOwnRelayOnly, a ZUR relay at another address
// keeps its labels but shows no pins.
void ConfigurationManual::PutLabelledRelayRows(const std::string_view (&labels)[3], const IoPoint& relay,
                                               bool emptyElsewhere, bool zurOwnRelayOnly)
{
    // labels: NO, NC and CM.
    const std::string_view contactLabel = relay.normallyClosed ? labels[1] : labels[0];
    const std::uint8_t r = relay.number;
    // Writes the console name along with the label, so a ZUR row whose place is held back still
    // tells which console it belongs to.
    const auto putLabel = [this, &relay](int row, std::string_view label) {
        m_page.PutText(kSignalColumn, row, label);
        m_page.PutText(kConsoleColumn, row, ConsoleNameCell(relay.console));
    };
    if (relay.location == kIoModule) {
        const int first = m_nCurrentRow + 1;
        if (IsIoShelfModule(relay.console, relay.address)) {
            // A shelf relay has an A and a B contact set, each shown as the contact in use
            // followed by its common. The pins array below must keep this order, since label and
            // pin are matched by index.
            const std::string_view rowLabels[] = {contactLabel, labels[2], contactLabel, labels[2]};
            // The last argument is true for the A set and false for the B set, the same convention
            // as the RLYA and RLYB rows of the auxiliary I/O section.
            const int pins[] = {
                PinOutModule::GetShelfRelayPin(r, relay.normallyClosed, true),
                PinOutModule::GetShelfRelayCommonPin(r, true),
                PinOutModule::GetShelfRelayPin(r, relay.normallyClosed, false),
                PinOutModule::GetShelfRelayCommonPin(r, false),
            };
            for (int i = 0; i < 4; ++i) {
                putLabel(first + i, rowLabels[i]);
                PutIoModulePlace(first + i, relay.console, relay.address);
                PutIoConnector(first + i, relay.address, pins[i], kLabelledPinColumn);
            }
            m_nCurrentRow = first + 3;
        } else {
            putLabel(first, contactLabel);
            PutIoModulePlace(first, relay.console, relay.address);
            m_page.PutText(kConnectorColumn, first, relay.normallyClosed ? "RelayX NC" : "RelayX NO");
            m_page.PutNumber(2, kRelayNumberColumn, first, r + 1, true);
            putLabel(first + 1, labels[2]);
            PutIoModulePlace(first + 1, relay.console, relay.address);
            m_page.PutText(kConnectorColumn, first + 1, "RelayX CM");
            m_page.PutNumber(2, kRelayNumberColumn, first + 1, r + 1, true);
            m_nCurrentRow = first + 1;
        }
    } else if (relay.location == kZur) {
        const int first = m_nCurrentRow + 1;
        // A ZUR relay is listed by its NO and CM contacts whatever its idle state, so contactLabel
        // is not used here.
        putLabel(first, labels[0]);
        putLabel(first + 1, labels[2]);
        if (!zurOwnRelayOnly || relay.address == kZurOwnRelay) {
            // Each ZUR relay advances three pairs, with NO at 12 + 3r and CM at 14 + 3r: relay 0
            // uses pairs 12 and 14, relay 2 uses 18 and 20.
            PutZurPlace(first, relay.console, PinOutModule::FormatConnectorPin(m_pinOut.Pair(12 + 3 * r)));
            PutZurPlace(first + 1, relay.console, PinOutModule::FormatConnectorPin(m_pinOut.Pair(14 + 3 * r)));
        }
        m_nCurrentRow = first + 1;
    } else if (emptyElsewhere) {
        m_nCurrentRow += 2;
    }
}

// Advances to a new row itself and always spends it: for a location that is neither an I/O module
// nor ZUR, the label stands alone without place or pin.
void ConfigurationManual::PutLabelledOptoRow(std::string_view label, const IoPoint& opto)
{
    const int row = ++m_nCurrentRow;
    m_page.PutText(kSignalColumn, row, label);
    if (opto.location == kIoModule) {
        PutIoModulePlace(row, opto.console, opto.address);
        if (IsIoShelfModule(opto.console, opto.address)) {
            PutIoConnector(row, opto.address, PinOutModule::GetShelfOptoPin(opto.number), kLabelledPinColumn);
        } else {
            // The two X characters fall on columns 55 and 56, which leaves room for a two-digit
            // opto number.
            m_page.PutText(kConnectorColumn, row, "OptocouplerXX");
            m_page.PutNumber(2, kPinColumn, row, opto.number + 1, true);
        }
    } else if (opto.location == kZur) {
        // ZUR optos are also three pairs apart, starting at pair 0, so opto 2 is on pair 6.
        PutZurPlace(row, opto.console, PinOutModule::FormatConnectorPin(m_pinOut.Pair(3 * opto.number)));
    }
}

// Keeps a group of rows together. If the group still fits, ending exactly on kLastTextRow
// included, nothing happens; otherwise the page is broken and the circuit heading and column
// header are repeated, so the continued rows can still be matched to their channel. Call it before
// writing the group, with a count no smaller than the rows that follow.
void ConfigurationManual::BreakCircuitPageBefore(int rows, std::string_view title, int channel)
{
    if (m_nCurrentRow + rows <= kLastTextRow)
        return;
    BreakPageBefore(rows);
    PutCircuitHeading(title, true, channel);
    PutPinOutColumnHeader();
}

// Lists one auxiliary point: a heading, then the relay contacts of its output, then its one or two
// input optos. An index out of range or an undefined point leaves the page untouched. With
// channelFlag and a valid channel the heading names that channel; otherwise a general heading is
// used.
void ConfigurationManual::WriteAuxIOSection(std::uint16_t index, int channel, bool channelFlag, int auxNumber)
{
    const DbEArray<AuxIOInfo>& points = *m_pTables->auxIO;
    if (index >= MAX_NUM_AUX_IOS || index >= points.GetNumOfObjs())
        return;
    const AuxIOInfo& point = points[index];
    if (!point.m_bIsDefined)
        return;

    char typeText[32];
    // The format comes from the string table, so string 646 must take exactly one integer
    // argument, here the letter code of the type (0 gives 'A', 2 gives 'C'). String 648 below must
    // likewise take one C string.
    std::snprintf(typeText, sizeof typeText, ZormString(646).c_str(), 'A' + point.m_byType);
    if (channelFlag && channel >= 0 && static_cast<std::uint32_t>(channel) < Channels().GetNumOfObjs()) {
        const DbChannel& record = Channels()[static_cast<std::uint32_t>(channel)];
        // The receiver text is padded with blanks to the length of the other, so the N to be
        // replaced by auxNumber is at column 19 in both.
        m_page.PutText(2, m_nCurrentRow, record.m_eMode == 0 ? "RADIO CHANNEL AUXN" : "RECEIVER      AUXN");
        m_page.PutNumber(1, 19, m_nCurrentRow, auxNumber, true);
        ++m_nCurrentRow;
        m_page.PutText(4, m_nCurrentRow, "Name: ");
        m_page.PutText(10, m_nCurrentRow, record.m_strName.ImageBytes());
        m_page.PutText(28, m_nCurrentRow, "(" + point.m_strName + " " + typeText + ")");
    } else {
        m_page.PutText(2, m_nCurrentRow, ZormString(647));
        ++m_nCurrentRow;
        char nameLine[160];
        std::snprintf(nameLine, sizeof nameLine, ZormString(648).c_str(), point.m_strName.c_str());
        m_page.PutText(4, m_nCurrentRow, nameLine);
        m_page.PutText(18, m_nCurrentRow, std::string(" (") + typeText + ")");
    }
    PutHeaderRows(kHeaderH1);

    const DbRArray<DbOutput>& outputs = *m_pTables->outputs;
    // The manual covers the defined consoles: an output placed on no console, or on one the
    // database does not define, has no pins to list.
    const DbOutput* placed = nullptr;
    if (point.m_nOutput >= 0 && point.m_nOutput < AuxIOInfo::kNoOutput &&
        static_cast<std::uint32_t>(point.m_nOutput) < outputs.GetNumOfObjs())
        placed = &outputs[static_cast<std::uint32_t>(point.m_nOutput)];
    if (placed && placed->m_byConsole < kMaxConsoles && Consoles()[placed->m_byConsole].m_bIsDefined) {
        const DbOutput& output = *placed;
        const int console = output.m_byConsole;
        // One output can drive several addresses. Each one in use adds its own rows, and the
        // voting comment is applied per address.
        for (std::uint32_t a = 0; a < output.m_AddrAr.GetNumOfObjs(); ++a) {
            const DbOutputAddr& address = output.m_AddrAr[a];
            if (!address.m_bUsed)
                continue;
            const std::uint8_t r = address.m_byPort;
            // Remembers the last row before this address, so the code further down can tell
            // whether rows were written and which of them belong to the address.
            const int before = m_nCurrentRow;
            if (address.m_nPeriphKind == kIoModule && IsIoShelfModule(console, address.m_byPosition)) {
                struct ShelfRow {
                    const char* label;
                    int numberColumn;
                    int pin;
                };
                // All six contacts are listed, whatever the idle state: NO, NC and COM of set A,
                // then of set B. The COM labels are one character longer, which moves their number
                // from column 11 to 12.
                const ShelfRow rows[] = {
                    {"NO_RLYAX", 11, PinOutModule::GetShelfRelayPin(r, false, true)},
                    {"NC_RLYAX", 11, PinOutModule::GetShelfRelayPin(r, true, true)},
                    {"COM_RLYAX", 12, PinOutModule::GetShelfRelayCommonPin(r, true)},
                    {"NO_RLYBX", 11, PinOutModule::GetShelfRelayPin(r, false, false)},
                    {"NC_RLYBX", 11, PinOutModule::GetShelfRelayPin(r, true, false)},
                    {"COM_RLYBX", 12, PinOutModule::GetShelfRelayCommonPin(r, false)},
                };
                for (const ShelfRow& shelfRow : rows) {
                    const int row = ++m_nCurrentRow;
                    m_page.PutText(kSignalColumn, row, shelfRow.label);
                    m_page.PutNumber(1, shelfRow.numberColumn, row, r + 1, true);
                    PutIoModulePlace(row, console, address.m_byPosition);
                    PutIoConnector(row, address.m_byPosition, shelfRow.pin, kPinColumn);
                }
            } else if (address.m_nPeriphKind == kIoModule) {
                const char* contacts[] = {"NO", "NC", "CM"};
                for (const char* contact : contacts) {
                    const int row = ++m_nCurrentRow;
                    m_page.PutText(kSignalColumn, row, std::string("RELAY X ") + contact);
                    m_page.PutNumber(1, 10, row, r + 1, true);
                    PutIoModulePlace(row, console, address.m_byPosition);
                    m_page.PutText(kConnectorColumn, row, std::string("RelayX ") + contact);
                    m_page.PutNumber(1, kRelayNumberColumn, row, r + 1, true);
                }
            } else if (address.m_nPeriphKind == kZur) {
                int row = ++m_nCurrentRow;
                m_page.PutText(kSignalColumn, row, "RELAY B NO");
                PutZurPlace(row, console, PinOutModule::FormatConnectorPin(m_pinOut.Pair(12 + 3 * r)));
                row = ++m_nCurrentRow;
                m_page.PutText(kSignalColumn, row, "RELAY B CM");
                PutZurPlace(row, console, PinOutModule::FormatConnectorPin(m_pinOut.Pair(14 + 3 * r)));
            } else if (address.m_nPeriphKind == kYem && ConsoleHasYem(console)) {
                const YemRelaySignals signals = PinOutModule::GetRelaySignals(r);
                // Names and pins are parallel arrays: entry i of one belongs to entry i of the
                // other, and the number of pins sets the number of rows.
                for (std::size_t i = 0; i < signals.pins.size(); ++i) {
                    const int row = ++m_nCurrentRow;
                    m_page.PutText(kSignalColumn, row, signals.names[i]);
                    m_page.PutText(kConsoleColumn, row, ConsoleNameCell(console));
                    m_page.PutText(kModuleColumn, row, kYemModule);
                    m_page.PutNumber(2, kYemPinColumn, row, signals.pins[i], false);
                }
            }
            // The voting outputs say which they are on their last two rows.
            if (m_nCurrentRow > before && (output.m_byType == 8 || output.m_byType == 9)) {
                const std::string comment = ZormString(output.m_byType == 8 ? 649 : 650);
                m_page.PutText(kCommentColumn, m_nCurrentRow, comment);
                // Guards the row above the last one. If an address wrote only one row, that row
                // above belongs to something else: with before at 20 and the current row at 21,
                // only row 21 gets the comment.
                if (m_nCurrentRow - 1 > before)
                    m_page.PutText(kCommentColumn, m_nCurrentRow - 1, comment);
            }
        }
    }

    const DbRArray<DbInput>& inputs = *m_pTables->inputs;
    const std::int32_t slots[] = {point.m_nInput1, point.m_nInput2};
    for (int s = 1; s <= 2; ++s) {
        const std::int32_t inputIndex = slots[s - 1];
        // The index must be non-negative, below the kNoInput marker and inside the input table. An
        // unused slot is skipped, but s still counts it, so the second input keeps number 2.
        if (inputIndex < 0 || inputIndex >= AuxIOInfo::kNoInput || static_cast<std::uint32_t>(inputIndex) >= inputs.GetNumOfObjs())
            continue;
        const DbInput& input = inputs[static_cast<std::uint32_t>(inputIndex)];
        const IoPoint opto{input.m_nPeriphKind, input.m_byConsole, input.m_byPosition, input.m_byPort, false};
        const int before = m_nCurrentRow;
        if (opto.location == kIoModule) {
            // PutModuleOptoRow writes on the current row, so without this step it would overwrite
            // the last row of the output or the header.
            ++m_nCurrentRow;
            PutModuleOptoRow(opto);
        } else if (opto.location == kYem && ConsoleHasYem(opto.console)) {
            const int row = ++m_nCurrentRow;
            m_page.PutText(kSignalColumn, row, FormatNumber("OPTO %d Detect", opto.number + 1u));
            m_page.PutText(kConsoleColumn, row, ConsoleNameCell(opto.console));
            m_page.PutText(kModuleColumn, row, kYemModule);
            // YEM opto pins follow on from 22: opto 0 is on pin 22, opto 3 on pin 25.
            m_page.PutNumber(2, kYemPinColumn, row, opto.number + 22, false);
        } else if (opto.location == kZur) {
            const int row = ++m_nCurrentRow;
            m_page.PutText(kSignalColumn, row, "OPTO X Detect");
            // On ZUR the label carries the input slot, 1 or 2, while the pin below still comes
            // from the opto number.
            m_page.PutNumber(1, 9, row, s, true);
            PutZurPlace(row, opto.console, PinOutModule::FormatConnectorPin(m_pinOut.Pair(3 * opto.number)));
        }
        // The row test keeps a comment off the previous input's row when this one wrote nothing.
        // For type 8 the text depends on the slot; for type 9 both slots share one text.
        if (m_nCurrentRow > before && input.m_byType == 8)
            m_page.PutText(kCommentColumn, m_nCurrentRow, ZormString(s == 1 ? 651 : 652));
        else if (m_nCurrentRow > before && input.m_byType == 9)
            m_page.PutText(kCommentColumn, m_nCurrentRow, ZormString(653));
    }
}

// Prints the ground pins for each kind of module that the inputs of the defined points use, each
// kind once: ten inputs on ZUR still give one line. Outputs are not looked at.
void ConfigurationManual::WriteAuxIOGroundReference()
{
    const DbEArray<AuxIOInfo>& points = *m_pTables->auxIO;
    const DbRArray<DbInput>& inputs = *m_pTables->inputs;
    // The order matters: the index chosen below (0 ZUR, 1 shelf, 2 other I/O module, 3 YEM) picks
    // both the text here and its flag in written.
    constexpr std::string_view kLines[] = {
        "GND     ZUR II    E&M         27,29,31,33,35,37,39,41,43,45,47,49",
        "GND     IO_SHELF  All Slots   25,50",
        "GND     IO_BOX    Optocoupler   -      Reference to Terminal Strip label",
        "GND     YEM II    Relay/Opto  6,7,8,9,10,11,12,13",
    };
    bool written[4] = {};
    bool title = false;
    const auto allWritten = [&written] { return written[0] && written[1] && written[2] && written[3]; };
    // Stops early once all four lines are out, as further points could add nothing.
    for (std::uint32_t i = 0; i < points.GetNumOfObjs() && i < MAX_NUM_AUX_IOS && !allWritten(); ++i) {
        const AuxIOInfo& point = points[i];
        if (!point.m_bIsDefined)
            continue;
        for (const std::int32_t inputIndex : {point.m_nInput1, point.m_nInput2}) {
            if (inputIndex < 0 || inputIndex >= AuxIOInfo::kNoInput || static_cast<std::uint32_t>(inputIndex) >= inputs.GetNumOfObjs())
                continue;
            const DbInput& input = inputs[static_cast<std::uint32_t>(inputIndex)];
            if (input.m_byConsole >= kMaxConsoles)
                continue;
            // The title waits for the first input with a console in range, so a configuration
            // without one gets neither heading nor gap.
            if (!title) {
                title = true;
                m_page.PutText(2, m_nCurrentRow, "AUXILIARY IO GND REFERENCE");
                PutHeaderRows("SIGNALS MODULE    CONNECTOR    PIN     COMMENT");
            }
            int line = -1;
            if (input.m_nPeriphKind == kZur)
                line = 0;
            else if (input.m_nPeriphKind == kIoModule)
                line = IsIoShelfModule(input.m_byConsole, input.m_byPosition) ? 1 : 2;
            else if (input.m_nPeriphKind == kYem)
                line = 3;
            if (line >= 0 && !written[line]) {
                written[line] = true;
                ++m_nCurrentRow;
                m_page.PutText(4, m_nCurrentRow, kLines[line]);
            }
        }
    }
    if (title)
        m_nCurrentRow += 2;
}

// Lists the conductors of one side of a channel, main or standby, in this order: audio by wiring,
// parallel unit, recorder, PTT and detection, data by signaling method, then repeat disable and
// encryption. The channel must be a valid index, as it is used unchecked. Later groups may start a
// new page through BreakCircuitPageBefore.
void ConfigurationManual::WriteRadioChannelSection(int channel, bool main)
{
    const DbChannel& record = Channels()[static_cast<std::uint32_t>(channel)];
    const DbChnInterface& in = main ? record.m_MainInterface : record.m_AltInterface;
    const std::string_view title = main ? "MAIN RADIO CHANNEL" : "STANDBY RADIO CHANNEL";
    PutCircuitHeading(title, false, channel);
    PutPinOutColumnHeader();

    const int console = in.m_byConsole;
    const std::string consoleName = ConsoleNameCell(console);
    const int v = in.m_byPosition;
    const int p = in.m_byCircuit;
    // Some pairs are numbered by circuit, others by group of three circuits: circuits 0 to 2 give
    // q = 0, 3 to 5 give q = 1. For p = 4 the two-wire RX/TX+ is pair 60 + 16 = 76, while MOBILE
    // DATA+ is 120 + 8 = 128.
    const int q = p / 3;
    const auto vikRow = [&](std::string_view signal, int pair) { PutVikRow(signal, consoleName, v, pair); };
    const auto cableRows = [&](std::span<const FixedRow> rows) { PutFixedRows(rows, consoleName, kModuleColumn); };
    const bool sixWire = in.m_eNumOfWires == DbChnInterface::SixWireHalfDuplex ||
                         in.m_eNumOfWires == DbChnInterface::SixWireFullDuplex;
    const int type = in.m_eSignalingMethod;

    // The audio conductors by the wiring.
    switch (in.m_eNumOfWires) {
    case DbChnInterface::TwoWire:
        vikRow("RX/TX+", 60 + 4 * p);
        vikRow("RX/TX-", 61 + 4 * p);
        break;
    case DbChnInterface::FourWireHalfDuplex:
    case DbChnInterface::FourWireFullDuplex:
        // These two methods take their audio from the block of eight pairs that also holds their
        // data lines: for q = 0, audio is on 124 to 127 and data starts at 120. The audio pairs
        // run downward from TX+ at 127.
        if (type == kMobileRadio || type == kVexaInterface) {
            vikRow("TX+", 127 + 8 * q);
            vikRow("TX-", 126 + 8 * q);
            vikRow("RX+", 125 + 8 * q);
            vikRow("RX-", 124 + 8 * q);
        } else {
            vikRow("TX+", 60 + 4 * p);
            vikRow("TX-", 61 + 4 * p);
            vikRow("RX+", 62 + 4 * p);
            vikRow("RX-", 63 + 4 * p);
        }
        break;
    case DbChnInterface::SixWireHalfDuplex:
    case DbChnInterface::SixWireFullDuplex:
        // Six wires reach beyond the four pairs of one circuit. For p = 0 these rows use 60 to 63,
        // 68 and 69; the recorder takes 64 and 65, and the RCU 66, 67, 70 and 71, so the range 60
        // to 71 is filled without overlap.
        vikRow("TX+", 68 + 4 * p);
        vikRow("TX-", 69 + 4 * p);
        vikRow("RX+", 62 + 4 * p);
        vikRow("RX-", 63 + 4 * p);
        vikRow("Signaling+", 60 + 4 * p);
        vikRow("Signaling-", 61 + 4 * p);
        break;
    default:
        break;
    }

    if (in.m_eParallelUnit == DbChnInterface::RCU || in.m_eParallelUnit == DbChnInterface::CrossMutedRCU) {
        if (sixWire) {
            vikRow("TX+ from RCU", 70 + 4 * p);
            vikRow("TX- from RCU", 71 + 4 * p);
            vikRow("Sig+ from RCU", 66 + 4 * p);
            vikRow("Sig- from RCU", 67 + 4 * p);
        } else {
            // Without signaling wires the RCU transmit pair moves to 66 and 67 (for p = 0), the
            // pairs that carry its signaling in the six-wire case.
            vikRow("TX+ from RCU", 66 + 4 * p);
            vikRow("TX- from RCU", 67 + 4 * p);
        }
        // The console and the position are checked before the peripheral is read. The LOBL rows
        // appear only where m_bGen2 is exactly 1.
        if (console < kMaxConsoles && v >= 0 &&
            static_cast<std::uint32_t>(v) < Consoles()[static_cast<std::uint32_t>(console)].m_PeripheralAr.GetNumOfObjs() &&
            Consoles()[static_cast<std::uint32_t>(console)].m_PeripheralAr[static_cast<std::uint32_t>(v)].m_bGen2 == 1) {
            vikRow("LOBL", 158 + 3 * p);
            vikRow("GND", 157 + 3 * p);
        }
    }
    vikRow("REC TX+", 64 + 4 * p);
    vikRow("REC TX-", 65 + 4 * p);
    if (in.m_byChannelRelay) {
        vikRow("PTT NO", 191 + 3 * p);
        vikRow("PTT CM", 193 + 3 * p);
    }
    if (in.m_byCallDetectOpto) {
        vikRow("COR+", 155 + 3 * p);
        vikRow("GND", 157 + 3 * p);
    }
    if (in.m_bHighSpeedMute)
        vikRow("H-S MUTE+", 155 + 3 * p);
    if (in.m_eCallerIdFormat == kGeStar) {
        vikRow("GE-STAR RX", 109 + 3 * q);
        vikRow("GE-STAR TX", 108 + 3 * q);
        vikRow("GE-STAR GND", 110 + 3 * q);
    }

    if (type == kMobileRadio) {
        // Reserves the four mobile rows, so the data, ground and busy lines are not split between
        // two pages.
        BreakCircuitPageBefore(4, title, channel);
        vikRow("MOBILE DATA+", 120 + 8 * q);
        vikRow("MOBILE DATA-", 121 + 8 * q);
        vikRow("MOBILE GND", 122 + 8 * q);
        vikRow("MOBILE BUSY", 123 + 8 * q);
        if (in.m_eConnection == DbChnInterface::kConnectionThroughKtx) {
            BreakCircuitPageBefore(7, title, channel);
            switch (in.m_eMobileRadioType) {
            case 0:
            case 3:
                cableRows(kDb25Models0And3);
                break;
            case 2:
                cableRows(kDb25Model2);
                break;
            case 4:
                // Type 4 has no DB 25 table here. It is reported through SYSERR_PRINT, and the RCH
                // and expansion tables still follow.
                SYSERR_PRINT(4, "%s", "");
                break;
            default:
                break;
            }
            BreakCircuitPageBefore(8, title, channel);
            cableRows(kRch);
            BreakCircuitPageBefore(10, title, channel);
            cableRows(kExpansion);
        }
    } else if (type == kDigitalInterface) {
        BreakCircuitPageBefore(5, title, channel);
        vikRow("DIU RX", 109 + 3 * q);
        vikRow("DIU TX", 108 + 3 * q);
        vikRow("DIU GND", 110 + 3 * q);
    } else if (type == kVexaInterface) {
        BreakCircuitPageBefore(5, title, channel);
        vikRow("DATA RX", 121 + 8 * q);
        vikRow("DATA TX", 120 + 8 * q);
        vikRow("DATA GND", 122 + 8 * q);
    }

    if (in.m_eRepeaterType == kRemoteRepeater && in.m_eRemoteRepeatDisable != kSignalOnly) {
        // Six rows cover the longest case, a shelf relay with four rows. The same reserve serves
        // encryption below, where a shelf relay and the opto take five.
        BreakCircuitPageBefore(6, title, channel);
        constexpr std::string_view kLabels[] = {"Repeat Dis. NO", "Repeat Dis. NC", "Repeat Dis. CM"};
        PutLabelledRelayRows(kLabels, RelayOf(in.m_RepeatDisableRelay, console), true, false);
    }
    if (in.m_bVoiceEncryption) {
        BreakCircuitPageBefore(6, title, channel);
        if (in.m_bEncryptRelayUsed) {
            constexpr std::string_view kLabels[] = {"Encrypt Bypass NO", "Encrypt Bypass NC", "Encrypt Bypass CM"};
            PutLabelledRelayRows(kLabels, RelayOf(in.m_EncryptRelay, console), true, false);
        }
        if (in.m_bEncryptOptoUsed)
            PutLabelledOptoRow("Encrypt Sense+", OptoOf(in.m_EncryptOpto, console));
    }

    if (type == kMobileRadio || type == kVexaInterface) {
        m_nCurrentRow += 2;
        m_page.PutText(4, m_nCurrentRow, "* Note, if your TVQ backplane is equipped with 36 pin connectors ");
        ++m_nCurrentRow;
        m_page.PutText(4, m_nCurrentRow, "  (Mobile 1-12), please refer to the installation manual for pin-out");
    }
}

// Lists one side of a receiver channel. Receive audio is on the same pairs as for a four-wire
// radio channel, but the recorder output is on 60 + 4p and 61 + 4p instead of 64 + 4p and 65 + 4p.
// No page break is made between its groups.
void ConfigurationManual::WriteReceiverSection(int channel, bool main)
{
    const DbChannel& record = Channels()[static_cast<std::uint32_t>(channel)];
    const DbChnInterface& in = main ? record.m_MainInterface : record.m_AltInterface;
    PutCircuitHeading(main ? "MAIN RECEIVER" : "STANDBY RECEIVER", false, channel);
    if (record.m_eMode == 2) {
        m_page.PutText(29, m_nCurrentRow, "Transmits on frequency XX of: ");
        // The two-digit frequency lands on the XX of the text, which starts at column 29, and the
        // channel name at 59 follows the "of: ". The name is left out if the indirect channel
        // index is outside the table.
        m_page.PutText(52, m_nCurrentRow, FormatNumber("%.2d", record.m_byTxIndirectFreq));
        if (record.m_byTxIndirectChn < Channels().GetNumOfObjs())
            m_page.PutText(59, m_nCurrentRow, Channels()[record.m_byTxIndirectChn].m_strName.ImageBytes());
    }
    // Taken in every mode, so the column header sits at the same distance from the heading with or
    // without the transmit line.
    ++m_nCurrentRow;
    PutPinOutColumnHeader();

    const int console = in.m_byConsole;
    const std::string consoleName = ConsoleNameCell(console);
    const int v = in.m_byPosition;
    const int p = in.m_byCircuit;
    const int q = p / 3;
    const auto vikRow = [&](std::string_view signal, int pair) { PutVikRow(signal, consoleName, v, pair); };
    vikRow("RX+", 62 + 4 * p);
    vikRow("RX-", 63 + 4 * p);
    vikRow("REC TX+", 60 + 4 * p);
    vikRow("REC TX-", 61 + 4 * p);
    if (in.m_bVoiceEncryption) {
        if (in.m_bEncryptRelayUsed) {
            constexpr std::string_view kLabels[] = {"Encrypt Bypass NO", "Encrypt Bypass NC", "Encrypt Bypass CM"};
            PutLabelledRelayRows(kLabels, RelayOf(in.m_EncryptRelay, console), true, false);
        }
        if (in.m_bEncryptOptoUsed)
            PutLabelledOptoRow("Encrypt Sense+", OptoOf(in.m_EncryptOpto, console));
    }
    if (in.m_eCallerIdFormat == kGeStar) {
        vikRow("GE-STAR RX", 109 + 3 * q);
        vikRow("GE-STAR TX", 108 + 3 * q);
        vikRow("GE-STAR GND", 110 + 3 * q);
    }
}

// Writes three label rows, starting offset rows below the current one, and leaves m_nCurrentRow
// alone so the caller can fill in places and pins beside them. The contact order NC, CM, NO must
// match the pin and text arrays in WriteMainStandbyRelays.
void ConfigurationManual::PutRelayLabelRows(std::string_view label, const std::string& consoleName, int offset)
{
    const char* contacts[] = {" Relay NC", " Relay CM", " Relay NO"};
    for (int i = 0; i < 3; ++i) {
        const int row = m_nCurrentRow + offset + i;
        m_page.PutText(kSignalColumn, row, std::string(label) + contacts[i]);
        m_page.PutText(kConsoleColumn, row, consoleName);
    }
}

// Lists the relays that switch a channel between main and standby, one per conductor: relay i
// belongs to label i. The wiring of the main interface alone decides which labels apply.
void ConfigurationManual::WriteMainStandbyRelays(int channel)
{
    const DbChannel& record = Channels()[static_cast<std::uint32_t>(channel)];
    m_page.PutText(2, m_nCurrentRow, "RADIO CHANNEL MAIN/STANDBY RELAYS");
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Name: ");
    m_page.PutText(10, m_nCurrentRow, record.m_strName.ImageBytes());
    PutHeaderRows(kHeaderH1);

    const bool twoWire = record.m_MainInterface.m_eNumOfWires == DbChnInterface::TwoWire;
    static constexpr std::string_view kFourWire[] = {"RX+", "RX-", "TX+", "TX-"};
    static constexpr std::string_view kTwoWire[] = {"RX/TX+", "RX/TX-"};
    const std::string_view* labels = twoWire ? kTwoWire : kFourWire;
    // Two-wire channels have two conductors. A channel in mode 1 with other wiring also stops
    // after two, which leaves RX+ and RX- from the four-wire labels.
    const int count = twoWire || record.m_eMode == 1 ? 2 : 4;

    const int console = record.m_Relays.m_byHostCslId;
    const std::string consoleName = ConsoleNameCell(console);
    const auto& relays = record.m_Relays.m_aRelays;
    for (int i = 0; i < count && static_cast<std::uint32_t>(i) < relays.GetNumOfObjs(); ++i) {
        const DbRadioRelay& relay = relays[static_cast<std::uint32_t>(i)];
        const bool shelf = IsIoShelfModule(console, relay.m_byPosition);
        // Labels go out before the relay's kind is known to be an I/O module. Offset 1 covers the
        // A contacts, and for a shelf relay offset 4 adds the B contacts directly below.
        PutRelayLabelRows(labels[i], consoleName, 1);
        if (shelf)
            PutRelayLabelRows(labels[i], consoleName, 4);
        if (relay.m_eKind != kIoModule) {
            // Nothing shows where such a relay is; its label rows stay, and the next group
            // starts below them.
            m_nCurrentRow += shelf ? 6 : 3;
            continue;
        }
        const std::uint8_t r = relay.m_byPort;
        const int first = m_nCurrentRow + 1;
        if (shelf) {
            // NC, CM and NO of set A, then the same of set B, in step with the six label rows
            // already written.
            const int pins[] = {
                PinOutModule::GetShelfRelayPin(r, true, true),  PinOutModule::GetShelfRelayCommonPin(r, true),
                PinOutModule::GetShelfRelayPin(r, false, true), PinOutModule::GetShelfRelayPin(r, true, false),
                PinOutModule::GetShelfRelayCommonPin(r, false), PinOutModule::GetShelfRelayPin(r, false, false),
            };
            for (int k = 0; k < 6; ++k) {
                PutIoModulePlace(first + k, console, relay.m_byPosition);
                PutIoConnector(first + k, relay.m_byPosition, pins[k], kPinColumn);
            }
            // Six rows further than before the relay, the same advance as for a shelf address
            // whose relay is not on an I/O module, so the next group starts correctly either way.
            m_nCurrentRow = first + 5;
        } else {
            const char* texts[] = {"RelayX NC", "RelayX CM", "RelayX NO"};
            for (int k = 0; k < 3; ++k) {
                PutIoModulePlace(first + k, console, relay.m_byPosition);
                m_page.PutText(kConnectorColumn, first + k, texts[k]);
                m_page.PutNumber(1, kRelayNumberColumn, first + k, r + 1, true);
            }
            m_nCurrentRow = first + 2;
        }
    }
}

// Lists a PA's transmit pair and, if it has one, its PTT relay. The index must be valid, as it is
// used unchecked. Port p takes pairs 60 + 4p and 61 + 4p, so port 2 is on 68 and 69.
void ConfigurationManual::WritePASection(int pa)
{
    const DbPA& record = (*m_pTables->pas)[static_cast<std::uint32_t>(pa)];
    m_page.PutText(2, m_nCurrentRow, "PA");
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Name: ");
    m_page.PutText(10, m_nCurrentRow, record.m_strName.ImageBytes());
    ++m_nCurrentRow;
    PutPinOutColumnHeader();

    const int console = record.m_byAudioConsole;
    const int v = record.m_byAudioPosition;
    const int p = record.m_byAudioPort;
    PutVikRow("TX+", ConsoleNameCell(console), v, 60 + 4 * p);
    PutVikRow("TX-", ConsoleNameCell(console), v, 61 + 4 * p);
    if (record.m_bRelay) {
        constexpr std::string_view kLabels[] = {"PTT RELAY NO ", "PTT RELAY NC ", "PTT RELAY CM "};
        // The relay is taken to be on the console that carries the PA audio. As with radio relays,
        // every idle state but open counts as normally closed.
        const IoPoint relay{record.m_nRelayPeriphKind, console, record.m_byRelayPosition, record.m_byRelayPort,
                            record.m_nRelayIdleState != DbPA::kRelayOpen};
        // Here a relay that is neither on an I/O module nor on ZUR adds no rows, and a ZUR relay
        // shows its pins only at address kZurOwnRelay.
        PutLabelledRelayRows(kLabels, relay, false, true);
    }
}
