/*
 * Counts equipment by walking two tables held by the object, one of consoles and one of channels.
 * Counts of what a console contains go through PerConsole, which turns the console argument into
 * one console or a sum, mostly by way of CountEntries and a small yes-or-no test. Counts that
 * depend on radio or signaling settings walk the channel table instead and tie an interface to a
 * console by the number stored in it. Both constructors leave the two table pointers non-null, and
 * the counts dereference them without a check.
 */
#include "zorm/hwres/report/marketing_utility.h"

#include "zorm/shell/core/document.h"

namespace {

constexpr int kApplicationDbase = 1;

bool IsVik(const DbPeripheral& p)
{
    return p.m_nType == DbPeripheral::kTypeVik;
}

// The four counts built on this test cover models 0 and 1, each single or dual, so an entry falls
// into at most one of them. Comparing m_bDual with 0 first makes every non-zero value mean dual.
bool IsFirstGeneration(const DbPeripheral& p, int model, bool dual)
{
    return IsVik(p) && p.m_bGen2 == 0 && p.m_nModel == model && (p.m_bDual != 0) == dual;
}

bool IsVikII(const DbPeripheral& p)
{
    return IsVik(p) && p.m_bGen2 == 1;
}

bool IsIOModule(const DbOprModule& m)
{
    return m.m_bUsed == 1;
}

bool InShelf(const DbOprModule& m)
{
    return IsIOModule(m) && m.m_byForm == DbOprModule::kFormShelf;
}

bool NeedsDcOptionBoard(const DbChnInterface& i)
{
    return i.m_eSignalingMethod == DbChnInterface::kSignalingDc ||
           i.m_eSignalingMethod == DbChnInterface::kSignalingToneAndDc;
}

// The slot compared here is the same number as the index into the console's m_PeripheralAr;
// GetNumOfDcOptionBoards relies on that when it passes its loop index.
bool IsAt(const DbChnInterface& i, int console, int slot)
{
    return i.m_byConsole == console && i.m_byPosition == slot;
}

}  // namespace

MarketingUtility::MarketingUtility(const DbRArray<DbConsole>& consoles, const DbRArray<DbChannel>& channels)
    : m_pConsoles(std::make_unique<DbRArray<DbConsole>>(consoles)),
      m_pChannels(std::make_unique<DbRArray<DbChannel>>(channels))
{
}

MarketingUtility::MarketingUtility(const CZORMWinDoc& doc)
    : m_pConsoles(doc.GetConsoles(kApplicationDbase)), m_pChannels(doc.GetChannels(kApplicationDbase))
{
    // A missing table becomes an empty one, so the counts find nothing and return 0 instead of
    // dereferencing null.
    if (!m_pConsoles)
        m_pConsoles = std::make_unique<DbRArray<DbConsole>>();
    if (!m_pChannels)
        m_pChannels = std::make_unique<DbRArray<DbChannel>>();
}

MarketingUtility::~MarketingUtility() = default;

// The order of the tests matters: the range test keeps a negative number from being cast to a huge
// index, and the size test keeps a short or empty table from being read past its end.
bool MarketingUtility::IsDefined(int console) const
{
    return IsOneConsole(console) && static_cast<std::uint32_t>(console) < m_pConsoles->GetNumOfObjs() &&
           (*m_pConsoles)[static_cast<std::uint32_t>(console)].m_bIsDefined;
}

template <class CountOne>
int MarketingUtility::PerConsole(int console, CountOne count) const
{
    if (IsOneConsole(console))
        return IsDefined(console) ? count((*m_pConsoles)[static_cast<std::uint32_t>(console)]) : 0;
    int total = 0;
    // The loop runs over the possible console numbers, not the table's size; IsDefined rejects
    // those beyond the table's end.
    for (int i = 0; i < DbConsole::MAX_NUM_CONSOLES; ++i)
        if (IsDefined(i))
            total += count((*m_pConsoles)[static_cast<std::uint32_t>(i)]);
    return total;
}

// The pointer to member lets one loop serve both the peripheral and the module table. A list
// shorter than `entries` ends the loop early, and anything beyond `entries` is ignored. `matches`
// is a plain function pointer, so a lambda passed here cannot capture anything.
template <class Entry>
int MarketingUtility::CountEntries(int console, DbEArray<Entry> DbConsole::*table, std::uint32_t entries,
                                   bool (*matches)(const Entry&)) const
{
    return PerConsole(console, [&](const DbConsole& c) {
        const DbEArray<Entry>& list = c.*table;
        int n = 0;
        for (std::uint32_t k = 0; k < entries && k < list.GetNumOfObjs(); ++k)
            n += matches(list[k]) ? 1 : 0;
        return n;
    });
}

