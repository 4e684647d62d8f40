// The SYSTEM POWER REQUIREMENT chapter: per console the modules of its electronics shelf with
// their supply currents and the DC and AC power they take, and the system's total.
#include "zorm/hwres/report/configuration_manual.h"

#include "zorm/hwres/report/marketing_utility.h"

namespace {

constexpr std::string_view kTitle = "SYSTEM POWER REQUIREMENT";
constexpr int kFirstRow = 6;
// A console's table takes 19 rows with the blank row after it.
constexpr int kTableRows = 19;
constexpr int kQuantityColumn = 52;
constexpr int kDcColumn = 59;
constexpr int kAcColumn = 70;
// Left edges of the +5V, -5V, +12V and -12V figures, in the order in which milliamps holds them.
// The fifth value given in InitPowerTable has no column.
constexpr int kCurrentColumns[] = {23, 30, 37, 44};
// The power supply's own share in watts is fixed rather than computed from currents, and it goes
// into the sums of every defined console.
constexpr std::int32_t kPowerSupplyDc = 22;
constexpr std::int32_t kPowerSupplyAc = 33;

}  // namespace

// Sets the currents of one module in milliamps, in the order +5V, -5V, +12V, -12V.
// WritePowerRequirements multiplies these entries by the number of modules, so they must be set
// before it runs.
void ConfigurationManual::InitPowerTable()
{
    m_vikPower = {{1500, 50, 20, 20, 0}};
    m_vikIIPower = {{3400, 0, 75, 72, 0}};
    m_vikDcOptionPower = {{3000, 0, 0, 0, 0}};
    m_ioBoxPower = {{700, 0, 0, 0, 0}};
    m_ioShelfPower = {{262, 0, 0, 0, 0}};
    m_ioModulePower = {{529, 0, 0, 0, 0}};
    m_zurPower = {{1700, 100, 300, 300, 0}};
    // This entry and m_t3Power are options of the ZURII row and get no row of their own. The
    // chapter adds just their non-zero rails, the first two here and the first for T3, so a value
    // on another rail needs a further addition there.
    m_dualCoLinesPower = {{160, 30, 0, 0, 0}};
    m_t3Power = {{360, 0, 0, 0, 0}};
    m_powerSupplyPower = {};
}

// Writes one row from figures the caller has already multiplied; quantity is merely shown under
// QTY. The printed argument is how many current columns are filled from the left and must lie
// between 0 and 4, since it indexes kCurrentColumns.
void ConfigurationManual::PutPowerRow(int row, std::string_view text, int quantity, const ModulePower& currents,
                                      int printed, std::int32_t dc, std::int32_t ac)
{
    m_page.PutText(4, row, text);
    for (int i = 0; i < printed; ++i)
        m_page.PutText(kCurrentColumns[i], row, FormatCurrent(currents.milliamps[static_cast<std::size_t>(i)]));
    m_page.PutNumber(2, kQuantityColumn, row, quantity, true);
    m_page.PutNumber(4, kDcColumn, row, dc, true);
    m_page.PutNumber(4, kAcColumn, row, ac, true);
}

