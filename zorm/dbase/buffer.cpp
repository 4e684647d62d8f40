/*
 * Turns a database into a byte image and back, in the layout of the chosen schema. m_cursor is
 * where the next value is read or written, and m_mark is the first free byte, where the next
 * object behind a pointer is placed. Storing reserves the root at the start and lets it serialize
 * itself; each pointer it writes sends the cursor to the mark and back again. Loading follows the
 * stored pointers in the same way. The schema must be set before an image is stored or taken in.
 * Schemas up to 4 also store their own end and close their lists with zero.
 */
#include "zorm/dbase/buffer.h"

#include "support/syserrx.h"
#include "zorm/dbase/db_object.h"
#include "zorm/dbase/dbase_size_computer.h"

#include <algorithm>
#include <cstring>
#include <span>

// A failed check logged with the text the model's records use for it.
#define DBASE_ASSERT(ok, text) \
    ::syserr_detail::check(static_cast<bool>(ok), __FILE__, __LINE__, "Assertion failure: %s", (text))

namespace {

// The stored pointer of the first free byte of an older image is the image's first word; the
// byte 'Z' closes such an image.
constexpr std::uint8_t kOldImageEnd = 'Z';

}  // namespace

Buffer::Buffer() = default;

Buffer::~Buffer() = default;

// Gives 0 for a schema that has no image. Numbers above 8 share the last size, so a caller must
// check the upper bound itself, as Allocate does.
std::uint32_t Buffer::ImageSizeOf(std::uint32_t schema)
{
    switch (schema) {
    case 0:
    case 1:
        return 0;
    case 2:
    case 3:
    case 4:
        return 390144;
    case 5:
        return 474456;
    case 6:
        return 474584;
    case 7:
        return 475220;
    case 8:
        return 473876;
    default:
        return 454092;
    }
}

void Buffer::SetDbSchema(std::uint32_t schema)
{
    DBASE_ASSERT(schema >= MIN_DBASE_SCHEMA, "nDbSchema >= MIN_DBASE_SCHEMA");
    DBASE_ASSERT(schema <= MAX_DBASE_SCHEMA, "nDbSchema <= MAX_DBASE_SCHEMA");
    // The schema is kept even when a check fails; Allocate and SetImage test it again before they
    // use it.
    m_nDbSchema = schema;
}

void Buffer::Release()
{
    // The schema, the byte count and the saved positions are left alone, so the count can still be
    // asked for after Detach.
    m_image = {};
    m_cursor = 0;
    m_mark = 0;
    m_end = 0;
}

void Buffer::Allocate()
{
    Release();
    m_dwStack.clear();
    m_nNumOfBytes = 0;
    // A schema beyond the last known one has no image either: its layout is unknown.
    const std::uint32_t bufferLen = m_nDbSchema <= MAX_DBASE_SCHEMA ? ImageSizeOf(m_nDbSchema) : 0;
    if (!SYSERR_ASSERT(bufferLen)) {
        SYSERR_PRINT(4, "%s", "Failed to allocate buffer. Unsupported schema.");
        return;
    }
    // Bytes that are never written stay 0xFF, including the rest of an image shorter than its
    // schema's size.
    m_image.assign(bufferLen, 0xFF);
    m_end = bufferLen;
}

// The bytes must not lie in this buffer's own image, because Allocate replaces that before the
// copy.
bool Buffer::SetImage(std::int32_t length, const std::uint8_t* bytes)
{
    if (m_nDbSchema < MIN_DBASE_SCHEMA || m_nDbSchema > MAX_DBASE_SCHEMA) {
        // An unknown schema is replaced by the newest one, so the buffer is left with a usable
        // schema although the image is refused.
        m_nDbSchema = MAX_DBASE_SCHEMA;
        return false;
    }
    const std::uint32_t size = ImageSizeOf(m_nDbSchema);
    // An image of no bytes, or more than the schema's image holds, is no image of it.
    if (!DBASE_ASSERT(length > 0 && static_cast<std::uint32_t>(length) <= size && bytes != nullptr,
                      "nLength > 0 && nLength <= image size"))
        return false;
    Allocate();
    // Set after Allocate, which resets the count to 0.
    m_nNumOfBytes = length;
    std::memcpy(m_image.data(), bytes, static_cast<std::size_t>(length));
    return true;
}

