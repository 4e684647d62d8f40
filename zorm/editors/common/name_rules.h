// The rule every editor's name field follows: a name holds blanks, "_", "-", digits and ASCII
// letters only, fits the record's text width and is more than blanks; it must differ from the
// names of the other defined entries of its table, names being compared without their leading
// and trailing blanks, case counting. Plain C++.
#pragma once

#include "zorm/dbase/db_object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The characters a name edit allows.
inline constexpr const char* kNameCharacters =
    " _-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool IsNameCharacter(char c);
// The name as typed is acceptable on its own: name characters only, at most `width` of them,
// not empty nor blanks only.
bool IsValidName(std::string_view text, int width);
// The text without its leading and trailing blanks.
std::string TrimmedName(std::string_view text);
// Whether the name, trimmed, equals one of the other names, trimmed.
bool IsNameDuplicate(std::string_view name, const std::vector<std::string>& otherNames);

// The names of the table's defined entries but the one at `except` (-1 for none), in slot order.
template <class Table, class Entry>
std::vector<std::string> DefinedNames(const Table& table, String Entry::*field, int except = -1)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < table.GetNumOfObjs(); ++i)
        if (table[i].m_bIsDefined && static_cast<int>(i) != except)
            names.push_back((table[i].*field).GetCString());
    return names;
}
