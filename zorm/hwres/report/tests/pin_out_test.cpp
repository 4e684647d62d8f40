// The CONSOLE PIN OUT chapter: the connector table and its pin formulas, the sections of the fire
// amplifiers, steering control relays, receiver cells, CO lines, headsets and YEM connectors as
// they land on the page, the page breaks before and inside sections, and the chapter as the
// manual writes it.
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/pin_out_module.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report/testing/pin_out_probe.h"
#include "zorm/hwres/report/testing/report_page_text.h"
#include "zorm/hwres/report/testing/scripted_report_dialog.h"
#include "zorm/shell/core/zorm_strings.h"

#include "testing/filling_disk.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pin_out_test {

namespace {

using test_util::read_file;

// Put at column 4 of a page, this header has PIN at column 55 and COMMENT at column 60, which are
// the columns the I/O shelf rows below use for their pin and their remark.
constexpr std::string_view kH1 = "SIGNALS          CONSOLE  MODULE  SLOT  CONNECTOR  PIN  COMMENT";
// One more blank before PIN moves it to column 56. This suits rows whose connector and pin are one
// text at column 44: the 13 characters of "REC/TAKEOVER " end at column 56, and the two digits
// stand at 57 and 58, under the end of PIN.
constexpr std::string_view kH2 = "SIGNALS          CONSOLE  MODULE  SLOT  CONNECTOR   PIN  COMMENT";

// The base for the tests that write single sections through PinOutProbe. The constructor runs
// before each test body, so the string table is loaded before any section puts text on a page. The
// PinOutModuleTest cases need no strings and do without this fixture.
class PinOutSections : public ::testing::Test {
protected:
    PinOutSections() { LoadZormStrings(); }
};

}  // namespace

// Takes each pair through the chain that turns a table entry into page text: Pair reads the entry,
// ShiftForVikPosition adapts it to the VIK position, FormatConnectorPin makes the connector name
// and a two-digit pin.
TEST(PinOutModuleTest, ConnectorsAndPinsOfTheTableAndTheVikPositions)
{
    PinOutModule table;
    // The table has to be filled before Pair is asked for entries; the other two steps are static
    // and work on the pair they are given.
    table.InitConnectorTable();
    struct Case {
        int position;
        int pair;
        std::string text;
    };
    // Audio pins move by 8 for each position after the first: pair 60 is pin 02 at position 1, 10
    // at position 2 and 18 at position 3, and pair 63 goes 28, 36, 44. A port takes four pairs
    // from 60 on, so port 4 begins at 60 + 16 = 76 and port 11 at 60 + 44 = 104. For MOBILE the
    // connector number moves by 4 instead: 2* becomes 6* at position 2 and 10* at position 3, with
    // pin 07 kept.
    for (const Case& c : std::vector<Case>{
             // VIK audio port 0 at positions 1, 2 and 3.
             {1, 60, "TX/RX AUDIO  02"}, {1, 61, "TX/RX AUDIO  27"}, {1, 62, "TX/RX AUDIO  03"}, {1, 63, "TX/RX AUDIO  28"},
             {2, 60, "TX/RX AUDIO  10"}, {2, 63, "TX/RX AUDIO  36"}, {3, 60, "TX/RX AUDIO  18"}, {3, 63, "TX/RX AUDIO  44"},
             // Port 11 and port 4.
             {1, 104, "AUXILIARY    08"}, {1, 107, "AUXILIARY    34"}, {1, 76, "REC/TAKEOVER 04"},
             // MOBILE conductors move to another connector, keeping their pin.
             {3, 129, "MOBILE 10*   07"}, {2, 129, "MOBILE 6*    07"}, {1, 151, "MOBILE 4*    04"},
             // A position a valid configuration does not have leaves the pair as it is.
             {0, 129, "MOBILE 2*    07"}, {4, 60, "TX/RX AUDIO  02"},
             // CO lines, data, E&M, PTT contacts, a pair the table does not list.
             {1, 40, "LINE1/2      04"}, {1, 43, "LINE1/2      05"}, {1, 119, "DATA         09"},
             {1, 182, "E&M          08"}, {1, 223, "AUXILIARY    34"}, {1, 243, "E&M          07"},
             {1, 52, " 00"}, {1, 244, " 00"},
         }) {
        EXPECT_EQ(PinOutModule::FormatConnectorPin(PinOutModule::ShiftForVikPosition(c.position, table.Pair(c.pair))),
                  c.text)
            << "position " << c.position << ", pair " << c.pair;
    }
    // Connector numbers 19, 38 and 0 have no name to print, so a blank and the pin remain, the
    // same shape an unlisted pair gives above. The pin is still printed with two digits.
    EXPECT_EQ(PinOutModule::FormatConnectorPin(19, 7), " 07");
    EXPECT_EQ(PinOutModule::FormatConnectorPin(38, 12), " 12");
    EXPECT_EQ(PinOutModule::FormatConnectorPin(0, 0), " 00");
}

