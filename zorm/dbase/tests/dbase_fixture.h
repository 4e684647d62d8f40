// What the database root's tests share: images of a database in a schema, defined records, a
// recording prompt, and a database that uses every table.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/dbase/dbase_prompt.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

// A file descriptor opened for a test, closed at the end of its scope; a failed open throws.
class OpenFile {
public:
    OpenFile(const std::string& path, int flags);
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The image StoreDbase makes of the database in the schema (the whole allocation); `length` gets
// the bytes it counts.
std::vector<std::uint8_t> StoreDbase(std::uint32_t schema, Dbase& dbase, std::int32_t* length = nullptr);

// The image's bytes StoreDbase counts, of the database in the schema.
std::vector<std::uint8_t> CountedImage(std::uint32_t schema, Dbase& dbase);
// The database read from an image of the schema (LoadDbase, with its repairs).
Dbase ReadDbase(std::uint32_t schema, const std::vector<std::uint8_t>& image);

// A defined channel with the standby mode (its relays hosted by console 0 where the mode has
// them).
DbChannel DefinedChannel(int standbyMode);

template <class T>
T DefinedCopy(T record)
{
    record.m_bIsDefined = true;
    return record;
}

// Keeps every message the database shows, answering IDOK; installed for its life.
class RecordingPrompt : public DbasePrompt {
public:
    RecordingPrompt();
    ~RecordingPrompt() override;
    RecordingPrompt(const RecordingPrompt&) = delete;
    RecordingPrompt& operator=(const RecordingPrompt&) = delete;

    int ShowMessage(const std::string& text, unsigned type, int autoResult, int timeoutSeconds) override;
    bool IsComparing() const override { return comparing; }

    std::vector<std::string> messages;
    std::vector<unsigned> types;
    std::vector<int> timeouts;
    bool comparing = false;
};

// Images of schemas 2 to 4 to start damaging from (schema and image bytes): the hand-built ones.
struct OlderImage {
    std::uint32_t schema;
    std::vector<std::uint8_t> image;
};
std::vector<OlderImage> OlderSeeds();

// The database file the buffer writes, and that of an image of the schema.
std::vector<std::uint8_t> DbFileOf(Buffer& buffer);
std::vector<std::uint8_t> DbFileOf(std::uint32_t schema, const std::vector<std::uint8_t>& image);

// Conversion pairs of older images, by case name: the target schema, what the case shows, the
// input file and what the opened database holds.
struct OlderPairCase {
    std::uint32_t target;
    const char* shows;
    std::function<std::vector<std::uint8_t>()> input;
    std::function<void(const Dbase&)> facts;
};
std::vector<std::pair<std::string, OlderPairCase>> OlderPairCases();

// A database an older central processor can take: consoles 2 and 5 only, tone plans 0 and 6, DC
// plans 0 and 3, outputs 3 (aux 40) and 9 (aux 12) on console 2, channel 10 "Tac 1" on console 2
// with tone plan 6, DC plan 3 and first aux output 9. With `more`, also lines, a speaker, a
// public address, page formats and labels.
Dbase ConvertibleDbase(bool more = false);

// A database that uses every table: consoles with peripherals, modules, audio boxes, call
// directors and pagers, channels in every standby mode, outputs and inputs on auxiliary numbers,
// speakers with users, lines and pools, plans, paging, labels, cells, groups and amplifiers.
Dbase RichDbase();
