// The readers over random and mutated files: each ends with an image or a refusal, and nothing is
// written outside the image (the sanitizers of the test build watch every access). The central
// processor's uploader then runs its blocks over what its readers accepted.
#include "upload_fixture.h"

#include "testing/fuzz_seed.h"
#include "zorm/diagnostics/core/swu_zur.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace image_fuzz_test {

namespace {

using namespace upload_test;

class ImageFuzz : public ::testing::Test {
protected:
    ImageFuzz() : m_random(test_util::FuzzSeed(0x5157AB1E)) {}

    int Below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(m_random); }
    std::uint8_t AnyByte() { return static_cast<std::uint8_t>(Below(256)); }
    // A character the text formats are made of, now and then any byte.
    std::uint8_t TextByte()
    {
        static const char kAlphabet[] = "0123456789ABCDEFabcdef:\r\n$A,\x02\x03 G";
        return Below(8) == 0 ? AnyByte() : static_cast<std::uint8_t>(kAlphabet[Below(sizeof kAlphabet - 1)]);
    }
    // The file changed a few times: bytes replaced, inserted or removed, or the end cut off.
    Bytes Mutated(Bytes file, const std::function<std::uint8_t()>& byte)
    {
        for (int edits = 1 + Below(4); edits > 0; --edits) {
            const std::size_t at = file.empty() ? 0 : static_cast<std::size_t>(Below(static_cast<int>(file.size())));
            switch (Below(4)) {
            case 0:
                if (!file.empty())
                    file[at] = byte();
                break;
            case 1:
                file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), byte());
                break;
            case 2:
                if (!file.empty())
                    file.erase(file.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            default:
                file.resize(at);
                break;
            }
        }
        return file;
    }
    Bytes Random(std::size_t most, const std::function<std::uint8_t()>& byte)
    {
        Bytes file(static_cast<std::size_t>(Below(static_cast<int>(most))));
        for (std::uint8_t& b : file)
            b = byte();
        return file;
    }
    std::string Write(const Bytes& file, const std::string& name = "fuzzed") const
    {
        test_util::write_file(folder / name, std::string(file.begin(), file.end()));
        return folder / name;
    }
    static Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

    // Records of the text formats whose digits and checksums are right, of any type, address and
    // length.
    Bytes WellFormedRecords()
    {
        std::string text;
        for (int records = 1 + Below(6); records > 0; --records) {
            const std::uint8_t types[] = {0, 0, 1, 4, AnyByte()};
            const std::uint16_t address = Below(2) ? static_cast<std::uint16_t>(Below(0x10000))
                                                   : static_cast<std::uint16_t>(Below(0x40));
            Bytes data(static_cast<std::size_t>(Below(4) == 0 ? Below(256) : Below(40)));
            for (std::uint8_t& b : data)
                b = AnyByte();
            if (data.size() == 2 && Below(2))
                data = {0x00, static_cast<std::uint8_t>(Below(3))};
            text += HexRecord(types[Below(5)], address, data);
        }
        return Text(text);
    }

    // Runs the reader over files that are random, mutations of `seed`, or made by `wellFormed`,
    // into images of a small and of a roomy size; every file is read or refused, and the image
    // keeps its size.
    void Fuzz(const Bytes& seed, const std::function<std::uint8_t()>& byte,
              const std::function<ImageRead(const std::string&, SoftwareImage&)>& read,
              const std::function<Bytes()>& wellFormed = {})
    {
        int accepted = 0;
        for (int round = 0; round < 600; ++round) {
            const Bytes file = round % 3 == 2 && wellFormed ? wellFormed()
                               : round % 3 == 0           ? Mutated(seed, byte)
                                                          : Random(400, byte);
            const std::size_t capacity = round % 2 == 0 ? 512 : 24;
            SoftwareImage image;
            image.Reset(capacity);
            const ImageRead result = read(Write(file), image);
            ASSERT_NE(result, ImageRead::CannotOpen) << "round " << round;
            ASSERT_EQ(image.bytes.size(), capacity);
            accepted += result == ImageRead::Ok;
        }
        // The mutations leave many files whole, so both ends are reached.
        EXPECT_GT(accepted, 0);
        EXPECT_LT(accepted, 600);
    }

    std::mt19937_64 m_random;
    test_util::ScratchFolder folder{"swu-fuzz"};
};