// These formulas are the source of the pins in the steering control and receiver cell sections, so
// a change here shows in the rows expected there as well.
TEST(PinOutModuleTest, PinFormulasOfTheIoShelfAndTheYemRelays)
{
    // From 0x30 to 0x3F the results agree with the low two bits plus one: 0x35 gives 1 + 1 = 2 and
    // 0x3F gives 3 + 1 = 4.
    EXPECT_EQ(PinOutModule::GetIoConnector(0x35), 2);
    EXPECT_EQ(PinOutModule::GetIoConnector(0x3F), 4);
    EXPECT_EQ(PinOutModule::GetIoConnector(0x30), 1);
    // Positions just outside the range fall back to connector 1. 0x2F shows that the range
    // matters, because its low two bits alone would give 4.
    EXPECT_EQ(PinOutModule::GetIoConnector(0x2F), 1);
    EXPECT_EQ(PinOutModule::GetIoConnector(0x40), 1);

    // The second argument picks the NC contact over NO, the third the A side of the relay over the
    // B side. With relay r counted from 0, side A has NC at 3r + 30 and NO at 3r + 31, side B has
    // NC at 3r + 5 and NO at 3r + 29. For r = 2 that is 36, 37, 11 and 35.
    EXPECT_EQ(PinOutModule::GetShelfRelayPin(2, true, true), 36);
    EXPECT_EQ(PinOutModule::GetShelfRelayPin(2, false, true), 37);
    EXPECT_EQ(PinOutModule::GetShelfRelayPin(2, true, false), 11);
    EXPECT_EQ(PinOutModule::GetShelfRelayPin(2, false, false), 35);
    // The common contacts lie at 3r + 6 for side A and 3r + 4 for side B, so relay 2 has 12 and
    // 10.
    EXPECT_EQ(PinOutModule::GetShelfRelayCommonPin(2, true), 12);
    EXPECT_EQ(PinOutModule::GetShelfRelayCommonPin(2, false), 10);
    // 8-bit arithmetic: relay 0xFF wraps.
    EXPECT_EQ(PinOutModule::GetShelfRelayPin(0xFF, true, true), static_cast<std::uint8_t>(3 * 255 + 30));

    // Optos are counted from 0 and the last one is 11. Index 12 is past the end and gives 0, which
    // is no pin of the connector.
    EXPECT_EQ(PinOutModule::GetShelfOptoPin(0), 1);
    EXPECT_EQ(PinOutModule::GetShelfOptoPin(7), 47);
    EXPECT_EQ(PinOutModule::GetShelfOptoPin(11), 49);
    EXPECT_EQ(PinOutModule::GetShelfOptoPin(12), 0);

    // The index counts from 0 while the names count from 1, so index 2 is RLY3. Names and pins run
    // in the same order: CM on 4, NO on 16, NC on 20. An index past the last relay is recognised
    // by its empty pin list.
    const YemRelaySignals relay3 = PinOutModule::GetRelaySignals(2);
    EXPECT_EQ(relay3.names, (std::array<std::string, 3>{"RLY3CM", "RLY3NO", "RLY3NC"}));
    EXPECT_EQ(relay3.pins, (std::vector<std::uint8_t>{4, 16, 20}));
    EXPECT_TRUE(PinOutModule::GetRelaySignals(4).pins.empty());
}

// Two amplifiers that differ in access, console, position and port show that each of these reaches
// its own column. After the name, the FireAmp helper takes access, console, position and port.
TEST_F(PinOutSections, AFireAmplifierListsItsFourConductorsAtItsVikPosition)
{
    Dbase dbase = HarborControlSystem();
    // Port 4 begins at pair 76, which is REC/TAKEOVER 04 at position 1. Position 2 adds 8, which
    // gives the 12 expected for TX+ below.
    dbase.m_FireAmpsAr[3] = FireAmp("Shore", DbFireAmp::kAccessLocal, 2, 2, 4);
    dbase.m_FireAmpsAr[4] = FireAmp("Pier", DbFireAmp::kAccessShareable, 0, 1, 0);
    PinOutProbe manual(dbase);

    manual.At(10);
    manual.WriteFireAmplifierPinOut(3);
    // The cursor stays on the last row written, not on the one after it: two heading rows, the
    // column header, the rule and four conductors fill rows 10 to 17. A caller has to move on
    // before it starts another section.
    EXPECT_EQ(manual.Row(), 17);
    EXPECT_EQ(manual.Lines(10, 17), (std::vector<std::string>{
                                        PageRow({{2, "Fire Amplifier"}, {21, "(Local)"}}),
                                        PageRow({{4, "Name: Shore"}}),
                                        PageRow({{4, std::string(kH2)}}),
                                        Rule(4, 75),
                                        PageRow({{4, "TX+"}, {21, "Ops"}, {30, "VIK"}, {40, "2"}, {44, "REC/TAKEOVER 12"}}),
                                        PageRow({{4, "TX-"}, {21, "Ops"}, {30, "VIK"}, {40, "2"}, {44, "REC/TAKEOVER 37"}}),
                                        PageRow({{4, "RX+"}, {21, "Ops"}, {30, "VIK"}, {40, "2"}, {44, "REC/TAKEOVER 13"}}),
                                        PageRow({{4, "RX-"}, {21, "Ops"}, {30, "VIK"}, {40, "2"}, {44, "REC/TAKEOVER 38"}}),
                                    }));

    manual.At(30);
    manual.WriteFireAmplifierPinOut(4);
    EXPECT_EQ(manual.Line(30), PageRow({{2, "Fire Amplifier"}, {21, "(Shareable)"}}));
    // Four rows of heading come before the conductors, so TX+ of a section begun on row 30 is on
    // row 34. Port 0 at position 1 is pair 60 unshifted, pin 02.
    EXPECT_EQ(manual.Line(34), PageRow({{4, "TX+"}, {21, "Csl1"}, {30, "VIK"}, {40, "1"}, {44, "TX/RX AUDIO  02"}}));
}

