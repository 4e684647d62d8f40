// The part numbers the configuration manual prints beside each item of equipment, software and
// documentation: per entry the manufacturer's part number and the firm's two catalogue numbers,
// each a cell of 16 characters, blank-padded (a cell without a number holds 16 blanks). The
// writers of the system summary and of the console chapters address the entries by the names
// below. Constant once made.
#pragma once

#include "zorm/dbase/db_object.h"

#include <array>
#include <vector>

class PartNumbers {
public:
    static constexpr int kCellWidth = 16;
    static constexpr int kSoftwareEntries = 22;
    static constexpr int kItemEntries = 90;
    static constexpr int kDocumentEntries = 6;

    // The cells of an entry.
    enum Column : int { kManufacturer = 0, kCatalogue = 1, kSecondCatalogue = 2, kColumns = 3 };

    // The software items of the software summary.
    enum Software : int {
        kSwZurBootstrap,
        kSwZurProgram,
        kSwZurSlaveProgram,
        kSwYemBootstrap,
        kSwYemProgram,
        kSwVikIIBootstrap,
        kSwVikIIProgram,
        kSwVikBootstrap,
        kSwVikProgram,
        kSwVikSlaveProgram,
        kSwOperatorModuleProgram,
        kSwIOShelfProgram,
        kSwZormWindows,
        kSwPcConsole,
        kSwQel,
        kSwSoftwarePackage,
        kSoftwareNamed
    };

    // The equipment of the item summary, the "consists of these items" lists and the console
    // chapters.
    enum Item : int {
        kItemShelfKit,             // "TVQ(TVQ II)", the console's shelf kit
        kItemOperatorPositionKit,  // "QVS9200 Operator Position(YEM II)"
        kItemLineModule,           // "Two Telephone Lines Module"
        kItemVikII,
        kItemIButtonAnalog,
        kItemIButtonMobile,
        kItemIButtonDigital,
        kItemIButtonVexa,
        kItemVikCarrier,
        kItemVikModule,
        kItemVikDigitalModule,
        kItemDcOptionBoard,
        kItemIOBox,
        kItemIOShelf,
        kItemIOController,
        kItemIOModule,
        kItemT3Cable2Ft,
        kItemT3Cable5Ft,
        kItemT3Cable10Ft,
        kItemT3Cable25Ft,
        kItemZormCable,            // "ZORM Cable(25ft) DB9 Connector"
        kItemKtx,                  // the junction box of radio models 0 and 2
        kItemKtxModel3,            // the junction box of radio model 3
        kItemKtxCableModel0,
        kItemKtxCableModel2,
        kItemKtxCableModel3,
        kItemKtxCableModel3Second,
        kItemDirectCableModel0,
        kItemDirectCableModel2,
        kItemRadioInterfaceCableModel2,
        kItemDirectCableModel3,
        kItemDirectCableModel4,
        kItemAssemblyPsmFan,       // "Assembly with PSM/Fan"
        kItemShelfPowerCord,
        kItemZurII,                // "ZUR II Module"
        kItemYem,                  // "YEM(Gen 2)"
        kItemYemPowerSupply,
        kItemYemPowerCord,
        kItemTvqYemCable,          // "TVQ/YEM II Cable(50FT)"
        kItemYemUsbCable,          // "YEM II/PC USB Cable(10ft)"
        kItemYemInternalBoard,     // the audio box's internal board revision its switch note names
        kItemsNamed
    };

    // The manuals that belong to the system.
    enum Document : int {
        kDocInstallation,
        kDocOperator,
        kDocConfigurationManager,
        kDocMaintenance,
        kDocCallerId,
        kDocConfigurationManual,
        kDocumentsNamed
    };

    PartNumbers();
    virtual ~PartNumbers();

    // "N/A", for items that have no number.
    const String& NotApplicable() const { return m_strNotApplicable; }
    // A cell; a blank cell for an entry or column out of range.
    const String& SoftwareCell(int entry, int column) const;
    const String& ItemCell(int entry, int column) const;
    const String& DocumentCell(int entry, int column) const;

private:
    using Entry = std::array<String, kColumns>;

    void SetCellWidths();
    void FillNumbers();
    static const String& Cell(const std::vector<Entry>& list, int entry, int column);

    String m_strNotApplicable{kCellWidth};
    std::vector<Entry> m_software;
    std::vector<Entry> m_items;
    std::vector<Entry> m_documents;
};
