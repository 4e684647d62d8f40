// The chapters after the pin-out: the power each console's electronics draw, the glossary and
// the tests check list with its blocks of tests under the circuits' pin-out sections.
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/power_requirements.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report/testing/pin_out_probe.h"
#include "zorm/hwres/report/testing/report_page_text.h"
#include "zorm/hwres/report/testing/scripted_report_dialog.h"
#include "zorm/shell/core/zorm_strings.h"

#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace closing_chapters_test {

namespace {

using test_util::read_file;

// Holds the written report as text, with the page numbers at which the closing chapters start. The
// last field is the final page of the tests list; the manual does not supply it, so Generate finds
// it by probing the file.
struct Pages {
    std::string file;
    int power = 0;
    int glossary = 0;
    int tests = 0;
    int last = 0;
};

// Each test gets its own fixture object and so its own scratch folder. Tests hand a database to
// Generate, then read single pages through Page with the page numbers Generate brought back.
class ClosingChapters : public ::testing::Test {
protected:
    // Runs before every test body, so the strings are loaded before any manual or probe is built.
    ClosingChapters() { LoadZormStrings(); }

    // Writes the whole manual of the database and expects success. The chapters' page numbers are
    // asked of the manual object after its Generate has run and while it still exists; the text
    // then comes from the file on disk.
    Pages Generate(const Dbase& dbase)
    {
        // A test may call this more than once with the same path, as the glossary test does in its
        // loop. A report left over from the first round would make the dialog's overwrite question
        // come up, and the second manual would not be written.
        std::filesystem::remove(path);
        ScriptedReportDialog dialog;
        Pages pages;
        {
            ConfigurationManual manual(path, &dialog, ReportTablesOf(dbase));
            EXPECT_TRUE(manual.Generate());
            pages.power = manual.PowerPage();
            pages.glossary = manual.GlossaryPage();
            pages.tests = manual.TestsListPage();
        }
        pages.file = read_file(path);
        // Counts upward from the first tests page for as long as the next number still yields
        // lines. With tests starting on page 22 and a page 23 but no page 24 in the file, this
        // stops at 23.
        for (pages.last = pages.tests; !ReportPageLines(pages.file, pages.last + 1).empty(); ++pages.last) {
        }
        return pages;
    }

    // The page's rows without their trailing blanks.
    static std::vector<std::string> Page(const Pages& pages, int number)
    {
        std::vector<std::string> rows;
        // Trimming lets expected rows be written without padding, and a blank row compares equal
        // to an empty string.
        for (const std::string& row : ReportPageLines(pages.file, number))
            rows.push_back(TrimRightCopy(row));
        return rows;
    }

    // Must stay declared before path: members are initialized in declaration order, and path is
    // built from this folder.
    test_util::ScratchFolder scratch{"report-closing"};
    std::string path = scratch / "ZORMConfig.html";
};

// A system of one console "Csl1" with nothing but its ZUR II (and, when asked, more consoles
// like it).
Dbase ZurOnlyConsoles(int count)
{
    // Consoles take consecutive slots from 0 while their names count from 1, so a count of 5 gives
    // Csl1 in slot 0 up to Csl5 in slot 4. Each is marked as having no YEM, which the glossary
    // test reverses for its second round.
    Dbase dbase;
    for (int i = 0; i < count; ++i) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = "Csl" + std::to_string(i + 1);
        console.m_YEM.m_bWithoutYEM = true;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(i), console);
    }
    return dbase;
}

}  // namespace