// The entries cover the ways a relay can come out: three rows for an I/O box, six for an I/O
// shelf, one empty row for an I/O module relay without a number, and no row at all for a console
// relay.
TEST_F(PinOutSections, SteeringControlListsTheIoModuleRelaysOfItsEntries)
{
    Dbase dbase = HarborWithIoModules();
    DbChannel& dock = dbase.m_ChnsAr[5];
    dock.m_bIsDefined = true;
    dock.m_strName = "Dock 4";
    dock.m_eStandbyMode = DbChannel::kStandbyControlRelays;
    dock.m_Relays.m_byHostCslId = 1;
    dock.m_Relays.m_aRelays[0] = SteeringRelay(DbRadioRelay::kKindIoModule, 0x36, 1);
    // This entry has a valid position and relay number, so its kind alone keeps it off the page.
    dock.m_Relays.m_aRelays[1] = SteeringRelay(DbRadioRelay::kKindConsole, 0x36, 2);
    // 0xFF stands for a relay that has no number. The entry still uses up one row, which is why
    // the expected page has a gap between the box and the shelf.
    dock.m_Relays.m_aRelays[2] = SteeringRelay(DbRadioRelay::kKindIoModule, 0x36, 0xFF);
    dock.m_Relays.m_aRelays[3] = SteeringRelay(DbRadioRelay::kKindIoModule, 0x39, 4);
    PinOutProbe manual(dbase);

    manual.At(6);
    manual.WriteSteeringControlPinOut(5);
    // A box has no pin numbers. Its relay is named instead, counted from 1, so the stored relay 1
    // reads "Relay2".
    const auto box = [](const char* label, const char* relay) {
        return PageRow({{4, label}, {21, "Csl2"}, {30, "IO_BOX   36H"}, {44, relay}});
    };
    // Position 0x39 is the second I/O connector, since its low two bits are 1, and the pin has a
    // column of its own.
    const auto shelf = [](const char* label, const char* pin) {
        return PageRow({{4, label}, {21, "Csl2"}, {30, "IO_SHELF 39H"}, {44, "I/O 2"}, {55, pin}});
    };
    // Relay 4 on the shelf puts the pin formulas to use: side A gives NC 42, CM 18 and NO 43, and
    // side B gives NC 17, CM 16 and NO 41. The label comes from the entry's index, "Main Relay"
    // for entry 0 and "Site 3" for entry 3.
    EXPECT_EQ(manual.Lines(6, 20), (std::vector<std::string>{
                                       PageRow({{2, "RADIO CHANNEL MAIN/STANDBY STEERING CONTROL"}}),
                                       PageRow({{4, "Name: Dock 4"}}),
                                       PageRow({{4, std::string(kH1)}}),
                                       Rule(4, 75),
                                       box("Main Relay NC", "Relay2 NC"),
                                       box("Main Relay CM", "Relay2 CM"),
                                       box("Main Relay NO", "Relay2 NO"),
                                       // Entry 2: an I/O box relay without a number leaves its row empty.
                                       "",
                                       shelf("Site 3 NC", "42"),
                                       shelf("Site 3 CM", "18"),
                                       shelf("Site 3 NO", "43"),
                                       shelf("Site 3 NC", "17"),
                                       shelf("Site 3 CM", "16"),
                                       shelf("Site 3 NO", "41"),
                                       // Entries 4 and 5 keep their defaults: I/O module relays
                                       // without a number.
                                       "",
                                   }));
    // Rows 6 to 9 are the heading, 10 to 12 the box, 13 is empty, 14 to 19 the shelf, and 20 and
    // 21 belong to the two default entries. The empty rows count, which matters for deciding where
    // the next section fits.
    EXPECT_EQ(manual.Row(), 21);
}

// The same cell is written once on a box and once on a shelf. Only ports that are set give rows,
// and the idle state chooses the contact that is listed: open gives NO, closed gives NC.
TEST_F(PinOutSections, AReceiverCellListsItsRelaysAndOptosOnABoxOrAShelf)
{
    Dbase dbase = HarborWithIoModules();
    DbChannel& lobby = dbase.m_ChnsAr[9];
    lobby.m_bIsDefined = true;
    lobby.m_strName = "Lobby";

    DbReceiverCell onBox;
    onBox.m_bIsDefined = true;
    onBox.m_strName = "Cell 5";
    onBox.m_byConsole = 1;
    onBox.m_byPosition = 0x33;
    onBox.m_aRelays[0].m_byPort = 4;
    onBox.m_aRelays[0].m_byIdleState = DbRCellRelay::kIdleOpen;
    // The index of an opto fixes its purpose and its port fixes its terminal. Index 1 is the vote
    // input, and port 2 reads as OPTO 3 because ports are shown counted from 1.
    onBox.m_aOptos[1].m_byPort = 2;
    dbase.m_RCellsAr[4] = onBox;

    // The copy keeps the console and the defined flag of the first cell. Whatever must differ on
    // the shelf has to be set again below, including the vote input, which is switched off with
    // 0xFF.
    DbReceiverCell onShelf = onBox;
    onShelf.m_strName = "Cell 6";
    onShelf.m_byPosition = 0x35;
    onShelf.m_byAssignment = DbReceiverCell::ASSIGNED_MAIN;
    // The heading shows the name of the assigned channel, so index 9 must be the "Lobby" set up
    // above. The cell without an assignment shows "(Not Assigned)" in the same place.
    onShelf.m_byChannel = 9;
    onShelf.m_aRelays[0].m_byPort = 2;
    onShelf.m_aRelays[0].m_byIdleState = DbRCellRelay::kIdleClosed;
    onShelf.m_aOptos[1].m_byPort = 0xFF;
    onShelf.m_aOptos[2].m_byPort = 7;
    dbase.m_RCellsAr[7] = onShelf;

    PinOutProbe manual(dbase);
    manual.At(6);
    manual.WriteReceiverCellPinOut(4);
    // The console and module columns are appended after the caller's texts, so PageRow is handed
    // its columns out of order here.
    const auto box = [](std::vector<std::pair<int, std::string>> texts) {
        texts.insert(texts.end(), {{21, "Csl2"}, {30, "IO_BOX   33H"}});
        return PageRow(texts);
    };
    EXPECT_EQ(manual.Lines(6, 12),
              (std::vector<std::string>{
                  PageRow({{2, "RECEIVER CELL"}}),
                  PageRow({{4, "Name: Cell 5"}, {18, " (Not Assigned)"}}),
                  PageRow({{4, std::string(kH1)}}),
                  Rule(4, 75),
                  box({{4, "RELAY 5 NO"}, {44, "Relay5 NO"}, {60, "FV Output"}}),
                  box({{4, "RELAY 5 CM"}, {44, "Relay5 CM"}, {60, "FV Output"}}),
                  box({{4, "OPTO 3 Detect"}, {44, "Optocoupler 3"}, {60, "Vote input"}}),
              }));
    EXPECT_EQ(manual.Row(), 12);

    manual.At(20);
    manual.WriteReceiverCellPinOut(7);
    const auto shelf = [](const char* label, const char* pin, const char* comment = "") {
        return PageRow({{4, label}, {21, "Csl2"}, {30, "IO_SHELF 35H"}, {44, "I/O 2"}, {55, pin}, {60, comment}});
    };
    // Relay port 2 and idle closed give the NC and common contacts of both sides: 36 and 12 for A,
    // 11 and 10 for B. The output's remark stands on the B rows only. Opto port 7 is OPTO_IN8 on
    // pin 47.
    EXPECT_EQ(manual.Lines(21, 28), (std::vector<std::string>{
                                        PageRow({{4, "Name: Cell 6"}, {18, " (Lobby)"}}),
                                        PageRow({{4, std::string(kH1)}}),
                                        Rule(4, 75),
                                        shelf("NC_RLYA3", "36"),
                                        shelf("COM_RLYA3", "12"),
                                        shelf("NC_RLYB3", "11", "FV Output"),
                                        shelf("COM_RLYB3", "10", "FV Output"),
                                        shelf("OPTO_IN8", "47", "Fail input"),
                                    }));
    EXPECT_EQ(manual.Row(), 28);

    // A cell that is not defined, or not there at all, writes nothing.
    manual.At(40);
    manual.WriteReceiverCellPinOut(5);
    manual.WriteReceiverCellPinOut(512);
    EXPECT_EQ(manual.Row(), 40);
    EXPECT_EQ(manual.Line(40), "");
}

