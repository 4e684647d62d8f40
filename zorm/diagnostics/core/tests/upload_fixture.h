// What the uploaders' tests share: image files written into a folder of the test's own, uploaders
// whose messages are recorded rather than written to the link, the replies packed as the link's
// handlers post them, and the recording main frame and upload dialog they run with.
#pragma once

#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "zorm/diagnostics/core/swupgrade.h"
#include "zorm/diagnostics/core/testing/recording_upload_dialog.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace upload_test {

using Bytes = std::vector<std::uint8_t>;

struct Sent {
    std::uint8_t type = 0;
    Bytes payload;
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& sent, std::ostream* out);

// An uploader whose messages are kept in `sent`.
template <class Uploader>
class Recorded : public Uploader {
public:
    using Uploader::Uploader;

    // The payloads of the messages of one type, in order.
    std::vector<Bytes> Of(std::uint8_t type) const
    {
        std::vector<Bytes> payloads;
        for (const Sent& message : sent)
            if (message.type == type)
                payloads.push_back(message.payload);
        return payloads;
    }
    // The types of the messages sent from `from` on.
    std::vector<int> TypesFrom(std::size_t from) const
    {
        std::vector<int> types;
        for (std::size_t i = from; i < sent.size(); ++i)
            types.push_back(sent[i].type);
        return types;
    }

    std::vector<Sent> sent;

protected:
    int SendMsg(std::uint8_t type, const std::uint8_t* payload, int length) override
    {
        sent.push_back({type, Bytes(payload, payload + length)});
        return 1;
    }
};

// A reply of the central processor about the console and target byte (slot << 4 | CPU), as the
// link's handlers pack it for the dialog.
struct Reply {
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
};
inline Reply ReplyFor(std::uint8_t console, std::uint8_t targetByte)
{
    return {static_cast<std::uintptr_t>(console) << 16, static_cast<std::intptr_t>((targetByte & 0x0F) << 20 | targetByte >> 4)};
}

// An Intel HEX record of the type at the address with the data, its checksum right.
std::string HexRecord(std::uint8_t type, std::uint16_t address, const Bytes& data);
// Data records of `perRecord` bytes each holding the data from word address 0 on.
std::string HexRecords(const Bytes& data, std::size_t perRecord);
// `count` bytes that are never 0xFF, counting up from `first`.
Bytes DataBytes(std::size_t count, std::uint8_t first = 0);
// A "VIK152.X" section: count, address (low word first), data and the pad byte of an odd count.
Bytes Section(std::uint32_t address, const Bytes& data);
// The big-endian bytes of a value.
Bytes BigEndian(std::uint32_t value, int bytes);
Bytes Concat(std::initializer_list<Bytes> parts);

// The program's data folders under a scratch folder of the test's own, worked out afresh on
// entry and forgotten again on exit.
class ScratchDataFolders {
public:
    ScratchDataFolders();
    ~ScratchDataFolders();
    ScratchDataFolders(const ScratchDataFolders&) = delete;
    ScratchDataFolders& operator=(const ScratchDataFolders&) = delete;

private:
    test_util::ScratchFolder m_root{"swu-data"};
    test_util::ScopedEnv m_profile;
};

// The recording main frame with the link up, the recording dialog on its manual timers, and a
// folder of image files.
class UploadTest : public ::testing::Test {
protected:
    UploadTest();

    void Write(const std::string& name, const std::string& contents) const;
    void Write(const std::string& name, const Bytes& contents) const;
    // The central processor's files: a binary of 0x2080 zero bytes whose main part ends at
    // 0x207F and whose DSP part starts at 0x3000 (base 0), and the DSP file.
    void WriteCentralProcessor(const std::string& dsp = "$A00") const;

    // An uploader of the class for the target, reading its files from the test's folder.
    template <class Uploader>
    std::unique_ptr<Recorded<Uploader>> Make(SWUTarget target)
    {
        auto uploader = std::make_unique<Recorded<Uploader>>(target, dialog);
        uploader->SetImageFolder(images.path().string());
        return uploader;
    }
    // Start, the module's start reply and the start delay: the blocks are due.
    void RunToBlocks(SWUpgrade& uploader);
    // The reply about the uploader's own target.
    Reply Own(const SWUpgrade& uploader) const;
    // One tick of whichever timer is due next.
    void Tick() { ASSERT_TRUE(timers().FireNext()); }
    ManualUploadTimers& timers() { return dialog.ManualTimers(); }
    const std::vector<RecordingFrame::Box>& Boxes() const { return frame.Boxes(); }

    ScratchDataFolders data;
    test_util::ScratchFolder images{"swu-images"};
    RecordingFrame frame;
    RecordingUploadDialog dialog;
};

}  // namespace upload_test
