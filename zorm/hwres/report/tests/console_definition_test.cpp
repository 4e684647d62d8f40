// The console definition chapters: the module summary of a console's equipment, the TVQ layout
// with its legend, and the module configuration of I/O boxes and shelves, first- and
// second-generation VIKs, the ZUR II with the console's index and the master console, the
// telephone line module and the YEM.
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/part_numbers.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report/testing/pin_out_probe.h"
#include "zorm/hwres/report/testing/report_page_text.h"
#include "zorm/hwres/report/testing/scripted_report_dialog.h"
#include "zorm/shell/core/zorm_strings.h"

#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console_definition_test {

namespace {

// A canvas line with its box and rule characters as blanks, trailing blanks cut.
std::string Plain(std::string line)
{
    // The cast matters where char is signed: a box character would then be negative and never
    // reach 0x80. Letters with codes from 0x80 up turn into blanks as well, so an accented name
    // can't be checked through this helper.
    for (char& c : line)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = ' ';
    return TrimRightCopy(line);
}

// gtest builds a fresh fixture for each test, so the strings are loaded before any chapter is
// written and no report file carries over from one test to the next.
class ConsoleDefinition : public ::testing::Test {
protected:
    ConsoleDefinition() { LoadZormStrings(); }

    // Every row of the written manual in page order, box characters as blanks; the master
    // console as the central processor reported it.
    std::vector<std::string> ManualRows(const Dbase& dbase, int master = -1)
    {
        // Several tests call this more than once on the same path. With the earlier manual gone,
        // the page finds no existing report and has no reason to ask about overwriting.
        std::filesystem::remove(path);
        ScriptedReportDialog dialog;
        {
            // The master console has to be set here, because the tables are moved into the manual
            // on construction. With -1 the manual falls back to the console at index 0 and asks
            // the reader to verify it.
            auto tables = ReportTablesOf(dbase);
            tables->masterConsole = master;
            // The inner scope ends the manual before its file is read back.
            ConfigurationManual manual(path, &dialog, std::move(tables));
            EXPECT_TRUE(manual.Generate());
        }
        const std::string file = test_util::read_file(path);
        std::vector<std::string> rows;
        // Pages are asked for by number from 1 up, and the first number without rows ends the
        // loop, so a gap in the numbering would hide the pages behind it. The rows are joined
        // without a mark between pages, which lets the tests count offsets from a heading.
        for (int page = 1;; ++page) {
            const std::vector<std::string> lines = ReportPageLines(file, page);
            if (lines.empty())
                break;
            for (const std::string& line : lines)
                rows.push_back(Plain(line));
        }
        return rows;
    }

    // Must stay declared before path, whose initializer uses it; members are initialized in
    // declaration order.
    test_util::ScratchFolder scratch{"report-consoles"};
    std::string path = scratch / "ZORMConfig.html";
};

// The text at a column of a canvas line.
std::string At(const std::string& line, std::size_t column, std::size_t length)
{
    // substr throws when the column lies beyond the end, so a short line gives an empty string
    // instead. A line that ends inside the range gives fewer characters than asked, which is why
    // callers comparing trailing blanks pad the line with 80 blanks first.
    return column < line.size() ? line.substr(column, length) : std::string();
}

DbOprModule IoModule(std::uint8_t address, std::uint8_t form)
{
    // Only the used flag, the address and the form are set; the other fields keep the record's
    // defaults.
    DbOprModule module;
    module.m_bUsed = 1;
    module.m_byAddress = address;
    module.m_byForm = form;
    return module;
}

// Builds a VIK record with the second-generation flag cleared. The dual flag alone makes the
// manual show an upper and a lower board; the dual model stays at none.
DbPeripheral FirstGenerationVik(bool dual, int c1, int c2, int c3, int c4)
{
    DbPeripheral vik;
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bGen2 = 0;
    vik.m_nModel = DbPeripheral::kModelAnalog;
    vik.m_nDualModel = DbPeripheral::kModelNone;
    vik.m_bDual = dual ? 1 : 0;
    vik.m_nCircuit1 = c1;
    vik.m_nCircuit2 = c2;
    vik.m_nCircuit3 = c3;
    vik.m_nCircuit4 = c4;
    return vik;
}

// The first of the rows from `from` on that holds `text`; the rows' count when none does.
std::size_t RowOf(const std::vector<std::string>& rows, const std::string& text, std::size_t from = 0)
{
    // Returning the count for "not found" lets calls be nested: when the inner search fails, the
    // outer one starts at the end and returns the count too. A single ASSERT_LT on the result then
    // catches both failures before any row is indexed.
    for (std::size_t row = from; row < rows.size(); ++row)
        if (rows[row].find(text) != std::string::npos)
            return row;
    return rows.size();
}

}  // namespace