// The section depends on the optos in use, not on the cells themselves. Three database states are
// tried: optos on two boxes, optos on boxes and a shelf, and none.
TEST_F(PinOutSections, TheGroundReferenceListsEachKindOfIoModuleOnceAndNothingWithoutOptos)
{
    Dbase dbase = HarborWithIoModules();
    DbReceiverCell cell;
    cell.m_bIsDefined = true;
    cell.m_byConsole = 1;
    cell.m_byPosition = 0x33;
    // Port 0 is a real opto, the first one, and must count as in use. Only 0xFF means none.
    cell.m_aOptos[0].m_byPort = 0;
    dbase.m_RCellsAr[0] = cell;
    cell.m_byPosition = 0x36;
    dbase.m_RCellsAr[1] = cell;
    cell.m_aOptos[0].m_byPort = 0xFF;
    cell.m_byPosition = 0x35;
    dbase.m_RCellsAr[2] = cell;  // on a shelf, but without an opto

    PinOutProbe onBoxes(dbase);
    onBoxes.At(20);
    onBoxes.WriteReceiverCellGndReference();
    // Two cells on two different boxes still give a single IO_BOX row, because the ground wiring
    // is told per kind of module.
    EXPECT_EQ(onBoxes.Lines(20, 24), (std::vector<std::string>{
                                         PageRow({{2, "RECEIVER CELL GND REFERENCE"}}),
                                         PageRow({{4, "SIGNALS MODULE    CONNECTOR    PIN     COMMENT"}}),
                                         Rule(4, 75),
                                         PageRow({{4, "GND     IO_BOX    Optocoupler   -      Reference to Terminal Strip label"}}),
                                         "",
                                     }));
    EXPECT_EQ(onBoxes.Row(), 25) << "the section's own gap";

    // One opto on the shelf cell is enough to add the IO_SHELF row. It follows the box row on row
    // 24, so the cursor ends one row further down, on 26.
    dbase.m_RCellsAr[2].m_aOptos[2].m_byPort = 5;
    PinOutProbe both(dbase);
    both.At(20);
    both.WriteReceiverCellGndReference();
    EXPECT_EQ(both.Line(24), PageRow({{4, "GND     IO_SHELF  All Slots   25,50"}}));
    EXPECT_EQ(both.Row(), 26);

    for (std::uint32_t i = 0; i < 3; ++i)
        for (std::uint32_t k = 0; k < DbReceiverCell::kNumOptos; ++k)
            dbase.m_RCellsAr[i].m_aOptos[k].m_byPort = 0xFF;
    PinOutProbe none(dbase);
    none.At(20);
    none.WriteReceiverCellGndReference();
    // With no opto left the heading is dropped too and the cursor has not moved, so the section
    // costs no space.
    EXPECT_EQ(none.Row(), 20);
    EXPECT_EQ(none.Line(20), "");
}