TEST(PowerArithmetic, CurrentsAndPowersAsThePageShowsThem)
{
    // Currents are held in milliamps and shown in amps with two decimals, rounded to the nearest:
    // 75 mA is 0.075 A and shows as 0.08, while 72 mA shows as 0.07.
    EXPECT_EQ(FormatCurrent(1700), "1.70");
    EXPECT_EQ(FormatCurrent(75), "0.08");
    EXPECT_EQ(FormatCurrent(72), "0.07");
    EXPECT_EQ(FormatCurrent(0), "0.00");
    // The five currents are for +5, -5, +12, -12 and 48 volts, and the watts are cut to a whole
    // number. Here 8.5 + 0.5 + 3.6 + 3.6 = 16.2 gives 16; the next line's 17 + 0.9 + 0.864 =
    // 18.764 gives 18, not 19.
    EXPECT_EQ(ComputeDcPower({{1700, 100, 300, 300, 0}}), 16);
    EXPECT_EQ(ComputeDcPower({{3400, 0, 75, 72, 0}}), 18);
    EXPECT_EQ(ComputeDcPower({{0, 0, 0, 0, 1000}}), 48);
    EXPECT_EQ(AcPowerOf(16), 24);
    EXPECT_EQ(AcPowerOf(17), 26);
    // Add multiplies the currents by the quantity before summing. The first current becomes 2 x
    // 1500 + 700 = 3700, and the last one 2 x 0 + 1 = 1.
    PowerTotals totals;
    totals.Add(2, {{1500, 50, 20, 20, 0}});
    totals.Add(1, {{700, 0, 0, 0, 1}});
    EXPECT_EQ(totals.milliamps, (std::array<std::int32_t, 5>{3700, 100, 40, 40, 1}));
}

// One console is given dual CO lines, a VIK II and an I/O box, so that its table has a row for
// each beside the power supply. Rows are compared whole, which pins the columns as well as the
// figures.
TEST_F(ClosingChapters, ThePowerTableOfAConsoleListsItsModulesAndTotals)
{
    Dbase dbase = ZurOnlyConsoles(1);
    DbConsole& csl1 = dbase.m_CslsAr[0];
    csl1.m_bDualCOLines = true;
    csl1.m_PeripheralAr[1].m_nType = DbPeripheral::kTypeVik;
    csl1.m_PeripheralAr[1].m_bGen2 = 1;
    csl1.m_PeripheralAr[1].m_nModel = DbPeripheral::kModelAnalog;
    csl1.m_PeripheralAr[1].m_bDual = 0;
    csl1.m_OprModuleAr[0].m_bUsed = 1;
    csl1.m_OprModuleAr[0].m_byAddress = 0x3A;
    csl1.m_OprModuleAr[0].m_byForm = DbOprModule::kFormBox;
    const Pages pages = Generate(dbase);
    const std::vector<std::string> page = Page(pages, pages.power);
    // An assertion rather than an expectation, because the rows below are indexed directly and a
    // short page would be read past its end.
    ASSERT_EQ(page.size(), 59u);
    EXPECT_EQ(page[0], PageRow({{0, "System: "}, {52, "SYSTEM POWER REQUIREMENT"}}));
    const auto row = [](std::vector<std::pair<int, std::string>> texts) { return PageRow(texts); };
    EXPECT_EQ(page[7], "    CONSOLE  NAME :    Csl1");
    EXPECT_EQ(page[8], "    MODULE             +5V    -5V    +12V   -12V   QTY   Power(DC)  Power(AC)");
    // The dual CO lines turn the suffix into +CO; the consoles of the next test, without them,
    // show +T3. The watts follow from the currents: 9.3 + 0.65 + 3.6 + 3.6 = 17.15, cut to 17.
    EXPECT_EQ(page[11], row({{4, "ZURII"}, {10, "+CO"}, {23, "1.86"}, {30, "0.13"}, {37, "0.30"}, {44, "0.30"}, {52, "1"}, {59, "17"}, {70, "26"}}));
    EXPECT_EQ(page[12], row({{4, "VIK II"}, {23, "3.40"}, {30, "0.00"}, {37, "0.08"}, {44, "0.07"}, {52, "1"}, {59, "18"}, {70, "27"}}));
    EXPECT_EQ(page[13], row({{4, "I/O Box"}, {23, "0.70"}, {52, "1"}, {59, "3"}, {70, "4"}}));
    // The power supply has no currents of its own, only watts, so it adds to the two power columns
    // of the total and to nothing else.
    EXPECT_EQ(page[14], row({{4, "Power Supply"}, {52, "1"}, {59, "22"}, {70, "33"}}));
    // The power totals add the whole watts of the rows: 17 + 18 + 3 + 22 = 60 and 26 + 27 + 4 + 33
    // = 90. Working from the summed currents would give about 39.4 W and, with the supply's 22, a
    // total of 61. The +12V total is 300 + 75 = 375 mA, shown as 0.38.
    EXPECT_EQ(page[16], row({{4, "TOTAL :"}, {23, "5.96"}, {30, "0.13"}, {37, "0.38"}, {44, "0.37"}, {59, "60"}, {70, "90"}}));
    EXPECT_EQ(page[21], row({{4, "SYSTEM TOTAL :"}, {59, "60"}, {70, "90"}}));
}