int MarketingUtility::CountPeripherals(int console, bool (*matches)(const DbPeripheral&)) const
{
    return CountEntries(console, &DbConsole::m_PeripheralAr, DbConsole::kNumPeripherals, matches);
}

int MarketingUtility::CountOprModules(int console, bool (*matches)(const DbOprModule&)) const
{
    return CountEntries(console, &DbConsole::m_OprModuleAr, DbConsole::kNumOprModules, matches);
}

int MarketingUtility::GetNumOfConsoles(int console) const
{
    return PerConsole(console, [](const DbConsole&) { return 1; });
}

int MarketingUtility::GetNumOfSingleVik(int console) const
{
    return CountPeripherals(console, [](const DbPeripheral& p) { return IsFirstGeneration(p, 0, false); });
}

int MarketingUtility::GetNumOfDualVik(int console) const
{
    return CountPeripherals(console, [](const DbPeripheral& p) { return IsFirstGeneration(p, 0, true); });
}

int MarketingUtility::GetNumOfSingleDigitalVik(int console) const
{
    return CountPeripherals(console, [](const DbPeripheral& p) { return IsFirstGeneration(p, 1, false); });
}

int MarketingUtility::GetNumOfDualDigitalVik(int console) const
{
    return CountPeripherals(console, [](const DbPeripheral& p) { return IsFirstGeneration(p, 1, true); });
}

// Whether a VIK II is dual is read from m_nDualModel, not from m_bDual as for the first
// generation.
int MarketingUtility::GetNumOfSingleVikII(int console) const
{
    return CountPeripherals(console,
                            [](const DbPeripheral& p) { return IsVikII(p) && p.m_nDualModel == DbPeripheral::kModelNone; });
}

int MarketingUtility::GetNumOfDualVikII(int console) const
{
    return CountPeripherals(console,
                            [](const DbPeripheral& p) { return IsVikII(p) && p.m_nDualModel != DbPeripheral::kModelNone; });
}

// One module can add two, which a yes-or-no test could not express, so this walks the table
// itself. With Digital in both sections, asking for Digital gives 2; with Analog in both, asking
// for Analog gives 1, from section B alone.
int MarketingUtility::GetNumOfIButtons(int model, int console) const
{
    return PerConsole(console, [model](const DbConsole& c) {
        int n = 0;
        for (std::uint32_t k = 0; k < DbConsole::kNumPeripherals && k < c.m_PeripheralAr.GetNumOfObjs(); ++k) {
            const DbPeripheral& p = c.m_PeripheralAr[k];
            if (!IsVikII(p))
                continue;
            // Section A of an analog VIK II needs no iButton.
            if (p.m_nModel == model && model != DbPeripheral::kModelAnalog)
                ++n;
            if (p.m_nDualModel == model)
                ++n;
        }
        return n;
    });
}

int MarketingUtility::GetNumOfAnalogIButtons(int console) const
{
    return GetNumOfIButtons(DbPeripheral::kModelAnalog, console);
}

int MarketingUtility::GetNumOfDigitalIButtons(int console) const
{
    return GetNumOfIButtons(DbPeripheral::kModelDigital, console);
}

int MarketingUtility::GetNumOfMobileIButtons(int console) const
{
    return GetNumOfIButtons(DbPeripheral::kModelMobile, console);
}

int MarketingUtility::GetNumOfVexaIButtons(int console) const
{
    return GetNumOfIButtons(DbPeripheral::kModelVexa, console);
}

// A console adds at most one, since only the flag is looked at.
int MarketingUtility::GetNumOfLineModules(int console) const
{
    return PerConsole(console, [](const DbConsole& c) { return c.m_bDualCOLines ? 1 : 0; });
}

int MarketingUtility::GetNumOfConsolesIfSeveral() const
{
    const int consoles = GetNumOfConsoles(-1);
    return consoles >= 2 ? consoles : 0;
}

int MarketingUtility::GetNumOfIOShelves(int console) const
{
    // A shelf is counted by its controller, the module at an address divisible by 4.
    return CountOprModules(console, [](const DbOprModule& m) { return InShelf(m) && m.m_byAddress % 4 == 0; });
}

// The complement of GetNumOfIOShelves: used shelf entries at addresses 0 to 7 give two shelves (0
// and 4) and six modules here.
int MarketingUtility::GetNumOfIOShelfModules(int console) const
{
    return CountOprModules(console, [](const DbOprModule& m) { return InShelf(m) && m.m_byAddress % 4 != 0; });
}

int MarketingUtility::GetNumOfIOBoxes(int console) const
{
    return CountOprModules(console,
                           [](const DbOprModule& m) { return IsIOModule(m) && m.m_byForm == DbOprModule::kFormBox; });
}

