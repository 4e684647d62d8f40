/*
 * Keeps three lists of part numbers, for software, items and documents, and hands out single cells
 * by entry and column. The constructor first gives the lists their full size in blank cells and
 * then writes the manufacturer column from the constant tables, so the other columns stay blank.
 * That order is required, because filling assigns to entries that must already exist. The three
 * public lookups share one range-checked function, so an index outside a list yields a blank cell.
 */
#include "zorm/hwres/report/part_numbers.h"

#include <utility>

namespace {

// `entry` is the index in the list being filled, so the order of rows in the tables below has no
// effect on where a number ends up.
struct Number {
    int entry;
    const char* manufacturer;
};

// Our own part numbers: the software, the equipment and the manuals of the console system.
// The firm's catalogue numbers are not ours to give, so those cells stay blank.
constexpr Number kSoftware[] = {
    {PartNumbers::kSwZurBootstrap, "9700-SW-101"},       {PartNumbers::kSwZurProgram, "9700-SW-102"},
    {PartNumbers::kSwZurSlaveProgram, "9700-SW-103"},    {PartNumbers::kSwYemBootstrap, "9700-SW-111"},
    {PartNumbers::kSwYemProgram, "9700-SW-112"},         {PartNumbers::kSwVikIIBootstrap, "9700-SW-121"},
    {PartNumbers::kSwVikIIProgram, "9700-SW-122"},       {PartNumbers::kSwVikBootstrap, "9700-SW-131"},
    {PartNumbers::kSwVikProgram, "9700-SW-132"},         {PartNumbers::kSwVikSlaveProgram, "9700-SW-133"},
    {PartNumbers::kSwOperatorModuleProgram, "9700-SW-141"}, {PartNumbers::kSwIOShelfProgram, "9700-SW-142"},
    {PartNumbers::kSwZormWindows, "9700-SW-201"},        {PartNumbers::kSwPcConsole, "9700-SW-202"},
    {PartNumbers::kSwQel, "9700-SW-203"},                {PartNumbers::kSwSoftwarePackage, "9700-SW-200"},
};

// An entry constant with no row here keeps its blank manufacturer cell. A new row needs a constant
// below kItemEntries, the size the list is given.
constexpr Number kItems[] = {
    {PartNumbers::kItemShelfKit, "9700-KT-100"},
    {PartNumbers::kItemOperatorPositionKit, "9700-KT-200"},
    {PartNumbers::kItemLineModule, "9700-MD-310"},
    {PartNumbers::kItemVikII, "9700-MD-220"},
    {PartNumbers::kItemIButtonAnalog, "9700-IB-010"},
    {PartNumbers::kItemIButtonMobile, "9700-IB-020"},
    {PartNumbers::kItemIButtonDigital, "9700-IB-030"},
    {PartNumbers::kItemIButtonVexa, "9700-IB-040"},
    {PartNumbers::kItemVikCarrier, "9700-MD-200"},
    {PartNumbers::kItemVikModule, "9700-MD-201"},
    {PartNumbers::kItemVikDigitalModule, "9700-MD-202"},
    {PartNumbers::kItemDcOptionBoard, "9700-MD-230"},
    {PartNumbers::kItemIOBox, "9700-IO-100"},
    {PartNumbers::kItemIOShelf, "9700-IO-200"},
    {PartNumbers::kItemIOController, "9700-IO-201"},
    {PartNumbers::kItemIOModule, "9700-IO-202"},
    {PartNumbers::kItemT3Cable2Ft, "9700-CB-302"},
    {PartNumbers::kItemT3Cable5Ft, "9700-CB-305"},
    {PartNumbers::kItemT3Cable10Ft, "9700-CB-310"},
    {PartNumbers::kItemT3Cable25Ft, "9700-CB-325"},
    {PartNumbers::kItemZormCable, "9700-CB-409"},
    {PartNumbers::kItemKtx, "9700-JB-100"},
    {PartNumbers::kItemKtxModel3, "9700-JB-103"},
    {PartNumbers::kItemKtxCableModel0, "9700-CB-500"},
    {PartNumbers::kItemKtxCableModel2, "9700-CB-502"},
    {PartNumbers::kItemKtxCableModel3, "9700-CB-503"},
    {PartNumbers::kItemKtxCableModel3Second, "9700-CB-504"},
    {PartNumbers::kItemDirectCableModel0, "9700-CB-600"},
    {PartNumbers::kItemDirectCableModel2, "9700-CB-602"},
    {PartNumbers::kItemRadioInterfaceCableModel2, "9700-CB-612"},
    {PartNumbers::kItemDirectCableModel3, "9700-CB-603"},
    {PartNumbers::kItemDirectCableModel4, "9700-CB-604"},
    {PartNumbers::kItemAssemblyPsmFan, "9700-AS-110"},
    {PartNumbers::kItemShelfPowerCord, "9700-PC-100"},
    {PartNumbers::kItemZurII, "9700-MD-100"},
    {PartNumbers::kItemYem, "9700-MD-400"},
    {PartNumbers::kItemYemPowerSupply, "9700-PS-400"},
    {PartNumbers::kItemYemPowerCord, "9700-PC-400"},
    {PartNumbers::kItemTvqYemCable, "9700-CB-750"},
    {PartNumbers::kItemYemUsbCable, "9700-CB-810"},
    {PartNumbers::kItemYemInternalBoard, "9700-BD-401"},
};

// These rows index m_documents, whose entries are numbered separately from the software and item
// lists.
constexpr Number kDocuments[] = {
    {PartNumbers::kDocInstallation, "9700-DOC-01"},
    {PartNumbers::kDocOperator, "9700-DOC-02"},
    {PartNumbers::kDocConfigurationManager, "9700-DOC-03"},
    {PartNumbers::kDocMaintenance, "9700-DOC-04"},
    {PartNumbers::kDocCallerId, "9700-DOC-05"},
    {PartNumbers::kDocConfigurationManual, "9700-DOC-06"},
};

// The table's length N is deduced, so rows can be added without changing a count. Nothing checks
// `entry` against the list's size, so each must lie within it. If two rows named the same entry,
// the later one would win. The row for kDocInstallation, for example, puts 9700-DOC-01 into that
// entry's kManufacturer cell.
template <class List, std::size_t N>
void Fill(List& list, const Number (&numbers)[N])
{
    for (const Number& number : numbers)
        list[static_cast<std::size_t>(number.entry)][PartNumbers::kManufacturer] = number.manufacturer;
}

}  // namespace

