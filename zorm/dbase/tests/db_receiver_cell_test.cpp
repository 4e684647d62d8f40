// The receiver cells: their layout from schema 5 on, the defaults that undefined cells of schema
// 5 images are read back as, the room check of the relay and input blocks, copies and
// comparison, and where each cell lies in the fixed layouts.
#include "test_records.h"

#include "testing/log_capture.h"
#include "zorm/dbase/db_receiver_cell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace db_receiver_cell_test {

namespace {

Bytes Name(const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    bytes.resize(DbReceiverCell::kNameWidth, ' ');
    return bytes;
}

// The cell written inline behind a 4-byte lead; it must move exactly its image size.
Bytes Written(std::uint32_t schema, DbReceiverCell cell)
{
    Buffer sizes;
    sizes.SetDbSchema(schema);
    const std::uint32_t size = cell.GetImageSize(sizes);
    std::uint32_t end = 0;
    TestRoot root(4 + size, [&](Buffer& buffer) {
        buffer.WriteDword(0);
        buffer.WriteObject(cell);
        end = buffer.CursorOffset();
    });
    const Bytes image = StoredImage(schema, root);
    EXPECT_EQ(end, 4 + size);
    return Slice(image, 4, size);
}

// The bytes read into `into` as an image of the schema; the cell must move all of them.
DbReceiverCell Read(std::uint32_t schema, const Bytes& bytes, DbReceiverCell into = DbReceiverCell())
{
    Buffer buffer;
    LoadImage(buffer, schema, Concat({{0, 0, 0, 0}, bytes}));
    buffer.ReadDword();
    buffer.ReadObject(into);
    EXPECT_EQ(buffer.CursorOffset(), 4 + bytes.size());
    return into;
}

// A cell with every field away from its default.
DbReceiverCell North()
{
    DbReceiverCell cell;
    cell.m_bIsDefined = true;
    cell.m_strName = "North 1";
    cell.m_byConsole = 3;
    cell.m_byPosition = 0x32;
    cell.m_aRelays[DbReceiverCell::RELAY_FORCE_VOTE].m_byPort = 4;
    cell.m_aRelays[DbReceiverCell::RELAY_FORCE_VOTE].m_byIdleState = DbRCellRelay::kIdleClosed;
    cell.m_aRelays[DbReceiverCell::RELAY_DISABLE].m_byPort = 5;
    cell.m_aRelays[DbReceiverCell::RELAY_DISABLE].m_byOutputMode = DbRCellRelay::kNonLatching;
    cell.m_aOptos[DbReceiverCell::OPTO_RECEIVE].m_byPort = 0;
    cell.m_aOptos[DbReceiverCell::OPTO_RECEIVE].m_byDetectState = DbRCellOpto::kNoCurrent;
    cell.m_aOptos[DbReceiverCell::OPTO_RECEIVE].m_byDebounce = 2;
    cell.m_aOptos[DbReceiverCell::OPTO_VOTE].m_byPort = 1;
    cell.m_aOptos[DbReceiverCell::OPTO_VOTE].m_byDebounce = 4;
    cell.m_aOptos[DbReceiverCell::OPTO_FAIL].m_byPort = 7;
    cell.m_aOptos[DbReceiverCell::OPTO_FAIL].m_byDetectState = DbRCellOpto::kNoCurrent;
    cell.m_aOptos[DbReceiverCell::OPTO_FAIL].m_byDebounce = 10;
    cell.m_byAssignment = DbReceiverCell::ASSIGNED_BOTH;
    cell.m_byChannel = 127;
    cell.m_byListPosition = 2;
    return cell;
}

const Bytes kDefaultBytes = Concat({{0x00}, Name(""), {0xFF, 0xFF}, {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0x01},
                                    {0xFF, 0x01, 0x05}, {0xFF, 0x01, 0x05}, {0xFF, 0x01, 0x05}, {0x00, 0xFF, 0xFF}});
const Bytes kNorthBytes = Concat({{0x01}, Name("North 1"), {0x03, 0x32}, {0x04, 0x01, 0x00}, {0x05, 0x00, 0x00},
                                  {0x00, 0x00, 0x02}, {0x01, 0x01, 0x04}, {0x07, 0x00, 0x0A}, {0x03, 0x7F, 0x02}});

TEST(DbReceiverCell, LayoutFromSchema5OnWritesAndReadsBack)
{
    struct Case {
        const char* what;
        DbReceiverCell cell;
        const Bytes& bytes;
    };
    const Case cases[] = {{"default", DbReceiverCell(), kDefaultBytes}, {"north", North(), kNorthBytes}};
    for (std::uint32_t schema = 5; schema <= MAX_DBASE_SCHEMA; ++schema) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << schema << " " << c.what);
            ASSERT_EQ(c.bytes.size(), 29u);
            EXPECT_EQ(Written(schema, c.cell), c.bytes);
            EXPECT_EQ(Read(schema, c.bytes, North()), c.cell);
        }
    }
    // A new cell's "Disable" relay latches, its "Force Vote" relay does not.
    const DbReceiverCell cell;
    EXPECT_EQ(cell.m_aRelays[DbReceiverCell::RELAY_FORCE_VOTE].m_byOutputMode, DbRCellRelay::kNonLatching);
    EXPECT_EQ(cell.m_aRelays[DbReceiverCell::RELAY_DISABLE].m_byOutputMode, DbRCellRelay::kLatching);
}

