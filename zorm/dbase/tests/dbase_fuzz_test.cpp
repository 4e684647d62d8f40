// Damaged images and database files of every schema: each is read or refused, never read outside
// its allocation (the sanitizers watch every access), and a refused one leaves the database it
// was read for as it was.
#include "dbase_fixture.h"
#include "test_records.h"

#include "testing/fuzz_seed.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>

namespace dbase_fuzz_test {

namespace {

struct Seed {
    std::uint32_t schema;
    Bytes image;  // the image's bytes, without the rest of its allocation
};

std::vector<Seed> Seeds()
{
    std::vector<Seed> seeds;
    Dbase rich = RichDbase();
    for (std::uint32_t schema = 5; schema <= 9; ++schema) {
        seeds.push_back({schema, CountedImage(schema, rich)});
    }
    for (OlderImage& older : OlderSeeds())
        seeds.push_back({older.schema, std::move(older.image)});
    // Older images the model writes itself.
    for (std::uint32_t schema = 2; schema <= 4; ++schema) {
        Dbase convertible = ConvertibleDbase(true);
        seeds.push_back({schema, CountedImage(schema, convertible)});
    }
    return seeds;
}

// What a refused read must leave behind: the database as it was.
class Target {
public:
    Target() : m_image(StoreDbase(9, m_dbase)) {}
    Dbase& dbase() { return m_dbase; }
    bool Unchanged() { return StoreDbase(9, m_dbase) == m_image; }
    // An accepted read replaced the database: that is what later refusals must leave.
    void Replaced() { m_image = StoreDbase(9, m_dbase); }

private:
    Dbase m_dbase = RichDbase();
    Bytes m_image;
};

bool ExpectedRefusal(std::int32_t type)
{
    return type == DbaseException::DBASE_SIZE_MISMATCH || type == DbaseException::INVALID_DBASE_POINTER ||
           type == DbaseException::INVALID_DBASE_SIZE || type == DbaseException::INCOMPATIBLE_INSTALLATION;
}

// Reads the buffer's image into the target: accepted (and saved again), or refused with the target
// unchanged.
void ReadInto(Buffer& buffer, Target& target, int round)
{
    try {
        buffer.LoadDbase(target.dbase());
        target.Replaced();
    } catch (const DbaseException& e) {
        EXPECT_TRUE(ExpectedRefusal(e.m_eEType)) << "round " << round << " type " << e.m_eEType;
        EXPECT_TRUE(target.Unchanged()) << "round " << round;
        return;
    }
    // What was accepted can be saved again, for an older central processor too (which may refuse
    // what it cannot hold).
    for (const std::uint32_t schema : {4u, 9u}) {
        try {
            StoreDbase(schema, target.dbase());
        } catch (const DbaseException& e) {
            EXPECT_EQ(e.m_eEType, DbaseException::INCOMPATIBLE_FOR_BACKWARD_COMPATIBILITY) << "round " << round;
        }
    }
}

Bytes Damaged(const Bytes& bytes, std::mt19937_64& random, std::uint32_t allocation)
{
    Bytes damaged = bytes;
    std::uniform_int_distribution<std::size_t> at(0, damaged.size() - 1);
    switch (random() % 4) {
    case 0:  // a few bytes flipped
        for (int flips = 1 + static_cast<int>(random() % 8); flips > 0; --flips)
            damaged[at(random)] ^= static_cast<std::uint8_t>(1 + random() % 255);
        break;
    case 1: {  // a stored pointer (a root entry or anywhere) naming somewhere near or past the end
        const std::size_t where = random() % 2 == 0 ? 4 * (random() % 26) : at(random) & ~std::size_t{3};
        const std::uint32_t offset = random() % 2 == 0 ? allocation - static_cast<std::uint32_t>(random() % 64)
                                                       : static_cast<std::uint32_t>(random() % (allocation + 64));
        const Bytes stored = Pointer(offset);
        for (std::size_t i = 0; i < 4 && where + i < damaged.size(); ++i)
            damaged[where + i] = stored[i];
        break;
    }
    case 2:  // cut short
        damaged.resize(1 + random() % damaged.size());
        break;
    default:  // a run of zeros, as a list's end in the wrong place
        for (std::size_t i = at(random), end = std::min(damaged.size(), i + 4 + random() % 32); i < end; ++i)
            damaged[i] = 0;
        break;
    }
    return damaged;
}

TEST(DbaseFuzz, DamagedImagesAreReadOrRefusedWithinTheirAllocation)
{
    const std::vector<Seed> seeds = Seeds();
    std::mt19937_64 random(test_util::FuzzSeed(20261214));
    Target target;
    for (int round = 0; round < 120; ++round) {
        const Seed& seed = seeds[static_cast<std::size_t>(round) % seeds.size()];
        const Bytes image = Damaged(seed.image, random, Buffer::ImageSizeOf(seed.schema));
        Buffer buffer;
        buffer.SetDbSchema(seed.schema);
        ASSERT_TRUE(buffer.SetImage(static_cast<std::int32_t>(image.size()), image.data()));
        ReadInto(buffer, target, round);
    }
}

TEST(DbaseFuzz, DamagedFilesAreReadOrRefusedWithinTheirAllocation)
{
    const test_util::ScratchFolder folder("dbase-fuzz");
    const std::string path = folder / "damaged.db";
    const std::vector<Seed> seeds = Seeds();
    std::vector<Bytes> files;
    for (const Seed& seed : seeds)
        files.push_back(DbFileOf(seed.schema, seed.image));
    std::mt19937_64 random(test_util::FuzzSeed(20261215));
    Target target;
    for (int round = 0; round < 80; ++round) {
        const std::size_t which = static_cast<std::size_t>(round) % files.size();
        Bytes file = files[which];
        if (round % 3 == 0) {
            // A record's length or count field, anywhere in the file.
            const std::size_t at = 28 + 258 * (random() % (file.size() / 258)) + random() % 4;
            file[std::min(at, file.size() - 1)] = static_cast<std::uint8_t>(random());
        } else {
            file = Damaged(file, random, Buffer::ImageSizeOf(seeds[which].schema));
        }
        test_util::write_file(path, std::string(file.begin(), file.end()));
        const int in = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(in, 0);
        Buffer buffer;
        const bool opened = buffer.ReadDbFile(in);
        ::close(in);
        if (opened)
            ReadInto(buffer, target, round);
    }
}

}  // namespace

}  // namespace dbase_fuzz_test