// Checks the summary of console 0 row by row, from the headings through the equipment to the
// closing notice, so one item more or less in the sample system moves everything below it.
TEST_F(ConsoleDefinition, TheModuleSummaryListsTheConsolesEquipment)
{
    PinOutProbe manual(HarborControlSystem());
    manual.WriteModuleSummary(0, 0);
    EXPECT_EQ(manual.Line(4), "  MODULE SUMMARY");
    EXPECT_EQ(manual.Line(6), "  CONSOLE: Csl1");
    EXPECT_EQ(manual.Line(8), "    Description                      Qty    MANUF Part No.");
    // The quantities are right-aligned in three columns, hence the leading blanks. The first entry
    // is the TVQ's own line, which has neither a quantity nor a part number.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"TVQ(TVQ II)", "   "}, {"Assembly with PSM/Fan", "  1"}, {"YEM(Gen 2)", "  1"}, {"ZUR II Module", "  1"},
        {"Two Telephone Lines Module", "  1"}, {"VIK Module", "  1"}, {"VIK Carrier", "  1"}, {"I/O Box", "  1"},
        {"2' T3 Cable", "  1"}, {"5' T3 Cable", "  1"}, {"10' T3 Cable", "  1"}, {"25' T3 Cable", "  1"}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // The list starts on row 10, so its twelve entries fill rows 10 to 21 and the rule follows
        // on row 22.
        const int row = 10 + static_cast<int>(k);
        const std::string line = manual.Line(row) + std::string(80, ' ');
        EXPECT_EQ(At(line, 4, expected[k].first.size()), expected[k].first) << "row " << row;
        EXPECT_EQ(At(line, 37, 3), expected[k].second) << "row " << row;
        // The part number column starts at 44, under "MANUF", so a trimmed line longer than 44 has
        // something in it.
        EXPECT_EQ(TrimRightCopy(line).size() > 44, k > 0) << "every row but the first has its part number, row " << row;
    }
    EXPECT_EQ(manual.Line(22), Rule(2, 71));
    EXPECT_EQ(manual.Line(23), "    THIS IS NOT A STANDARD CONSOLE CONFIGURATION.");
    EXPECT_EQ(manual.Line(24), "    THE CONSOLE WIRING SECTION MAY NOT APPLY");
}

TEST_F(ConsoleDefinition, TheTvqLayoutDrawsTheSlotsAndDescribesTheirBoards)
{
    Dbase dbase = HarborControlSystem();
    // "Ops" with its dual VIK II in slot 1.
    DbConsole& ops = dbase.m_CslsAr[2];
    // The copy has to come before slot 2 is emptied, since slot 2 is its source. The console is
    // left with slot 1 filled, slots 2 and 3 empty and the ZUR II in slot 4.
    ops.m_PeripheralAr[1] = ops.m_PeripheralAr[2];
    ops.m_PeripheralAr[2].m_nType = DbPeripheral::kTypeEmpty;
    PinOutProbe manual(dbase);
    manual.WriteShelfLayout(2);
    EXPECT_EQ(manual.Line(4), "  TVQ LAYOUT");
    // The drawing numbers its slots from the bottom up, four rows apart: slot 1 on row 24, slot 2
    // on row 20 and slot 4 on row 12.
    EXPECT_EQ(Plain(manual.Line(24)), "                    1)  Dual VIK II");
    EXPECT_EQ(Plain(manual.Line(20)), "                    2)");
    EXPECT_EQ(Plain(manual.Line(12)), "                    4)  ZUR II");
    // The legend runs the other way, from slot 1 down. The dual VIK II takes three rows, its title
    // and one for each section, while an empty slot takes one, so slot 2 comes on row 34.
    EXPECT_EQ(manual.Line(29), "      Pp Slot:");
    EXPECT_EQ(At(manual.Line(31), 6, 9), "1) VIK II");
    EXPECT_EQ(At(manual.Line(32), 9, 27), "Section A: iButton(Digital)");
    EXPECT_EQ(At(manual.Line(33), 9, 26), "Section B: iButton(Mobile)");
    // "Section B: iButton(Mobile)" starts at column 9 and ends before column 35, so a line longer
    // than 38 must carry more than the section's text.
    EXPECT_GT(manual.Line(33).size(), 38u) << "with the iButton's part number";
    EXPECT_EQ(manual.Line(34), "      2) Empty");
    EXPECT_EQ(manual.Line(35), "      3) Empty");
    EXPECT_EQ(At(manual.Line(36), 6, 9), "4) ZUR II");
}