TEST_F(ImageFuzz, IntelHex)
{
    const Bytes seed = Text(":020000040002F8\r\n:040010001122334442\r\n" + HexRecord(0, 0x40, DataBytes(8)) +
                            ":00000001FF\r\n");
    Fuzz(
        seed, [this] { return TextByte(); },
        [](const std::string& path, SoftwareImage& image) { return ReadIntelHexImage(path, image); },
        [this] { return WellFormedRecords(); });
}

TEST_F(ImageFuzz, HexTextHalves)
{
    const Bytes seed = Text(HexRecord(0, 0x0004, DataBytes(6)) + HexRecord(0, 0x0010, DataBytes(4)));
    Fuzz(
        seed, [this] { return TextByte(); },
        [](const std::string& path, SoftwareImage& image) {
            // The second half of a small image begins inside it, so records near its end reach out.
            return ReadHexTextImage(path, static_cast<std::uint32_t>(image.bytes.size() / 2), image);
        },
        [this] { return WellFormedRecords(); });
}

TEST_F(ImageFuzz, Sections)
{
    const Bytes seed = Concat({Bytes(28, 0), Section(0x2004, {1, 2, 3}), Section(0x2010, {4, 5})});
    Fuzz(seed, [this] { return Below(2) ? AnyByte() : std::uint8_t{0}; },
         [](const std::string& path, SoftwareImage& image) { return ReadSectionImage(path, image); });
}

TEST_F(ImageFuzz, CentralProcessorDspPart)
{
    const Bytes seed = Text("\x02" "AB$A1F2E,$A0040,7F\x03");
    Fuzz(seed, [this] { return TextByte(); }, [this](const std::string& path, SoftwareImage& image) {
        image.baseAddress = 0x100;
        image.dspStart = 0x100 + static_cast<std::uint32_t>(Below(static_cast<int>(image.bytes.size()) + 8));
        std::size_t stored = 0;
        const ImageRead read = ReadZurDspImage(path, image, stored);
        if (stored != 0)
            EXPECT_LE(image.dspStart - 0x100 + stored, image.bytes.size());
        return read;
    });
}

// The central processor's two files with their addresses mutated: each is refused, or sent to
// its end without a block outside its image.
class CentralProcessorFuzz : public UploadTest {};

TEST_F(CentralProcessorFuzz, EveryAcceptedImageIsSentWithinItsBuffer)
{
    std::mt19937_64 random(test_util::FuzzSeed(0xC0FFEE));
    const auto below = [&](std::uint32_t limit) { return std::uniform_int_distribution<std::uint32_t>(0, limit - 1)(random); };
    int sent = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // A binary a little longer than its address block, whose addresses lie near the edges of
        // the image, or anywhere; a DSP part of a random length.
        Bytes binary(0x2070 + below(0x30), 0x00);
        const auto near = [&](std::uint32_t around) {
            return below(3) == 0 ? static_cast<std::uint32_t>(random()) : around + below(0x400) - 0x200;
        };
        const std::uint32_t base = 0x100000;
        const std::uint32_t dsp = below(2) ? base + 0x3000 : base + SWUZur::kImageBytes - 0x100;
        const Bytes addresses =
            Concat({BigEndian(base, 4), BigEndian(near(base + 0x207F), 4), Bytes(4, 0), BigEndian(near(dsp), 4)});
        std::copy(addresses.begin(), addresses.end(), binary.begin() + 0x2060);
        Write("ZUR.BIN", binary);
        Write("ZURDSP.AHX", std::string("\x02" "AB$A1F2E,$A0040,7F\x03").substr(0, 4 + below(16)));

        auto zur = Make<SWUZur>({0, kBoardZur, kCpuMaster, kZurSlot});
        zur->Start();
        const Reply reply = Own(*zur);
        ASSERT_TRUE(zur->OnStartReply(reply.wparam, reply.lparam));
        if (dialog.GetState() != kSwuInitializing)
            continue;
        ASSERT_LE(zur->BytesLeft(), SWUZur::kImageBytes);
        ASSERT_TRUE(timers().FireNext());
        for (int tick = 0; zur->Of(34).empty(); ++tick) {
            ASSERT_LT(tick, 20000);
            Tick();
        }
        for (const Bytes& block : zur->Of(33))
            ASSERT_LE(block.size(), 154u);
        ++sent;
        zur->Abort();
    }
    EXPECT_GT(sent, 0);
}

}  // namespace

}  // namespace image_fuzz_test
