// The system summary chapter: the item summary with quantities and part numbers, what each
// assembly consists of, and the software of the system.
#include "zorm/hwres/report/configuration_manual.h"

#include "zorm/hwres/report/marketing_utility.h"
#include "zorm/hwres/report/part_numbers.h"

namespace {

constexpr std::string_view kTitle = "SYSTEM SUMMARY";
// Passed where the power chapter passes a console index, to ask for counts over the whole system.
constexpr int kSystem = -1;
// Row 6 holds the heading and row 7 the line below it, so entries start at row 8 in both the item
// and the software summary.
constexpr int kFirstItemRow = 8;
constexpr int kDescriptionColumn = 4;
constexpr int kQuantityColumn = 37;
constexpr int kManufacturerColumn = 44;
constexpr int kKestrovaColumn = 61;
// Matches the 24 characters of the "Software part No.:" label with its blanks: printed from column
// 4, it ends just before column 28.
constexpr int kSoftwareNumberColumn = 28;
// "Software Package: " has 18 characters and starts at column 4, so its number follows at 4 + 18 =
// 22.
constexpr int kPackageNumberColumn = 22;


constexpr std::string_view kFlash = "Media            :      FLASH";
constexpr std::string_view kUpload = "Media            :      Upload";
constexpr std::string_view kCdRom = "Media            :      CD-ROM";
constexpr std::string_view kProm = "Media            :      PROM";

}  // namespace

// Adds the cabling rows for mobile radios to the end of the list. The counting calls take the
// radio model first and the console second, with -1 as the model to ask about all models together.
// Rows are added even when a single model has a count of zero, because ComposeItemSummary drops
// these when it prints.
void ConfigurationManual::AppendMobileRows(std::vector<ItemRow>& rows, const MarketingUtility& counts, int console)
{
    // Mobile radios through a junction box, then on direct cables (radio models 0, 2, 3, 4).
    if (counts.GetNumOfKtx(-1, console) > 0) {
        // The box quantity is the sum for models 2 and 0. With two of model 0, one of model 2 and
        // one of model 3 the row shows 3, while model 3 appears in its own two cable rows below.
        rows.push_back({"KTX Junction Box", counts.GetNumOfKtx(2, console) + counts.GetNumOfKtx(0, console),
                        PartNumbers::kItemKtx});
        rows.push_back({"KTX Cable(Radio Model 0)", counts.GetNumOfKtx(0, console), PartNumbers::kItemKtxCableModel0});
        rows.push_back({"KTX Cable(Radio Model 2)", counts.GetNumOfKtx(2, console), PartNumbers::kItemKtxCableModel2});
        rows.push_back({"KTX Cable(Radio Model 3)", counts.GetNumOfKtx(3, console), PartNumbers::kItemKtxCableModel3});
        rows.push_back({"KTX Cable 2(Radio Model 3)", counts.GetNumOfKtx(3, console),
                        PartNumbers::kItemKtxCableModel3Second});
    }
    if (counts.GetNumOfDirectCables(-1, console) > 0) {
        rows.push_back({"Direct Cable(Radio Model 0)", counts.GetNumOfDirectCables(0, console),
                        PartNumbers::kItemDirectCableModel0});
        rows.push_back({"Direct Cable(Radio Model 2)", counts.GetNumOfDirectCables(2, console),
                        PartNumbers::kItemDirectCableModel2});
        // A model 2 radio on a direct cable needs this second cable as well, so both rows share
        // one count.
        rows.push_back({"Radio Interface Cable(Model 2)", counts.GetNumOfDirectCables(2, console),
                        PartNumbers::kItemRadioInterfaceCableModel2});
        rows.push_back({"Direct Cable(Radio Model 3)", counts.GetNumOfDirectCables(3, console),
                        PartNumbers::kItemDirectCableModel3});
        rows.push_back({"Direct Cable(Radio Model 4)", counts.GetNumOfDirectCables(4, console),
                        PartNumbers::kItemDirectCableModel4});
    }
}

