#include "zorm/editors/common/default_names.h"

#include <algorithm>
#include <climits>
#include <set>

namespace {

// The decimal number at the start of the text, leading blanks skipped; 0 without digits. A
// number too large to hold reads as the largest, which no candidate reaches.
int LeadingNumber(std::string_view text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos)
        return 0;
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<long long>(value * 10 + (text[at] - '0'), INT_MAX);
    return static_cast<int>(value);
}

std::string WithoutEvery(std::string_view text, std::string_view prefix)
{
    std::string rest;
    std::size_t from = 0;
    for (std::size_t found = text.find(prefix); found != std::string_view::npos; found = text.find(prefix, from)) {
        rest.append(text.substr(from, found - from));
        from = found + prefix.size();
    }
    rest.append(text.substr(from));
    return rest;
}

}  // namespace

int ContainedDefaultNumber(const std::vector<std::string>& names, std::string_view prefix)
{
    // Scanning again from the first name whenever one uses the candidate gives the smallest
    // number no name uses: collected once, the same answer without the rescans.
    std::set<int> used;
    for (const std::string& name : names)
        if (!prefix.empty() && name.find(prefix) != std::string::npos)
            used.insert(LeadingNumber(WithoutEvery(name, prefix)));
    int number = 1;
    while (used.count(number) != 0)
        ++number;
    return number;
}

std::optional<int> ExactDefaultNumber(std::string_view name, std::string_view prefix, int highest,
                                      DefaultNameBlanks blanks)
{
    if (name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    std::string_view rest = name.substr(prefix.size());
    const std::size_t last = rest.find_last_not_of(' ');
    rest = last == std::string_view::npos ? std::string_view() : rest.substr(0, last + 1);
    if (blanks == DefaultNameBlanks::Both) {
        const std::size_t first = rest.find_first_not_of(' ');
        rest = first == std::string_view::npos ? std::string_view() : rest.substr(first);
    }
    if (rest.empty() || rest.size() > 9 || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int value = std::stoi(std::string(rest));
    if (value < 1 || value > highest)
        return std::nullopt;
    return value;
}

std::optional<int> NextExactDefaultNumber(const std::vector<std::string>& names, std::string_view prefix, int highest,
                                          DefaultNameBlanks blanks)
{
    std::set<int> used;
    for (const std::string& name : names)
        if (const std::optional<int> number = ExactDefaultNumber(name, prefix, highest, blanks))
            used.insert(*number);
    for (int number = 1; number <= highest; ++number)
        if (used.count(number) == 0)
            return number;
    return std::nullopt;
}