TEST(DbReceiverCell, UndefinedCellsOfSchema5AreReadAsDefaults)
{
    DbReceiverCell stale = North();
    stale.m_bIsDefined = false;
    stale.m_strName = "X";
    const Bytes bytes = Written(6, stale);
    EXPECT_EQ(Slice(bytes, 0, 2), (Bytes{0x00, 'X'}));

    // Schema 5: whatever the slot holds, the cell comes back with every default.
    EXPECT_EQ(Read(5, bytes, North()), DbReceiverCell());
    // Later schemas keep exactly what was read.
    for (std::uint32_t schema = 6; schema <= MAX_DBASE_SCHEMA; ++schema) {
        SCOPED_TRACE(schema);
        const DbReceiverCell read = Read(schema, bytes);
        EXPECT_EQ(read, stale);
        EXPECT_EQ(read.m_strName.GetCString(), "X       ");
    }
    // A defined cell of schema 5 keeps what it holds.
    EXPECT_EQ(Read(5, kNorthBytes), North());
}

TEST(DbReceiverCell, SchemasWithoutCellsMoveNothing)
{
    for (std::uint32_t schema : {0u, 1u, 2u, 3u, 4u, 10u}) {
        SCOPED_TRACE(schema);
        Buffer buffer;
        buffer.SetDbSchema(schema);
        DbReceiverCell cell = North();
        EXPECT_EQ(cell.GetImageSize(buffer), 0u);
        EXPECT_EQ(DbReceiverCell::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbRCellRelay::GetSchemaSize(schema), 0u);
        EXPECT_EQ(DbRCellOpto::GetSchemaSize(schema), 0u);
        // No image: any byte read would throw.
        EXPECT_EQ(TypeThrown([&] { cell.Serialize(buffer); }), -1);
        EXPECT_EQ(cell, North());
        EXPECT_EQ(DbReceiverCell::GetImageOffset(schema, 0), 0u);
    }
    // Nothing written in the older schemas that have images.
    for (std::uint32_t schema : {2u, 4u}) {
        SCOPED_TRACE(schema);
        EXPECT_TRUE(Written(schema, North()).empty());
    }
}

// Reads the cell where a stored pointer names it without asking for room first, so that the
// cell's own checks are what guard the image end.
class Unchecked : public DbRObject {
public:
    explicit Unchecked(DbReceiverCell& cell) : m_cell(cell) {}
    void Serialize(Buffer& buffer) override { m_cell.Serialize(buffer); }
    std::uint32_t GetImageSize(const Buffer& /*buffer*/) const override { return 0; }

private:
    DbReceiverCell& m_cell;
};

TEST(DbReceiverCell, RelayAndInputBlocksMustFitBeforeTheyAreRead)
{
    // The image ends one byte short of the relay block, then of the input block; the block
    // before holds enough bytes for its first entries, which must stay unread.
    struct Case {
        const char* what;
        std::uint32_t bytesLeft;
        bool relaysRead;
    };
    for (const Case& c : {Case{"relays", 11 + 5, false}, Case{"inputs", 17 + 8, true}}) {
        SCOPED_TRACE(c.what);
        const std::uint32_t size = Buffer::ImageSizeOf(9);
        Bytes image(size, 0xFF);
        const Bytes lead = Pointer(size - c.bytesLeft);
        std::copy(lead.begin(), lead.end(), image.begin());
        std::copy(kNorthBytes.begin(), kNorthBytes.begin() + c.bytesLeft, image.end() - c.bytesLeft);
        Buffer buffer;
        LoadImage(buffer, 9, image);
        DbReceiverCell cell;
        Unchecked reader(cell);
        EXPECT_EQ(TypeThrown([&] { buffer.ReadObjectPtr(reader); }), DbaseException::INVALID_DBASE_SIZE);
        EXPECT_EQ(cell.m_byPosition, 0x32);
        EXPECT_EQ(cell.m_aRelays, c.relaysRead ? North().m_aRelays : DbReceiverCell().m_aRelays);
        EXPECT_EQ(cell.m_aOptos, DbReceiverCell().m_aOptos);
    }
}

