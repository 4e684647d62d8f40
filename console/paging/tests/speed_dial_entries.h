// The speed-dial entries the tests of the file and of the dialog write and expect.
#pragma once

#include "console/paging/speed_dial_file.h"

#include <string>

inline SpeedDialEntry MakeEntry(const std::string& name, const std::string& number, int type, int selection,
                                int button = -1, const std::string& alias = {})
{
    SpeedDialEntry entry;
    entry.name = name;
    entry.number = number;
    entry.circuitType = type;
    entry.circuitSelection = selection;
    entry.button = button;
    entry.alias = alias;
    return entry;
}
