// The CONSOLE DEFINITION chapter of each defined console: the module summary, the TVQ layout with
// its legend, and the module configuration with the jumpers and switch positions of every board.
#include "zorm/hwres/report/configuration_manual.h"

#include "zorm/hwres/report/pin_out_texts.h"

#include "zorm/hwres/report/marketing_utility.h"
#include "zorm/hwres/report/part_numbers.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

using namespace pin_out_texts;

constexpr std::string_view kTitle = "CONSOLE DEFINITION";
// Goes in the argument where the counting calls otherwise take a console index, so it must stay
// outside the range of real indexes, which start at 0.
constexpr int kSystem = -1;
constexpr int kFirstConfigurationRow = 8;
// The label is 13 characters long, so text put at column 55 ends right before the number at column
// 68. Changing the label's wording means changing one of these two columns.
constexpr int kPartNumberLabelColumn = 55;
constexpr int kPartNumberColumn = 68;
constexpr int kLegendColumn = 9;
constexpr int kLegendNumberColumn = 38;
constexpr int kDrawingColumn = 24;

// The part list entry of an iButton of a radio model; none for a model without one.
std::optional<int> IButtonItem(int model)
{
    // Callers hand the empty result on to their line and title helpers, which then print the text
    // without a part number instead of looking up a wrong entry.
    switch (model) {
    case DbPeripheral::kModelAnalog: return PartNumbers::kItemIButtonAnalog;
    case DbPeripheral::kModelDigital: return PartNumbers::kItemIButtonDigital;
    case DbPeripheral::kModelMobile: return PartNumbers::kItemIButtonMobile;
    case DbPeripheral::kModelVexa: return PartNumbers::kItemIButtonVexa;
    default: return std::nullopt;
    }
}

// Indexed directly by the model value, so callers check for 0 to 4 before reading it. The empty
// entry at 3 only keeps "Vexa" at index 4.
constexpr std::string_view kModelNames[] = {"Analog", "Digital", "Mobile", "", "Vexa"};

// The jumper list of a first-generation VIK circuit's kind, and the column the S14/S27 jumper
// follows it at.
struct JumperList {
    std::string_view jumpers;
    int nextColumn;
};
// The column is 17, where the list is printed, plus the list's length and two blanks: the 23
// characters of kinds 1, 3 and 5 give 42, and the 18 of kinds 2 and 4 give 37. An unknown kind has
// no list, so S14 takes the start of the row at 17. If a list changes, its column must follow.
JumperList UpperJumpers(int kind)
{
    switch (kind) {
    case 1: case 5: return {"S2   S5   S6   S11  S13", 42};
    case 2: case 4: return {"S3   S4   S9   S13", 37};
    case 3: return {"S2   S5   S7   S10  S13", 42};
    default: return {"", 17};
    }
}
// Works like UpperJumpers, with the column for S27 derived the same way: 17 plus 23 plus 2 is 42,
// and 17 plus 18 plus 2 is 37.
JumperList LowerJumpers(int kind)
{
    switch (kind) {
    case 1: case 5: return {"S15  S18  S19  S24  S26", 42};
    case 2: case 4: return {"S16  S17  S22  S26", 37};
    case 3: return {"S15  S18  S20  S23  S26", 42};
    default: return {"", 17};
    }
}

}  // namespace

// Writes on the current row and leaves m_nCurrentRow alone, so the caller moves on once its whole
// block is drawn. A number that would end two columns past kLastColumn gives an overflow of 2, and
// label and number both move two columns left, keeping their distance. Blanks at the end of the
// number count as length, so callers trim it first.
void ConfigurationManual::PutBlockTitle(std::string_view text, const std::string& partNumber)
{
    m_page.PutText(2, m_nCurrentRow, text);
    // A part number longer than the row has room for moves left with its label, whole.
    const int overflow = std::max(0, kPartNumberColumn + static_cast<int>(partNumber.size()) - (DocumentPage::kLastColumn + 1));
    m_page.PutText(kPartNumberLabelColumn - overflow, m_nCurrentRow, "Part Number: ");
    m_page.PutText(kPartNumberColumn - overflow, m_nCurrentRow, partNumber);
}

// Opens a page and puts the heading on row 4 and the console name on row 6, then sets the current
// row to 8. Any row a caller remembered from the previous page is therefore stale after this call.
// The console index is used as it comes and must be a valid one.
void ConfigurationManual::StartConsolePage(std::string_view heading, int console, std::string_view suffix)
{
    StartPage(kTitle);
    m_page.PutText(2, 4, heading);
    m_page.PutText(2, 6, "CONSOLE: ");
    std::string name = Consoles()[static_cast<std::uint32_t>(console)].m_strName.ImageBytes();
    // Blanks at the end of the name are cut only when a suffix follows, so that the suffix stands
    // right behind the name and not behind the padding.
    if (!suffix.empty())
        name = TrimRightCopy(name) + std::string(suffix);
    m_page.PutText(11, 6, name);
    m_nCurrentRow = kFirstConfigurationRow;
}