// Starts the summary chapter and prints the item table on its first page. The page is left open
// and m_nItemSummaryEnd holds the next free row, because WriteSystemSummary goes on writing on the
// same page. It must therefore run next, before anything else starts a page.
void ConfigurationManual::ComposeItemSummary()
{
    m_nSystemSummaryPage = m_nPageCounter;
    StartPage(kTitle);
    m_page.PutText(2, 4, "ITEM SUMMARY");

    const MarketingUtility counts(Consoles(), Channels());
    const PartNumbers numbers;
    const int consoles = counts.GetNumOfConsoles(kSystem);
    // The order here is the order on the page. An item of -1 marks a row without part numbers: the
    // four VIK kinds are assemblies whose parts WriteSystemSummary lists with their own numbers.
    // Operator positions are counted only if there is a console, each T3 cable length is listed
    // once per console, and the ZORM cable once for the whole system.
    std::vector<ItemRow> rows = {
        {"TVQ(TVQ II)", consoles, PartNumbers::kItemShelfKit},
        {"QVS9200 Operator Position(YEM II)", consoles ? counts.GetNumOfYem(kSystem) : 0,
         PartNumbers::kItemOperatorPositionKit},
        {"Two Telephone Lines Module", counts.GetNumOfLineModules(kSystem), PartNumbers::kItemLineModule},
        {"VIK II", counts.GetNumOfSingleVikII(kSystem) + counts.GetNumOfDualVikII(kSystem), PartNumbers::kItemVikII},
        {"iButton(Analog)", counts.GetNumOfAnalogIButtons(kSystem), PartNumbers::kItemIButtonAnalog},
        {"iButton(Mobile)", counts.GetNumOfMobileIButtons(kSystem), PartNumbers::kItemIButtonMobile},
        {"iButton(Digital)", counts.GetNumOfDigitalIButtons(kSystem), PartNumbers::kItemIButtonDigital},
        {"iButton(Vexa)", counts.GetNumOfVexaIButtons(kSystem), PartNumbers::kItemIButtonVexa},
        {"Single VIK", counts.GetNumOfSingleVik(kSystem), -1},
        {"Dual VIK", counts.GetNumOfDualVik(kSystem), -1},
        {"Single Digital VIK", counts.GetNumOfSingleDigitalVik(kSystem), -1},
        {"Dual Digital VIK", counts.GetNumOfDualDigitalVik(kSystem), -1},
        {"DC Option board", counts.GetNumOfDcOptionBoards(kSystem, -1), PartNumbers::kItemDcOptionBoard},
        {"I/O Box", counts.GetNumOfIOBoxes(kSystem), PartNumbers::kItemIOBox},
        {"I/O Shelf", counts.GetNumOfIOShelves(kSystem), PartNumbers::kItemIOShelf},
        {"I/O Controller", counts.GetNumOfIOShelves(kSystem), PartNumbers::kItemIOController},
        {"I/O Module", counts.GetNumOfIOShelfModules(kSystem), PartNumbers::kItemIOModule},
        {"2' T3 Cable", consoles, PartNumbers::kItemT3Cable2Ft},
        {"5' T3 Cable", consoles, PartNumbers::kItemT3Cable5Ft},
        {"10' T3 Cable", consoles, PartNumbers::kItemT3Cable10Ft},
        {"25' T3 Cable", consoles, PartNumbers::kItemT3Cable25Ft},
        {"ZORM Cable(25ft) DB9 Connector", consoles ? 1 : 0, PartNumbers::kItemZormCable},
    };
    AppendMobileRows(rows, counts, kSystem);

    int row = kFirstItemRow;
    for (const ItemRow& item : rows) {
        // Dropping empty rows here lets the list above name every possible item without a
        // condition for each, and keeps the printed table free of gaps.
        if (item.quantity == 0)
            continue;
        m_page.PutText(kDescriptionColumn, row, item.description);
        m_page.PutNumber(3, kQuantityColumn, row, item.quantity, false);
        // A negative item is no valid entry for ItemCell, so such a row shows its description and
        // quantity alone.
        if (item.item >= 0) {
            PutCell(kManufacturerColumn, row, numbers.ItemCell(item.item, PartNumbers::kManufacturer));
            PutCell(kKestrovaColumn, row, numbers.ItemCell(item.item, PartNumbers::kCatalogue));
        }
        ++row;
    }
    // The row has not moved, so nothing was printed. "None" then takes the place of the heading,
    // and the next section starts at row 8.
    if (row == kFirstItemRow) {
        m_page.PutText(kDescriptionColumn, 6, "None");
        m_nItemSummaryEnd = kFirstItemRow;
        return;
    }
    // The heading is written after the entries because only now is it known that there are some.
    // Its row was kept free by starting at kFirstItemRow.
    m_page.PutText(kDescriptionColumn, 6, "Description                      Qty    MANUF Part No.   Kestrova No.");
    m_page.DrawLine(2, 7, 71, 7);
    m_page.DrawLine(2, row, 71, row);
    // Leaves one blank row after the closing line. Three items fill rows 8 to 10, the line is at
    // 11 and the next section starts at 13.
    m_nItemSummaryEnd = row + 2;
}