TEST_F(ConsoleDefinition, IoBoxesAndShelvesShowTheirAddressesOnTheirSwitches)
{
    Dbase dbase = HarborControlSystem();  // "Csl1" has an I/O box at 0x3A
    PinOutProbe box(dbase);
    box.WritePeripheralConfiguration(0);
    EXPECT_EQ(box.Line(4), "  MODULE CONFIGURATION");
    EXPECT_EQ(At(box.Line(8), 2, 34), "I/O BOX                    ID: 3AH");
    // The part number is printed whole, its label moved left when it is long.
    const std::string number =
        TrimRightCopy(PartNumbers().ItemCell(PartNumbers::kItemIOBox, PartNumbers::kManufacturer).ImageBytes());
    const std::string title = box.Line(8);
    // "Part Number: " is 13 characters long. This check keeps the subtraction below from wrapping
    // around, as the sizes are unsigned.
    ASSERT_GT(title.size(), number.size() + 13);
    EXPECT_EQ(title.substr(title.size() - number.size() - 13), "Part Number: " + number);
    // A canvas row has 77 cells, so a longer title could not be printed whole.
    EXPECT_LE(title.size(), 77u);
    EXPECT_EQ(Plain(box.Line(15)), "    Switch  S8:  BIT1  BIT2  BIT3  BIT4  BIT5  BIT6  BIT7  BIT8");
    // The low six bits of the address are shown from the highest down, with ON for 1: 0x3A is
    // 111010, which gives ON ON ON OFF ON OFF for BIT1 to BIT6. BIT7 and BIT8 are OFF.
    EXPECT_EQ(Plain(box.Line(16)), "                 ON    ON    ON    OFF   ON    OFF   OFF   OFF");
    EXPECT_EQ(box.Line(18), "    NOTE: BIT7 and BIT8 of Switch S8 might not always be present.");
    EXPECT_EQ(box.Row(), 20);

    DbConsole& csl1 = dbase.m_CslsAr[0];
    // Changing the form of one module turns the single box into a shelf, which covers the four
    // addresses 38H to 3BH whichever of them are in use.
    csl1.m_OprModuleAr[0].m_byForm = DbOprModule::kFormShelf;  // 0x3A, a shelf module
    csl1.m_OprModuleAr[1] = IoModule(0x38, DbOprModule::kFormShelf);
    csl1.m_OprModuleAr[2] = IoModule(0x40, DbOprModule::kFormBox);  // outside the I/O range: not shown
    PinOutProbe shelf(dbase);
    shelf.WritePeripheralConfiguration(0);
    EXPECT_EQ(At(shelf.Line(8), 2, 40), "I/O SHELF                    ID: 38H-3BH");
    EXPECT_EQ(Plain(shelf.Line(11)), "                  (38H)   (39H)   (3AH)   (3BH)");
    // Modules exist at 0x38 and 0x3A, so the first and third positions read IN and the other two
    // OUT.
    EXPECT_EQ(Plain(shelf.Line(13)), "                   IN      OUT     IN      OUT");
    EXPECT_EQ(Plain(shelf.Line(16)), "                 ON    OFF   ON    OFF   OFF*** OFF***");
    EXPECT_EQ(shelf.Row(), 23);
    // Looks for a stray box for address 0x40 over the rest of the page; row 56 is the last one
    // above the footer's rule.
    for (int row = 8; row <= 56; ++row)
        EXPECT_EQ(shelf.Line(row).find("I/O BOX"), std::string::npos) << row;
}

