// The line pools as their editor names and compares them: the default names "Line Pool" with a
// number from 1 to 16, the lines a pool may offer, and the field-by-field difference of two copies
// of a pool. Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_line.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr int kPoolDefaultNumbers = static_cast<int>(DbLinePool::MAX_NUM_LINE_POOLS);

// The default number a pool name holds: the prefix followed by digits only (trailing blanks cut),
// 1 to 16; none for any other name.
std::optional<int> PoolDefaultNumber(const std::string& name, const std::string& prefix);
// The name of a new pool: the prefix and the lowest number the defined pools' names do not hold;
// none when every number is held.
std::optional<std::string> DefaultPoolName(const DbEArray<DbLinePool>& pools, const std::string& prefix);
// A pool's members in order (the member bytes that name a line, 0 to 71).
std::vector<int> PoolMemberLines(const DbLinePool& pool);

enum class PoolChangeKind { Name, Exclusive, MemberRemoved, MemberAdded, MemberReplaced };

struct PoolChange {
    PoolChangeKind kind;
    int slot = 0;       // the member slot
    int oldLine = -1;   // the line that left the slot, -1 for none
    int newLine = -1;   // the line that took it, -1 for none
    bool operator==(const PoolChange&) const = default;
};

// Where two defined pools differ, in log order: the name, the exclusive flag, then each member
// slot.
std::vector<PoolChange> ComparePools(const DbLinePool& stored, const DbLinePool& edited);