TEST_F(PinOutSections, ACoLineAndACircuitHeadingShowTheirAccessAndName)
{
    Dbase dbase = HarborControlSystem();
    for (const std::uint32_t port : {0u, 1u}) {
        DbLine& line = dbase.m_PhoneLineAr[port];
        line.m_bIsDefined = true;
        line.m_strName = port == 0 ? "Front" : "Back";
        line.m_byConsole = 0;
        line.m_byCircuit = static_cast<std::uint8_t>(port);
        line.m_byAccess = port == 0 ? DbLine::kAccessLocal : DbLine::kAccessShareable;
    }
    dbase.m_ChnsAr[2].m_strName = "Tower";
    dbase.m_ChnsAr[2].m_byAccess = DbChannel::RCHN_ACCESS_LOCAL;
    PinOutProbe manual(dbase);

    manual.At(6);
    manual.WriteCoLinePinOut(0);
    EXPECT_EQ(manual.Lines(6, 11), (std::vector<std::string>{
                                       PageRow({{2, "CO LINE"}, {10, "(Local)"}}),
                                       PageRow({{4, "Name: Front"}}),
                                       PageRow({{4, "SIGNALS          CONSOLE  MODULE   SLOT  CONNECTOR  PIN  COMMENT"}}),
                                       Rule(4, 75),
                                       PageRow({{4, "Tip"}, {21, "Csl1"}, {30, "ZUR        4"}, {45, "LINE1/2      04"}}),
                                       PageRow({{4, "Ring"}, {21, "Csl1"}, {30, "ZUR        4"}, {45, "LINE1/2      03"}}),
                                   }));
    manual.At(20);
    manual.WriteCoLinePinOut(1);
    EXPECT_EQ(manual.Line(20), PageRow({{2, "CO LINE"}, {10, "(Shareable)"}}));
    // The second line shares the LINE1/2 connector and takes the pins on either side of the first
    // one's, 02 and 05. Cutting at column 45 compares the connector and pin alone.
    EXPECT_EQ(manual.Line(24).substr(45), "LINE1/2      02");
    EXPECT_EQ(manual.Line(25).substr(45), "LINE1/2      05");

    manual.At(40);
    // The second argument asks for the continued form, used when a circuit goes on over a page
    // break. The heading leaves the cursor on the next free row, 42, where a complete section
    // would leave it on its last one.
    manual.PutCircuitHeading("RADIO CHANNEL", true, 2);
    EXPECT_EQ(manual.Line(40), PageRow({{2, "RADIO CHANNEL"}, {24, "(Local)"}}));
    EXPECT_EQ(manual.Line(41), PageRow({{4, "Name: Tower           (continued)"}}));
    EXPECT_EQ(manual.Row(), 42);
}

// The scope line depends on the whole console list: it reads ALL only when no console is left
// without a YEM. Both wordings are checked with the same layout, as the scope must not move any
// row.
TEST_F(PinOutSections, HeadsetsAndYemConnectorsSayWhichConsolesTheyApplyTo)
{
    Dbase dbase = HarborControlSystem();  // "Sup" has no YEM
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        if (all)
            dbase.m_CslsAr[5].m_YEM.m_bWithoutYEM = false;
        const std::string scope = all ? "    Console: ALL" : "    Console: ONLY those with a YEM";
        PinOutProbe manual(dbase);
        manual.At(6);
        // One call writes both headsets. Each block has four rows of heading and eleven signals,
        // so the supervisor's fills rows 6 to 20, row 21 is the gap and the operator's fills rows
        // 22 to 36.
        manual.WriteHeadsetPinOut();
        EXPECT_EQ(manual.Line(6), "  SUPERVISOR HEADSET");
        EXPECT_EQ(manual.Line(7), scope);
        EXPECT_EQ(manual.Line(8), PageRow({{4, std::string(kH2)}}));
        EXPECT_EQ(manual.Line(10), PageRow({{4, "SUPV_RADIO+"}, {21, "YEM II  Supervisor Headset   1"}}));
        EXPECT_EQ(manual.Line(20), PageRow({{4, "GND"}, {21, "YEM II  Supervisor Headset 8,10,12,15"}}));
        EXPECT_EQ(manual.Line(22), "  OPERATOR HEADSET");
        EXPECT_EQ(manual.Line(23), scope);
        // The operator block has a header without a CONSOLE column, unlike the supervisor block
        // before it.
        EXPECT_EQ(manual.Line(24), "    SIGNALS          MODULE      CONNECTOR    PIN  COMMENT");
        EXPECT_EQ(manual.Line(25), Rule(4, 75));
        EXPECT_EQ(manual.Line(36), PageRow({{4, "GND"}, {21, "YEM II  Operator Headset 8,10,12,15"}}));
        EXPECT_EQ(manual.Row(), 36);

        manual.At(40);
        manual.WriteYemConnectorSection(ConfigurationManual::YemConnector::Playback);
        EXPECT_EQ(manual.Lines(40, 46), (std::vector<std::string>{
                                            "  PLAYBACK",
                                            scope,
                                            "    SIGNALS          MODULE    CONNECTOR     PIN  COMMENT",
                                            Rule(4, 75),
                                            PageRow({{4, "GND"}, {21, "YEM II    Playback     1,3,5"}}),
                                            PageRow({{4, "PLAYBACK_RXL"}, {21, "YEM II    Playback       2"}}),
                                            PageRow({{4, "PLAYBACK_RXR"}, {21, "YEM II    Playback       4"}}),
                                        }));
    }
}

