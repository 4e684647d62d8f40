/*
 * Carries cross-mute marks between the triangular check grid and the matrix, and handles the
 * attenuation byte. CrossMuteConsoles gives the list that turns grid positions into console
 * indexes; MarksOf reads the matrix into marks, and CountMarkChanges and StoreMarks compare the
 * marks with it. All three find their entries through EntryOf, so they must be given the same
 * console list for a position to keep its meaning.
 */
#include "zorm/editors/cons_xmute_rules.h"

namespace {

struct EntryIndex {
    std::size_t lower;
    std::size_t higher;
};

// The matrix entry of the cell; nothing for a cell that is not below the diagonal or a console
// out of the matrix.
std::optional<EntryIndex> EntryOf(const std::vector<int>& consoles, int column, int row)
{
    // With consoles {0, 3, 7}, column 1 and row 2 give entry [3][7]. The list must ascend, or the
    // lower index would not come first.
    if (column < 0 || row <= column || row >= static_cast<int>(consoles.size()))
        return std::nullopt;
    const EntryIndex index{static_cast<std::size_t>(consoles[static_cast<std::size_t>(column)]),
                           static_cast<std::size_t>(consoles[static_cast<std::size_t>(row)])};
    // A negative console index has become a huge unsigned number by now, so this check rejects it
    // too.
    if (index.lower >= DbCslXMute::kRows || index.higher >= DbCslXMute::kColumns)
        return std::nullopt;
    return index;
}

}  // namespace

std::vector<int> CrossMuteConsoles(const DbRArray<DbConsole>& consoles)
{
    std::vector<int> listed;
    for (std::uint32_t i = 0; i < consoles.GetNumOfObjs() && i < static_cast<std::uint32_t>(DbConsole::MAX_NUM_CONSOLES);
         ++i)
        if (consoles[i].m_bIsDefined)
            listed.push_back(static_cast<int>(i));
    return listed;
}

// The full square is allocated, all unmarked, though only cells below the diagonal are used. The
// number of positions must not be negative.
CrossMuteMarks::CrossMuteMarks(int positions)
    : m_positions(positions), m_marks(static_cast<std::size_t>(positions) * static_cast<std::size_t>(positions))
{
}

bool CrossMuteMarks::Get(int column, int row) const
{
    if (column < 0 || row <= column || row >= m_positions)
        return false;
    // With 3 positions, column 0 of row 2 is element 2 * 3 + 0 = 6.
    return m_marks[static_cast<std::size_t>(row * m_positions + column)];
}

void CrossMuteMarks::Set(int column, int row, bool marked)
{
    if (column < 0 || row <= column || row >= m_positions)
        return;
    m_marks[static_cast<std::size_t>(row * m_positions + column)] = marked;
}

CrossMuteMarks MarksOf(const DbCslXMute& matrix, const std::vector<int>& consoles)
{
    CrossMuteMarks marks(static_cast<int>(consoles.size()));
    // Row 0 has no cell below the diagonal, so fewer than two consoles leave nothing to read.
    for (int row = 1; row < marks.Positions(); ++row)
        for (int column = 0; column < row; ++column)
            if (const auto entry = EntryOf(consoles, column, row))
                marks.Set(column, row, matrix.m_abyXMute[entry->lower][entry->higher] == 1);
    return marks;
}

// Visits the same cells with the same comparison as StoreMarks, so a count of 0 means that storing
// would write nothing.
int CountMarkChanges(const CrossMuteMarks& marks, const DbCslXMute& matrix, const std::vector<int>& consoles)
{
    int changes = 0;
    for (int row = 1; row < marks.Positions(); ++row)
        for (int column = 0; column < row; ++column)
            if (const auto entry = EntryOf(consoles, column, row);
                entry && matrix.m_abyXMute[entry->lower][entry->higher] != (marks.Get(column, row) ? 1 : 0))
                ++changes;
    return changes;
}

bool StoreMarks(const CrossMuteMarks& marks, DbCslXMute& matrix, const std::vector<int>& consoles)
{
    bool changed = false;
    for (int row = 1; row < marks.Positions(); ++row) {
        for (int column = 0; column < row; ++column) {
            const auto entry = EntryOf(consoles, column, row);
            if (!entry)
                continue;
            // A reference into the matrix, so the assignment below writes the entry in place.
            std::uint8_t& stored = matrix.m_abyXMute[entry->lower][entry->higher];
            const std::uint8_t wanted = marks.Get(column, row) ? 1 : 0;
            if (stored != wanted) {
                stored = wanted;
                changed = true;
            }
        }
    }
    return changed;
}

bool AttenuationDiffers(std::optional<std::uint32_t> choice, std::uint8_t stored)
{
    return choice && ((*choice == kAttenuationMuted && stored == kAttenuationAudible) ||
                      (*choice == kAttenuationAudible && stored == kAttenuationMuted));
}

bool StoreAttenuation(std::optional<std::uint32_t> choice, DbSysFeature& features)
{
    // Past this check a choice is present and is 0 or 1, so the dereference is valid and the cast
    // to a byte loses nothing.
    if (!AttenuationDiffers(choice, features.m_byCslXMuteLevel))
        return false;
    features.m_byCslXMuteLevel = static_cast<std::uint8_t>(*choice);
    return true;
}