TEST_F(ClosingChapters, ConsoleTablesFollowEachOtherAndTheFifthStartsANewPage)
{
    const Pages pages = Generate(ZurOnlyConsoles(5));
    const std::vector<std::string> first = Page(pages, pages.power);
    ASSERT_EQ(first.size(), 59u);
    // With one module row each, tables repeat every ten rows. The number is the row a table is
    // counted from: its name stands one below, its module five below and its total eight below.
    // The name itself is left out of the comparison so that one text fits the four consoles.
    for (const int m : {6, 16, 26, 36}) {
        EXPECT_EQ(first[static_cast<std::size_t>(m + 1)].substr(0, 20), "    CONSOLE  NAME : ") << m;
        EXPECT_EQ(first[static_cast<std::size_t>(m + 5)],
                  PageRow({{4, "ZURII"}, {10, "+T3"}, {23, "2.06"}, {30, "0.10"}, {37, "0.30"}, {44, "0.30"}, {52, "1"}, {59, "18"}, {70, "27"}}));
        EXPECT_EQ(first[static_cast<std::size_t>(m + 8)], PageRow({{4, "TOTAL :"}, {23, "2.06"}, {30, "0.10"}, {37, "0.30"}, {44, "0.30"}, {59, "40"}, {70, "60"}}));
    }
    // A fifth table on this page would be counted from row 46 and have its name here, so the blank
    // row shows that it was moved as a whole.
    EXPECT_EQ(first[47], "");
    const std::vector<std::string> second = Page(pages, pages.power + 1);
    ASSERT_EQ(second.size(), 59u);
    EXPECT_EQ(second[7], "    CONSOLE  NAME :    Csl5");
    // The system total covers both pages: five consoles at 40 W DC and 60 W AC each make 200 and
    // 300.
    EXPECT_EQ(second[19], PageRow({{4, "SYSTEM TOTAL :"}, {59, "200"}, {70, "300"}}));
    // The power chapter took two pages, so the glossary's number has to move on by two.
    EXPECT_EQ(pages.glossary, pages.power + 2);
}

TEST_F(ClosingChapters, TheGlossaryExplainsTheYemOnlyWhenAConsoleHasOne)
{
    for (const bool yem : {false, true}) {
        SCOPED_TRACE(yem);
        Dbase dbase = ZurOnlyConsoles(1);
        dbase.m_CslsAr[0].m_YEM.m_bWithoutYEM = !yem;
        const Pages pages = Generate(dbase);
        const std::vector<std::string> page = Page(pages, pages.glossary);
        ASSERT_EQ(page.size(), 59u);
        EXPECT_EQ(page[6], "               Description");
        EXPECT_EQ(page[8].substr(0, 15), yem ? "    YEM        " : "    TVQ        ");
        // The YEM entry comes first and pushes the others down by one row, so the closing relay
        // entry stands in row 16 instead of 15.
        const std::size_t last = yem ? 16 : 15;
        EXPECT_EQ(page[last], "    Relay NO   Normally Open");
        EXPECT_EQ(page[last + 1], "");
        // Rows are trimmed, so a blank one would be empty and fail this comparison: the entries
        // have to follow each other without a gap.
        for (std::size_t row = 8; row <= last; ++row)
            EXPECT_EQ(page[row].substr(0, 4), "    ") << row;
    }
}

