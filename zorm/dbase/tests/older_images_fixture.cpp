/*
 * Builds a complete older database image by hand from fixed record bytes. ComposeOlderImage drives
 * a Composer: RootHere points a root entry at the current end and must come directly before the
 * Append of the block it names. Where blocks point to each other, their addresses are computed in
 * advance from known sizes, and a list of pointers is appended before its records. Root entry 0 is
 * set last and names the image's end, which is returned together with the bytes and the console
 * list's offset.
 */
#include "older_images_fixture.h"

#include <initializer_list>

namespace {

// 24 entries of four bytes, 0 to 23, each of them filled in by the time the image is done.
constexpr std::uint32_t kRootSize = 96;
constexpr std::uint32_t kLegacyXMuteColumns = 128;

Bytes Fill(std::size_t count, std::uint8_t value)
{
    return Bytes(count, value);
}

Bytes Zeros(std::size_t count)
{
    return Fill(count, 0);
}

// 16-bit values, big-endian, one after another.
Bytes Words(std::initializer_list<std::uint16_t> values)
{
    Bytes bytes;
    for (const std::uint16_t value : values) {
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

Bytes Repeated(const Bytes& part, std::size_t times)
{
    Bytes bytes;
    for (std::size_t i = 0; i < times; ++i)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// A list of stored pointers closed by a 0.
Bytes PointerList(const std::vector<std::uint32_t>& targets)
{
    // n targets take 4n + 4 bytes, which callers count on when they place records behind the list:
    // 12 for two, 8 for one. No targets leave just the closing 0.
    Bytes bytes;
    for (const std::uint32_t target : targets) {
        const Bytes pointer = Pointer(target);
        bytes.insert(bytes.end(), pointer.begin(), pointer.end());
    }
    const Bytes end = Zeros(4);
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

// The image grown block by block behind its root; root entries are filled in as their blocks land.
class Composer {
public:
    Composer() : m_image(kRootSize, 0) {}

    std::uint32_t Next() const { return static_cast<std::uint32_t>(m_image.size()); }
    std::uint32_t Append(const Bytes& block)
    {
        // Taken before the insert, which moves Next past the block.
        const std::uint32_t at = Next();
        m_image.insert(m_image.end(), block.begin(), block.end());
        return at;
    }
    // Root entry k names the block appended next.
    void RootHere(std::uint32_t k) { PutDword(m_image, 4 * k, Buffer::kImageBase + Next()); }
    Bytes& Image() { return m_image; }

private:
    Bytes m_image;
};

Bytes SystemRecord()
{
    return Concat({{0x00, 0x0A, 0x00, 0xC8, 5, 5, 5, 1, 1, 0, 3, 0, 1, 0, 1, 1, 0x07, 0xD0, 0, 0, 0},
                   Text("HAND", 24), Blanks(240), {2, 0, 0, 0, 0, 0, 0}, Zeros(42)});
}

Bytes ClusterSync()
{
    return Concat({{0, 1, 2, 3, 4, 5, 6}, Fill(29, 0xFF)});
}

// One console at `at`: its 60-byte record and the blocks it names, in the order they follow it.
Bytes ConsoleBlock(std::uint32_t schema, std::uint32_t at, const HandConsole& console)
{
    // Schema 2 has one byte more in each module and in the pager, so a console takes 289 bytes
    // there and 256 otherwise.
    const Bytes module = schema == 2 ? Bytes{0, 0xFF, 0, 0} : Bytes{0, 0xFF, 0};
    const Bytes pager = schema == 2 ? Bytes{0, 0, 1, 2, 0, 0xFF, 0, 0} : Bytes{0, 0, 2, 0, 0xFF, 0, 0};
    // These sums repeat the order and sizes of the Concat below, so a block added or resized there
    // has to be changed here too. For a console at 478 in schema 3, peripherals begin at 538,
    // modules at 583 and simSelects at 583 + 32 x 3 = 679.
    const std::uint32_t peripherals = at + 60;
    const std::uint32_t modules = peripherals + 5 * 9;
    const std::uint32_t simSelects = modules + 32 * static_cast<std::uint32_t>(module.size());
    const std::uint32_t allMute = simSelects + 4;
    const std::uint32_t yem = allMute + 2;
    const std::uint32_t callDirector = yem + 35;
    const std::uint32_t das = callDirector + 3;
    const std::uint32_t extPager = das + 4;
    return Concat({
        {console.number},
        Text(console.name, 8),
        {0, 1, 0, 0, 0, 0, 0, 0},
        {0, 0, 3, 2},
        Fill(10, 0xFF),
        Pointer(peripherals),
        Pointer(modules),
        Pointer(simSelects),
        Pointer(allMute),
        Pointer(yem),
        Pointer(das),
        Pointer(extPager),
        {0},
        Repeated({0, 1, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 5),
        Repeated(module, 32),
        Zeros(4),
        {console.allMuteTimeOut, console.silentAllMute},
        Pointer(callDirector),
        Zeros(8),
        Repeated({5, 1, 0}, 4),
        Zeros(10),
        {0},
        {0, 1, 0},
        Zeros(4),
        pager,
    });
}

// A tone plan of the older layout (no continuous tone), every value but the guard tone its default.
Bytes TonePlan(std::uint8_t number, std::uint16_t guardTone)
{
    // 110 bytes in all; ComposeOlderImage computes the second plan's address from that size.
    return Concat({
        {number, 4, 0, 0, 1, 1, 0, 0, 0},
        Words({guardTone}),
        Zeros(16),
        Words({19500, 18500, 13500, 12500, 11500, 10500, 17500, 16500, 9500, 8500, 7500, 6500, 5500, 4500, 3500,
               2500}),
        Words({13500, 12500, 11500, 10500, 17500, 16500, 15500, 14500}),
        Words({13500, 11500, 12500, 10500}),
        Words({14500, 15500}),
        Words({15500, 20500, 18500, 11500, 10500, 16500, 17500}),
        {10, 0, 0xEC},
        Words({125, 40, 300}),
    });
}

// A latch DC plan with its defaults.
Bytes DCPlan(std::uint8_t number)
{
    return Concat({{number, 4, 0, 1, 0, 11, 25, 0xF5, 0xE7, 0xE7, 0}, Zeros(8), Fill(4, 0xFB), Zeros(4)});
}

Bytes SingleId(std::uint8_t present)
{
    // Each entry is 23 bytes, and a 0 in the second one marks the entry that closes the block.
    return Concat({{0xFF, present, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Blanks(16)});
}

}  // namespace

std::uint32_t DwordAt(const Bytes& image, std::uint32_t offset)
{
    // at() throws std::out_of_range past the image's end. The value returned still contains the
    // address base.
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 4; ++i)
        value = value << 8 | image.at(offset + i);
    return value;
}

void PutDword(Bytes& image, std::uint32_t offset, std::uint32_t value)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        image.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

HandImage ComposeOlderImage(const HandImageLayout& layout)
{
    Composer image;
    HandImage result;

    image.RootHere(1);
    image.Append(SystemRecord());
    image.RootHere(8);
    image.Append(ClusterSync());

    image.RootHere(2);
    result.consoleList = image.Next();
    std::vector<std::uint32_t> consoles;
    // The first console follows the list and its closing 0. In the loop each block is built for
    // its length alone, because the list must hold all addresses before a console is appended.
    // With two consoles and the list at 466, they begin at 478 and, in schema 2, at 767.
    std::uint32_t at = result.consoleList + 4 * static_cast<std::uint32_t>(layout.consoles.size() + 1);
    for (const HandConsole& console : layout.consoles) {
        consoles.push_back(at);
        at += static_cast<std::uint32_t>(ConsoleBlock(layout.schema, at, console).size());
    }
    image.Append(PointerList(consoles));
    for (std::size_t i = 0; i < layout.consoles.size(); ++i)
        image.Append(ConsoleBlock(layout.schema, consoles[i], layout.consoles[i]));

    image.RootHere(9);
    image.Append(Zeros(1260));
    image.RootHere(10);
    Bytes legacyXMute = Zeros(127 * kLegacyXMuteColumns);
    // Row 2, column 5: byte 261 of the table.
    legacyXMute[2 * kLegacyXMuteColumns + 5] = 0x01;
    image.Append(legacyXMute);

    image.RootHere(11);
    const std::uint32_t tonePlans = image.Next() + 12;
    image.Append(PointerList({tonePlans, tonePlans + 110}));
    image.Append(TonePlan(0, 21750));
    image.Append(TonePlan(9, 20000));

    image.RootHere(12);
    image.Append(PointerList({image.Next() + 8}));
    image.Append(DCPlan(0));

    image.RootHere(23);
    image.Append(Concat({{5}, Text("Siren", 12), {5}, Text("Chime", 12), {5}, Text("Beep", 12)}));

    image.RootHere(16);
    image.Append(Fill(4608, 0x01));

    if (layout.singleIdTerminator) {
        image.RootHere(17);
        image.Append(SingleId(0));
    } else {
        // Keeps the 23 bytes of a closing entry in the image, while the single-id block itself
        // moves to the image's end.
        image.Append(Zeros(23));
    }

    // Patches, console accounts, outputs, inputs, channels, speakers, lines, public address, page
    // formats and custom pages: empty lists.
    for (const std::uint32_t k : {13u, 20u, 3u, 4u, 5u, 6u, 7u, 14u, 18u, 19u}) {
        image.RootHere(k);
        image.Append(Zeros(4));
    }

    image.RootHere(21);
    image.Append(Concat({{0, 3, 0, 0xFF, 1, 0x25, 0x80, 8, 0, 1, 0}, Zeros(9)}));
    image.RootHere(15);
    image.Append({0, 0, 0xFF, 1, 0x25, 0x80, 8, 0, 1});

    image.RootHere(22);
    const std::uint32_t labels = image.Next() + 12;
    image.Append(PointerList({labels, labels + 13}));
    image.Append(Concat({{3}, Text("Fire", 12)}));
    image.Append(Concat({{10}, Text("Gate", 12)}));

    if (!layout.singleIdTerminator) {
        image.RootHere(17);
        image.Append(SingleId(1));
    }

    image.RootHere(0);
    result.end = image.Append({'Z'});
    // 23 bytes past the start of the one single-id entry stand 'Z' and this 0. They look like a
    // closing entry, whose second byte is 0, though both lie beyond the end that root entry 0
    // names.
    if (!layout.singleIdTerminator)
        image.Append({0});
    result.bytes = std::move(image.Image());
    return result;
}
