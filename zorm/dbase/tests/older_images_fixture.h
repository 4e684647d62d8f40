// Images of schemas 2 to 4 composed byte by byte, without the model's writers: the records are
// written out as literal bytes, block after block behind the 96-byte root, so that reading them
// checks the readers against the layout itself rather than against their own writers.
#pragma once

#include "test_records.h"

#include <cstdint>
#include <string>
#include <vector>

// A console of the image: its number in the older database and its name.
struct HandConsole {
    std::uint8_t number;
    std::string name;
    // The all-mute record's two bytes.
    std::uint8_t allMuteTimeOut = 30;
    std::uint8_t silentAllMute = 1;
};

// What the composed image holds. The default is a small database: the system record "HAND",
// consoles 7 "North" (all-mute
// time-out 45, audible) and 2 "South", tone plans 0 and 9, DC plan 0, three alert tones, labels 3
// "Fire" and 10 "Gate", the legacy radio cross-mute with row 2 column 5 set, every other list
// empty.
struct HandImageLayout {
    std::uint32_t schema = 3;
    std::vector<HandConsole> consoles = {{7, "North", 45, 0}, {2, "South"}};
    // False: the single-id list is one entry with no closing entry, placed last so that it runs
    // into the image's 'Z' (a 0 stands behind the 'Z', where a file's pad byte would be, and 23
    // unused bytes keep the image as long as its walk says).
    bool singleIdTerminator = true;
};

struct HandImage {
    // The image up to and with its closing 'Z' (and the 0 behind it for an unterminated single-id
    // list).
    Bytes bytes;
    // Offsets of the console pointer list and of the 'Z'.
    std::uint32_t consoleList = 0;
    std::uint32_t end = 0;
};

HandImage ComposeOlderImage(const HandImageLayout& layout = {});

// The 32-bit value at an offset of an image, big-endian.
std::uint32_t DwordAt(const Bytes& image, std::uint32_t offset);
// The 32-bit value written at an offset of an image, big-endian.
void PutDword(Bytes& image, std::uint32_t offset, std::uint32_t value);