TEST_F(ConsoleDefinition, FirstGenerationVikJumpersFollowTheCircuitKindsAndTheirChannels)
{
    Dbase dbase = HarborControlSystem();
    DbConsole& csl1 = dbase.m_CslsAr[0];
    // Index 1 of the peripherals is what the manual prints as Slot 1, and the dual flag is what
    // brings the second, lower board.
    csl1.m_PeripheralAr[1] = FirstGenerationVik(true, 5, 2, 1, 3);
    DbChannel channel = PlainChannel("On nine", DbChnInterface::FourWireFullDuplex, 0);
    // Gives circuit 9 a channel, so that the jumpers are worked out from the channels as well as
    // from the circuit kinds.
    channel.m_MainInterface.m_byCircuit = 9;
    dbase.m_ChnsAr.SetAt(0, channel);
    const std::vector<std::string> rows = ManualRows(dbase);
    const std::size_t upper = RowOf(rows, "  VIK (Upper) Slot 1");
    // Covers a missing heading, where RowOf returns the count, as well as a block cut short before
    // its last checked row.
    ASSERT_LT(upper + 5, rows.size());
    EXPECT_EQ(rows[upper + 2], "    Jumpers In:  S3   S4   S9   S13  S14");
    EXPECT_EQ(rows[upper + 3], "                 S15  S18  S19  S24  S26  S27");
    EXPECT_EQ(rows[upper + 5], "                 S47  S49  S50  S54  S56  S57  S59  S60  S61  S62  S64");
    const std::size_t lower = RowOf(rows, "  VIK (Lower) Slot 1");
    // The upper board's block takes exactly eight rows. The two lists differ in their first line
    // and in S62, which only the upper board has; the line from S15 to S27 is the same for both.
    ASSERT_EQ(lower, upper + 8);
    EXPECT_EQ(rows[lower + 2], "    Jumpers In:  S2   S5   S7   S10  S13  S14");
    EXPECT_EQ(rows[lower + 3], "                 S15  S18  S19  S24  S26  S27");
    EXPECT_EQ(rows[lower + 5], "                 S47  S49  S50  S54  S56  S57  S59  S60  S61  S64");
}

TEST_F(ConsoleDefinition, TheZurIIShowsTheConsoleIndexAndTheMasterConsole)
{
    Dbase dbase = HarborControlSystem();
    // A console with little more than a name and no YEM still gets its ZUR II in slot 4, which is
    // the module this test reads.
    DbConsole six;
    six.m_bIsDefined = true;
    six.m_strName = "Six";
    six.m_YEM.m_bWithoutYEM = true;
    dbase.m_CslsAr.SetAt(6, six);
    // The two passes mirror each other: with -1 the mark and the note belong to Csl1, with 6 they
    // belong to Six, and the other console shows a plain OFF and an empty row.
    for (const int master : {-1, 6}) {
        SCOPED_TRACE(master);
        const std::vector<std::string> rows = ManualRows(dbase, master);
        // The ZUR II of "Six": index 6 is bits 1 and 2.
        const std::size_t zur = RowOf(rows, "  ZUR II Slot 4", RowOf(rows, "CONSOLE: Six"));
        ASSERT_LT(zur + 17, rows.size());
        // The bits stand six columns apart from column 17, lowest first: 6 is 2 + 4, so BIT1 is
        // OFF, BIT2 and BIT3 are ON and BIT4 is OFF. BIT8, the master console's bit, is at 17 + 7
        // * 6 = 59.
        const std::string bits = rows[zur + 13] + std::string(80, ' ');
        EXPECT_EQ(At(bits, 17, 3), "OFF");
        EXPECT_EQ(At(bits, 23, 3), "ON ");
        EXPECT_EQ(At(bits, 29, 3), "ON ");
        EXPECT_EQ(At(bits, 35, 3), "OFF");
        EXPECT_EQ(At(bits, 59, 5), master == 6 ? "ON***" : "OFF  ");
        EXPECT_EQ(rows[zur + 16], master == 6 ? "    *** NOTE: Six is the Master Console" : "");

        // The search starts from Csl1's own heading, since every console's ZUR II has the same
        // title.
        const std::size_t first = RowOf(rows, "  ZUR II Slot 4", RowOf(rows, "CONSOLE: Csl1"));
        ASSERT_LT(first + 17, rows.size());
        EXPECT_EQ(At(rows[first + 13] + std::string(80, ' '), 59, 5), master == -1 ? "ON***" : "OFF  ");
        // An assumed master gets a two-line request to check the switch, where a reported one gets
        // a single line naming it.
        EXPECT_EQ(rows[first + 16], master == -1 ? "    *** NOTE: Verify that Csl1 is the Master Console by checking" : "");
        EXPECT_EQ(rows[first + 17], master == -1 ? "              Switch S20, BIT8" : "");
    }
}