PartNumbers::PartNumbers()
{
    SetCellWidths();
    FillNumbers();
}

PartNumbers::~PartNumbers() = default;

void PartNumbers::SetCellWidths()
{
    const String blank(kCellWidth);
    // One blank for each of the three columns; assign then copies this entry into every place of a
    // list.
    const Entry entry{blank, blank, blank};
    m_strNotApplicable = blank;
    m_software.assign(kSoftwareEntries, entry);
    m_items.assign(kItemEntries, entry);
    m_documents.assign(kDocumentEntries, entry);
}

void PartNumbers::FillNumbers()
{
    // Replaces the blank that SetCellWidths put there, so it too depends on running second.
    m_strNotApplicable = "N/A";
    Fill(m_software, kSoftware);
    Fill(m_items, kItems);
    Fill(m_documents, kDocuments);
}

const String& PartNumbers::Cell(const std::vector<Entry>& list, int entry, int column)
{
    // Static because the function returns a reference: a local string would be gone by the time
    // the caller read it.
    static const String kBlank(kCellWidth);
    // Negative values are tested before the casts below, and an entry equal to the list's size is
    // already outside. In a list of 6, entry 5 is the last one served and entry 6 gives the blank.
    if (entry < 0 || static_cast<std::size_t>(entry) >= list.size() || column < 0 || column >= kColumns)
        return kBlank;
    return list[static_cast<std::size_t>(entry)][static_cast<std::size_t>(column)];
}

// The reference points into this object's list, or to the shared blank, so a caller that outlives
// the object must copy the text.
const String& PartNumbers::SoftwareCell(int entry, int column) const
{
    return Cell(m_software, entry, column);
}

const String& PartNumbers::ItemCell(int entry, int column) const
{
    return Cell(m_items, entry, column);
}

// Pass only kDoc constants: a software or item constant that happens to be in range would pick an
// unrelated document without any sign of it.
const String& PartNumbers::DocumentCell(int entry, int column) const
{
    return Cell(m_documents, entry, column);
}