// The argument is added to the current row, so it works as the distance to the last row a block
// needs: a block starting at row 8 with 10 stays on the page when row 18 is not beyond
// kLastTextRow. Callers have to read m_nCurrentRow after this call, as a break sets it back to the
// first configuration row.
void ConfigurationManual::BreakConfigurationPage(int rows, int console, std::string_view suffix)
{
    if (m_nCurrentRow + rows <= kLastTextRow)
        return;
    FinishPage();
    StartConsolePage("MODULE CONFIGURATION", console, suffix);
}

// The two counters differ as soon as a console is undefined: with consoles 0 and 2 defined,
// console 2 has i equal to 1. The order of the four writers matters, because
// WritePeripheralConfiguration leaves its page open and WriteSlotConfiguration continues and
// finishes that page. The first writer that returns false ends the whole chapter.
bool ConfigurationManual::WriteConsoleDefinitions()
{
    int i = 0;
    for (int console = 0; console < kMaxConsoles; ++console) {
        if (!Consoles()[static_cast<std::uint32_t>(console)].m_bIsDefined)
            continue;
        if (!WriteModuleSummary(i, console) || !WriteShelfLayout(console) || !WritePeripheralConfiguration(console) ||
            !WriteSlotConfiguration(console))
            return false;
        ++i;
    }
    return true;
}

bool ConfigurationManual::WriteModuleSummary(int i, int console)
{
    // The page number is noted before the page is started. The index is the running number among
    // defined consoles, not the console index, and one beyond the vector's size is skipped, so the
    // vector has to be sized before the chapter is written.
    if (i >= 0 && static_cast<std::size_t>(i) < m_consolePages.size())
        m_consolePages[static_cast<std::size_t>(i)] = m_nPageCounter;
    StartConsolePage("MODULE SUMMARY", console);
    m_page.PutText(4, 8, "Description                      Qty    MANUF Part No.");
    m_page.DrawLine(2, 9, 71, 9);

    const MarketingUtility counts(Consoles(), Channels());
    const PartNumbers numbers;
    const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
    // Reduced to 0 or 1, so each cable length is listed once per summary however many consoles the
    // system has.
    const int systemConsoles = counts.GetNumOfConsoles(kSystem) > 0 ? 1 : 0;
    // A dual VIK holds two modules on one carrier, so duals count twice for modules and once for
    // carriers: two single and one dual analog VIK give four modules and three carriers. Each I/O
    // shelf brings one controller, which is why both rows use the same count. A row that does not
    // apply gets quantity 0 here and is dropped when printing.
    std::vector<ItemRow> rows = {
        {"Assembly with PSM/Fan", 1, PartNumbers::kItemAssemblyPsmFan},
        {"YEM(Gen 2)", ConsoleHasYem(console) ? 1 : 0, PartNumbers::kItemYem},
        {"ZUR II Module", 1, PartNumbers::kItemZurII},
        {"Two Telephone Lines Module", record.m_bDualCOLines ? 1 : 0, PartNumbers::kItemLineModule},
        {"VIK II", counts.GetNumOfSingleVikII(console) + counts.GetNumOfDualVikII(console), PartNumbers::kItemVikII},
        {"iButton(Analog)", counts.GetNumOfAnalogIButtons(console), PartNumbers::kItemIButtonAnalog},
        {"iButton(Mobile)", counts.GetNumOfMobileIButtons(console), PartNumbers::kItemIButtonMobile},
        {"iButton(Digital)", counts.GetNumOfDigitalIButtons(console), PartNumbers::kItemIButtonDigital},
        {"iButton(Vexa)", counts.GetNumOfVexaIButtons(console), PartNumbers::kItemIButtonVexa},
        {"VIK Module", counts.GetNumOfSingleVik(console) + 2 * counts.GetNumOfDualVik(console), PartNumbers::kItemVikModule},
        {"VIK Digital Module", counts.GetNumOfSingleDigitalVik(console) + 2 * counts.GetNumOfDualDigitalVik(console),
         PartNumbers::kItemVikDigitalModule},
        {"VIK Carrier",
         counts.GetNumOfSingleVik(console) + counts.GetNumOfDualVik(console) + counts.GetNumOfSingleDigitalVik(console) +
             counts.GetNumOfDualDigitalVik(console),
         PartNumbers::kItemVikCarrier},
        {"VIK DC Option Board", counts.GetNumOfDcOptionBoards(console, -1), PartNumbers::kItemDcOptionBoard},
        {"I/O Box", counts.GetNumOfIOBoxes(console), PartNumbers::kItemIOBox},
        {"I/O Shelf", counts.GetNumOfIOShelves(console), PartNumbers::kItemIOShelf},
        {"I/O Shelf Controller", counts.GetNumOfIOShelves(console), PartNumbers::kItemIOController},
        {"I/O Module", counts.GetNumOfIOShelfModules(console), PartNumbers::kItemIOModule},
        {"2' T3 Cable", systemConsoles, PartNumbers::kItemT3Cable2Ft},
        {"5' T3 Cable", systemConsoles, PartNumbers::kItemT3Cable5Ft},
        {"10' T3 Cable", systemConsoles, PartNumbers::kItemT3Cable10Ft},
        {"25' T3 Cable", systemConsoles, PartNumbers::kItemT3Cable25Ft},
    };
    AppendMobileRows(rows, counts, console);

    // Row 10 takes the line without a quantity and the items follow from row 11. Skipped items use
    // no row, so the closing rule and the two notes move up with the list: five printed items fill
    // rows 11 to 15, the rule is on 16 and the notes are on 17 and 18.
    int row = 10;
    m_page.PutText(4, row++, "TVQ(TVQ II)");
    for (const ItemRow& item : rows) {
        if (item.quantity == 0)
            continue;
        m_page.PutText(4, row, item.description);
        m_page.PutNumber(3, 37, row, item.quantity, false);
        PutCell(44, row, numbers.ItemCell(item.item, PartNumbers::kManufacturer));
        ++row;
    }
    m_page.DrawLine(2, row, 71, row);
    m_page.PutText(4, row + 1, "THIS IS NOT A STANDARD CONSOLE CONFIGURATION.");
    m_page.PutText(4, row + 2, "THE CONSOLE WIRING SECTION MAY NOT APPLY");
    return FinishPage();
}