int MarketingUtility::CountMobileInterfaces(int console, int connection, bool (*modelMatches)(int, int),
                                            int asked) const
{
    // Each interface is matched by its own console number, so a channel's main and alternate
    // interfaces can count for different consoles. For the whole system that number is not looked
    // at.
    const auto counts = [&](const DbChnInterface& i) {
        return i.m_eSignalingMethod == DbChnInterface::kSignalingMobile && i.m_eConnection == connection &&
               modelMatches(i.m_eMobileRadioType, asked) && (!IsOneConsole(console) || i.m_byConsole == console);
    };
    // Needed because channels may still name a console that is not defined, and the walk below
    // would count them.
    if (IsOneConsole(console) && !IsDefined(console))
        return 0;
    int n = 0;
    for (std::uint32_t c = 0; c < m_pChannels->GetNumOfObjs(); ++c) {
        const DbChannel& channel = (*m_pChannels)[c];
        if (!channel.m_bIsDefined)
            continue;
        // Both interfaces count, whatever the channel's alternate mode.
        n += counts(channel.m_MainInterface) ? 1 : 0;
        n += counts(channel.m_AltInterface) ? 1 : 0;
    }
    return n;
}

int MarketingUtility::GetNumOfKtx(int model, int console) const
{
    return CountMobileInterfaces(
        console, DbChnInterface::kConnectionThroughKtx,
        [](int radio, int asked) {
            if (radio == 4)
                return false;
            if (asked == 0 || asked == 2 || asked == 3)
                return radio == asked;
            return asked != 4 && (radio == 0 || radio == 2 || radio == 3);
        },
        model);
}

int MarketingUtility::GetNumOfDirectCables(int model, int console) const
{
    return CountMobileInterfaces(
        console, DbChnInterface::kConnectionDirect,
        [](int radio, int asked) {
            if (asked == 0 || asked == 2 || asked == 3 || asked == 4)
                return radio == asked;
            // Radio model 1 is in neither this list nor the one in GetNumOfKtx, so such an
            // interface is not counted even when all models are asked for.
            return radio == 0 || radio == 2 || radio == 3 || radio == 4;
        },
        model);
}

// Returns 0, 1 or 2. Unlike the mobile counts, the alternate interface matters only when the
// channel's standby mode uses it. If two channels each have a DC main interface at console 2, slot
// 5, the answer is 1, not 2, because the walk stops at the first.
int MarketingUtility::DcOptionBoardsAt(int console, int slot) const
{
    for (std::uint32_t c = 0; c < m_pChannels->GetNumOfObjs(); ++c) {
        const DbChannel& channel = (*m_pChannels)[c];
        if (!channel.m_bIsDefined)
            continue;
        const bool main = NeedsDcOptionBoard(channel.m_MainInterface) && IsAt(channel.m_MainInterface, console, slot);
        const bool alternate = channel.m_eStandbyMode == DbChannel::kStandbyAltInterface &&
                               NeedsDcOptionBoard(channel.m_AltInterface) &&
                               IsAt(channel.m_AltInterface, console, slot);
        // The first channel with a board at the position answers.
        if (main || alternate)
            return (main ? 1 : 0) + (alternate ? 1 : 0);
    }
    return 0;
}

int MarketingUtility::GetNumOfDcOptionBoards(int console, int slot) const
{
    if (!IsOneConsole(console)) {
        int total = 0;
        // The recursion is one level deep, since each index passed is a valid console number.
        for (int i = 0; i < DbConsole::MAX_NUM_CONSOLES; ++i)
            if (IsDefined(i))
                total += GetNumOfDcOptionBoards(i, slot);
        return total;
    }
    if (!IsDefined(console))
        return 0;
    // A valid slot is answered from the channels alone, while the sum below visits only positions
    // that hold a VIK. With VIKs at 0 and 3, slot -1 adds the answers for those two.
    if (slot >= 0 && slot < static_cast<int>(DbConsole::kNumPeripherals))
        return DcOptionBoardsAt(console, slot);
    const DbConsole& c = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
    int total = 0;
    for (std::uint32_t k = 0; k < DbConsole::kNumPeripherals && k < c.m_PeripheralAr.GetNumOfObjs(); ++k)
        if (IsVik(c.m_PeripheralAr[k]))
            total += DcOptionBoardsAt(console, static_cast<int>(k));
    return total;
}

int MarketingUtility::GetNumOfYem(int console) const
{
    return PerConsole(console, [](const DbConsole& c) { return c.m_YEM.m_bWithoutYEM ? 0 : 1; });
}