// A section of two blocks decides about the page break between them as well as before the first.
// The cases run from a second block that just stays to one that has to move.
TEST_F(PinOutSections, TwoBlockSectionsKeepTheirSecondBlockOnThePageOrContinueOnTheNext)
{
    PinOutProbe manual(HarborControlSystem());
    manual.StartPinOutPage(false);
    const int firstPage = manual.PageCounter();

    // The microphones from row 38: the desk microphone block fits (45 + 10 <= 56).
    manual.At(38);
    manual.WriteYemConnectorSection(ConfigurationManual::YemConnector::Microphones);
    EXPECT_EQ(manual.Line(43), PageRow({{4, "MICN"}, {21, "YEM II       Mic        1,3"}}));
    EXPECT_EQ(manual.Line(45), "  DESK MIC");
    EXPECT_EQ(manual.Line(54), PageRow({{4, "GND"}, {21, "YEM II     Desk Mic    2,5,8"}}));
    EXPECT_EQ(manual.PageCounter(), firstPage);

    // From row 42 it moves to a continuation page.
    manual.StartPinOutPage(false);
    // Started on row 42, the first block ends on 47 and the second would begin on 49. 49 + 10 is
    // 59, past row 56, so it goes over.
    manual.At(42);
    manual.WriteYemConnectorSection(ConfigurationManual::YemConnector::Microphones);
    // The break alone accounts for the one page more; beginning a page with StartPinOutPage does
    // not advance the counter.
    EXPECT_EQ(manual.PageCounter(), firstPage + 1);
    EXPECT_EQ(manual.Line(4), "  PIN OUT by circuit   (continued)");
    EXPECT_EQ(manual.Line(6), "  DESK MIC");
    EXPECT_EQ(manual.Line(10), PageRow({{4, "MICPTT"}, {21, "YEM II     Desk Mic      1"}}));
    // On the continuation page the block has four heading rows, 6 to 9, and six signals on rows 10
    // to 15.
    EXPECT_EQ(manual.Row(), 15);

    // The cable's two ends name their pins differently; the TVQ end has its own header.
    manual.StartPinOutPage(false);
    manual.At(6);
    manual.WriteYemConnectorSection(ConfigurationManual::YemConnector::TvqPort);
    EXPECT_EQ(manual.Line(6), "  PORT AT THE YEM II");
    EXPECT_EQ(manual.Line(10), PageRow({{4, "L34WR1"}, {21, "YEM II     TVQ Port       2"}}));
    EXPECT_EQ(manual.Line(29), PageRow({{4, "MON2R"}, {21, "YEM II     TVQ Port      23"}}));
    EXPECT_EQ(manual.Line(31), "  PORT AT THE TVQ");
    EXPECT_EQ(manual.Line(33), "    SIGNALS          MODULE  SLOT   CONNECTOR    PIN  COMMENT");
    EXPECT_EQ(manual.Line(35), PageRow({{4, "L32WT/4WT"}, {21, "ZUR II    4    YEM(Gen 2)     2"}}));
    EXPECT_EQ(manual.Line(43), PageRow({{4, "CEOUT1P"}, {21, "ZUR II    4    YEM(Gen 2)     6"}}));
    // Each end has 4 heading rows and 20 signals. The first fills rows 6 to 29 and the second rows
    // 31 to 54, so a section begun at the top of the page needs no break.
    EXPECT_EQ(manual.Row(), 54);

    // The headset's operator block breaks when it would not fit (row + 15 > 56).
    manual.StartPinOutPage(false);
    const int before = manual.PageCounter();
    // The operator block begins 16 rows after the supervisor block, here on row 44, and 44 + 15 is
    // 59. A start on row 25 is the last that fits, as 41 + 15 is exactly 56.
    manual.At(28);
    manual.WriteHeadsetPinOut();
    EXPECT_EQ(manual.PageCounter(), before + 1);
    // The moved block begins on row 8 of its new page, two rows lower than the desk microphone
    // block does after its break.
    EXPECT_EQ(manual.Line(8), "  OPERATOR HEADSET");
}

// The base for tests that write the whole manual to a file and read the pages back from it. A test
// may generate several times: the path stays the same, and lastPage holds the page count of the
// latest run.
class PinOutChapter : public ::testing::Test {
protected:
    PinOutChapter() { LoadZormStrings(); }

    // Writes the manual; the file's bytes.
    std::string Generate(const Dbase& dbase, int* pinOutPage = nullptr)
    {
        // An earlier report at the same path is removed first, so a run that writes nothing cannot
        // be checked against old pages.
        std::filesystem::remove(path);
        ScriptedReportDialog dialog;
        ConfigurationManual manual(path, &dialog, ReportTablesOf(dbase));
        EXPECT_TRUE(manual.Generate());
        if (pinOutPage)
            *pinOutPage = manual.PinOutPage();
        lastPage = manual.PageCounter();
        return read_file(path);
    }

    static std::string Trimmed(const std::vector<std::string>& lines, std::size_t row)
    {
        // A row the page does not have gives a text that no expectation matches, so a short page
        // shows up as a failed comparison instead of a read past the end.
        return row < lines.size() ? TrimRightCopy(lines[row]) : std::string("<no row>");
    }

    // The folder has to be declared before the path, because members are initialised in the order
    // of their declaration and the path is built from the folder.
    test_util::ScratchFolder scratch{"report-pin-out"};
    std::string path = scratch / "ZORMConfig.html";
    int lastPage = 0;
};