// Builds one page from two parts that share the slot numbers 1) to 4): the drawing in rows 9 to 27
// and the legend from row 31 down. One loop fills both for slots 1 to 3, while slot 4 is written
// separately as the ZUR II.
bool ConfigurationManual::WriteShelfLayout(int console)
{
    StartConsolePage("TVQ LAYOUT", console);
    const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
    const MarketingUtility counts(Consoles(), Channels());
    const PartNumbers numbers;

    // The arguments are bottom row, top row, left column and right column, unlike DrawLine, which
    // takes a column and row for each end.
    m_page.DrawBox(27, 9, 3, 71);
    m_page.DrawBox(26, 10, 18, 69);
    // These lines cut the inner box, rows 10 to 26, into four bays whose middle rows are 12, 16,
    // 20 and 24. Slot 4 is at the top and slot 1 at the bottom, so slot k has its middle at row 28
    // - 4 * k: slot 1 at 24 and slot 3 at 16.
    for (const int line : {14, 18, 22})
        m_page.DrawLine(18, line, 69, line);
    const char* labels[] = {"4)", "3)", "2)", "1)"};
    for (int k = 0; k < 4; ++k)
        m_page.PutText(20, 12 + 4 * k, labels[k]);
    m_page.PutText(6, 29, "Pp Slot:");

    int r = 31;
    // Holds r by reference and moves it down one row with every call, so the order of calls is the
    // order of the legend.
    const auto line = [&](std::string_view text, std::optional<int> item) {
        m_page.PutText(kLegendColumn, r, text);
        if (item)
            PutCell(kLegendNumberColumn, r, numbers.ItemCell(*item, PartNumbers::kManufacturer));
        ++r;
    };
    for (int k = 1; k <= 3; ++k) {
        m_page.PutText(6, r, FormatNumber("%u)", static_cast<unsigned>(k)));
        const int start = r;
        const DbPeripheral& slot = record.m_PeripheralAr[static_cast<std::uint32_t>(k)];
        // Asked for this one slot, unlike the summary, which passes -1 in the slot's place.
        const bool dc = counts.GetNumOfDcOptionBoards(console, k) > 0;
        // A blank name remains for an empty slot and for one that matches none of the branches
        // below, so the bay in the drawing stays empty.
        std::string_view name = " ";
        if (slot.m_nType == DbPeripheral::kTypeEmpty) {
            line("Empty", std::nullopt);
        } else if (slot.m_nType == DbPeripheral::kTypeVik && slot.m_bGen2 == 0 &&
                   (slot.m_nModel == DbPeripheral::kModelAnalog || slot.m_nModel == DbPeripheral::kModelDigital) &&
                   (slot.m_bDual == 0 || slot.m_bDual == 1)) {
            const bool digital = slot.m_nModel == DbPeripheral::kModelDigital;
            const bool dual = slot.m_bDual == 1;
            name = digital ? (dual ? "Dual Digital VIK" : "Single Digital VIK") : (dual ? "Dual VIK" : "Single VIK");
            // A carrier comes first, then one row for each module. A dual with a DC board thus
            // takes four legend rows, and a single without one takes two.
            line("VIK Carrier", PartNumbers::kItemVikCarrier);
            for (int module = 0; module < (dual ? 2 : 1); ++module)
                line(digital ? "VIK Digital Module" : "VIK Module",
                     digital ? PartNumbers::kItemVikDigitalModule : PartNumbers::kItemVikModule);
            if (dc)
                line("VIK DC Daugther Board", PartNumbers::kItemDcOptionBoard);
        } else if (slot.m_nType == DbPeripheral::kTypeVik && slot.m_bGen2 == 1) {
            // For this generation the second model decides between single and dual; m_bDual is not
            // looked at.
            const bool single = slot.m_nDualModel == DbPeripheral::kModelNone;
            name = single ? "Single VIK II" : "Dual VIK II";
            line("VIK II", PartNumbers::kItemVikII);
            // An analog section A is listed without an iButton and without a part number. The
            // other models need the range check, because the model indexes the five names
            // directly.
            if (slot.m_nModel == DbPeripheral::kModelAnalog)
                line("Section A: None Required", std::nullopt);
            else if (slot.m_nModel >= 0 && slot.m_nModel <= 4 && slot.m_nModel != DbPeripheral::kModelNone)
                line("Section A: iButton(" + std::string(kModelNames[slot.m_nModel]) + ")", IButtonItem(slot.m_nModel));
            if (!single && slot.m_nDualModel >= 0 && slot.m_nDualModel <= 4)
                line("Section B: iButton(" + std::string(kModelNames[slot.m_nDualModel]) + ")",
                     IButtonItem(slot.m_nDualModel));
            if (!single && dc)
                line("VIK DC Daugther Board", PartNumbers::kItemDcOptionBoard);
        }
        m_page.PutText(kDrawingColumn, 28 - 4 * k, name);
        // Reserves at least one row per slot. When no branch wrote a line, r would still be at
        // start and the next slot's number would overprint this one; a slot starting at row 31
        // with nothing to list puts the next number on 32.
        r = std::max(r, start + 1);
    }
    m_page.PutText(6, r, "4)");
    m_page.PutText(kDrawingColumn, 12, "ZUR II");
    line("ZUR II", PartNumbers::kItemZurII);
    return FinishPage();
}

