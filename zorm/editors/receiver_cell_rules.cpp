/*
 * Names receiver cells, formats ports and module addresses as text, and compares two copies of a
 * cell. The functions share no state. In both naming and comparison, names go through TrimmedName
 * first, so blanks it cuts make no difference.
 */
#include "zorm/editors/receiver_cell_rules.h"

#include "zorm/editors/common/default_names.h"
#include "zorm/editors/common/name_rules.h"

#include <cstdio>

std::optional<int> CellDefaultNumber(const std::string& name, const std::string& prefix)
{
    return ExactDefaultNumber(name, prefix, kReceiverCells, DefaultNameBlanks::Trailing);
}

std::string DefaultCellName(const DbEArray<DbReceiverCell>& cells, const std::string& prefix)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < cells.GetNumOfObjs(); ++i)
        if (cells[i].m_bIsDefined)
            names.push_back(TrimmedName(cells[i].m_strName.GetCString()));
    const std::optional<int> number = NextExactDefaultNumber(names, prefix, kReceiverCells, DefaultNameBlanks::Trailing);
    // An empty string tells the caller that every default number is held by a defined cell.
    return number ? prefix + std::to_string(*number) : std::string();
}

bool OffersNone(int noneCount, bool portIsNone)
{
    // Once kCellPorts - 1 ports are none, only a port that is already none still gets the choice,
    // so the last one in use can't be given up.
    return noneCount < kCellPorts - 1 || portIsNone;
}

std::string PortText(std::uint8_t port, const std::string& none)
{
    // Ports are stored from 0 but shown from 1: port 0 reads "1". kNoPort must be caught before
    // the addition.
    return port == kNoPort ? none : std::to_string(port + 1);
}

namespace {

std::string Formatted(const char* pattern, int value)
{
    char text[16];
    // The patterns use %x and %X, which take an unsigned argument. Eight hex digits, the "H" and
    // the end mark fit in the 16 bytes.
    std::snprintf(text, sizeof text, pattern, static_cast<unsigned>(value));
    return text;
}

}  // namespace

std::string ModuleListText(int address)
{
    return Formatted("%xH", address);
}

std::string ModuleInsertedText(int address)
{
    // Pads to two places with a blank, so address 10 gives " aH" here, "aH" in ModuleListText and
    // "AH" in ModuleLogText; 26 gives "1aH", "1aH" and "1AH".
    return Formatted("%2xH", address);
}

std::string ModuleLogText(int address)
{
    return Formatted("%XH", address);
}

std::vector<CellDifference> CompareCells(const DbReceiverCell& stored, const DbReceiverCell& edited)
{
    std::vector<CellDifference> out;
    const auto add = [&out](bool differs, CellField field, int item = 0) {
        if (differs)
            out.push_back({field, item});
    };
    add(TrimmedName(stored.m_strName.GetCString()) != TrimmedName(edited.m_strName.GetCString()), CellField::Name);
    add(stored.m_byConsole != edited.m_byConsole, CellField::Console);
    add(stored.m_byPosition != edited.m_byPosition, CellField::Position);
    for (std::uint32_t r = 0; r < DbReceiverCell::kNumRelays; ++r) {
        const DbRCellRelay& a = stored.m_aRelays[r];
        const DbRCellRelay& b = edited.m_aRelays[r];
        const int item = static_cast<int>(r);
        add(a.m_byPort != b.m_byPort, CellField::RelayPort, item);
        // The edited copy decides: a relay left without a port reports only the port change, even
        // if its idle state or output mode differs too. A relay that gains a port reports its
        // differing settings as well.
        add(b.m_byPort != kNoPort && a.m_byIdleState != b.m_byIdleState, CellField::IdleState, item);
        add(b.m_byPort != kNoPort && a.m_byOutputMode != b.m_byOutputMode, CellField::OutputMode, item);
    }
    for (std::uint32_t o = 0; o < DbReceiverCell::kNumOptos; ++o) {
        const DbRCellOpto& a = stored.m_aOptos[o];
        const DbRCellOpto& b = edited.m_aOptos[o];
        const int item = static_cast<int>(o);
        add(a.m_byPort != b.m_byPort, CellField::OptoPort, item);
        // The same rule holds for the optos, whose items count from 0 again; the field tells them
        // from relays.
        add(b.m_byPort != kNoPort && a.m_byDetectState != b.m_byDetectState, CellField::DetectState, item);
        add(b.m_byPort != kNoPort && a.m_byDebounce != b.m_byDebounce, CellField::Debounce, item);
    }
    return out;
}
