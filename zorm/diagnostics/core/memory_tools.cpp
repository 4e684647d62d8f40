#include "zorm/diagnostics/core/memory_tools.h"

#include "support/shared_file.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace {

constexpr std::uint64_t kRowBytes = 16;

bool IsZurProcessor(int processor)
{
    return processor == kProcMpc860 || processor == kProcTmsC6204;
}

// The first-generation VIK processors carry a 16-bit address.
int AddressBytes(int processor)
{
    return processor >= kProc80C152 && processor <= kProcTmsC50Two ? 2 : 4;
}

std::uint64_t AlignedDown(std::uint64_t address)
{
    return address & ~(kRowBytes - 1);
}

// The start of the memory's last page.
std::uint64_t LastPageStart(const MemoryTarget& target)
{
    return static_cast<std::uint64_t>(MemoryLimit(target)) + 1 - static_cast<std::uint64_t>(PageUnits(target.processor));
}

}  // namespace

void LoadMemoryToolStrings()
{
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        StringTable::Program().Set({
            {kProcMpc860, "MPC 860"},
            {kProcTmsC6204, "TMS C6204"},
            {kProc80C152, "80C152"},
            {kProcTmsC50One, "TMS C50 (1)"},
            {kProcTmsC50Two, "TMS C50 (2)"},
            {kProcTmsC5409, "TMS C5409"},
            {kMemFlash, "Flash"},
            {kMemRam, "RAM"},
            {kMemFlashRam, "Flash / RAM"},
            {kMemExternal, "External"},
            {kMemInternal, "Internal"},
            {kAccessReadWrite, "Read / Write"},
            {kAccessReadOnly, "Read Only"},
            {kExitUnsentTextId, "All modified data that was not sent to the memory will be lost.\nDo you still want to "
                                "exit \xC2\xAB"
                                "Display Memory\xC2\xBB?"},
            {kPageUnsentTextId,
             "All unsent data will be lost.\nDo you want to send modified data to memory before receiving new data?"},
            {kSendWarningTextId, "Once the data is sent to memory, it is impossible to retrieve the original data.\nDo "
                                 "you still want to continue?"},
            {kDumpWriteFailedTextId, "\nIt is impossible to write the memory segment received from the ZUR."},
            {kMemRamData, "RAM Data"},
            {kMemRamProgram, "RAM Program"},
            {kMemFlashProgram, "FLASH Program"},
        });
    });
}

std::string MemoryToolText(unsigned id)
{
    LoadMemoryToolStrings();
    return StringTable::Program().Get(id);
}

bool IsWordProcessor(int processor)
{
    return processor >= kProcTmsC50One && processor <= kProcTmsC5409;
}

int ChunkUnits(int processor)
{
    return IsWordProcessor(processor) ? 8 : 16;
}

int PageUnits(int processor)
{
    return ChunkUnits(processor) * 16;
}

std::uint8_t MemoryCode(int processor, int memory)
{
    if (processor == kProcTmsC5409) {
        switch (memory) {
        case kMemRamProgram:
            return 1;
        case kMemFlashProgram:
            return 2;
        default:
            return 0;
        }
    }
    switch (memory) {
    case kMemInternal:
        return 0;
    case kMemExternal:
        return 1;
    default:
        return 2;
    }
}

std::uint32_t MemoryLimit(const MemoryTarget& target)
{
    if (IsZurProcessor(target.processor))
        return 0xFFFFFFFF;
    if (target.processor == kProcTmsC5409 && !target.yem) {
        if (target.memory == kMemRamProgram)
            return 0x3FFFF;
        if (target.memory == kMemFlashProgram)
            return 0x7FFFF;
    }
    return 0xFFFF;
}

std::uint8_t MemoryTargetByte(const MemoryTarget& target)
{
    const auto slot = static_cast<std::uint8_t>((target.slot & 0x0F) << 4);
    switch (target.processor) {
    case kProcTmsC6204:
        return slot | 1;
    case kProcTmsC50One:
        return target.yem ? 0 : slot | 1;
    case kProcTmsC50Two:
        return target.yem ? 0 : slot | 2;
    case kProcTmsC5409:
        return target.yem ? 0 : slot;
    default:
        return slot;
    }
}

