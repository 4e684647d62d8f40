/*
 * Builds and edits the tree of consoles and their resources, and keeps the count of free I/O
 * addresses beside it. Build replaces both from the database, and FindCircuitIOUsers later
 * refreshes the holders of VIK relays and optos on the nodes already there. The Add methods append
 * nodes built without a database, a console first, since its VIKs and I/O modules are stored
 * inside it. ReleaseUsage frees resources by holder and leaves the address count alone.
 */
#include "zorm/hwres/core/system_resources.h"

#include <algorithm>
#include <array>

namespace ResourceManagement {

SystemResources::SystemResources(bool /*reset*/) {}

std::unique_ptr<ResourceModel> SystemResources::Clone() const
{
    auto copy = std::make_unique<SystemResources>(false);
    *copy = *this;
    return copy;
}

void SystemResources::Build(const Dbase& dbase)
{
    const DbCopies copies = DbCopies::Of(dbase);
    m_Consoles.clear();
    const DbRArray<DbConsole>& consoles = *copies.consoles;
    // The smaller of table length and console limit bounds the loop, so a short table is not read
    // past its end.
    const std::uint32_t consoleSlots = std::min(consoles.GetNumOfObjs(), Dbase::kConsoles);
    for (std::uint32_t number = 0; number < consoleSlots; ++number) {
        if (!consoles[number].m_bIsDefined)
            continue;
        Console console(static_cast<std::uint8_t>(number));
        // A defined console whose peripherals cannot be built gets no node, so an index into
        // m_Consoles is not a console number.
        if (console.BuildPeripherals(&copies))
            m_Consoles.push_back(std::move(console));
    }

    // An address used by several outputs and inputs counts once; numbers beyond the table none.
    std::array<bool, kIOAddresses> used{};
    auto mark = [&used](std::uint16_t index) {
        if (index < kIOAddresses)
            used[index] = true;
    };
    for (std::uint32_t i = 0; i < std::min(dbase.m_OutputAr.GetNumOfObjs(), Dbase::kOutputs); ++i)
        if (dbase.m_OutputAr[i].m_bIsDefined)
            mark(dbase.m_OutputAr[i].m_wAuxIndex);
    for (std::uint32_t i = 0; i < std::min(dbase.m_InputAr.GetNumOfObjs(), Dbase::kInputs); ++i)
        if (dbase.m_InputAr[i].m_bIsDefined)
            mark(dbase.m_InputAr[i].m_wAuxIndex);
    // Signed arithmetic lets the difference go negative before it is clamped: 40 cells and 2020
    // marked addresses give -12, stored as 0, where a bare cast to 16 bits would store 65524.
    const int marked = static_cast<int>(std::count(used.begin(), used.end(), true));
    int cells = 0;
    for (std::uint32_t i = 0; i < std::min(dbase.m_RCellsAr.GetNumOfObjs(), Dbase::kReceiverCells); ++i)
        cells += dbase.m_RCellsAr[i].m_bIsDefined ? 1 : 0;
    // More users than addresses leave none free, rather than a wrapped count that offers
    // addresses to the editors.
    m_wFreeIOAddresses = static_cast<std::uint16_t>(std::max(0, kIOAddresses - cells - marked));
}

void SystemResources::FindCircuitIOUsers(const Dbase& dbase)
{
    const DbCopies copies = DbCopies::Of(dbase);
    const auto find = [&copies](auto& nodes) {
        for (auto& node : nodes) {
            // Releasing first drops the holder left from earlier tables, so the search starts from
            // a free node.
            node.Release();
            node.DetermineUsage(&copies);
        }
    };
    for (Console& console : m_Consoles)
        for (VIK& vik : console.m_Viks) {
            find(vik.m_Relays);
            find(vik.m_Optos);
        }
}

ResourceModelFactory SystemResourcesFactory()
{
    return [] { return std::make_unique<SystemResources>(true); };
}

// I/O addresses ----------------------------------------------------------------------------------

void SystemResources::UseIOAddress()
{
    // At 0 the unsigned count would wrap to 65535 and seem to offer addresses.
    if (m_wFreeIOAddresses != 0)
        --m_wFreeIOAddresses;
}

int SystemResources::FreeIOAddress()
{
    if (m_wFreeIOAddresses < kIOAddresses)
        ++m_wFreeIOAddresses;
    return m_wFreeIOAddresses;
}

bool SystemResources::HasFreeIOAddress() const
{
    return m_wFreeIOAddresses != 0;
}

void SystemResources::ReleaseUsage(int userKind)
{
    // The kind is compared as unsigned, the form in which the nodes are matched, so -1 matches
    // 4294967295.
    const auto kind = static_cast<std::uint32_t>(userKind);
    auto release = [kind](auto& list) {
        for (auto& node : list)
            if (node.m_dwUserKind == kind)
                node.Release();
    };
    for (Console& console : m_Consoles) {
        for (VIK& vik : console.m_Viks) {
            release(vik.m_AudioPorts);
            release(vik.m_RadioCircuits);
            release(vik.m_Relays);
            release(vik.m_Optos);
        }
        for (IOModule& module : console.m_IOModules) {
            release(module.m_Relays);
            release(module.m_Optos);
        }
        release(console.m_ZurRelays);
        release(console.m_ZurOptos);
        release(console.m_Yem.m_Relays);
        release(console.m_Yem.m_Optos);
    }
}

// New nodes, all free ------------------------------------------------------------------------------

bool SystemResources::AddConsole(int console)
{
    // The range is checked before the number is narrowed to a byte, where 256 would become console
    // 0.
    if (console < 0 || console >= static_cast<int>(Dbase::kConsoles) || FindConsole(console))
        return false;
    Console node(static_cast<std::uint8_t>(console));
    node.BuildPeripherals(nullptr);
    // Appending may reallocate the vector, so pointers from an earlier FindConsole must not be
    // used afterwards.
    m_Consoles.push_back(std::move(node));
    return true;
}

bool SystemResources::AddVik(int console, int position, int type, int kind1, int kind2, int kind3, int kind4)
{
    Console* node = FindConsole(console);
    if (!node || position < 1 || position > 3 || FindVik(*node, position))
        return false;
    VIK vik(node->m_byNumber, static_cast<std::uint8_t>(position));
    // The ports are built on a local VIK, so a refused type or kind leaves the console unchanged.
    if (!vik.BuildPorts(type, kind1, kind2, kind3, kind4, nullptr))
        return false;
    node->m_Viks.push_back(std::move(vik));
    return true;
}

bool SystemResources::AddIOModule(int console, int module)
{
    Console* node = FindConsole(console);
    if (!node || FindIOModule(*node, module))
        return false;
    IOModule ioModule(node->m_byNumber, static_cast<std::uint8_t>(module));
    ioModule.BuildPorts(nullptr);
    node->m_IOModules.push_back(std::move(ioModule));
    return true;
}

}  // namespace ResourceManagement
