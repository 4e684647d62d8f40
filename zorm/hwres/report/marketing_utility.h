// How many of each piece of equipment the configured system needs, for the configuration
// manual: shelves, VIK and VIK II modules by variant, iButtons by model, telephone line
// modules, I/O boxes, shelves and modules, radio junction boxes and direct cables by radio
// model, DC option boards and operator positions. Every count takes a console index: 0 to 35
// asks about that console (0 when it is not defined), any other value (the writers pass -1)
// about the whole system. The counts are taken from copies of the console and channel tables
// made when the object is made, so later edits do not change them.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"

#include <memory>

class CZORMWinDoc;

class MarketingUtility {
public:
    // The counts of the tables handed over (the report's worker takes them from the document
    // on the user-interface thread).
    MarketingUtility(const DbRArray<DbConsole>& consoles, const DbRArray<DbChannel>& channels);
    // The counts of the document's application database; on the user-interface thread.
    explicit MarketingUtility(const CZORMWinDoc& doc);
    virtual ~MarketingUtility();

    int GetNumOfConsoles(int console) const;
    int GetNumOfSingleVik(int console) const;
    int GetNumOfDualVik(int console) const;
    int GetNumOfSingleDigitalVik(int console) const;
    int GetNumOfDualDigitalVik(int console) const;
    int GetNumOfSingleVikII(int console) const;
    int GetNumOfDualVikII(int console) const;
    // iButtons of a model (0 Analog, 1 Digital, 2 Mobile, 4 Vexa) on the VIK IIs: one for
    // section A of that model (never for Analog, which needs none there), one for section B.
    int GetNumOfIButtons(int model, int console) const;
    int GetNumOfAnalogIButtons(int console) const;
    int GetNumOfDigitalIButtons(int console) const;
    int GetNumOfMobileIButtons(int console) const;
    int GetNumOfVexaIButtons(int console) const;
    int GetNumOfLineModules(int console) const;
    // The defined consoles when there are two or more, else 0.
    int GetNumOfConsolesIfSeveral() const;
    int GetNumOfIOShelves(int console) const;
    int GetNumOfIOShelfModules(int console) const;
    int GetNumOfIOBoxes(int console) const;
    // Mobile radio interfaces through a KTX junction box: of radio model 0, 2 or 3, or of all
    // three for any other model but 4, which never goes through one.
    int GetNumOfKtx(int model, int console) const;
    // Mobile radio interfaces on a direct cable: of model 0, 2, 3 or 4, or of all four.
    int GetNumOfDirectCables(int model, int console) const;
    // The interfaces that need a DC option board at a VIK position: for one console and slot
    // those of the first channel that has one there (1 or 2); for any other slot the sum over
    // the console's VIK slots; for the system the sum over the defined consoles.
    int GetNumOfDcOptionBoards(int console, int slot) const;
    int GetNumOfYem(int console) const;

private:
    static bool IsOneConsole(int console) { return console >= 0 && console < DbConsole::MAX_NUM_CONSOLES; }
    bool IsDefined(int console) const;
    // The sum of `count` over the asked console, or over the defined consoles of the system.
    template <class Count>
    int PerConsole(int console, Count count) const;
    // The entries of one of a console's tables (its first `entries`) that match.
    template <class Entry>
    int CountEntries(int console, DbEArray<Entry> DbConsole::*table, std::uint32_t entries,
                     bool (*matches)(const Entry&)) const;
    int CountPeripherals(int console, bool (*matches)(const DbPeripheral&)) const;
    int CountOprModules(int console, bool (*matches)(const DbOprModule&)) const;
    int CountMobileInterfaces(int console, int connection, bool (*modelMatches)(int model, int asked), int asked) const;
    int DcOptionBoardsAt(int console, int slot) const;

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::unique_ptr<DbRArray<DbChannel>> m_pChannels;
};