std::vector<std::uint8_t> MemoryReadRequest(const MemoryTarget& target, std::uint32_t address)
{
    std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(target.console), MemoryTargetByte(target)};
    for (int i = 0; i < AddressBytes(target.processor); ++i)
        payload.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
    if (target.processor != kProcMpc860)
        payload.push_back(MemoryCode(target.processor, target.memory));
    return payload;
}

std::vector<std::uint8_t> MemoryWriteRequest(const MemoryTarget& target, std::uint32_t rowAddress, int cell,
                                             const std::array<std::uint8_t, 16>& row)
{
    const int index = std::clamp(cell, 0, 15);
    if (!IsWordProcessor(target.processor)) {
        std::vector<std::uint8_t> payload = MemoryReadRequest(target, rowAddress + static_cast<std::uint32_t>(index));
        payload.push_back(row[static_cast<std::size_t>(index)]);
        return payload;
    }
    const auto even = static_cast<std::size_t>(index & ~1);
    std::vector<std::uint8_t> payload = MemoryReadRequest(target, rowAddress + static_cast<std::uint32_t>(index / 2));
    payload.push_back(row[even + 1]);
    payload.push_back(row[even]);
    return payload;
}

ModuleChoice ZurModuleChoice()
{
    ModuleChoice choice;
    choice.processors = {kProcMpc860, kProcTmsC6204};
    choice.memories = {kMemFlashRam};
    choice.addressLimit = 0xFFFFFFFF;
    choice.address = 0x4002000;
    return choice;
}

ModuleChoice YemModuleChoice()
{
    ModuleChoice choice;
    choice.processors = {kProcTmsC5409};
    choice.memories = {kMemRamData};
    return choice;
}

ModuleChoice VikModuleChoice(int generation, bool dual)
{
    ModuleChoice choice;
    if (generation == 1) {
        choice.processors = {kProcTmsC5409};
        choice.memories = {kMemRamData, kMemRamProgram, kMemFlashProgram};
    } else {
        choice.processors = {kProc80C152, kProcTmsC50One};
        if (dual)
            choice.processors.push_back(kProcTmsC50Two);
        choice.memories = {kMemFlash, kMemInternal, kMemExternal};
    }
    return choice;
}

int VikGenerationOf(int reported, int fromTable)
{
    return reported == 0 || reported == 1 ? reported : fromTable;
}

std::vector<int> MemoriesOf(int processor, bool yem)
{
    switch (processor) {
    case kProcMpc860:
        return {kMemFlashRam};
    case kProcTmsC6204:
        return {kMemInternal};
    case kProc80C152:
        return {kMemFlash, kMemInternal, kMemExternal};
    case kProcTmsC5409:
        if (yem)
            return {kMemRamData};
        return {kMemRamData, kMemRamProgram, kMemFlashProgram};
    case kProcTmsC50One:
    case kProcTmsC50Two:
        return {kMemInternal, kMemExternal, kMemFlash};
    default:
        return {};
    }
}

std::uint32_t ProcessorStartAddress(int processor)
{
    if (processor == kProcMpc860)
        return 0x4002000;
    if (processor == kProcTmsC6204)
        return 0x80000000;
    return 0;
}

std::vector<int> AccessesOf(int memory)
{
    if (memory == kMemFlashProgram)
        return {kAccessReadOnly};
    return {kAccessReadWrite, kAccessReadOnly};
}

MemoryPage OpeningPage(const MemoryTarget& target, std::uint32_t address)
{
    const auto units = static_cast<std::uint64_t>(PageUnits(target.processor));
    MemoryPage page;
    page.start = std::min(AlignedDown(address), LastPageStart(target));
    page.end = page.start + units;
    const std::uint64_t perRow = units / 16;
    page.cursorRow = static_cast<int>((address - page.start) / perRow);
    page.cursorColumn = IsWordProcessor(target.processor) ? static_cast<int>(address & 7) * 2 + 1
                                                         : static_cast<int>(address & 15) + 1;
    return page;
}

MemoryPage NextPage(const MemoryTarget& target, const MemoryPage& page)
{
    const auto units = static_cast<std::uint64_t>(PageUnits(target.processor));
    MemoryPage next = page;
    next.start = AlignedDown(std::min(page.start + units, LastPageStart(target)));
    next.end = next.start + units;
    return next;
}