std::vector<std::uint8_t> Buffer::Detach()
{
    SYSERR_ASSERT(m_nDbSchema >= MIN_DBASE_SCHEMA);
    DBASE_ASSERT(HasImage(), "m_pbyBufEnd && m_pbyBufStart && m_pbyBufEnd > m_pbyBufStart");
    SYSERR_ASSERT(m_nNumOfBytes > 0);
    DBASE_ASSERT(HasImage(), "m_pbyBufStart != 0");
    // The whole image of the schema's size is handed over, not just the bytes counted in
    // m_nNumOfBytes.
    std::vector<std::uint8_t> image = std::move(m_image);
    Release();
    return image;
}

void Buffer::StoreDbase(DbSObject& root)
{
    Allocate();
    const bool older = m_nDbSchema <= 4;
    const std::uint32_t rootSize = root.GetImageSize(*this);
    // An older image needs one byte more, for its closing mark.
    RequireAtMark(std::uint64_t{rootSize} + (older ? 1 : 0));
    m_storing = true;
    // Moved past the root before it serializes, so that what its pointers lead to lands behind it.
    // With a root of 4 bytes, the first table starts at offset 4.
    m_mark += rootSize;
    root.Serialize(*this);
    m_cursor = 0;
    if (!older) {
        m_nNumOfBytes = static_cast<std::int32_t>(m_mark);
        return;
    }
    // Overwrites the first word of the finished root with the address of the closing byte. If the
    // mark is at 1000, the word holds kImageBase + 1000, the closing byte goes to offset 1000 and
    // the image counts 1001 bytes.
    WriteDword(GetAllocPointer());
    if (m_mark >= m_end)
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
    m_image[m_mark++] = kOldImageEnd;
    m_nNumOfBytes = static_cast<std::int32_t>(m_mark);
}

void Buffer::LoadDbase(DbSObject& root)
{
    DBASE_ASSERT(HasImage(), "m_pbyBufStart != 0");
    m_storing = false;
    if (!HasImage())
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
    if (m_nDbSchema <= 4) {
        // An older image ends where its first stored pointer says, and only an image whose lists
        // walk to that same end is taken.
        const std::span<const std::uint8_t> image(
            m_image.data(), std::min<std::size_t>(ImageSizeOf(m_nDbSchema), m_image.size()));
        m_cursor = 0;
        // The end is wide at first, just to let the first pointer be read; it is narrowed to the
        // stored end before the root loads.
        m_end = static_cast<std::uint32_t>(image.size());
        const std::uint32_t end = ReadTarget();
        // ReadPointer has checked the offset against the address space only, not against this
        // image.
        if (end > image.size())
            throw DbaseException(DbaseException::INVALID_DBASE_POINTER);
        if (DbaseSizeComputer(image, m_nDbSchema).ComputeSize() != end)
            throw DbaseException(DbaseException::DBASE_SIZE_MISMATCH);
        m_cursor = 0;
        m_end = end;
        root.Serialize(*this);
        return;
    }
    m_cursor = 0;
    // Newer images store no end, so the limit is the schema's size and not the length given to
    // SetImage.
    m_end = std::min<std::uint32_t>(ImageSizeOf(m_nDbSchema), static_cast<std::uint32_t>(m_image.size()));
    root.Serialize(*this);
}

void Buffer::RequireRoom(std::uint64_t bytes) const
{
    RequireAt(m_cursor, bytes);
}

void Buffer::RequireAtMark(std::uint64_t bytes) const
{
    RequireAt(m_mark, bytes);
}

