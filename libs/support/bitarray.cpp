#include "support/bitarray.h"

#include "support/syserrx.h"

namespace {

std::uint8_t mask_of(std::size_t bit) { return static_cast<std::uint8_t>(1u << (bit % 8)); }

}  // namespace

bool bit_is_set(std::size_t bit, std::span<const std::uint8_t> bytes)
{
    if (!SYSERR_ASSERT(bit / 8 < bytes.size()))
        return false;
    return (bytes[bit / 8] & mask_of(bit)) != 0;
}

void bit_set(std::size_t bit, std::span<std::uint8_t> bytes)
{
    if (SYSERR_ASSERT(bit / 8 < bytes.size()))
        bytes[bit / 8] |= mask_of(bit);
}

void bit_clear(std::size_t bit, std::span<std::uint8_t> bytes)
{
    if (SYSERR_ASSERT(bit / 8 < bytes.size()))
        bytes[bit / 8] &= static_cast<std::uint8_t>(~mask_of(bit));
}
