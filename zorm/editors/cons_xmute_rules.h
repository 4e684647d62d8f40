// The console cross-mute view's decisions, apart from its windows: which consoles its check grid
// lists, which matrix entry a cell of the grid stands for, how many
// cells differ from the matrix, what storing the marks and the attenuation level changes. The
// grid is triangular: the cell of grid positions column < row stands for the entry
// [console(column)][console(row)], the lower console index first, and only those entries are
// ever written. Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The defined consoles in console index order: grid position to console index.
std::vector<int> CrossMuteConsoles(const DbRArray<DbConsole>& consoles);

// The marks of the grid's cells below the diagonal, by grid position.
class CrossMuteMarks {
public:
    explicit CrossMuteMarks(int positions);
    int Positions() const { return m_positions; }
    // False for a cell that is not below the diagonal.
    bool Get(int column, int row) const;
    void Set(int column, int row, bool marked);

private:
    int m_positions;
    std::vector<bool> m_marks;  // row * positions + column
};

// The marks as the matrix holds them: a cell is marked when its entry is 1.
CrossMuteMarks MarksOf(const DbCslXMute& matrix, const std::vector<int>& consoles);
// The cells whose entry is not what their mark stores (1 marked, 0 not): those StoreMarks writes.
// An entry of any other value shows no mark and is written as 0.
int CountMarkChanges(const CrossMuteMarks& marks, const DbCslXMute& matrix, const std::vector<int>& consoles);
// Writes 1 for each marked cell and 0 for each unmarked one whose entry differs; whether any
// entry changed.
bool StoreMarks(const CrossMuteMarks& marks, DbCslXMute& matrix, const std::vector<int>& consoles);

// The attenuation levels of the console cross-muting (the byte of the system features record).
inline constexpr std::uint8_t kAttenuationAudible = 0;
inline constexpr std::uint8_t kAttenuationMuted = 1;
// Whether the chosen level differs from the stored byte: Muted over Audible or Audible over Muted
// (any other byte, or no choice, is left as it is).
bool AttenuationDiffers(std::optional<std::uint32_t> choice, std::uint8_t stored);
// Stores the chosen level where it differs; whether it did.
bool StoreAttenuation(std::optional<std::uint32_t> choice, DbSysFeature& features);