MemoryPage PreviousPage(const MemoryTarget& target, const MemoryPage& page)
{
    const auto units = static_cast<std::uint64_t>(PageUnits(target.processor));
    MemoryPage previous = page;
    previous.start = page.start < units + 1 ? 0 : page.start - units;
    previous.end = previous.start + units;
    return previous;
}

std::uint64_t PageRowAddress(int processor, std::uint64_t start, int row)
{
    return start + static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(PageUnits(processor) / 16);
}

std::string MemoryAddressText(std::uint64_t address, bool zur)
{
    char text[24];
    std::snprintf(text, sizeof text, zur ? "%08llX" : "%04llX", static_cast<unsigned long long>(address));
    return text;
}

std::string PastMemoryAddressText(int processor)
{
    if (IsZurProcessor(processor))
        return "FFFFFFFF";
    if (processor == kProcTmsC5409)
        return "FFFFFF";
    return "FFFF";
}

char MemoryByteCharacter(std::uint8_t byte)
{
    return byte < 32 ? '.' : static_cast<char>(byte);
}

std::string MemoryCharacters(const std::array<std::uint8_t, 16>& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes)
        text += MemoryByteCharacter(byte);
    return text;
}

DumpRange MemoryDumpRange(int processor, std::uint32_t begin, std::uint32_t end)
{
    DumpRange range;
    range.start = AlignedDown(begin);
    range.end = (static_cast<std::uint64_t>(end) / kRowBytes + 1) * kRowBytes;
    // An End below Begin reads the first chunk alone.
    range.chunks = range.end > range.start
                       ? (range.end - range.start) / static_cast<std::uint64_t>(ChunkUnits(processor))
                       : 1;
    return range;
}

int DumpPercent(std::uint64_t position, std::uint64_t range)
{
    if (range == 0)
        return 0;
    return static_cast<int>(std::min<std::uint64_t>(position, range) * 100 / range);
}

std::string MemoryDumpLine(std::uint64_t address, const std::array<std::uint8_t, 16>& bytes, bool zur)
{
    std::string line = MemoryAddressText(address, zur) + " :  ";
    char cell[4];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(cell, sizeof cell, "%02X ", byte);
        line += cell;
    }
    return line + '\n';
}

std::string MemoryDumpFileName(const std::tm& local)
{
    char name[64];
    if (std::strftime(name, sizeof name, "%Y%m%d%H%M.mem", &local) == 0)
        return {};
    return name;
}

std::string MemoryDumpPath(const std::string& folder, const std::tm& local)
{
    return (std::filesystem::path(folder) / MemoryDumpFileName(local)).string();
}

bool AppendMemoryDump(const std::string& path, std::string& lines, FileCalls& calls)
{
    // Another user's database manager may dump into the same file within the same minute.
    const SharedFile file =
        open_shared_file(path, {.lock = true, .lockPatience = kSharedFileWindowPatience});
    // Each Retry tries again: a file is logged once until it is opened.
    static FailureLoggedOnce refused;
    if (!file.IsOpen()) {
        if (refused.FirstFailure(path))
            SYSERR_PRINT(4, "The memory dump [%s] could not be opened: %s", path.c_str(),
                         shared_file_refusal(file.error).c_str());
        return false;
    }
    refused.Worked(path);
    const int fd = file.Descriptor();
    // A line cut by a writer that stopped in its middle goes before the next lines.
    const std::int64_t whole =
        cut_to_whole_lines(fd, file.length, LineUnits::Bytes, 0, "memory dump [" + path + "]", calls);
    if (whole < 0)
        return false;

    std::string text;
    text.reserve(lines.size() + lines.size() / 50);
    for (const char c : lines) {
        if (c == '\n')
            text += '\r';
        text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const AppendOutcome outcome = write_whole_at(fd, text, whole, calls);
    if (outcome.complete) {
        lines.clear();
        return true;
    }
    // The lines that stayed whole in the file are written: they leave the buffer.
    std::size_t kept = static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(outcome.kept), '\n'));
    std::size_t end = 0;
    while (kept > 0 && end < lines.size()) {
        end = lines.find('\n', end) + 1;
        --kept;
    }
    lines.erase(0, end);
    return false;
}