// Continues on the page ComposeItemSummary left open, starting at m_nItemSummaryEnd, and closes it
// at the end. Each assembly the system has gets a heading and the parts of one such assembly, so
// the quantities here are per assembly and do not grow with the system.
bool ConfigurationManual::WriteSystemSummary()
{
    const MarketingUtility counts(Consoles(), Channels());
    const PartNumbers numbers;
    int row = m_nItemSummaryEnd;
    // Resets row through the captured reference, so the caller simply goes on writing at row.
    // Continued pages start at row 4, as they have no item table heading.
    const auto newPage = [&] {
        FinishPage();
        StartPage(kTitle);
        row = 4;
    };
    // Writes a part with its manufacturer's number; the catalogue column of the item table is not
    // used here.
    const auto item = [&](int at, std::string_view description, int quantity, int entry) {
        m_page.PutText(kDescriptionColumn, at, description);
        m_page.PutNumber(3, kQuantityColumn, at, quantity, false);
        PutCell(kManufacturerColumn, at, numbers.ItemCell(entry, PartNumbers::kManufacturer));
    };
    // Puts the kit's part number in place of "%s". The format must contain that mark, since the
    // result of find is used without a check. Trailing blanks of the cell are cut off so that the
    // closing bracket directly follows the number.
    const auto kit = [&](std::string_view format, int entry) {
        const std::string number = TrimRightCopy(numbers.ItemCell(entry, PartNumbers::kManufacturer).ImageBytes());
        const std::size_t at = format.find("%s");
        return std::string(format.substr(0, at)) + number + std::string(format.substr(at + 2));
    };

    if (counts.GetNumOfConsoles(kSystem) > 0) {
        if (row + 9 > kLastTextRow)
            newPage();
        m_page.PutText(2, row, kit("A TVQ(TVQ II)(%s) consists of these items", PartNumbers::kItemShelfKit));
        m_page.PutText(kDescriptionColumn, row + 1, "TVQ(TVQ II)");
        item(row + 2, "Assembly with PSM/Fan", 1, PartNumbers::kItemAssemblyPsmFan);
        item(row + 3, "Power Cord", 1, PartNumbers::kItemShelfPowerCord);
        item(row + 4, "ZUR II Module", 1, PartNumbers::kItemZurII);
        // A heading, a subheading, three parts and a blank row make six.
        row += 6;
        if (counts.GetNumOfYem(kSystem) > 0) {
            m_page.PutText(2, row,
                           kit("A QVS9700 Operator Position(YEM II)(%s) consists of these items",
                               PartNumbers::kItemOperatorPositionKit));
            item(row + 1, "YEM(Gen 2)", 1, PartNumbers::kItemYem);
            item(row + 2, "Power Supply", 1, PartNumbers::kItemYemPowerSupply);
            item(row + 3, "Power Cord", 1, PartNumbers::kItemYemPowerCord);
            item(row + 4, "TVQ/YEM II Cable(50FT)", 1, PartNumbers::kItemTvqYemCable);
            item(row + 5, "YEM II/PC USB Cable(10ft)", 1, PartNumbers::kItemYemUsbCable);
            // A heading, five parts and a blank row make seven.
            row += 7;
        }
    }
    // A carrier holds one module or two, and digital selects both the description and the part
    // number of that module. A Dual Digital VIK thus lists one carrier and two digital modules.
    struct Variant {
        int count;
        std::string_view heading;
        bool digital;
        int modules;
    };
    const Variant variants[] = {
        {counts.GetNumOfSingleVik(kSystem), "A Single VIK consists of these items", false, 1},
        {counts.GetNumOfDualVik(kSystem), "A Dual VIK consists of these items", false, 2},
        {counts.GetNumOfSingleDigitalVik(kSystem), "A Single Digital VIK consists of these items", true, 1},
        {counts.GetNumOfDualDigitalVik(kSystem), "A Dual Digital VIK consists of these items", true, 2},
    };
    for (const Variant& variant : variants) {
        if (variant.count == 0)
            continue;
        // The heading and its two parts take rows row to row + 2, so the test keeps them together
        // on one page.
        if (row + 3 > kLastTextRow)
            newPage();
        m_page.PutText(2, row, variant.heading);
        item(row + 1, "VIK Carrier", 1, PartNumbers::kItemVikCarrier);
        item(row + 2, variant.digital ? "VIK Digital Module" : "VIK Module", variant.modules,
             variant.digital ? PartNumbers::kItemVikDigitalModule : PartNumbers::kItemVikModule);
        row += 4;
    }
    return FinishPage();
}

