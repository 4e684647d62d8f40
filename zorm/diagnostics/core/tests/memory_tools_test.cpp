// The memory tools' plain rules: the requests of each processor, the choices a module offers, the
// page arithmetic near the top and bottom of a memory, and the lines and file of a dump.
#include "testing/scratch_folder.h"
#include "zorm/diagnostics/core/memory_tools.h"

#include <gtest/gtest.h>


namespace memory_tools_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the memory tools as plain functions, with no device behind them: a target goes in, and
// request bytes, choices, pages, texts or dump lines come out. Three helpers build the targets
// from console, slot, processor and memory, with a final flag set for the YEM. Two units run
// through the tests: a row or dump chunk is 16 bytes, which spans 16 addresses on byte-addressed
// processors and 8 on the TMS C50 and C5409, whose addresses count 16-bit words. The dump file
// test is the one that touches the disk, in a scratch folder.
MemoryTarget Vik(int console, int slot, int processor, int memory)
{
    return {console, slot, processor, memory, false};
}

MemoryTarget Zur(int processor, int memory)
{
    return {3, kMemoryZurSlot, processor, memory, false};
}

// The memory is fixed to RAM data, so the request table spells out its YEM target with internal
// memory by hand.
MemoryTarget Yem(int processor)
{
    return {2, 0, processor, kMemRamData, true};
}

