// The software image files of the hardware modules, which ship beside the program: where they are
// found and how each of the four formats is read into a module's image. An image is a buffer of
// the uploader's fixed size, filled with 0xFF where no byte was placed. Every reader checks what
// it places against that buffer and refuses a file that would reach past it, and the text formats
// have their hexadecimal digits and record checksums checked, so no file is loaded into a module
// unchecked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The string ids of the image files' names and of the two boxes that stop an upload.
inline constexpr unsigned kZurBinFileId = 240;       // "ZUR.BIN"
inline constexpr unsigned kZurDspFileId = 241;       // "ZURDSP.AHX"
inline constexpr unsigned kVik152FileId = 243;       // "VIK152.X"
inline constexpr unsigned kVikTmsHiFileId = 244;     // "VIKTMS.HI"
inline constexpr unsigned kVikTmsLoFileId = 245;     // "VIKTMS.LO"
inline constexpr unsigned kVikIIBootFileId = 494;    // "VIKIIBoot.IHX"
inline constexpr unsigned kYemFileId = 559;          // "YEM.IHX"
inline constexpr unsigned kVikIIAppFileId = 654;     // "VIKIIAPP.IHX"
inline constexpr unsigned kFilesNotFoundBoxId = 250;  // "Files not found! Operation has been cancelled."
inline constexpr unsigned kFileErrorBoxId = 251;      // "File error! Operation has been cancelled."

// Adds the names and the box texts to the program's string table, where they are not there yet.
void LoadSoftwareUploadStrings();

// The folder the image files are read from: the program's own folder, never the current one.
std::string SoftwareImageFolder();
// The full path of the file named by the string id in `folder`, its name matched without case
// (an exact match first); empty when the folder is not an absolute one or holds no such file.
std::string FindImageFile(const std::string& folder, unsigned stringId);

// How reading an image ended: a file that cannot be opened or read stops the upload with box
// 250, a malformed one or one that reaches past the image with box 251.
enum class ImageRead { Ok, CannotOpen, Malformed };

// A module's image as the readers fill it.
struct SoftwareImage {
    std::vector<std::uint8_t> bytes;  // the buffer, of the uploader's size
    std::size_t length = 0;           // bytes placed (text kept as text counts too)
    std::uint32_t baseAddress = 0;
    // The last address; of the central processor's image, the last of its main part.
    std::uint32_t lastAddress = 0;
    // Where the central processor's DSP part starts and ends.
    std::uint32_t dspStart = 0;
    std::uint32_t dspEnd = 0;

    // A buffer of `capacity` bytes of 0xFF, nothing placed.
    void Reset(std::size_t capacity);
    // Gives the buffer back.
    void Free();
};

// The value of two hexadecimal digits, upper or lower case, the first the high one; false for
// any other character.
bool HexDigitPair(char high, char low, std::uint8_t& value);

// Intel HEX with 16-bit word addresses ("YEM.IHX", "VIKIIBoot.IHX", "VIKIIAPP.IHX"): the data
// records back to back from offset 0; the first extended linear address record (04) before any
// base sets the upper address, and the first record sets the base; every data record moves the
// last (word) address to its own last word. An end-of-file record adds nothing.
ImageRead ReadIntelHexImage(const std::string& path, SoftwareImage& image);
// Hexadecimal text records ("VIKTMS.LO" at offset 0, "VIKTMS.HI" at offset 0xFF00), each byte at
// `offset` + its record's address; a record must end within its half of 0xFF00 bytes.
inline constexpr std::uint32_t kHexTextHalf = 0xFF00;
ImageRead ReadHexTextImage(const std::string& path, std::uint32_t offset, SoftwareImage& image);
// Binary sections ("VIK152.X"): a 28-byte head, then sections of [2 unused][count, 16 bits]
// [address, two 16-bit words, low word first][data][a pad byte after an odd count], all
// big-endian; each byte at its address - 0x2000, the addresses within 0x2000..0xFEFF.
inline constexpr std::uint32_t kSectionFirstAddress = 0x2000;
ImageRead ReadSectionImage(const std::string& path, SoftwareImage& image);
// The central processor's binary ("ZUR.BIN"): each byte at its file offset; the base address,
// the last address of the main part and the DSP part's start address are read from offsets
// 0x2060, 0x2064 and 0x206C (most significant byte first) when the file reaches them.
ImageRead ReadZurBinaryImage(const std::string& path, SoftwareImage& image);
// The DSP part ("ZURDSP.AHX", ASCII hexadecimal between STX and ETX), from image offset
// dspStart - baseAddress: the head up to and including the first "$A" kept as text, then each
// pair of characters of the body a byte, or the text "$A" itself; blanks, commas, STX, ETX, CR and
// LF are skipped. `stored` is the number of bytes placed.
ImageRead ReadZurDspImage(const std::string& path, SoftwareImage& image, std::size_t& stored);