void Buffer::RequireAt(std::uint64_t offset, std::uint64_t bytes) const
{
    // The offset is compared first, because m_end - offset would wrap around for an offset beyond
    // the end. With m_end 12 and offset 10, 2 bytes pass and 3 throw.
    if (!HasImage() || offset > m_end || m_end - offset < bytes)
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
}

void Buffer::WriteByte(std::uint32_t value)
{
    RequireRoom(1);
    m_image[m_cursor++] = static_cast<std::uint8_t>(value);
}

std::uint8_t Buffer::ReadByte()
{
    RequireRoom(1);
    return m_image[m_cursor++];
}

void Buffer::WriteWord(std::uint32_t value)
{
    RequireRoom(2);
    // The high byte goes first whatever the machine's own order: 0x1234 is stored as 12 34. Higher
    // bits of the value are dropped.
    m_image[m_cursor++] = static_cast<std::uint8_t>(value >> 8);
    m_image[m_cursor++] = static_cast<std::uint8_t>(value);
}

std::uint16_t Buffer::ReadWord()
{
    RequireRoom(2);
    const auto value = static_cast<std::uint16_t>(m_image[m_cursor] << 8 | m_image[m_cursor + 1]);
    m_cursor += 2;
    return value;
}

void Buffer::WriteDword(std::uint32_t value)
{
    RequireRoom(4);
    for (int shift = 24; shift >= 0; shift -= 8)
        m_image[m_cursor++] = static_cast<std::uint8_t>(value >> shift);
}

std::uint32_t Buffer::ReadDword()
{
    RequireRoom(4);
    std::uint32_t value = 0;
    for (int byte = 0; byte < 4; ++byte)
        value = value << 8 | m_image[m_cursor++];
    return value;
}

void Buffer::WriteString(const String& text)
{
    // Room is checked for the width, while the cursor moves by the bytes written. ReadString moves
    // by the width, so ImageBytes has to give exactly that many. A negative width counts as 0.
    const int width = std::max(text.GetWidth(), 0);
    RequireRoom(static_cast<std::uint64_t>(width));
    const std::string bytes = text.ImageBytes();
    std::copy(bytes.begin(), bytes.end(), m_image.begin() + m_cursor);
    m_cursor += static_cast<std::uint32_t>(bytes.size());
}

void Buffer::ReadString(String& text)
{
    const int width = std::max(text.GetWidth(), 0);
    RequireRoom(static_cast<std::uint64_t>(width));
    text.SetFromImageBytes(std::string(m_image.begin() + m_cursor, m_image.begin() + m_cursor + width));
    m_cursor += static_cast<std::uint32_t>(width);
}

void Buffer::WriteObject(DbObject& object)
{
    // Checked for the whole object, so one that does not fit throws before its first byte is
    // written.
    RequireRoom(object.GetImageSize(*this));
    object.Serialize(*this);
}

void Buffer::ReadObject(DbObject& object)
{
    RequireRoom(object.GetImageSize(*this));
    object.Serialize(*this);
}

std::uint32_t Buffer::GetAllocPointer() const
{
    if (!HasImage())
        return 0;
    // A mark equal to the end still passes, since a table of no bytes may be placed there.
    const bool fits = m_nDbSchema <= 4 ? m_mark <= kOldSchemaAddressSpace : m_mark <= m_end;
    if (!fits)
        throw DbaseException(DbaseException::DBASE_TOO_LARGE);
    return kImageBase + m_mark;
}

std::optional<std::uint32_t> Buffer::ReadPointer()
{
    if (!HasImage())
        return std::nullopt;
    const std::uint32_t dw = ReadDword();
    SYSERR_ASSERT(dw != 0);
    const std::uint32_t space = m_nDbSchema <= 4 ? kOldSchemaAddressSpace : ImageSizeOf(m_nDbSchema);
    // The lower bound is tested first, so the subtraction cannot wrap. The result is an offset
    // into the image, not the stored address.
    if (dw < kImageBase || dw - kImageBase > space)
        throw DbaseException(DbaseException::INVALID_DBASE_POINTER);
    return dw - kImageBase;
}