// Writes one table per defined console and carries its DC and AC sums into the system total.
// Inside a table three sums run side by side: dcSum and acSum in watts, and totals for the
// currents in the TOTAL row. A new row kind must feed all three. With no console defined, the page
// holds just a system total of zero.
bool ConfigurationManual::WritePowerRequirements()
{
    const MarketingUtility counts(Consoles(), Channels());
    const auto startPage = [this] {
        StartPage(kTitle);
        return kFirstRow;
    };
    m_nPowerPage = m_nPageCounter;
    int m = startPage();
    // Asked once for the whole system, so either every console's ZURII row carries +T3 or none
    // does.
    const bool t3 = counts.GetNumOfConsolesIfSeveral() != 0;
    std::int32_t systemDc = 0;
    std::int32_t systemAc = 0;

    for (int console = 0; console < kMaxConsoles; ++console) {
        const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
        if (!record.m_bIsDefined)
            continue;
        // Room for the largest table is required even if the console will print fewer rows, so a
        // table is not split between pages.
        if (DocumentPage::kRows - m < kTableRows) {
            FinishPage();
            m = startPage();
        }
        m_page.DrawLine(2, m, 75, m);
        m_page.PutText(4, m + 1, "CONSOLE  NAME : ");
        m_page.PutText(23, m + 1, record.m_strName.ImageBytes());
        m_page.PutText(4, m + 2, "MODULE             +5V    -5V    +12V   -12V   QTY   Power(DC)  Power(AC)");
        m_page.PutText(4, m + 3, "                    Amp    Amp    Amp    Amp           Watt       Watt");
        m_page.DrawLine(2, m + 4, 75, m + 4);
        PowerTotals totals;

        // The central processor with the options it carries.
        ModulePower zur = m_zurPower;
        m_page.PutText(4, m + 5, "ZURII");
        // +CO follows +T3 at column 14, or takes its place at column 10 when there is no T3.
        int optionColumn = 10;
        if (t3) {
            m_page.PutText(10, m + 5, "+T3");
            optionColumn = 14;
            zur.milliamps[0] += m_t3Power.milliamps[0];
        }
        // With both options the +5V current is 1700 + 360 + 160 = 2220 mA, and the -5V current is
        // 100 + 30 = 130 mA.
        if (record.m_bDualCOLines) {
            m_page.PutText(optionColumn, m + 5, "+CO");
            zur.milliamps[0] += m_dualCoLinesPower.milliamps[0];
            zur.milliamps[1] += m_dualCoLinesPower.milliamps[1];
        }
        std::int32_t dcSum = ComputeDcPower(zur);
        std::int32_t acSum = AcPowerOf(dcSum);
        for (int i = 0; i < 4; ++i)
            m_page.PutText(kCurrentColumns[i], m + 5, FormatCurrent(zur.milliamps[static_cast<std::size_t>(i)]));
        m_page.PutNumber(2, kQuantityColumn, m + 5, 1, true);
        m_page.PutNumber(4, kDcColumn, m + 5, dcSum, true);
        m_page.PutNumber(4, kAcColumn, m + 5, acSum, true);
        totals.Add(1, zur);

        // The count is what QTY shows, while multiplier is how often the entry's currents and
        // watts are taken. Three Dual VIK show 3 but count six times, which gives 6 * 1500 = 9000
        // mA at +5V.
        struct ModuleRow {
            std::string_view text;
            int count;
            int multiplier;
            const ModulePower& entry;
            int printed;
        };
        const int singleDigital = counts.GetNumOfSingleDigitalVik(console);
        const int dualDigital = counts.GetNumOfDualDigitalVik(console);
        const int single = counts.GetNumOfSingleVik(console);
        const int dual = counts.GetNumOfDualVik(console);
        const int dcOptions = counts.GetNumOfDcOptionBoards(console, -1);
        const int vikII = counts.GetNumOfSingleVikII(console) + counts.GetNumOfDualVikII(console);
        const int boxes = counts.GetNumOfIOBoxes(console);
        const int shelves = counts.GetNumOfIOShelves(console);
        const int modules = counts.GetNumOfIOShelfModules(console);
        const ModuleRow rows[] = {
            {"Single Digital VIK", singleDigital, singleDigital, m_vikPower, 4},
            {"Dual Digital VIK", dualDigital, 2 * dualDigital, m_vikPower, 4},
            {"Single VIK", single, single, m_vikPower, 4},
            {"Dual VIK", dual, 2 * dual, m_vikPower, 4},
            {"VIK DC Option", dcOptions, dcOptions, m_vikDcOptionPower, 1},
            {"VIK II", vikII, vikII, m_vikIIPower, 4},
            {"I/O Box", boxes, boxes, m_ioBoxPower, 1},
            {"I/O Shelf", shelves, shelves, m_ioShelfPower, 1},
            {"I/O Module", modules, modules, m_ioModulePower, 1},
        };
        int row = m + 6;
        for (const ModuleRow& module : rows) {
            // A kind the console lacks takes no row, so the table closes up and row advances just
            // for printed lines.
            if (module.count <= 0)
                continue;
            ModulePower printed;
            for (std::size_t i = 0; i < printed.milliamps.size(); ++i)
                printed.milliamps[i] = module.entry.milliamps[i] * module.multiplier;
            // The watts are those of a single entry times the multiplier, not recomputed from the
            // multiplied currents in printed.
            const std::int32_t dc = ComputeDcPower(module.entry) * module.multiplier;
            const std::int32_t ac = AcPowerOf(dc);
            PutPowerRow(row++, module.text, module.count, printed, module.printed, dc, ac);
            dcSum += dc;
            acSum += ac;
            totals.Add(module.multiplier, module.entry);
        }

        // Zero printed columns leave the currents blank, so this row shows its quantity and watts
        // alone.
        PutPowerRow(row++, "Power Supply", 1, m_powerSupplyPower, 0, kPowerSupplyDc, kPowerSupplyAc);
        dcSum += kPowerSupplyDc;
        acSum += kPowerSupplyAc;
        totals.Add(1, m_powerSupplyPower);

        m_page.DrawLine(4, row, 75, row);
        ++row;
        m_page.PutText(4, row, "TOTAL :");
        for (int i = 0; i < 4; ++i)
            m_page.PutText(kCurrentColumns[i], row, FormatCurrent(totals.milliamps[static_cast<std::size_t>(i)]));
        m_page.PutNumber(4, kDcColumn, row, dcSum, true);
        m_page.PutNumber(4, kAcColumn, row, acSum, true);
        systemDc += dcSum;
        systemAc += acSum;
        // Skips the TOTAL row and one blank row. A full table of nine module kinds ends at m + 19,
        // one with two kinds at m + 12.
        m = row + 2;
    }

    // The system's total follows the last table on its page.
    m_page.DrawLine(2, m, 75, m);
    m_page.PutText(4, m + 1, "                                                     Power(DC)  Power(AC)");
    m_page.PutText(4, m + 2, "                                                       Watt       Watt");
    m_page.PutText(4, m + 3, "SYSTEM TOTAL :");
    m_page.PutNumber(4, kDcColumn, m + 3, systemDc, true);
    m_page.PutNumber(4, kAcColumn, m + 3, systemAc, true);
    m_page.DrawLine(2, m + 4, 75, m + 4);
    return FinishPage();
}