TEST_F(ClosingChapters, TheTestsListStartsWithTheGeneralTestsAndPrintsTheConfiguredLevels)
{
    Dbase dbase = HarborWithIoModules();
    DbFireAmp amp = FireAmp("Shore", 0, 2, 1, 0);
    // Three different values, so that a level printed on the wrong row of the amplifier's block is
    // noticed. They come out right-aligned in three characters, which is why 7 is expected with
    // two extra blanks.
    amp.m_cRxLevel = -12;
    amp.m_cDetectThreshold = 7;
    amp.m_cTxLevel = -3;
    dbase.m_FireAmpsAr.SetAt(0, amp);
    DbLine line;
    line.m_bIsDefined = true;
    line.m_strName = "Front";
    line.m_byConsole = 0;
    line.m_byCircuit = 0;
    line.m_byDialingMode = 1;
    dbase.m_PhoneLineAr.SetAt(0, line);
    const Pages pages = Generate(dbase);

    const std::vector<std::string> first = Page(pages, pages.tests);
    ASSERT_EQ(first.size(), 59u);
    EXPECT_EQ(first[0].substr(60), "TESTS CHECK LIST");
    EXPECT_EQ(first[6], "  General Tests");
    EXPECT_EQ(first[9], "    Module configuration                  ____");
    EXPECT_EQ(first[11], "    Burn-in                               ____");
    EXPECT_EQ(first[14], "  General Console Tests");
    // The circuits' blocks start on the next page even though this one is nearly empty, so
    // everything below the console heading must stay blank.
    for (std::size_t row = 15; row <= 56; ++row)
        EXPECT_EQ(first[row], "") << row;

    const std::vector<std::string> second = Page(pages, pages.tests + 1);
    ASSERT_EQ(second.size(), 59u);
    EXPECT_EQ(second[4], "  TESTS CHECK LIST (continued)");
    EXPECT_EQ(second[6], PageRow({{2, "CO LINE"}, {10, "(Shareable)"}}));
    EXPECT_EQ(second[13], "    TEST                                  RESULT");
    EXPECT_EQ(second[15], "    TX (output level = -16 dBm)           ____");
    EXPECT_EQ(second[17], "    DIALING (PULSE)                       ____");
    EXPECT_EQ(second[19], PageRow({{2, "Fire Amplifier"}, {21, "(Shareable)"}}));
    EXPECT_EQ(second[30], "    RX (Input level  = -12 dBm)           ____");
    EXPECT_EQ(second[31], "    RX (Detect level =   7 dB)            ____");
    EXPECT_EQ(second[32], "    TX (Output level =  -3 dBm)           ____");
    // No page of the list is a pin-out page.
    for (int number = pages.tests; number <= pages.last; ++number)
        EXPECT_EQ(Page(pages, number)[0].find("CONSOLE PIN OUT"), std::string::npos) << number;
}