std::uint32_t Buffer::ReadTarget()
{
    const std::optional<std::uint32_t> buf = ReadPointer();
    DBASE_ASSERT(buf.has_value(), "buf != 0");
    if (!buf)
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
    return *buf;
}

std::uint32_t Buffer::ReadListTarget()
{
    const std::uint32_t target = ReadTarget();
    // ReadTarget lets a pointer to the very end pass, but a list has at least its terminating
    // entry to read there.
    if (target == m_end)
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
    return target;
}

void Buffer::WriteObjectPtr(DbObject& object)
{
    const std::uint32_t size = object.GetImageSize(*this);
    RequireAtMark(size);
    WriteDword(GetAllocPointer());
    PushPosition();
    PositionGuard restore(*this);
    m_cursor = m_mark;
    // The mark moves before the object serializes, so objects it points to are placed behind it.
    // With the cursor at 8, the mark at 100 and a size of 20, the pointer fills 8 to 11, the
    // object 100 to 119, nested ones start at 120, and writing goes on at 12.
    m_mark += size;
    object.Serialize(*this);
}

void Buffer::ReadObjectPtr(DbObject& object)
{
    const std::uint32_t target = ReadTarget();
    RequireAt(target, object.GetImageSize(*this));
    PushPosition();
    PositionGuard restore(*this);
    m_cursor = target;
    object.Serialize(*this);
}

void Buffer::WritePointerTable(DbObject& table, std::uint32_t tableSize)
{
    const bool older = m_nDbSchema <= 4;
    RequireAtMark(std::uint64_t{tableSize} + (older ? 4 : 0));
    WriteDword(GetAllocPointer());
    PushPosition();
    PositionGuard restore(*this);
    m_cursor = m_mark;
    // Older tables get 4 bytes more for the zero that ends the list. Three pointers take 12 bytes,
    // or 16 in an older image. The zero lands there because Serialize leaves the cursor at the
    // table's end.
    m_mark += tableSize + (older ? 4 : 0);
    table.Serialize(*this);
    if (older)
        WriteDword(0);
}

void Buffer::WriteElementTable(DbObject& table, std::uint32_t tableSize)
{
    WriteDword(GetAllocPointer());
    RequireAtMark(tableSize);
    PushPosition();
    PositionGuard restore(*this);
    m_cursor = m_mark;
    // No terminating entry is added here, so tableSize has to cover whatever the table writes.
    m_mark += tableSize;
    table.Serialize(*this);
}

std::uint32_t Buffer::CountListPointers()
{
    std::uint32_t count = 0;
    // Leaves the cursor behind the zero, so a caller that wants the pointers must go back. A list
    // without a zero ends in ReadDword's exception at m_end.
    while (ReadDword() != 0)
        ++count;
    return count;
}

void Buffer::ReadElementTable(DbObject& table, std::uint32_t tableSize)
{
    const std::uint32_t target = ReadTarget();
    RequireAt(target, tableSize);
    PushPosition();
    PositionGuard restore(*this);
    m_cursor = target;
    table.Serialize(*this);
}

std::uint32_t Buffer::CountSingleIds(std::uint32_t entrySize)
{
    // A size of 0 would look at the same byte for ever.
    if (entrySize == 0)
        throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
    std::uint32_t count = 0;
    // The second byte of each entry decides, and the cursor stays put. From cursor 100 with
    // entries of 4 bytes, offsets 101, 105 and 109 are looked at; a zero at 109 gives 2.
    for (std::uint64_t at = std::uint64_t{m_cursor} + 1;; at += entrySize, ++count) {
        // A list that runs into the end before its terminating entry is refused.
        if (at >= m_end)
            throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
        if (m_image[at] == 0)
            return count;
    }
}

void Buffer::PushPosition()
{
    m_dwStack.push_back(m_cursor);
}

void Buffer::PopPosition()
{
    // With nothing saved, the cursor stays where it is.
    if (!SYSERR_ASSERT(!m_dwStack.empty()))
        return;
    m_cursor = m_dwStack.back();
    m_dwStack.pop_back();
}
