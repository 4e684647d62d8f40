/*
 * Builds the files, byte strings and replies that the uploader tests work with. HexRecord turns
 * bytes into one Intel HEX line, HexRecords cuts a longer run into such lines, and Section lays
 * out its fields with Concat and BigEndian. UploadTest writes the results into its own folder;
 * RunToBlocks then takes an uploader through start, start reply and start delay, with Own packing
 * a reply that matches its target.
 */
#include "upload_fixture.h"

#include "zorm/shell/core/data_folders.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace upload_test {

void PrintTo(const Sent& sent, std::ostream* out)
{
    *out << "message " << int{sent.type} << ":";
    for (const std::uint8_t byte : sent.payload) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", byte);
        *out << hex;
    }
}

std::string HexRecord(std::uint8_t type, std::uint16_t address, const Bytes& data)
{
    Bytes record{static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                 static_cast<std::uint8_t>(address), type};
    record.insert(record.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : record)
        sum = static_cast<std::uint8_t>(sum + byte);
    // The checksum brings the sum of all record bytes to 0 modulo 256: 04 00 10 00 11 22 33 44 add
    // up to BE, so 42 follows. A sum of 0 gives 0x100, which the cast cuts to 00.
    record.push_back(static_cast<std::uint8_t>(0x100 - sum));
    std::string text = ":";
    for (const std::uint8_t byte : record) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        text += hex;
    }
    return text + "\r\n";
}

// perRecord must be even, because the record addresses count words (at / 2), and not 0, or the
// loop would not advance. No end record is added.
std::string HexRecords(const Bytes& data, std::size_t perRecord)
{
    std::string file;
    for (std::size_t at = 0; at < data.size(); at += perRecord) {
        const auto from = data.begin() + static_cast<std::ptrdiff_t>(at);
        const auto to = data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), at + perRecord));
        file += HexRecord(0, static_cast<std::uint16_t>(at / 2), Bytes(from, to));
    }
    return file;
}

Bytes DataBytes(std::size_t count, std::uint8_t first)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>((first + i) % 0xFF);
    return bytes;
}

Bytes Section(std::uint32_t address, const Bytes& data)
{
    Bytes section = Concat({{0x00, 0x00}, BigEndian(static_cast<std::uint32_t>(data.size()), 2),
                            BigEndian(address & 0xFFFF, 2), BigEndian(address >> 16, 2), data});
    // The pad byte stays out of the count: A1 B2 C3 at 0x2040 gives 00 00 00 03 20 40 00 00 A1 B2
    // C3 5A.
    if (data.size() % 2 != 0)
        section.push_back(0x5A);
    return section;
}

Bytes BigEndian(std::uint32_t value, int bytes)
{
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

ScratchDataFolders::ScratchDataFolders() : m_profile("ALLUSERSPROFILE", m_root.path().string())
{
    zorm_folders_detail::reset();
}

ScratchDataFolders::~ScratchDataFolders()
{
    // The destructor's body runs before m_profile is destroyed, so nothing worked out under the
    // scratch folder outlives the variable.
    zorm_folders_detail::reset();
}

UploadTest::UploadTest()
{
    frame.State().m_bLinkUp = true;
}

void UploadTest::Write(const std::string& name, const std::string& contents) const
{
    test_util::write_file(images / name, contents);
}

void UploadTest::Write(const std::string& name, const Bytes& contents) const
{
    Write(name, std::string(contents.begin(), contents.end()));
}

void UploadTest::WriteCentralProcessor(const std::string& dsp) const
{
    Bytes binary(0x2080, 0x00);
    // These are big-endian 32-bit values: 0x0000207F at 0x2064 and 0x00003000 at 0x206C.
    binary[0x2066] = 0x20;
    binary[0x2067] = 0x7F;
    binary[0x206E] = 0x30;
    Write("ZUR.BIN", binary);
    Write("ZURDSP.AHX", dsp);
}

void UploadTest::RunToBlocks(SWUpgrade& uploader)
{
    uploader.Start();
    const Reply reply = Own(uploader);
    ASSERT_TRUE(uploader.OnStartReply(reply.wparam, reply.lparam));
    ASSERT_EQ(dialog.GetState(), kSwuInitializing) << "the image was refused";
    ASSERT_TRUE(timers().FireNext());
    ASSERT_EQ(dialog.GetState(), kSwuInProgress);
}

Reply UploadTest::Own(const SWUpgrade& uploader) const
{
    const SWUTarget& target = uploader.Target();
    return ReplyFor(target.console, static_cast<std::uint8_t>(target.slot << 4 | target.cpu));
}

}  // namespace upload_test