// Makes a row in which each value tells its cell: cell 3 of Counting(0xA0) is 0xA3. The cast wraps
// past 0xFF when first is above 0xF0.
std::array<std::uint8_t, 16> Counting(std::uint8_t first)
{
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

TEST(MemoryRequests, EachProcessorReadsWithItsOwnLayout)
{
    struct Case {
        const char* name;
        MemoryTarget target;
        std::uint32_t address;
        Bytes payload;
    };
    // The first byte is the console, the second the slot in its high digit and the processor's
    // number in its low one: slot 3 with the second C50 gives 0x32. The address follows low byte
    // first, in four bytes or two depending on the processor, so 0x3FF80 becomes 80 FF 03 00. The
    // memory's number comes last, except for the MPC 860, which sends none. For the YEM, the C50's
    // low digit is 0 and not 1.
    const Case cases[] = {
        {"MPC 860", Zur(kProcMpc860, kMemFlashRam), 0x4002000, {3, 0x50, 0x00, 0x20, 0x00, 0x04}},
        {"TMS C6204", Zur(kProcTmsC6204, kMemInternal), 0x80000010, {3, 0x51, 0x10, 0x00, 0x00, 0x80, 0}},
        {"80C152", Vik(4, 2, kProc80C152, kMemInternal), 0x2A70, {4, 0x20, 0x70, 0x2A, 0}},
        {"80C152 flash", Vik(4, 2, kProc80C152, kMemFlash), 0x2A80, {4, 0x20, 0x80, 0x2A, 2}},
        {"TMS C50 (1)", Vik(1, 3, kProcTmsC50One, kMemExternal), 0x0102, {1, 0x31, 0x02, 0x01, 1}},
        {"TMS C50 (2) reads with CPU 2", Vik(1, 3, kProcTmsC50Two, kMemFlash), 0x0100, {1, 0x32, 0x00, 0x01, 2}},
        {"TMS C50 of the YEM", {2, 0, kProcTmsC50One, kMemInternal, true}, 0x0010, {2, 0x00, 0x10, 0x00, 0}},
        {"TMS C5409", Vik(4, 1, kProcTmsC5409, kMemRamProgram), 0x3FF80, {4, 0x10, 0x80, 0xFF, 0x03, 0x00, 1}},
        {"TMS C5409 of the YEM", Yem(kProcTmsC5409), 0x1234, {2, 0x00, 0x34, 0x12, 0x00, 0x00, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MemoryReadRequest(c.target, c.address), c.payload);
    }
}

TEST(MemoryRequests, AWriteCarriesTheCellOrTheWordOfItsPair)
{
    const std::array<std::uint8_t, 16> row = Counting(0xA0);
    // Bytes: the cell at the row address plus its index.
    EXPECT_EQ(MemoryWriteRequest(Zur(kProcMpc860, kMemFlashRam), 0x4002000, 3, row),
              (Bytes{3, 0x50, 0x03, 0x20, 0x00, 0x04, 0xA3}));
    EXPECT_EQ(MemoryWriteRequest(Zur(kProcTmsC6204, kMemInternal), 0x80000000, 15, row),
              (Bytes{3, 0x51, 0x0F, 0x00, 0x00, 0x80, 0, 0xAF}));
    EXPECT_EQ(MemoryWriteRequest(Vik(4, 2, kProc80C152, kMemExternal), 0x2A70, 1, row),
              (Bytes{4, 0x20, 0x71, 0x2A, 1, 0xA1}));
    // Words: the word address of the pair, the odd cell first, whichever cell of it changed.
    const Bytes gen2 = {4, 0x10, 0x82, 0xFF, 0x03, 0x00, 1, 0xA5, 0xA4};
    // Cell 5 belongs to word 5 / 2 = 2 of the row, hence address 0x3FF82, and cell 4 to the same
    // word. A request carries both bytes of the word, so an edit of either cell gives the same
    // payload.
    EXPECT_EQ(MemoryWriteRequest(Vik(4, 1, kProcTmsC5409, kMemRamProgram), 0x3FF80, 5, row), gen2);
    EXPECT_EQ(MemoryWriteRequest(Vik(4, 1, kProcTmsC5409, kMemRamProgram), 0x3FF80, 4, row), gen2);
    // The last cell of a row: 0x0108 + 15 / 2 = 0x010F, sent with cells 15 and 14.
    EXPECT_EQ(MemoryWriteRequest(Vik(1, 3, kProcTmsC50Two, kMemInternal), 0x0108, 15, row),
              (Bytes{1, 0x32, 0x0F, 0x01, 0, 0xAF, 0xAE}));
}

TEST(MemoryChoices, ModulesOfferTheirProcessorsMemoriesAndAddresses)
{
    // The memories and the address are those of the first processor listed, the MPC 860. Those of
    // the TMS C6204 come from MemoriesOf and ProcessorStartAddress, checked further down. The
    // vectors are compared with their order, so the order of the choices is part of the rule.
    const ModuleChoice zur = ZurModuleChoice();
    EXPECT_EQ(zur.processors, (std::vector<int>{kProcMpc860, kProcTmsC6204}));
    EXPECT_EQ(zur.memories, (std::vector<int>{kMemFlashRam}));
    EXPECT_EQ(zur.accesses, (std::vector<int>{kAccessReadWrite, kAccessReadOnly}));
    EXPECT_EQ(zur.addressLimit, 0xFFFFFFFFu);
    EXPECT_EQ(zur.address, 0x4002000u);

    const ModuleChoice yem = YemModuleChoice();
    EXPECT_EQ(yem.processors, (std::vector<int>{kProcTmsC5409}));
    EXPECT_EQ(yem.memories, (std::vector<int>{kMemRamData}));
    EXPECT_EQ(yem.addressLimit, 0xFFFFu);

    // The first argument is the generation. For generation 0 the second one decides whether the
    // second TMS C50 is offered.
    EXPECT_EQ(VikModuleChoice(1, true).processors, (std::vector<int>{kProcTmsC5409}));
    EXPECT_EQ(VikModuleChoice(1, false).memories, (std::vector<int>{kMemRamData, kMemRamProgram, kMemFlashProgram}));
    EXPECT_EQ(VikModuleChoice(0, true).processors, (std::vector<int>{kProc80C152, kProcTmsC50One, kProcTmsC50Two}));
    EXPECT_EQ(VikModuleChoice(0, false).processors, (std::vector<int>{kProc80C152, kProcTmsC50One}));
    EXPECT_EQ(VikModuleChoice(0, false).memories, (std::vector<int>{kMemFlash, kMemInternal, kMemExternal}));

    // The reported generation counts when it is one the tools know.
    EXPECT_EQ(VikGenerationOf(1, 0), 1);
    EXPECT_EQ(VikGenerationOf(0, 1), 0);
    EXPECT_EQ(VikGenerationOf(0xFF, 1), 1);
    EXPECT_EQ(VikGenerationOf(2, 0), 0);

    EXPECT_EQ(MemoriesOf(kProcTmsC6204, false), (std::vector<int>{kMemInternal}));
    EXPECT_EQ(MemoriesOf(kProcTmsC50One, false), (std::vector<int>{kMemInternal, kMemExternal, kMemFlash}));
    EXPECT_EQ(MemoriesOf(kProcTmsC5409, true), (std::vector<int>{kMemRamData}));
    EXPECT_EQ(ProcessorStartAddress(kProcTmsC6204), 0x80000000u);
    // Flash program memory can't be opened for writing; RAM data offers both accesses, read-write
    // first.
    EXPECT_EQ(AccessesOf(kMemFlashProgram), (std::vector<int>{kAccessReadOnly}));
    EXPECT_EQ(AccessesOf(kMemRamData), (std::vector<int>{kAccessReadWrite, kAccessReadOnly}));
}

TEST(MemoryChoices, TheLimitFollowsTheProcessorAndMemory)
{
    // A limit is the last valid address, not the size: program RAM ends at 0x3FFFF, and its last
    // page in the page tests ends at 0x40000. For the TMS C5409 it depends on the memory as well
    // as the processor.
    EXPECT_EQ(MemoryLimit(Zur(kProcTmsC6204, kMemInternal)), 0xFFFFFFFFu);
    EXPECT_EQ(MemoryLimit(Vik(0, 1, kProc80C152, kMemFlash)), 0xFFFFu);
    EXPECT_EQ(MemoryLimit(Vik(0, 1, kProcTmsC5409, kMemRamData)), 0xFFFFu);
    EXPECT_EQ(MemoryLimit(Vik(0, 1, kProcTmsC5409, kMemRamProgram)), 0x3FFFFu);
    EXPECT_EQ(MemoryLimit(Vik(0, 1, kProcTmsC5409, kMemFlashProgram)), 0x7FFFFu);
    EXPECT_EQ(MemoryLimit(Yem(kProcTmsC5409)), 0xFFFFu);
}

TEST(MemoryPages, APageOpensOnTheAddressAndStaysInsideTheMemory)
{
    struct Case {
        const char* name;
        MemoryTarget target;
        std::uint32_t address;
        // Start and end are 64 bits wide because the end is one past the page: the last page of a
        // 32-bit memory ends at 0x100000000.
        std::uint64_t start;
        std::uint64_t end;
        int row;
        int column;
    };
    // A page has 16 rows, 0x100 byte addresses or 0x80 word addresses, and starts at the address
    // rounded down to 16 unless that would pass the top. So 0xFF35 opens at 0xFF00, in row 3.
    // Columns count cells from 1, two to a word: 0x2A7B is 11 words after 0x2A70, which is row 1,
    // word 3, column 3 * 2 + 1 = 7.
    const Case cases[] = {
        {"bytes", Vik(4, 2, kProc80C152, kMemInternal), 0x1234, 0x1230, 0x1330, 0, 5},
        {"bytes at the top", Vik(4, 2, kProc80C152, kMemInternal), 0xFF35, 0xFF00, 0x10000, 3, 6},
        {"words, second row by bit 3", Vik(1, 1, kProcTmsC50One, kMemInternal), 0x2A7B, 0x2A70, 0x2AF0, 1, 7},
        {"words at the top", Vik(1, 1, kProcTmsC50One, kMemInternal), 0xFFF0, 0xFF80, 0x10000, 14, 1},
        {"program memory at the top", Vik(4, 1, kProcTmsC5409, kMemRamProgram), 0x3FFA0, 0x3FF80, 0x40000, 4, 1},
        {"flash program at the top", Vik(4, 1, kProcTmsC5409, kMemFlashProgram), 0x7FFFF, 0x7FF80, 0x80000, 15, 15},
        {"the central processor's last page", Zur(kProcMpc860, kMemFlashRam), 0xFFFFFFF0, 0xFFFFFF00,
         0x100000000, 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoryPage page = OpeningPage(c.target, c.address);
        EXPECT_EQ(page.start, c.start);
        EXPECT_EQ(page.end, c.end);
        EXPECT_EQ(page.cursorRow, c.row);
        EXPECT_EQ(page.cursorColumn, c.column);
    }
}

TEST(MemoryPages, PagingStopsAtBothEndsOfTheMemory)
{
    const MemoryTarget words = Vik(4, 1, kProcTmsC5409, kMemRamData);
    // Going back from 0x60 by a page of 0x80 would fall below zero, so the page stops at 0.
    EXPECT_EQ(PreviousPage(words, {0x60, 0xE0}).start, 0u);
    EXPECT_EQ(PreviousPage(words, {0x80, 0x100}).start, 0u);
    EXPECT_EQ(PreviousPage(words, {0x90, 0x110}).start, 0x10u);
    EXPECT_EQ(NextPage(words, {0x1000, 0x1080}).start, 0x1080u);
    // The next page would run from 0xFFC0 to 0x10040, so it is pulled back to 0xFF80 and overlaps
    // the one before. A full page is kept at the top instead of a short one.
    EXPECT_EQ(NextPage(words, {0xFF40, 0xFFC0}).start, 0xFF80u);
    EXPECT_EQ(NextPage(words, {0xFF40, 0xFFC0}).end, 0x10000u);

    const MemoryTarget bytes = Vik(4, 2, kProc80C152, kMemInternal);
    EXPECT_EQ(PreviousPage(bytes, {0x100, 0x200}).start, 0u);
    EXPECT_EQ(PreviousPage(bytes, {0x110, 0x210}).start, 0x10u);
    EXPECT_EQ(NextPage(bytes, {0xFE80, 0xFF80}).start, 0xFF00u);
    const MemoryTarget zur = Zur(kProcTmsC6204, kMemInternal);
    // Already the last page: paging on returns the same page and does not wrap to 0.
    EXPECT_EQ(NextPage(zur, {0xFFFFFF00, 0x100000000}).start, 0xFFFFFF00u);
    // A row advances by 8 addresses on a word processor, 4 * 8 = 0x20, and by 16 on a byte
    // processor, 15 * 16 = 0xF0.
    EXPECT_EQ(PageRowAddress(kProcTmsC5409, 0x3FF80, 4), 0x3FFA0u);
    EXPECT_EQ(PageRowAddress(kProc80C152, 0x2A70, 15), 0x2B60u);
}

TEST(MemoryTexts, AddressesAndCharactersAsShown)
{
    // The flag asks for eight digits. Without it four are the minimum and a longer address keeps
    // all its digits, as 3FF80 does.
    EXPECT_EQ(MemoryAddressText(0x4002000, true), "04002000");
    EXPECT_EQ(MemoryAddressText(0x2A70, false), "2A70");
    EXPECT_EQ(MemoryAddressText(0x3FF80, false), "3FF80");
    EXPECT_EQ(PastMemoryAddressText(kProcMpc860), "FFFFFFFF");
    EXPECT_EQ(PastMemoryAddressText(kProcTmsC5409), "FFFFFF");
    EXPECT_EQ(PastMemoryAddressText(kProcTmsC50Two), "FFFF");
    std::array<std::uint8_t, 16> bytes = Counting(0x41);
    // 0x1F and 0x20 lie on either side of the lower edge of the printable characters: the first
    // becomes a dot, the second stays a blank.
    bytes[0] = 0x00;
    bytes[1] = 0x1F;
    bytes[2] = 0x20;
    EXPECT_EQ(MemoryCharacters(bytes), ".. DEFGHIJKLMNOP");
}

TEST(MemoryDump, RangesLinesAndProgress)
{
    // Begin is rounded down to a row and End, which is itself included, up past its row: 0x0021
    // gives 0x0030. That is 0x30 bytes in chunks of 16, so 3; the word range below covers 0x20
    // words in chunks of 8, so 4.
    const DumpRange bytes = MemoryDumpRange(kProc80C152, 0x0005, 0x0021);
    EXPECT_EQ(bytes.start, 0x0000u);
    EXPECT_EQ(bytes.end, 0x0030u);
    EXPECT_EQ(bytes.chunks, 3u);
    const DumpRange words = MemoryDumpRange(kProcTmsC50One, 0x0102, 0x0119);
    EXPECT_EQ(words.start, 0x0100u);
    EXPECT_EQ(words.end, 0x0120u);
    EXPECT_EQ(words.chunks, 4u);
    // The end needs more than 32 bits here; cut to 32 it would be 0 and lie below the start.
    const DumpRange top = MemoryDumpRange(kProcMpc860, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_EQ(top.start, 0xFFFFFFF0u);
    EXPECT_EQ(top.end, 0x100000000u);
    EXPECT_EQ(top.chunks, 1u);
    // An End below Begin reads the first chunk alone.
    EXPECT_EQ(MemoryDumpRange(kProc80C152, 0x200, 0x10).chunks, 1u);

    EXPECT_EQ(DumpPercent(1, 4), 25);
    // Percentages are cut, not rounded: 2 of 3 is 66.
    EXPECT_EQ(DumpPercent(2, 3), 66);
    EXPECT_EQ(DumpPercent(4, 4), 100);

    const std::string line = MemoryDumpLine(0x0100, Counting(0xF0), false);
    EXPECT_EQ(line, "0100 :  F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF \n");
    // Four address digits and " :  " make 8 characters, the 16 values with a blank each 48, and
    // the line end 1. The file test relies on this 57 to cut its parts at line ends.
    EXPECT_EQ(line.size(), 57u);
    EXPECT_EQ(MemoryDumpLine(0x80000010, Counting(0), true).substr(0, 12), "80000010 :  ");
}

TEST(MemoryDump, TheFileIsNamedByTheMinuteAndAppendedTo)
{
    std::tm local{};
    local.tm_year = 2025 - 1900;
    // std::tm counts months from 0 and years from 1900, so 10 is November and shows as 11 in the
    // name.
    local.tm_mon = 10;
    local.tm_mday = 3;
    local.tm_hour = 14;
    local.tm_min = 7;
    EXPECT_EQ(MemoryDumpFileName(local), "202511031407.mem");
    // Nothing of the folder is read as a format.
    EXPECT_EQ(MemoryDumpPath("/data/100%Y/Memory", local), "/data/100%Y/Memory/202511031407.mem");

    test_util::ScratchFolder folder("memory-dump");
    std::string lines;
    // The last address is 199 * 16 = 0xC70, so every address has four digits and all the lines are
    // equally long.
    for (int i = 0; i < 200; ++i)
        lines += MemoryDumpLine(static_cast<std::uint64_t>(i) * 16, Counting(static_cast<std::uint8_t>(i)), false);
    const std::string whole = folder / "whole.mem";
    // A copy, because a successful append empties the string it is given and the lines are needed
    // again below.
    std::string all = lines;
    ASSERT_TRUE(AppendMemoryDump(whole, all));
    EXPECT_TRUE(all.empty()) << "what was written leaves the buffer";
    const std::string parts = folder / "parts.mem";
    // 70 whole lines at a time, so the 200 lines go out as 70, 70 and 60. Equal files then show
    // that later calls add to the end and put nothing of their own between the parts.
    const std::size_t part = 70 * 57;
    for (std::size_t at = 0; at < lines.size(); at += part) {
        std::string some = lines.substr(at, part);
        ASSERT_TRUE(AppendMemoryDump(parts, some));
    }
    EXPECT_EQ(test_util::read_file(parts), test_util::read_file(whole));
    // The line end is one character in the buffer and CR LF in the file, so a line takes 58 bytes
    // there.
    EXPECT_EQ(test_util::read_file(whole).substr(0, 58), "0000 :  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \r\n");
    EXPECT_EQ(test_util::read_file(whole).size(), 200u * 58u);

    std::string kept = lines;
    // The folder "missing" does not exist and is not created, so the append fails. The buffer must
    // survive that, or the lines already read would be lost.
    EXPECT_FALSE(AppendMemoryDump(folder / "missing/202511031407.mem", kept));
    EXPECT_EQ(kept, lines) << "nothing written, everything kept";
}

}  // namespace

}  // namespace memory_tools_test
