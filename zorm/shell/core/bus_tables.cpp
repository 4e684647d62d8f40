/*
 * Looks up a bus name or gain text by index in the header's fixed tables, giving nothing for an
 * index outside the table instead of reading past it.
 */
#include "zorm/shell/core/bus_tables.h"

#include <cstddef>

namespace {

template <std::size_t N>
std::optional<std::string_view> Entry(const std::array<std::string_view, N>& table, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

std::optional<std::string_view> BusName(int index)
{
    return Entry(kBusNames, index);
}

std::optional<std::string_view> GainText(int index)
{
    return Entry(kGainTexts, index);
}