TEST_F(ClosingChapters, AChannelsTestsFollowItsInterfaceAndAnAuxiliaryPointsFollowItsType)
{
    Dbase dbase = HarborWithIoModules();
    DbChannel channel = TowThree();
    DbChnInterface& in = channel.m_MainInterface;
    in.m_bHighSpeedMute = 1;
    in.m_eSignalingMethod = 1;
    in.m_eParallelUnit = DbChnInterface::CrossMutedRCU;
    in.m_eCallerIdFormat = 2;
    in.m_cRxLevel = -16;
    in.m_cDetectThreshold = 5;
    in.m_cTxLevel = 2;
    in.m_cRecorderLevel = -10;
    dbase.m_ChnsAr.SetAt(0, channel);
    // Auxiliary point 0 gets type 7 and point 1 gets type 4. The report shows types as letters
    // counted from A for 0, so these are expected as H and E.
    for (const auto& [number, type] : {std::pair<std::uint32_t, std::uint8_t>{0, 7}, {1, 4}}) {
        DbOutput output;
        output.m_bIsDefined = true;
        output.m_wAuxIndex = static_cast<std::uint16_t>(number);
        output.m_byType = type;
        output.m_strOutputName = "Aux " + std::to_string(number);
        output.m_byConsole = 1;
        dbase.m_OutputAr.SetAt(number, output);
    }
    // Called once both outputs are in the table and before the manual is written; outputs added
    // after it would not be part of what it works from.
    dbase.RebuildAuxIOInfo();
    const Pages pages = Generate(dbase);

    // The pages after the general one are joined into a single list of rows, so blocks can be
    // found by their text wherever the layout puts them.
    std::vector<std::string> rows;
    for (int number = pages.tests + 1; number <= pages.last; ++number)
        for (const std::string& row : Page(pages, number))
            rows.push_back(row);
    // Gives the first row equal to the text, or the number of rows when there is none. The
    // assertions that follow each use turn that second result into a failure before anything is
    // indexed.
    const auto at = [&rows](const std::string& text) {
        return static_cast<std::size_t>(std::find(rows.begin(), rows.end(), text) - rows.begin());
    };
    const std::size_t header = at("    TEST                                  RESULT");
    ASSERT_LT(header + 11, rows.size());
    // Compares ten rows, beginning two below the header; the end of the range is exclusive, so
    // header + 11 is the last row read.
    EXPECT_EQ(std::vector<std::string>(rows.begin() + static_cast<long>(header) + 2, rows.begin() + static_cast<long>(header) + 12),
              (std::vector<std::string>{
                  "    COR                                   ____",
                  "    RX (Input level  = -16 dBm)           ____",
                  "    RX (Detect level =   5 dB)            ____",
                  "    High-Speed Mute                       ____",
                  "    TX (Output level =   2 dBm)           ____",
                  "    Signaling (DC)                        ____",
                  "    PTT Relay                             ____",
                  "    RCU                                   ____",
                  "    Recorder (Output level = -10 dBm)     ____",
                  "    Caller Identification (Quorvex)    ____",
              }));

    const std::size_t type7 = at(PageRow({{4, "Name: Aux 0"}, {18, " (Type H)"}}));
    ASSERT_LT(type7 + 9, rows.size());
    EXPECT_EQ(rows[type7 + 6], "    Relay activation                      ____");
    EXPECT_EQ(rows[type7 + 7], "    Opto 1 detection                      ____");
    EXPECT_EQ(rows[type7 + 8], "    Opto 2 detection                      ____");
    // The blank row proves that the block ends here. Type E below gets a single opto row and no
    // relay, and its blank row comes two rows earlier.
    EXPECT_EQ(rows[type7 + 9], "");
    const std::size_t type4 = at(PageRow({{4, "Name: Aux 1"}, {18, " (Type E)"}}));
    ASSERT_LT(type4 + 7, rows.size());
    EXPECT_EQ(rows[type4 + 6], "    Opto 1 detection                      ____");
    EXPECT_EQ(rows[type4 + 7], "");
}

TEST_F(ClosingChapters, ABreakInsideAReusedSectionStartsATestsContinuationPage)
{
    Dbase dbase = HarborWithIoModules();
    DbChannel mobile = TowThree();
    mobile.m_MainInterface.m_eSignalingMethod = 4;
    mobile.m_MainInterface.m_eConnection = DbChnInterface::kConnectionThroughKtx;
    mobile.m_MainInterface.m_eMobileRadioType = 2;
    dbase.m_ChnsAr.SetAt(3, mobile);
    PinOutProbe manual(dbase);
    // The radio channel section also serves the pin-out chapter. This call comes first so that a
    // page break inside the section repeats the tests list's title and heading.
    manual.WritingTestsList();
    // Places the section low on the page so that it cannot finish there. The lines read afterwards
    // belong to the page begun by the break, where the section's heading and the channel's name
    // are repeated.
    manual.At(36);
    manual.WriteRadioChannelSection(3, true);
    EXPECT_EQ(manual.Line(0).find("TESTS CHECK LIST"), 60u);
    EXPECT_EQ(manual.Line(4), "  TESTS CHECK LIST (continued)");
    EXPECT_EQ(manual.Line(6), PageRow({{2, "MAIN RADIO CHANNEL"}, {24, "(Shareable)"}}));
    EXPECT_EQ(manual.Line(7), "    Name: Tow 3           (continued)");
}

}  // namespace closing_chapters_test