// Lists the programs needed by the modules the system has, one block per program, on pages of its
// own. The package number at row 6 goes in last on each page, once it is known whether there are
// any entries.
bool ConfigurationManual::WriteSoftwareSummary()
{
    const MarketingUtility counts(Consoles(), Channels());
    const PartNumbers numbers;
    StartPage(kTitle);
    m_page.PutText(2, 4, "SOFTWARE SUMMARY");
    int row = kFirstItemRow;
    bool any = false;
    const auto softwareNumber = [&](int entry, int column) {
        return numbers.SoftwareCell(entry, column).ImageBytes();
    };
    // Prints three lines and leaves a blank one, hence the step of four. It also sets any, which
    // decides between the package number and "None" at the end.
    const auto block = [&](std::string_view name, int entry, std::string_view media) {
        m_page.PutText(kDescriptionColumn, row, std::string("Software         :      ") + std::string(name));
        m_page.PutText(kDescriptionColumn, row + 1, "Software part No.:      ");
        m_page.PutText(kSoftwareNumberColumn, row + 1, softwareNumber(entry, PartNumbers::kManufacturer));
        m_page.PutText(kDescriptionColumn, row + 2, media);
        row += 4;
        any = true;
    };
    // Writes to the fixed row 6 and does not move row, so it can be called after the blocks below
    // it are in place.
    const auto packageLine = [&] {
        m_page.PutText(kDescriptionColumn, 6, "Software Package: ");
        m_page.PutText(kPackageNumberColumn, 6,
                       softwareNumber(PartNumbers::kSwSoftwarePackage, PartNumbers::kManufacturer));
    };

    const bool console = counts.GetNumOfConsoles(kSystem) > 0;
    if (console) {
        block("ZUR II bootstrap", PartNumbers::kSwZurBootstrap, kFlash);
        block("ZUR II program", PartNumbers::kSwZurProgram, kUpload);
        block("ZUR II slave program", PartNumbers::kSwZurSlaveProgram, kUpload);
        if (counts.GetNumOfYem(kSystem) > 0) {
            block("YEM II bootstrap", PartNumbers::kSwYemBootstrap, kFlash);
            block("YEM II program", PartNumbers::kSwYemProgram, kCdRom);
        }
    }
    if (counts.GetNumOfSingleVikII(kSystem) + counts.GetNumOfDualVikII(kSystem) > 0) {
        block("VIK II bootstrap", PartNumbers::kSwVikIIBootstrap, kFlash);
        block("VIK II program", PartNumbers::kSwVikIIProgram, kUpload);
    }
    if (counts.GetNumOfSingleVik(kSystem) + counts.GetNumOfDualVik(kSystem) > 0) {
        block("VIK bootstrap", PartNumbers::kSwVikBootstrap, kFlash);
        block("VIK program", PartNumbers::kSwVikProgram, kUpload);
        block("VIK slave program", PartNumbers::kSwVikSlaveProgram, kUpload);
    }
    if (counts.GetNumOfIOBoxes(kSystem) > 0)
        block("Operator module program", PartNumbers::kSwOperatorModuleProgram, kProm);
    if (counts.GetNumOfIOShelves(kSystem) > 0)
        block("IO Shelf program", PartNumbers::kSwIOShelfProgram, kProm);
    // The PC programs come last and stay together: Windows software takes five rows, PC Console
    // four, and the last line of QEL falls on row + 11. If that would pass kLastTextRow, all three
    // move to a continued page.
    if (console) {
        if (row + 11 > kLastTextRow) {
            // The package number has to be put on the page before FinishPage closes it; the
            // continued page gets its own from the call at the end.
            packageLine();
            FinishPage();
            StartPage(kTitle);
            m_page.PutText(2, 4, "SOFTWARE SUMMARY   (continued)");
            row = kFirstItemRow;
        }
        // Written out rather than through block because this entry has an extra line for its
        // catalogue number, which makes it five rows instead of four.
        m_page.PutText(kDescriptionColumn, row, "Software         :      ZORM Windows");
        m_page.PutText(kDescriptionColumn, row + 1, "Software part No.:      ");
        m_page.PutText(kSoftwareNumberColumn, row + 1,
                       softwareNumber(PartNumbers::kSwZormWindows, PartNumbers::kManufacturer));
        m_page.PutText(kDescriptionColumn, row + 2, "Kestrova part No.:      ");
        m_page.PutText(kSoftwareNumberColumn, row + 2,
                       softwareNumber(PartNumbers::kSwZormWindows, PartNumbers::kCatalogue));
        m_page.PutText(kDescriptionColumn, row + 3, kCdRom);
        row += 5;
        any = true;
        block("PC Console", PartNumbers::kSwPcConsole, kCdRom);
        block("QEL", PartNumbers::kSwQel, kCdRom);
    }
    // Row 6 is still free on the current page, whether or not the list was continued, and takes
    // either the package number or "None".
    if (any)
        packageLine();
    else
        m_page.PutText(kDescriptionColumn, 6, "None");
    return FinishPage();
}