// Writes the I/O boxes, then the I/O shelves, then the KTX blocks, each kind in index order. It
// does not finish its page: WriteSlotConfiguration must be called next to continue below the last
// block.
bool ConfigurationManual::WritePeripheralConfiguration(int console)
{
    StartConsolePage("MODULE CONFIGURATION", console);
    const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
    const MarketingUtility counts(Consoles(), Channels());
    const PartNumbers numbers;
    const auto breakBefore = [&](int rows) { BreakConfigurationPage(rows, console, {}); };
    const auto title = [&](std::string_view text, std::optional<int> item) {
        // Without an item the label is still printed, with nothing behind it. The cell text is
        // trimmed because PutBlockTitle shifts by the length of the string, and padding would push
        // the label left for no reason.
        PutBlockTitle(text, item ? TrimRightCopy(numbers.ItemCell(*item, PartNumbers::kManufacturer).ImageBytes()) : "");
    };

    // The I/O modules by their index (address - 0x30); a later entry of an index replaces an
    // earlier one.
    std::optional<bool> modules[16];
    for (std::uint32_t e = 0; e < 8 && e < record.m_OprModuleAr.GetNumOfObjs(); ++e) {
        const DbOprModule& module = record.m_OprModuleAr[e];
        // Accepts addresses 0x30 to 0x3F, which give indexes 0 to 15. The lower check is needed as
        // well as the upper one, since a smaller address would give a negative index.
        if (module.m_bUsed != 1 || module.m_byAddress < 0x30 || module.m_byAddress - 0x30 >= 16)
            continue;
        // Each entry has three states: empty when no module has the address, false for an I/O box
        // and true for a shelf module. The two loops below test for a value before they read it.
        modules[module.m_byAddress - 0x30] = module.m_byForm != DbOprModule::kFormBox;
    }

    for (int index = 0; index < 16; ++index) {
        if (!modules[index] || *modules[index])
            continue;
        breakBefore(10);
        const int r = m_nCurrentRow;
        const unsigned address = 0x30u + static_cast<unsigned>(index);
        title("I/O BOX                    ID: xxH", PartNumbers::kItemIOBox);
        // Overwrites the "xx" of the title, which starts at column 33. Rewording or respacing the
        // title means moving this column too.
        m_page.PutText(33, r, FormatNumber("%X", address));
        m_page.DrawBox(r + 9, r + 1, 2, 75);
        m_page.DrawLine(2, r + 3, 75, r + 3);
        m_page.DrawLine(2, r + 6, 75, r + 6);
        m_page.PutText(4, r + 2, "Jumpers In:  S5  S7  S16");
        m_page.PutText(4, r + 4, "Switch S10:  BIT1  BIT2  BIT3  BIT4");
        m_page.PutText(4, r + 5, "             OFF   ON    ON    OFF");
        m_page.PutText(4, r + 7, "Switch  S8:  BIT1  BIT2  BIT3  BIT4  BIT5  BIT6  BIT7  BIT8");
        // BIT1 shows the highest of the six address bits and BIT6 the lowest. Address 0x35 is
        // 110101 in binary and prints ON, ON, OFF, ON, OFF, ON. BIT7 and BIT8 are not part of the
        // address and follow as fixed text at column 53, which is 17 + 6 * 6.
        for (int bit = 0; bit < 6; ++bit)
            m_page.PutText(17 + 6 * bit, r + 8, (address >> (5 - bit)) & 1u ? "ON " : "OFF");
        m_page.PutText(53, r + 8, "OFF   OFF");
        m_page.PutText(4, r + 10, "NOTE: BIT7 and BIT8 of Switch S8 might not always be present.");
        m_nCurrentRow = r + 12;
    }

    const std::string_view shelfBits[] = {"             OFF   OFF", "             OFF   ON ", "             ON    OFF",
                                          "             ON    ON "};
    // A shelf covers four consecutive addresses beginning at a multiple of four, and it is
    // recognised by a shelf module at the first of them. Index 4 stands for the shelf 0x34 to
    // 0x37.
    for (int index = 0; index < 16; index += 4) {
        if (!modules[index] || !*modules[index])
            continue;
        breakBefore(13);
        const int r = m_nCurrentRow;
        const unsigned first = 0x30u + static_cast<unsigned>(index);
        title("I/O SHELF                    ID: xxH-xxH", PartNumbers::kItemIOShelf);
        m_page.PutText(35, r, FormatNumber("%X", first));
        m_page.PutText(39, r, FormatNumber("%X", first + 3));
        m_page.DrawBox(r + 9, r + 1, 2, 75);
        m_page.DrawLine(2, r + 6, 75, r + 6);
        m_page.PutText(4, r + 2, "Slots:      **Slot1  *Slot2  *Slot3  *Slot4");
        char slots[80];
        std::snprintf(slots, sizeof slots, "              (%XH)   (%XH)   (%XH)   (%XH)", first, first + 1, first + 2, first + 3);
        m_page.PutText(4, r + 3, slots);
        // A slot counts as IN only if its address holds a shelf module; an unused address and one
        // taken by an I/O box both print OUT.
        for (int k = 0; k < 4; ++k)
            m_page.PutText(19 + 8 * k, r + 5, modules[index + k] && *modules[index + k] ? "IN " : "OUT");
        m_page.PutText(4, r + 7, "Switch  S1:  BIT1  BIT2  BIT3  BIT4  BIT5   BIT6");
        // The shelf's number sets BIT1 and BIT2, with BIT1 as the higher bit: the shelf at 0x38
        // has index 8, so entry 2 prints ON, OFF. Each entry is 22 characters long and starts at
        // column 4, which is why the rest of the row continues at column 26.
        m_page.PutText(4, r + 8, shelfBits[index / 4]);
        m_page.PutText(26, r + 8, "   ON    OFF   OFF*** OFF***");
        m_page.PutText(4, r + 10, "NOTE: BIT4 of Switch S1 should always be OFF.");
        const std::string moduleNumber =
            TrimRightCopy(numbers.ItemCell(PartNumbers::kItemIOModule, PartNumbers::kManufacturer).ImageBytes());
        const std::string controllerNumber =
            TrimRightCopy(numbers.ItemCell(PartNumbers::kItemIOController, PartNumbers::kManufacturer).ImageBytes());
        m_page.PutText(4, r + 11, "*Standard I/O Module - Part Number " + moduleNumber);
        m_page.PutText(4, r + 12, "**Controller I/O Module - Part Number " + controllerNumber);
        m_page.PutText(4, r + 13, "***BIT5 and BIT6 of Switch S1 might not always be present.");
        m_nCurrentRow = r + 15;
    }

    if (counts.GetNumOfKtx(-1, kSystem) > 0) {
        const DbRArray<DbChannel>& channels = Channels();
        for (std::uint32_t c = 0; c < DbChannel::MAX_NUM_CHANNELS && c < channels.GetNumOfObjs(); ++c) {
            const DbChannel& channel = channels[c];
            if (!channel.m_bIsDefined)
                continue;
            const auto throughKtx = [console](const DbChnInterface& in) {
                return in.m_eSignalingMethod == 4 && in.m_eConnection == DbChnInterface::kConnectionThroughKtx &&
                       in.m_byConsole == console;
            };
            // The alternate interface is preferred and the main one is tried only if it does not
            // match, so a channel gets at most one KTX block even when both go through a KTX on
            // this console.
            const DbChnInterface* in = throughKtx(channel.m_AltInterface) ? &channel.m_AltInterface
                                       : throughKtx(channel.m_MainInterface) ? &channel.m_MainInterface
                                                                             : nullptr;
            if (!in)
                continue;
            breakBefore(10);
            const int r = m_nCurrentRow;
            const int model = in->m_eMobileRadioType;
            // Models 0 and 2 share a part number and model 3 has its own. Any other model still
            // gets its block, but without a part number and without the row of switch settings.
            const std::optional<int> item = model == 0 || model == 2 ? std::optional<int>(PartNumbers::kItemKtx)
                                            : model == 3          ? std::optional<int>(PartNumbers::kItemKtxModel3)
                                                                  : std::nullopt;
            title("KTX", item);
            m_page.PutText(33, r, channel.m_strName.ImageBytes());
            m_page.DrawBox(r + 11, r + 1, 2, 75);
            m_page.DrawLine(2, r + 3, 75, r + 3);
            m_page.PutText(4, r + 2, "Jumpers In:  S1A   S5B");
            // Three characters including the blank, so that "S1A" at column 17 is covered
            // completely.
            if (model == 2)
                m_page.PutText(17, r + 2, "S4 ");
            m_page.PutText(4, r + 4, "Switch S2:   BIT1  BIT2  BIT3* BIT4  BIT5  BIT6  BIT7  BIT8");
            // The three rows differ only in BIT4, which is ON for model 3, and BIT7, which is ON
            // for model 0.
            const char* settings = model == 0   ? "             ON    OFF    *    OFF   OFF    **   ON    OFF "
                                   : model == 2 ? "             ON    OFF    *    OFF   OFF    **   OFF   OFF "
                                   : model == 3 ? "             ON    OFF    *    ON    OFF    **   OFF   OFF "
                                                : nullptr;
            if (settings)
                m_page.PutText(4, r + 5, settings);
            m_page.PutText(7, r + 6, "*  ON  - Modem installed, KTX is Master.");
            m_page.PutText(7, r + 7, "   OFF - Modem or no modem installed, KTX is slave.");
            m_page.PutText(7, r + 8, "** ON  - PTT Synchronization Enable.");
            m_page.PutText(7, r + 9, "   OFF - PTT Synchronization Disable (Default).");
            m_nCurrentRow = r + 12;
        }
    }
    return true;
}