// Both sides of the page limit are tried with a difference of one row. The steering control ends
// on row 19 and the amplifiers, 8 rows and a gap each, begin on 21, 30, 39 and 48. There 48 + 8 is
// 56 and fits; one row lower, 49 + 8 is 57 and does not.
TEST_F(PinOutChapter, ASectionThatFitsStaysAndOneThatWouldRunPastTheTextAreaStartsTheNextPage)
{
    // A receiver (rows 6 to 14) with its steering control (from row 16, 4 rows and one per empty
    // relay entry) puts the fourth fire amplifier (8 rows) on row 48, or on 49 with one empty
    // entry.
    for (const int emptyRows : {0, 1}) {
        SCOPED_TRACE(emptyRows);
        Dbase dbase = HarborControlSystem();
        DbChannel channel = PlainChannel("Steered", DbChnInterface::FourWireFullDuplex, 1);
        channel.m_eStandbyMode = DbChannel::kStandbyControlRelays;
        channel.m_Relays.m_byHostCslId = 0;
        // Console relays leave no rows, so the section shrinks to its heading. Entries left at
        // their defaults would add an empty row each and spoil the count.
        for (std::uint32_t j = 0; j < DbChnRelay::kNumRelays; ++j)
            channel.m_Relays.m_aRelays[j] = SteeringRelay(DbRadioRelay::kKindConsole, 0xFF, 0xFF);
        // Turning an entry into an I/O module relay without a number adds exactly one empty row,
        // the smallest step by which the amplifiers can be pushed down.
        for (int j = 0; j < emptyRows; ++j)
            channel.m_Relays.m_aRelays[static_cast<std::uint32_t>(j)] =
                SteeringRelay(DbRadioRelay::kKindIoModule, 0x3A, 0xFF);
        dbase.m_ChnsAr[0] = channel;
        for (std::uint32_t i = 0; i < 4; ++i)
            dbase.m_FireAmpsAr[i] = FireAmp(("Amp " + std::to_string(i)).c_str(), 0, 0, 1, i);

        int first = 0;
        const std::string file = Generate(dbase, &first);
        const std::vector<std::string> page = ReportPageLines(file, first);
        // The rows are indexed directly below, so a page of the wrong size has to stop the test
        // here.
        ASSERT_EQ(page.size(), 59u);
        EXPECT_EQ(page[0].find("CONSOLE PIN OUT"), 61u);
        EXPECT_EQ(Trimmed(page, 4), "  PIN OUT by circuit");
        EXPECT_EQ(Trimmed(page, 6), PageRow({{2, "MAIN RECEIVER"}, {24, "(Shareable)"}}));
        EXPECT_EQ(Trimmed(page, 16), "  RADIO CHANNEL MAIN/STANDBY STEERING CONTROL");
        if (emptyRows == 0) {
            EXPECT_EQ(Trimmed(page, 48), PageRow({{2, "Fire Amplifier"}, {21, "(Shareable)"}}));
            EXPECT_EQ(Trimmed(page, 55), PageRow({{4, "RX-"}, {21, "Csl1"}, {30, "VIK"}, {40, "1"}, {44, "TX/RX AUDIO  30"}}));
        } else {
            // The fourth amplifier is moved as a whole: its heading is not left behind on row 49.
            EXPECT_EQ(Trimmed(page, 49), "");
            const std::vector<std::string> next = ReportPageLines(file, first + 1);
            ASSERT_EQ(next.size(), 59u);
            EXPECT_EQ(Trimmed(next, 4), "  PIN OUT by circuit   (continued)");
            EXPECT_EQ(Trimmed(next, 6), PageRow({{2, "Fire Amplifier"}, {21, "(Shareable)"}}));
            EXPECT_EQ(Trimmed(next, 7), "    Name: Amp 3");
        }
    }
}

TEST_F(PinOutChapter, WithoutAnyYemNoHeadsetOrYemConnectorSectionAndNoPageIsSpentOnThem)
{
    // The section titles (at column 2) on the chapter's pages.
    const auto titles = [](const std::string& file, int first) {
        std::vector<std::string> found;
        // The loop has no page limit of its own. It ends at the first page that is missing, has
        // the wrong size or belongs to another chapter.
        for (int page = first;; ++page) {
            const std::vector<std::string> lines = ReportPageLines(file, page);
            if (lines.size() != 59u || lines[0].find("CONSOLE PIN OUT") == std::string::npos)
                break;
            // Looking at the first three characters finds rows whose text begins exactly at column
            // 2. Names, headers and signals begin at column 4 and give npos. Row 4 is left out
            // because the page's own heading also begins at column 2.
            for (std::size_t row = 6; row <= 56; ++row)
                if (lines[row].substr(0, 3).find_first_not_of(' ') == 2)
                    found.push_back(TrimRightCopy(lines[row].substr(2)));
        }
        return found;
    };
    // The order is part of the check, and so are the two equal CALL DIRECTOR entries at the start.
    const std::vector<std::string> yemSections = {
        "CALL DIRECTOR (None)", "CALL DIRECTOR (None)", "SUPERVISOR HEADSET", "OPERATOR HEADSET", "CONSOLE RECORDER",
        "YEM RECORDER", "INSTANT RECALL REC 1", "INSTANT RECALL REC 2", "SELECT SPEAKER", "UNSELECT SPEAKER",
        "GOOSENECK MIC", "DESK MIC", "PLAYBACK", "FOOTSWITCH", "USB port", "Power", "PORT AT THE YEM II",
        "PORT AT THE TVQ"};

    Dbase withYem = HarborControlSystem();
    int first = 0;
    std::string file = Generate(withYem, &first);
    const int pagesWithYem = lastPage;
    EXPECT_EQ(titles(file, first), yemSections);
    // The contents link the chapter's first page.
    const std::vector<std::string> contents = ReportPageLines(file, 1);
    char link[8];
    // The precision pads the number with zeros to three digits, so page 42 would read "042", as
    // the contents print it.
    std::snprintf(link, sizeof link, "%.3d", first);
    EXPECT_EQ(Trimmed(contents, 17).substr(0, 27), "   5.0  CONSOLE PIN OUT....");
    EXPECT_EQ(Trimmed(contents, 17).substr(73), link);

    Dbase withoutYem = withYem;
    // The console at index 5 has no YEM to begin with, so clearing these two leaves none in the
    // system.
    for (const std::uint32_t console : {0u, 2u})
        withoutYem.m_CslsAr[console].m_YEM.m_bWithoutYEM = true;
    file = Generate(withoutYem, &first);
    EXPECT_EQ(titles(file, first), std::vector<std::string>{"CONSOLE RECORDER"}) << "its ZUR II block only";
    const std::vector<std::string> page = ReportPageLines(file, first);
    ASSERT_EQ(page.size(), 59u);
    EXPECT_EQ(Trimmed(page, 4), "  PIN OUT by circuit");
    EXPECT_LT(lastPage, pagesWithYem) << "the chapter is one page";
}