TEST(DbReceiverCell, DefaultsCopiesAndComparison)
{
    const std::vector<std::function<void(DbReceiverCell&)>> changes = {
        [](DbReceiverCell& r) { r.m_bIsDefined = true; },
        [](DbReceiverCell& r) { r.m_strName = "South"; },
        [](DbReceiverCell& r) { r.m_byConsole = 0; },
        [](DbReceiverCell& r) { r.m_byPosition = 0x30; },
        [](DbReceiverCell& r) { r.m_aRelays[0].m_byPort = 0; },
        [](DbReceiverCell& r) { r.m_aRelays[1].m_byIdleState = 1; },
        [](DbReceiverCell& r) { r.m_aRelays[1].m_byOutputMode = 0; },
        [](DbReceiverCell& r) { r.m_aRelays.SetNumOfObjs(3); },
        [](DbReceiverCell& r) { r.m_aOptos[2].m_byPort = 0; },
        [](DbReceiverCell& r) { r.m_aOptos[0].m_byDetectState = 0; },
        [](DbReceiverCell& r) { r.m_aOptos[1].m_byDebounce = 20; },
        [](DbReceiverCell& r) { r.m_aOptos.SetNumOfObjs(2); },
        [](DbReceiverCell& r) { r.m_byAssignment = DbReceiverCell::ASSIGNED_MAIN; },
        [](DbReceiverCell& r) { r.m_byChannel = 0; },
        [](DbReceiverCell& r) { r.m_byListPosition = 0; },
    };
    const DbReceiverCell original;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        DbReceiverCell changed = original;
        changes[i](changed);
        EXPECT_NE(changed, original);
        const DbReceiverCell copy(changed);
        EXPECT_EQ(copy, changed);
        DbReceiverCell assigned;
        assigned = changed;
        EXPECT_EQ(assigned, changed);
        // Back to the defaults, tables at their sizes again.
        changed.SetDefaults();
        EXPECT_EQ(changed, original);
    }
}

// The cell table of a fixed layout: 512 cells of 29 bytes, one behind the other, ending where the
// timeslots, the multi-select groups and the fire amplifiers that end the image begin.
TEST(DbReceiverCell, OffsetsNameWhereTheCellTableHoldsEachCell)
{
    struct Case {
        std::uint32_t schema;
        std::uint32_t first;
    };
    const Case cases[] = {{5, 454672}, {6, 454800}, {7, 455436}, {8, 454092}, {9, 434308}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        EXPECT_EQ(DbReceiverCell::GetImageOffset(c.schema, 0), c.first);
        EXPECT_EQ(c.first + 29 * MAX_NUM_RECEIVER_CELLS + 360 * 3 + 16 * 33 + 128 * 26, Buffer::ImageSizeOf(c.schema));

        DbEArray<DbReceiverCell> cells;
        cells.SetNumOfObjs(MAX_NUM_RECEIVER_CELLS);
        for (std::uint32_t n = 0; n < MAX_NUM_RECEIVER_CELLS; ++n) {
            cells[n].m_bIsDefined = n % 2 == 0;
            cells[n].m_strName = "C" + std::to_string(n);
        }
        TestRoot root(c.first, [&](Buffer& buffer) { buffer.WriteTable(cells); });
        const Bytes image = StoredImage(c.schema, root);
        EXPECT_EQ(Slice(image, 0, 4), Pointer(c.first));
        for (int n = 0; n < static_cast<int>(MAX_NUM_RECEIVER_CELLS); ++n) {
            const std::uint32_t at = DbReceiverCell::GetImageOffset(c.schema, n);
            ASSERT_EQ(Slice(image, at, 9), Concat({{static_cast<std::uint8_t>(n % 2 == 0)}, Name("C" + std::to_string(n))}))
                << n;
        }

        // Read back: schema 5 frees the odd cells to their defaults, later schemas keep them.
        Buffer buffer;
        LoadImage(buffer, c.schema, image);
        DbEArray<DbReceiverCell> read;
        read.SetNumOfObjs(MAX_NUM_RECEIVER_CELLS);
        buffer.ReadTable(read);
        EXPECT_EQ(read.GetNumDefined(), MAX_NUM_RECEIVER_CELLS / 2);
        EXPECT_EQ(read[510], cells[510]);
        if (c.schema == 5)
            EXPECT_EQ(read[511], DbReceiverCell());
        else
            EXPECT_EQ(read[511], cells[511]);
    }

    EXPECT_EQ(DbReceiverCell::GetImageOffset(9, 511), 449127u);
    EXPECT_EQ(DbReceiverCell::GetImageOffset(8, 3), 454179u);

    test_util::LogCapture log;
    EXPECT_EQ(DbReceiverCell::GetImageOffset(9, -1), 0u);
    EXPECT_EQ(DbReceiverCell::GetImageOffset(5, 512), 0u);
    EXPECT_EQ(log.texts().size(), 2u);
    EXPECT_TRUE(log.contains("Check failed"));
}

}  // namespace

}  // namespace db_receiver_cell_test