// Tells whether a channel sits on the given port of a slot. Only defined channels with mode 0
// count, and the alternate interface counts only when the standby mode is the alternate interface;
// the main interface needs no such condition.
bool ConfigurationManual::IsCircuitUsed(int console, int port, int position) const
{
    const DbRArray<DbChannel>& channels = Channels();
    const auto on = [&](const DbChnInterface& in) {
        return in.m_byConsole == console && in.m_byPosition == position && in.m_byCircuit == port;
    };
    for (std::uint32_t c = 0; c < DbChannel::MAX_NUM_CHANNELS && c < channels.GetNumOfObjs(); ++c) {
        const DbChannel& channel = channels[c];
        if (!channel.m_bIsDefined || channel.m_eMode != 0)
            continue;
        if (on(channel.m_MainInterface) ||
            (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface && on(channel.m_AltInterface)))
            return true;
    }
    return false;
}

// Replaces the placeholder row of jumper positions with B and reports whether it did. The row is
// written at m_nCurrentRow, so the caller must set that to the position row beforehand. Only
// circuits 0, 3, 6 and 9, the first of each group of three, qualify.
bool ConfigurationManual::PutDcJumperRow(const DbChnInterface& in, int console, int position)
{
    const bool dc = in.m_eSignalingMethod == 1 || in.m_eSignalingMethod == 3;
    const bool firstPort = in.m_byCircuit == 0 || in.m_byCircuit == 3 || in.m_byCircuit == 6 || in.m_byCircuit == 9;
    if (!dc || in.m_byConsole != console || in.m_byPosition != position || !firstPort)
        return false;
    m_page.PutText(16, m_nCurrentRow, "B   B   B   B   B   B   B   B ");
    return true;
}

