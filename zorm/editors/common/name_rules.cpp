/*
 * Checks, trims and compares names byte by byte. The duplicate check sends both sides through
 * TrimmedName, so " Door " clashes with "Door" while "door" does not.
 */
#include "zorm/editors/common/name_rules.h"

#include <algorithm>
#include <cstring>

bool IsNameCharacter(char c)
{
    // strchr also finds the terminating zero of the list, so without the first test a NUL byte
    // inside a name would pass.
    return c != '\0' && std::strchr(kNameCharacters, c) != nullptr;
}

bool IsValidName(std::string_view text, int width)
{
    if (text.empty() || static_cast<int>(text.size()) > width)
        return false;
    if (!std::all_of(text.begin(), text.end(), IsNameCharacter))
        return false;
    // Blanks are name characters, so a text of blanks only gets past the test above and is refused
    // here.
    return text.find_first_not_of(' ') != std::string_view::npos;
}

std::string TrimmedName(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

bool IsNameDuplicate(std::string_view name, const std::vector<std::string>& otherNames)
{
    const std::string trimmed = TrimmedName(name);
    return std::any_of(otherNames.begin(), otherNames.end(),
                       [&trimmed](const std::string& other) { return TrimmedName(other) == trimmed; });
}
