#include "zorm/dbase/dbase_size_computer.h"

#include "zorm/dbase/buffer.h"

namespace {

// What every image of schemas 2 to 4 holds whatever its tables' counts: the root (96), the system
// feature record (334), the cluster sync record (36), the console cross-mute (1,260), the radio
// cross-mute (16,256), the clock synchronisation (9), the channel access (4,608), the call event
// logging (20), three alert tones (3 x 13) and the closing entry of the single-id list (23).
constexpr std::uint64_t kFixedBytes = 22681;

constexpr std::uint32_t kStoredPointerBytes = 4;

// The single-id list: entries of 23 bytes, the list closed by an entry whose second byte is 0.
constexpr std::uint32_t kSingleIdBytes = 23;

// The lists whose records the walk only counts: the root that names each and its record size.
struct CountedList {
    std::uint32_t root;
    std::uint32_t recordSize;
};
constexpr CountedList kCountedLists[] = {
    {7, 16},   // lines
    {11, 110}, // tone plans
    {13, 2},   // patches
    {18, 24},  // page formats
    {19, 16},  // custom pages
    {20, 13},  // console accounts
    {3, 56},   // outputs
    {4, 22},   // inputs
    {14, 17},  // public address
    {12, 27},  // DC plans
    {22, 13},  // custom labels
};

constexpr std::uint32_t kSingleIdRoot = 17;

// Speakers: a record of 12 bytes whose stored pointer at byte 8 names the list of its users (3
// bytes each).
constexpr std::uint32_t kSpeakerRoot = 6;
constexpr std::uint32_t kSpeakerBytes = 12;
constexpr std::uint32_t kSpeakerUsersAt = 8;
constexpr std::uint32_t kSpeakerUserBytes = 3;

// Consoles: a record of 60 bytes, 38 bytes of position audio box and call director records and
// the console's other fixed blocks behind it, and two lists named by stored pointers at bytes 39
// (entries of 1 byte) and 51 (entries of 2 bytes) of the record.
constexpr std::uint32_t kConsoleRoot = 2;
constexpr std::uint32_t kConsoleBytes = 60;
constexpr std::uint32_t kConsoleBoxBytes = 38;
constexpr std::uint32_t kConsoleFirstListAt = 39;
constexpr std::uint32_t kConsoleFirstListBytes = 1;
constexpr std::uint32_t kConsoleSecondListAt = 51;
constexpr std::uint32_t kConsoleSecondListBytes = 2;

constexpr std::uint32_t kChannelRoot = 5;

// The console's fixed blocks besides its record and audio box records.
std::uint32_t ConsoleBlockBytes(std::uint32_t schema)
{
    return schema == 2 ? 183 : 150;
}

// The image size of a radio channel record.
std::uint32_t ChannelBytes(std::uint32_t schema)
{
    switch (schema) {
    case 2:
        return 767;
    case 3:
        return 769;
    default:
        return 773;
    }
}

}  // namespace

DbaseSizeComputer::DbaseSizeComputer(std::span<const std::uint8_t> image, std::uint32_t schema)
    : m_image(image), m_nSchema(schema)
{
}

DbaseSizeComputer::~DbaseSizeComputer() = default;