// Continues on the page that WritePeripheralConfiguration left open and finishes it at the end, so
// it cannot be called on its own. The VIK blocks come first, in slot order, then the blocks of
// slot 4 and last the YEM. Pages broken from here on carry "(continued)" behind the console name.
bool ConfigurationManual::WriteSlotConfiguration(int console)
{
    const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
    const MarketingUtility counts(Consoles(), Channels());
    const PartNumbers numbers;
    const auto breakBefore = [&](int rows) { BreakConfigurationPage(rows, console, " (continued)"); };
    const auto title = [&](std::string_view text, std::optional<int> item) {
        PutBlockTitle(text, item ? TrimRightCopy(numbers.ItemCell(*item, PartNumbers::kManufacturer).ImageBytes()) : "");
    };
    const auto dcBlock = [&](int slot) {
        breakBefore(4);
        const int r = m_nCurrentRow;
        title("VIK DC Option Board   Slot xx", PartNumbers::kItemDcOptionBoard);
        m_page.PutNumber(2, 29, r, slot, true);
        m_page.DrawBox(r + 3, r + 1, 2, 75);
        m_page.PutText(4, r + 2, "Jumpers In:  None");
        m_nCurrentRow = r + 5;
    };

    for (int s = 1; s <= 4; ++s) {
        const DbPeripheral& slot = record.m_PeripheralAr[static_cast<std::uint32_t>(s)];
        if (slot.m_nType != DbPeripheral::kTypeVik)
            continue;
        // A DC option board has two effects for a first-generation VIK: S14 and S27 disappear from
        // the jumper lists, and the board gets its own block after the modules.
        const bool dc = counts.GetNumOfDcOptionBoards(console, s) > 0;
        if (slot.m_bGen2 == 0) {
            // A module's two circuits: the first list for the higher circuit, the second for the
            // lower; the jumpers S62 and S64 by whether each circuit's second wire pair is free.
            const auto module = [&](std::string_view heading, int high, int low, int highPort, int lowPort) {
                // The break has to come before r is taken, since it may move the current row to a
                // new page.
                breakBefore(7);
                const int r = m_nCurrentRow;
                const std::optional<int> item = slot.m_nModel == DbPeripheral::kModelAnalog
                                                    ? std::optional<int>(PartNumbers::kItemVikModule)
                                                : slot.m_nModel == DbPeripheral::kModelDigital
                                                    ? std::optional<int>(PartNumbers::kItemVikDigitalModule)
                                                    : std::nullopt;
                title(heading, item);
                m_page.PutNumber(2, 19, r, s, true);
                m_page.DrawBox(r + 6, r + 1, 2, 75);
                m_page.PutText(4, r + 2, "Jumpers In:  ");
                const JumperList upper = UpperJumpers(high);
                m_page.PutText(17, r + 2, upper.jumpers);
                if (!dc)
                    m_page.PutText(upper.nextColumn, r + 2, "S14");
                const JumperList lower = LowerJumpers(low);
                m_page.PutText(17, r + 3, lower.jumpers);
                if (!dc)
                    m_page.PutText(lower.nextColumn, r + 3, "S27");
                m_page.PutText(17, r + 4, "S28  S30  S33  S35  S37  S39  S41  S44  S45");
                m_page.PutText(17, r + 5, "S47  S49  S50  S54  S56  S57  S59  S60  S61");
                // Kinds 1 and 2 leave the pair free whatever the channels say; for other kinds it
                // is free only if no channel uses the port. With kind 3 on a used high port and
                // kind 1 on the low one, S62 is left out and S64 moves into its place at column
                // 62.
                const bool highFree = high == 1 || high == 2 || !IsCircuitUsed(console, highPort, s);
                const bool lowFree = low == 1 || low == 2 || !IsCircuitUsed(console, lowPort, s);
                if (highFree) {
                    m_page.PutText(62, r + 5, "S62");
                    if (lowFree)
                        m_page.PutText(67, r + 5, "S64");
                } else if (lowFree) {
                    m_page.PutText(62, r + 5, "S64");
                }
                m_nCurrentRow = r + 8;
            };
            // The ports go in steps of three: circuits 1 to 4 are looked up at ports 0, 3, 6 and
            // 9. The higher circuit is passed first in both calls, and the kinds and ports must
            // keep the same order.
            module("VIK (Upper) Slot xx", slot.m_nCircuit2, slot.m_nCircuit1, 3, 0);
            if (slot.m_bDual != 0)
                module("VIK (Lower) Slot xx", slot.m_nCircuit4, slot.m_nCircuit3, 9, 6);
            if (dc)
                dcBlock(s);
        } else if (slot.m_bGen2 == 1) {
            breakBefore(14);
            const int r = m_nCurrentRow;
            title("VIK II Slot xx", PartNumbers::kItemVikII);
            m_page.PutNumber(2, 14, r, s, true);
            m_page.DrawBox(r + 13, r + 1, 2, 75);
            int row = r + 1;
            // Moves to the next row before writing, so row always names the last row used. Section
            // A prints nothing when its model is kModelNone, and everything below then moves up by
            // one; fixed offsets from r would leave a gap.
            const auto sectionLine = [&](std::string_view text, std::optional<int> item) {
                ++row;
                m_page.PutText(4, row, text);
                if (item)
                    PutCell(50, row, numbers.ItemCell(*item, PartNumbers::kManufacturer));
            };
            if (slot.m_nModel == DbPeripheral::kModelAnalog)
                sectionLine("Section A (U1A): None Required", std::nullopt);
            else if (slot.m_nModel >= 0 && slot.m_nModel <= 4 && slot.m_nModel != DbPeripheral::kModelNone)
                sectionLine("Section A (U1A): iButton(" + std::string(kModelNames[slot.m_nModel]) + ")",
                            IButtonItem(slot.m_nModel));
            if (slot.m_nDualModel == DbPeripheral::kModelNone)
                sectionLine("Section B (U1B): None Required", std::nullopt);
            else if (slot.m_nDualModel >= 0 && slot.m_nDualModel <= 4)
                sectionLine("Section B (U1B): iButton(" + std::string(kModelNames[slot.m_nDualModel]) + ")",
                            IButtonItem(slot.m_nDualModel));
            ++row;
            m_page.DrawLine(2, row, 75, row);
            const char* switches[] = {"Switch S1:  BIT1  BIT2  BIT3  BIT4", "            OFF   OFF   OFF   OFF",
                                      "Switch S2:  BIT1  BIT2  BIT3  BIT4", "            ON    ON    ON    ON"};
            for (const char* text : switches)
                m_page.PutText(4, ++row, text);
            ++row;
            m_page.DrawLine(2, row, 75, row);
            m_page.PutText(4, ++row, "Jumpers  : S1A S2A S3A S4A S1B S2B S3B S4B");
            m_page.PutText(4, ++row, "Position :  X   X   X   X   X   X   X   X ");
            // PutDcJumperRow writes at the current row, which must therefore be the row of X
            // placeholders just printed.
            m_nCurrentRow = row;
            bool placed = false;
            const DbRArray<DbChannel>& channels = Channels();
            // Stops at the first interface that places the B row. If none does, the A row is
            // written over the placeholders instead, so the X marks do not stay on the page.
            for (std::uint32_t c = 0; c < DbChannel::MAX_NUM_CHANNELS && c < channels.GetNumOfObjs() && !placed; ++c) {
                const DbChannel& channel = channels[c];
                if (!channel.m_bIsDefined)
                    continue;
                placed = PutDcJumperRow(channel.m_MainInterface, console, s) ||
                         (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface &&
                          PutDcJumperRow(channel.m_AltInterface, console, s));
            }
            if (!placed)
                m_page.PutText(16, row, "A   A   A   A   A   A   A   A ");
            m_nCurrentRow = row + 3;
            if (dc)
                dcBlock(s);
        }
    }

    // The central processor in slot 4: the console's index on switch S20, the master console.
    breakBefore(23);
    int r = m_nCurrentRow;
    title("ZUR II Slot 4", PartNumbers::kItemZurII);
    m_page.DrawBox(r + 15, r + 1, 2, 75);
    const char* jumpers[] = {
        "Jumpers In:  S1      S6B*   S7B*   S8B*  S9B*              ",
        "             S10A**  S17B*  S18B*  S23                     ",
        "Jumpers Out: S2      S3     S4     S5    S21               ",
        "            * A: Modem  Communication        ** A: - 12 V  ",
        "              B: RS-422 Communication           B:   GND   ",
    };
    for (int k = 0; k < 5; ++k)
        m_page.PutText(4, r + 2 + k, jumpers[k]);
    m_page.PutText(4, r + 8, "Default communication is set to RS-422.                   ");
    m_page.DrawLine(2, r + 9, 75, r + 9);
    m_page.PutText(4, r + 10, "Switch S19:  BIT1  BIT2  BIT3  BIT4  BIT5  BIT6  BIT7  BIT8");
    m_page.PutText(4, r + 11, "             OFF   OFF   OFF   OFF   OFF   OFF   ON    OFF ");
    m_page.PutText(4, r + 12, "Switch S20:  BIT1  BIT2  BIT3  BIT4  BIT5  BIT6  BIT7  BIT8");
    m_page.PutText(4, r + 13, "             OFF   OFF   OFF   OFF   OFF   OFF   OFF   OFF ");
    // Here BIT1 is the lowest bit, the reverse of the I/O box's Switch S8. Console 5 is 101 in
    // binary and sets BIT1 and BIT3 to ON. The row above already shows OFF everywhere, so only set
    // bits are overwritten. Six bits reach up to console 63, and BIT7 is set below for 64 and
    // above.
    for (int bit = 0; bit < 6; ++bit)
        if ((console >> bit) & 1)
            m_page.PutText(17 + 6 * bit, r + 13, "ON ");
    if (console >= 64)
        m_page.PutText(53, r + 13, "ON ");
    const std::string name = TrimRightCopy(record.m_strName.ImageBytes());
    const int master = m_pTables->masterConsole;
    // With no master console set, which -1 stands for, console 0 is marked as master and the note
    // asks the reader to verify it. With one set, only that console gets BIT8 ON, and its note
    // states it as a fact.
    if (master == -1 && console == 0) {
        m_page.PutText(59, r + 13, "ON***");
        m_page.PutText(4, r + 16, "*** NOTE: Verify that " + name + " is the Master Console by checking");
        m_page.PutText(14, r + 17, "Switch S20, BIT8");
        m_nCurrentRow = r + 25;
    } else if (master == console) {
        m_page.PutText(59, r + 13, "ON***");
        m_page.PutText(4, r + 16, "*** NOTE: " + name + " is the Master Console");
        m_nCurrentRow = r + 25;
    } else {
        // No note was printed, so the next block may start four rows higher than in the other two
        // cases.
        m_nCurrentRow = r + 21;
    }

    if (record.m_bDualCOLines) {
        breakBefore(9);
        r = m_nCurrentRow;
        title("Two Telephone Line Slot 4", PartNumbers::kItemLineModule);
        m_page.DrawBox(r + 8, r + 1, 2, 75);
        // Both switches have the same settings and take three rows each: S1 uses r + 2 to r + 4
        // and S2 uses r + 5 to r + 7, just above the box's lower edge at r + 8.
        for (int sw = 0; sw < 2; ++sw) {
            m_page.PutText(4, r + 2 + 3 * sw,
                           sw == 0 ? "Switch S1:     BIT1  BIT2  BIT3  BIT4  BIT5  BIT6  BIT7  BIT8"
                                   : "Switch S2:     BIT1  BIT2  BIT3  BIT4  BIT5  BIT6  BIT7  BIT8");
            m_page.PutText(4, r + 3 + 3 * sw, "North America  OFF   ON    OFF   ON    OFF   OFF   ON    OFF ");
            m_page.PutText(4, r + 4 + 3 * sw, "Europe         ON    OFF   ON    OFF   ON    ON    OFF   ON  ");
        }
        m_nCurrentRow = r + 10;
    }

    breakBefore(13);
    if (ConsoleHasYem(console)) {
        r = m_nCurrentRow;
        title("YEM(GEN 2)", PartNumbers::kItemYem);
        m_page.DrawBox(r + 7, r + 1, 2, 75);
        m_page.PutText(4, r + 2, "Jumpers In:  S2");
        m_page.DrawLine(2, r + 3, 75, r + 3);
        m_page.PutText(4, r + 4, "Switch S1:   BIT1  BIT2  BIT3  BIT4  BIT5  BIT6  BIT7  BIT8");
        m_page.PutText(4, r + 5, "             OFF   OFF   OFF   OFF   *     OFF   **    **  ");
        // Column 29 is BIT3, two steps of six columns after BIT1 at 17. It turns ON when the field
        // is 0 and keeps the printed OFF otherwise.
        if (record.m_YEM.m_CallDir.m_bSwitchRadioToSpeaker == 0)
            m_page.PutText(29, r + 5, "ON ");
        // BIT5 depends on which internal board is fitted, so the row shows only a star for it and
        // the note gives the part number to compare with.
        const std::string board =
            TrimRightCopy(numbers.ItemCell(PartNumbers::kItemYemInternalBoard, PartNumbers::kManufacturer).ImageBytes());
        m_page.PutText(4, r + 8, "NOTE: *  BIT5 ON if internal board P/N is " + board + ", else OFF.");
        m_page.PutText(4, r + 9, "      ** BIT7 and BIT8 of Switch S1 are not used.");
        m_nCurrentRow = r + 12;
    }
    // Closes the page shared with WritePeripheralConfiguration; its result decides whether the
    // chapter goes on to the next console.
    return FinishPage();
}