TEST_F(ConsoleDefinition, TheVikIIAndTheYemFollowTheirRecords)
{
    Dbase dbase = HarborControlSystem();
    DbConsole& ops = dbase.m_CslsAr[2];  // dual VIK II in slot 2, a YEM
    // Without a main model the VIK II has no section A, though its dual section B remains.
    ops.m_PeripheralAr[2].m_nModel = DbPeripheral::kModelNone;
    ops.m_YEM.m_CallDir.m_bSwitchRadioToSpeaker = 0;
    DbChannel dc = PlainChannel("DC", DbChnInterface::FourWireFullDuplex, 0);
    // Console, position and circuit together place the channel on the first circuit of the VIK II
    // in slot 2 of "Ops"; the signaling method is what turns that board's jumpers from A to B.
    dc.m_MainInterface.m_byConsole = 2;
    dc.m_MainInterface.m_byPosition = 2;
    dc.m_MainInterface.m_byCircuit = 0;
    dc.m_MainInterface.m_eSignalingMethod = 1;
    // The pass without the channel must come first, because the second one changes the shared
    // database and nothing takes the channel out again.
    for (const bool withDc : {false, true}) {
        SCOPED_TRACE(withDc);
        if (withDc)
            dbase.m_ChnsAr.SetAt(0, dc);
        const std::vector<std::string> rows = ManualRows(dbase);
        const std::size_t vik = RowOf(rows, "  VIK II Slot 2");
        ASSERT_LT(vik + 13, rows.size());
        // No section A line: section B comes first and the rows below move up.
        EXPECT_EQ(rows[vik + 2].substr(0, 36), "    Section B (U1B): iButton(Mobile)");
        EXPECT_EQ(rows[vik + 4], "    Switch S1:  BIT1  BIT2  BIT3  BIT4");
        EXPECT_EQ(rows[vik + 10], withDc ? "    Position :  B   B   B   B   B   B   B   B"
                                        : "    Position :  A   A   A   A   A   A   A   A");
        // Starting at the VIK II's row skips the YEMs of the consoles before "Ops".
        const std::size_t yem = RowOf(rows, "  YEM(GEN 2)", vik);
        ASSERT_LT(yem + 5, rows.size());
        // Fifteen characters from column 17 hold three switch values. They are the same in both
        // passes, so the added channel has no effect on the YEM.
        EXPECT_EQ(rows[yem + 5].substr(17, 15), "OFF   OFF   ON ");
    }
}

TEST_F(ConsoleDefinition, AConfigurationReachingRow44ContinuesOnANewPage)
{
    Dbase dbase = HarborControlSystem();
    for (const bool yem : {true, false}) {
        SCOPED_TRACE(yem);
        // The last module is the only difference between the passes. Without a YEM nothing is left
        // to print after the break, yet the continuation page is still made.
        dbase.m_CslsAr[0].m_YEM.m_bWithoutYEM = !yem;
        // A new probe for each pass, as the row and the page counter carry on from one chapter to
        // the next.
        PinOutProbe manual(dbase);
        manual.At(9);  // the ZUR II (25 rows) and the line module (10) leave it on row 44
        const int page = manual.PageCounter();
        manual.WriteSlotConfiguration(0);
        // One step is for the page that was full and one for its continuation.
        EXPECT_EQ(manual.PageCounter(), page + 2) << "the continuation page is the last one written";
        EXPECT_EQ(manual.Line(4), "  MODULE CONFIGURATION");
        EXPECT_EQ(manual.Line(6), "  CONSOLE: Csl1 (continued)");
        // With a YEM the module goes on below the repeated headings; without one the body has to
        // stay blank down to the footer.
        if (yem)
            EXPECT_EQ(At(manual.Line(8), 2, 10), "YEM(GEN 2)");
        else
            for (int row = 7; row <= 56; ++row)
                EXPECT_EQ(manual.Line(row), "") << row;
    }
}

}  // namespace console_definition_test
