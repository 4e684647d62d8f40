// Points a COM port of the serial media at a device of the test's choosing.
#pragma once

#include "support/registry.h"

#include <string>

namespace serial_test {

// Points COM port n at the device in the registry store.
inline bool MapComPort(int port, const std::string& device)
{
    return support::Registry::WriteString(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports",
                                          "COM" + std::to_string(port), device);
}

}  // namespace serial_test