// A complete report is written first to learn where its pages lie. The same database is then
// written to a disk that is full from the chosen page on, and the page messages show how far the
// manual went.
TEST_F(PinOutChapter, APageThatCannotBeWrittenEndsTheManualAfterItsChapter)
{
    int first = 0;
    const std::string whole = Generate(HarborControlSystem(), &first);
    const auto headerOf = [&whole](int page) {
        const std::vector<std::string> rows = ReportPageLines(whole, page);
        // A page that is not there gives an empty header, which ends the search for the chapter's
        // last page.
        return rows.empty() ? std::string() : rows[0];
    };
    auto lastPinOutPage = first;
    while (headerOf(lastPinOutPage + 1).find("CONSOLE PIN OUT") != std::string::npos)
        ++lastPinOutPage;
    // The lost page, first + 1, must have another chapter page after it, or the test could not
    // tell that the chapter runs on.
    ASSERT_GT(lastPinOutPage, first + 1);

    // A page lost in the middle of the pin-out chapter: the chapter runs to its end and nothing
    // follows it. A page lost in the first console's module configuration (its continuation page,
    // 8): the console chapters stop there. Either way the contents are not written again.
    struct Case {
        int lostPage;
        int lastPage;
    };
    for (const Case& c : {Case{first + 1, lastPinOutPage}, Case{8, 8}}) {
        SCOPED_TRACE(c.lostPage);
        // The fixed page number 8 holds only while the console chapters keep their length. This
        // stops the case with a clear failure if the pages shift.
        ASSERT_NE(headerOf(c.lostPage).find(c.lostPage == 8 ? "CONSOLE DEFINITION" : "CONSOLE PIN OUT"), std::string::npos);
        char anchor[32];
        std::snprintf(anchor, sizeof anchor, "<a name=\"%.3d\">", c.lostPage);
        const std::size_t lostAt = whole.find(anchor);
        ASSERT_NE(lostAt, std::string::npos);

        std::filesystem::remove(path);
        ScriptedReportDialog dialog;
        test_util::FillingDisk disk;
        // The disk fills up in the lost page.
        disk.SetRoom(static_cast<std::int64_t>(lostAt));
        bool generated = true;
        {
            ConfigurationManual manual(path, &dialog, ReportTablesOf(HarborControlSystem()));
            // The disk must be in place before Generate, as the manual writes its file during that
            // call.
            manual.SetFileCalls(disk);
            generated = manual.Generate();
        }
        EXPECT_FALSE(generated);
        std::vector<std::uintptr_t> pages;
        for (const auto& [message, wparam] : dialog.PostedMessages())
            if (message == WM_APP_REPORT_PAGE)
                pages.push_back(wparam);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.back(), static_cast<std::uintptr_t>(c.lastPage));
        // Together with the last number this shows one message for each page: if the last is 8 and
        // there are 8 of them, none was left out or announced twice.
        EXPECT_EQ(pages.size(), static_cast<std::size_t>(c.lastPage));
        // The closing message comes after the page messages and carries the failure, so the dialog
        // hears of it as well as the caller.
        EXPECT_EQ(dialog.PostedMessages().back(), std::make_pair(WM_APP_REPORT_DONE, kReportNotWritten));
        EXPECT_EQ(disk.Refused(), 1) << "nothing more is written after the lost page";
        EXPECT_EQ(test_util::folder_entries(std::filesystem::path(path).parent_path()), std::vector<std::string>{})
            << "no report, and no part of one, is left";
    }
}

// A dialog that makes one page's write fail: when it hears of that page the disk is full, and
// when it hears of the next one there is room again.
class OnePageLost : public ScriptedReportDialog {
public:
    // The disk is held by reference and is shared with the manual under test, so it has to outlive
    // this dialog.
    OnePageLost(test_util::FillingDisk& disk, std::uintptr_t page) : m_disk(disk), m_page(page) {}
    bool PostMessage(std::uint32_t message, std::uintptr_t wparam) override
    {
        // This works because a page is announced before it is written: the room set here applies
        // to that page's own write. Other messages leave the room as it is.
        if (message == WM_APP_REPORT_PAGE)
            m_disk.SetRoom(wparam == m_page ? 0 : test_util::FillingDisk::kUnlimited);
        return ScriptedReportDialog::PostMessage(message, wparam);
    }

private:
    test_util::FillingDisk& m_disk;
    std::uintptr_t m_page;
};

// Here the chapter's last write succeeds, so the result of that write alone would look like
// success. The failure has to be remembered across pages until the chapter ends.
TEST_F(PinOutChapter, ALostPageInsideAChapterWhoseLastPageIsWrittenStillEndsTheManual)
{
    // The software summary's first page (3) is lost, its continuation (4) has room again.
    test_util::FillingDisk disk;
    OnePageLost dialog(disk, 3);
    bool generated = true;
    {
        ConfigurationManual manual(path, &dialog, ReportTablesOf(HarborControlSystem()));
        manual.SetFileCalls(disk);
        generated = manual.Generate();
    }
    EXPECT_FALSE(generated);
    std::vector<std::uintptr_t> pages;
    for (const auto& [message, wparam] : dialog.PostedMessages())
        if (message == WM_APP_REPORT_PAGE)
            pages.push_back(wparam);
    // Page 4 is still announced because the chapter runs to its end after the loss. The missing
    // page 5 shows that the manual stopped there.
    EXPECT_EQ(pages, (std::vector<std::uintptr_t>{1, 2, 3, 4})) << "nothing after the software summary";
}

}  // namespace pin_out_test
