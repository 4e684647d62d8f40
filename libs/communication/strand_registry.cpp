/*
 * Looks up one machine-wide setting; when none is stored, the caller's default stays untouched and
 * ENOENT comes back.
 */
#include "communication/strand_registry.h"

#include "support/registry.h"

#include <cerrno>

std::int32_t ReadStrandRegistryValue(const std::string& name, std::uint32_t& value)
{
    const auto stored = support::Registry::ReadDword(support::RegistryRoot::LocalMachine, kStrandRegistryKey, name);
    if (!stored)
        return ENOENT;
    value = *stored;
    return 0;
}
