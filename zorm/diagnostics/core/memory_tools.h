// The module memory tools below their dialogs: the processors, memories and accesses a module
// offers, the read and write requests of the link (addresses least significant byte first), the
// page the display shows and its paging, and the lines and file of a memory dump. Plain functions.
#pragma once

#include "support/appendfile.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Processors, memories and accesses, named by the string ids of their names.
inline constexpr int kProcMpc860 = 531;     // the ZUR's CPU 0
inline constexpr int kProcTmsC6204 = 532;   // the ZUR's CPU 1
inline constexpr int kProc80C152 = 533;     // a first-generation VIK's master
inline constexpr int kProcTmsC50One = 534;  // its slave
inline constexpr int kProcTmsC50Two = 535;  // the second slave of a dual module
inline constexpr int kProcTmsC5409 = 536;   // a VIK Gen II and the YEM
inline constexpr int kMemFlash = 537;
inline constexpr int kMemRam = 538;
inline constexpr int kMemFlashRam = 539;
inline constexpr int kMemExternal = 540;
inline constexpr int kMemInternal = 541;
inline constexpr int kMemRamData = 656;
inline constexpr int kMemRamProgram = 657;
inline constexpr int kMemFlashProgram = 658;
inline constexpr int kAccessReadWrite = 542;
inline constexpr int kAccessReadOnly = 543;

// The questions of the display and the dump's write failure.
inline constexpr unsigned kExitUnsentTextId = 545;
inline constexpr unsigned kPageUnsentTextId = 546;
inline constexpr unsigned kSendWarningTextId = 547;
inline constexpr unsigned kDumpWriteFailedTextId = 548;

// The module slot of the ZUR on a console's shelf; slots 1 to 3 hold VIK modules.
inline constexpr int kMemoryZurSlot = 5;

// The message types of the memory reads and writes.
inline constexpr std::uint8_t kMemoryReadMessage = 18;
inline constexpr std::uint8_t kMemoryWriteMessage = 19;

// Puts the tools' texts into the program's string table (once).
void LoadMemoryToolStrings();
std::string MemoryToolText(unsigned id);

// What a memory tool reads: the console, the module (a VIK slot 1 to 3, the ZUR slot 5, or the
// YEM), the processor and the memory.
struct MemoryTarget {
    int console = 0;
    int slot = kMemoryZurSlot;
    int processor = kProcMpc860;
    int memory = kMemFlashRam;
    bool yem = false;

    bool IsZur() const { return !yem && slot == kMemoryZurSlot; }
};

// Processors 534 to 536 address 16-bit words, the others bytes.
bool IsWordProcessor(int processor);
// The addresses a 16-byte chunk covers: 16 for bytes, 8 for words.
int ChunkUnits(int processor);
// The addresses a page of 16 rows covers: 256 for bytes, 128 for words.
int PageUnits(int processor);
// The memory's code in the requests.
std::uint8_t MemoryCode(int processor, int memory);
// The highest address of the memory, also the bound of the address edits; reads go below it:
// 0xFFFFFFFF on the ZUR, 0x3FFFF and 0x7FFFF for the program memories of a TMS C5409, else 0xFFFF.
std::uint32_t MemoryLimit(const MemoryTarget& target);
// Slot and processor of the module: the slot in the high nibble, the CPU in the low one, 0 for the YEM.
std::uint8_t MemoryTargetByte(const MemoryTarget& target);

// Message 18: the read of the chunk at `address`.
std::vector<std::uint8_t> MemoryReadRequest(const MemoryTarget& target, std::uint32_t address);
// Message 19: the write of cell `cell` (0 to 15) of the row at `rowAddress` whose 16 bytes are
// `row`; a word processor writes the word of the cell's pair, the odd cell first.
std::vector<std::uint8_t> MemoryWriteRequest(const MemoryTarget& target, std::uint32_t rowAddress, int cell,
                                             const std::array<std::uint8_t, 16>& row);

// The choices the tool dialog offers for a module.
struct ModuleChoice {
    std::vector<int> processors;
    std::vector<int> accesses{kAccessReadWrite, kAccessReadOnly};
    std::vector<int> memories;
    std::uint32_t addressLimit = 0xFFFF;
    std::uint32_t address = 0;
};
ModuleChoice ZurModuleChoice();
ModuleChoice YemModuleChoice();
// A VIK of generation 1 (a TMS C5409), else of the first generation, dual or single.
ModuleChoice VikModuleChoice(int generation, bool dual);
// The generation of a VIK slot: the reported one when it is 0 or 1, else the console table's.
int VikGenerationOf(int reported, int fromTable);

// The memories of a processor, the first one chosen.
std::vector<int> MemoriesOf(int processor, bool yem);
// The address a processor change puts in the address edit; 0 when it leaves the address alone.
std::uint32_t ProcessorStartAddress(int processor);
// The accesses a memory of the TMS C5409 allows.
std::vector<int> AccessesOf(int memory);

// A page of the display: 16 rows from `start` (a multiple of 16) up to `end` (excluded), and the
// cell of the address the page was opened on (row 0 to 15, column 1 to 16).
struct MemoryPage {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    int cursorRow = 0;
    int cursorColumn = 1;
};
// The page opened on `address`: a page that would pass the top of the memory ends at its top.
MemoryPage OpeningPage(const MemoryTarget& target, std::uint32_t address);
// The next page, never past the memory's last page; the previous one, from 0 near the bottom.
MemoryPage NextPage(const MemoryTarget& target, const MemoryPage& page);
MemoryPage PreviousPage(const MemoryTarget& target, const MemoryPage& page);
// The address of a row of the page that starts at `start`.
std::uint64_t PageRowAddress(int processor, std::uint64_t start, int row);

// An address as the tools show it: upper-case hexadecimal, at least 8 digits for the ZUR, else 4.
std::string MemoryAddressText(std::uint64_t address, bool zur);
// The address a row past the memory shows: "FFFFFFFF" (ZUR), "FFFFFF" (TMS C5409), else "FFFF".
std::string PastMemoryAddressText(int processor);
// The bytes as characters, a byte below 32 as '.'.
char MemoryByteCharacter(std::uint8_t byte);
std::string MemoryCharacters(const std::array<std::uint8_t, 16>& bytes);

// The range of a dump: Begin rounded down to 16, and the end past the chunk that holds End; the
// number of chunks is the progress range.
struct DumpRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t chunks = 0;
};
DumpRange MemoryDumpRange(int processor, std::uint32_t begin, std::uint32_t end);
// The percent of `position` chunks of `range`, truncated.
int DumpPercent(std::uint64_t position, std::uint64_t range);
// One dump line: "<address> :  " then each byte as two digits and a blank, then a line feed.
std::string MemoryDumpLine(std::uint64_t address, const std::array<std::uint8_t, 16>& bytes, bool zur);
// The dump file's name for a start at this local time: "%Y%m%d%H%M.mem"; joined to the folder.
std::string MemoryDumpFileName(const std::tm& local);
std::string MemoryDumpPath(const std::string& folder, const std::tm& local);
// Appends the lines, upper-cased and with CR LF line ends, to the file (made when missing) in one
// write after its last whole line (a line cut by a writer that stopped in its middle goes first),
// under the file's lock, since another user's program may dump into the same file. A link under
// the file's name, or a file with a second name, is refused (logged) and not written.
// What reached the file leaves `lines`: all of it; nothing when the write failed and was taken
// back; the lines that stayed whole when even that failed. So a retry writes exactly what is not
// in the file yet. False when the file cannot be opened or written.
bool AppendMemoryDump(const std::string& path, std::string& lines, FileCalls& calls = SystemFileCalls());