std::optional<std::uint32_t> DbaseSizeComputer::ComputeSize()
{
    if (m_nSchema < MIN_DBASE_SCHEMA || m_nSchema > 4)
        return std::nullopt;
    m_size = 0;
    Add(kFixedBytes);

    Add(std::uint64_t{kSingleIdBytes} * SingleIdCount(RootTarget(kSingleIdRoot)));
    for (const CountedList& list : kCountedLists)
        Add(ListBytes(RootTarget(list.root), list.recordSize));

    const std::uint32_t speakers = RootTarget(kSpeakerRoot);
    const std::uint32_t speakerCount = ListCount(speakers);
    Add(std::uint64_t{kSpeakerBytes + kStoredPointerBytes} * speakerCount + kStoredPointerBytes);
    for (std::uint32_t n = 0; n < speakerCount; ++n) {
        const std::uint32_t speaker = Target(DwordAt(std::uint64_t{speakers} + kStoredPointerBytes * n));
        Add(ListBytes(Target(FieldOfRecord(speaker, kSpeakerBytes, kSpeakerUsersAt)), kSpeakerUserBytes));
    }

    const std::uint32_t consoles = RootTarget(kConsoleRoot);
    const std::uint32_t consoleCount = ListCount(consoles);
    Add(std::uint64_t{kConsoleBytes + kStoredPointerBytes} * consoleCount + kStoredPointerBytes);
    for (std::uint32_t n = 0; n < consoleCount; ++n) {
        const std::uint32_t console = Target(DwordAt(std::uint64_t{consoles} + kStoredPointerBytes * n));
        Add(kConsoleBoxBytes + ConsoleBlockBytes(m_nSchema));
        const std::uint32_t first = Target(FieldOfRecord(console, kConsoleBytes, kConsoleFirstListAt));
        Add(ListBytes(first, kConsoleFirstListBytes));
        const std::uint32_t second = Target(FieldOfRecord(console, kConsoleBytes, kConsoleSecondListAt));
        Add(ListBytes(second, kConsoleSecondListBytes));
    }

    Add(ListBytes(RootTarget(kChannelRoot), ChannelBytes(m_nSchema)));
    return static_cast<std::uint32_t>(m_size);
}

std::uint32_t DbaseSizeComputer::Target(std::uint32_t storedPointer) const
{
    // The older schemas' pointers may name far more than the image holds; the walk follows only
    // what lies inside it (its very end included, where nothing can be read).
    if (storedPointer < Buffer::kImageBase || storedPointer - Buffer::kImageBase > m_image.size())
        throw DbaseException(DbaseException::INVALID_DBASE_POINTER);
    return storedPointer - Buffer::kImageBase;
}

std::uint32_t DbaseSizeComputer::DwordAt(std::uint64_t offset) const
{
    if (offset > m_image.size() || m_image.size() - offset < kStoredPointerBytes)
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
    std::uint32_t value = 0;
    for (std::uint32_t byte = 0; byte < kStoredPointerBytes; ++byte)
        value = value << 8 | m_image[offset + byte];
    return value;
}

std::uint32_t DbaseSizeComputer::Root(std::uint32_t k) const
{
    return DwordAt(std::uint64_t{kStoredPointerBytes} * k);
}

std::uint32_t DbaseSizeComputer::FieldOfRecord(std::uint32_t record, std::uint32_t recordSize,
                                                std::uint32_t at) const
{
    if (m_image.size() - record < recordSize)
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
    return DwordAt(std::uint64_t{record} + at);
}

std::uint32_t DbaseSizeComputer::ListCount(std::uint32_t list)
{
    std::uint32_t count = 0;
    for (std::uint64_t at = list; DwordAt(at) != 0; at += kStoredPointerBytes)
        ++count;
    return count;
}

std::uint64_t DbaseSizeComputer::ListBytes(std::uint32_t list, std::uint32_t recordSize)
{
    return std::uint64_t{ListCount(list)} * (recordSize + kStoredPointerBytes) + kStoredPointerBytes;
}

std::uint32_t DbaseSizeComputer::SingleIdCount(std::uint32_t list)
{
    std::uint32_t count = 0;
    for (std::uint64_t at = std::uint64_t{list} + 1;; at += kSingleIdBytes, ++count) {
        if (at >= m_image.size())
            throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
        if (m_image[at] == 0)
            return count;
    }
}

void DbaseSizeComputer::Add(std::uint64_t bytes)
{
    // The image cannot end beyond its own bytes; stopping here also keeps the walk of a damaged
    // image short.
    m_size += bytes;
    if (m_size > m_image.size())
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
}
