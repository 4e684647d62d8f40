// Images of schemas 2 to 4 composed from literal record bytes: their lengths and files, what a
// database opened from them holds, and the images it refuses without changing.
#include "dbase_fixture.h"
#include "older_images_fixture.h"
#include "test_records.h"

#include "testing/scratch_folder.h"
#include "zorm/dbase/db_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace older_images_test {

namespace {

// What `use` answers for a descriptor of the path opened with the flags, closed afterwards.
template <class Use>
auto WithFile(const std::string& path, int flags, Use use)
{
    // The mode 0600 only counts when the flags hold O_CREAT; the O_RDONLY open ignores it.
    const int fd = ::open(path.c_str(), flags, 0600);
    // A failed open leaves as an exception, because the type `use` answers with is not known here
    // and there is no value to stand for a failure.
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), path);
    // The destructor closes the descriptor once `use` has returned or thrown, so a caller that
    // reads the path afterwards finds the file closed.
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The answer is formed before `closer` is destroyed and goes back by value. A `use` that
    // answers nothing works as well, as the writing one in FileOf does.
    return use(fd);
}

// The file a buffer of the schema holding the image writes.
Bytes FileOf(std::uint32_t schema, const Bytes& image, const test_util::ScratchFolder& folder)
{
    // The check below is EXPECT and not ASSERT, since a fatal check can only return from a void
    // function. The schema has to be given: a bare image does not tell it, as schemas 3 and 4
    // compose to the same bytes.
    Buffer buffer;
    buffer.SetDbSchema(schema);
    EXPECT_TRUE(buffer.SetImage(static_cast<std::int32_t>(image.size()), image.data()));
    const std::string path = folder / "written.db";
    // O_TRUNC matters because one folder serves several schemas under this one name: without it
    // schema 3's 24340 bytes would leave the tail of schema 2's 24406 in place.
    WithFile(path, O_WRONLY | O_CREAT | O_TRUNC, [&](int fd) { buffer.WriteDbFile(fd); });
    const std::string text = test_util::read_file(path);
    return Bytes(text.begin(), text.end());
}

// The file read into a fresh buffer and loaded into the database.
void Open(const Bytes& file, Dbase& dbase, const test_util::ScratchFolder& folder)
{
    // A failed ASSERT only leaves this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    const std::string path = folder / "opened.db";
    test_util::write_file(path, std::string(file.begin(), file.end()));
    // No schema is set here, unlike in LoadThrows: the file is the buffer's only source for it.
    Buffer buffer;
    ASSERT_TRUE(WithFile(path, O_RDONLY, [&](int fd) { return buffer.ReadDbFile(fd); }));
    // Comparing with -1 makes a failure print the type of the exception that was thrown.
    ASSERT_EQ(TypeThrown([&] { buffer.LoadDbase(dbase); }), -1);
}

// The image's bytes loaded into the database; the type of the DbaseException, -1 for none.
std::int32_t LoadThrows(std::uint32_t schema, const Bytes& image, Dbase& dbase)
{
    // The image goes in without file records around it, so a test can hand over altered bytes
    // directly. EXPECT is used here because the function returns a value.
    Buffer buffer;
    buffer.SetDbSchema(schema);
    EXPECT_TRUE(buffer.SetImage(static_cast<std::int32_t>(image.size()), image.data()));
    return TypeThrown([&] { buffer.LoadDbase(dbase); });
}

// The fixed-width form in which names are expected back: "North" at width 8 gets three blanks. A
// text longer than the width would be cut.
std::string Padded(const std::string& text, std::size_t width)
{
    std::string padded = text;
    padded.resize(width, ' ');
    return padded;
}

// The expected sizes are written as literals, so a change in the composer cannot move them along
// with the image.
struct SchemaCase {
    std::uint32_t schema;
    std::uint32_t imageBytes;
    // The image's first four bytes, which hold the address of the closing 'Z': for 23551 bytes
    // that is 0x06000000 + 23550 = 0x06005BFE.
    Bytes rootZero;
    // Header, 94 full records and the padded rest; for schema 3 that is 28 + 94 * 258 + 8 + 52 =
    // 24340.
    std::size_t fileBytes;
    const char* format;
};

// Schemas 3 and 4 share every size and differ only in the format; schema 2's image and file are
// both 66 bytes longer.
const SchemaCase kSchemas[] = {
    {2, 23617, {0x06, 0x00, 0x5C, 0x40}, 24406, "201"},
    {3, 23551, {0x06, 0x00, 0x5B, 0xFE}, 24340, "202"},
    {4, 23551, {0x06, 0x00, 0x5B, 0xFE}, 24340, "203"},
};

TEST(OlderImages, ComposedImagesHaveTheirLengthsAndFileRecords)
{
    const test_util::ScratchFolder folder;
    // Kept outside the loop for two uses: schema 4 must compose to the same bytes, and the last
    // file record is checked against literals at the end.
    const Bytes schema3 = ComposeOlderImage({.schema = 3}).bytes;
    for (const SchemaCase& c : kSchemas) {
        SCOPED_TRACE(c.schema);
        const HandImage image = ComposeOlderImage({.schema = c.schema});
        ASSERT_EQ(image.bytes.size(), c.imageBytes);
        EXPECT_EQ(Slice(image.bytes, 0, 4), c.rootZero);
        // `end` is the offset of the 'Z', so it is one less than the length as long as nothing
        // stands behind the 'Z'.
        EXPECT_EQ(image.end + 1, c.imageBytes);
        EXPECT_EQ(image.bytes.back(), 'Z');
        if (c.schema == 4) {
            EXPECT_EQ(image.bytes, schema3);
        }

        const Bytes file = FileOf(c.schema, image.bytes, folder);
        ASSERT_EQ(file.size(), c.fileBytes);
        // The format stands in bytes 2 to 4 of the file; the pointer pair leaves out the literal's
        // closing zero.
        EXPECT_EQ(Slice(file, 2, 3), Bytes(c.format, c.format + 3));
        // 94 records of 250 bytes, then the rest; an odd rest is padded to an even count.
        const std::uint32_t rest = c.imageBytes - 94 * 250;
        // Schema 3 has a rest of 51 bytes, so count is 52; schema 2 has 117, so count is 118.
        const std::uint32_t count = rest + rest % 2;
        // A full record takes 258 bytes in the file, an 8-byte head and 250 bytes of image, so the
        // last record begins behind 94 of them.
        const std::size_t last = kDbFileHeaderSize + 94 * 258;
        // The head is two 16-bit numbers, count + 5 and count, and then the 32-bit address of the
        // record's first image byte. Both numbers include the pad byte.
        EXPECT_EQ(Slice(file, last, 8), Concat({{static_cast<std::uint8_t>((count + 5) >> 8),
                                                 static_cast<std::uint8_t>(count + 5), static_cast<std::uint8_t>(count >> 8),
                                                 static_cast<std::uint8_t>(count)},
                                                Pointer(94 * 250)}));
        // Only the image's own bytes are compared here; the pad byte is not part of the image and
        // has its own check.
        EXPECT_EQ(Slice(file, last + 8, rest), Slice(image.bytes, 94 * 250, rest));
        if (rest % 2 != 0) {
            EXPECT_EQ(file.back(), 0x00);
        }
    }
    // The schema 3 file's last record, byte by byte.
    const Bytes file = FileOf(3, schema3, folder);
    // The same head in plain numbers: 0x34 is 52 bytes with the pad, 0x39 is 52 + 5, and 0x5BCC is
    // 23500 = 94 * 250. This also checks the formula used in the loop.
    const std::size_t last = kDbFileHeaderSize + 94 * 258;
    EXPECT_EQ(Slice(file, last, 8), (Bytes{0x00, 0x39, 0x00, 0x34, 0x06, 0x00, 0x5B, 0xCC}));
    EXPECT_EQ(file.size(), last + 8 + 51 + 1);
    EXPECT_EQ(file.back(), 0x00);
}

TEST(OlderImages, OpenedFileHoldsTheComposedDatabase)
{
    const test_util::ScratchFolder folder;
    for (const SchemaCase& c : kSchemas) {
        SCOPED_TRACE(c.schema);
        // The prompt has to exist before the file is opened, so that a message raised while
        // loading is recorded.
        const RecordingPrompt prompt;
        Dbase dbase;
        ASSERT_NO_FATAL_FAILURE(Open(FileOf(c.schema, ComposeOlderImage({.schema = c.schema}).bytes, folder),
                                     dbase, folder));
        EXPECT_TRUE(prompt.messages.empty());

        EXPECT_EQ(dbase.m_SysFeature.m_strSystemName.GetCString(), Padded("HAND", 24));

        // Consoles in the slots of their numbers, with what their records carry.
        EXPECT_EQ(dbase.m_CslsAr.GetNumDefined(), 2u);
        // The image lists console 7 before console 2, so a reader that filed them by their place
        // in the list would fill slots 0 and 1 instead.
        const DbConsole& north = dbase.m_CslsAr[7];
        const DbConsole& south = dbase.m_CslsAr[2];
        EXPECT_TRUE(north.m_bIsDefined);
        EXPECT_EQ(north.m_strName.GetCString(), Padded("North", 8));
        EXPECT_EQ(north.m_byAllMuteTimeOut, 45);
        EXPECT_EQ(north.m_bSilentAllMute, 0);
        EXPECT_TRUE(south.m_bIsDefined);
        EXPECT_EQ(south.m_strName.GetCString(), Padded("South", 8));
        // South carries the defaults of HandConsole, 30 and 1. North differs from them in both
        // values, so a record whose two bytes were skipped would show.
        EXPECT_EQ(south.m_byAllMuteTimeOut, 30);
        EXPECT_EQ(south.m_bSilentAllMute, 1);
        EXPECT_FALSE(dbase.m_CslsAr[0].m_bIsDefined);
        for (const DbConsole* console : {&north, &south}) {
            EXPECT_EQ(console->m_OprModuleAr.GetNumOfObjs(), 8u);
            // The expected values are newly made objects: these parts must come out of the load
            // just as a new console has them.
            EXPECT_EQ(console->m_PeripheralAr, DbConsole().m_PeripheralAr);
            EXPECT_EQ(console->m_YEM, DbYEM());
            EXPECT_EQ(console->m_ExtPager, DbExtPager());
        }

        // Tone plan 0 is read as the default plan; plan 9 keeps its guard tone.
        DbTonePlan defaultTonePlan;
        defaultTonePlan.m_bIsDefined = true;
        EXPECT_EQ(dbase.m_TonePlanAr.GetNumDefined(), 2u);
        EXPECT_EQ(dbase.m_TonePlanAr[0], defaultTonePlan);
        // Copied from the default so that the guard tone is the one field in which plan 9 may
        // differ.
        DbTonePlan guarded = defaultTonePlan;
        guarded.m_wGuardToneFreq = 20000;
        EXPECT_EQ(dbase.m_TonePlanAr[9], guarded);
        DbDCPlan defaultDCPlan;
        defaultDCPlan.m_bIsDefined = true;
        EXPECT_EQ(dbase.m_DCPlanAr.GetNumDefined(), 1u);
        EXPECT_EQ(dbase.m_DCPlanAr[0], defaultDCPlan);

        // Labels 3 and 10 used, the other 123 free.
        std::uint32_t used = 0;
        // The whole table is counted, so a label that also landed in a wrong slot is noticed.
        for (std::uint32_t n = 0; n < dbase.m_CustomLabelAr.GetNumOfObjs(); ++n)
            used += dbase.m_CustomLabelAr[n].m_bUsed ? 1 : 0;
        EXPECT_EQ(used, 2u);
        EXPECT_TRUE(dbase.m_CustomLabelAr[3].m_bUsed);
        EXPECT_EQ(dbase.m_CustomLabelAr[3].m_strLabel.GetCString(), Padded("Fire", 12));
        EXPECT_TRUE(dbase.m_CustomLabelAr[10].m_bUsed);
        EXPECT_EQ(dbase.m_CustomLabelAr[10].m_strLabel.GetCString(), Padded("Gate", 12));

        // Every table at its limit.
        const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
            {dbase.m_CslsAr.GetNumOfObjs(), Dbase::kConsoles},
            {dbase.m_OutputAr.GetNumOfObjs(), Dbase::kOutputs},
            {dbase.m_InputAr.GetNumOfObjs(), Dbase::kInputs},
            {dbase.m_ChnsAr.GetNumOfObjs(), Dbase::kChannels},
            {dbase.m_SpeakerAr.GetNumOfObjs(), Dbase::kSpeakers},
            {dbase.m_PhoneLineAr.GetNumOfObjs(), Dbase::kLines},
            {dbase.m_TonePlanAr.GetNumOfObjs(), Dbase::kTonePlans},
            {dbase.m_DCPlanAr.GetNumOfObjs(), Dbase::kDCPlans},
            {dbase.m_PAAr.GetNumOfObjs(), Dbase::kPublicAddress},
            {dbase.m_PFormatsAr.GetNumOfObjs(), Dbase::kPageFormats},
            {dbase.m_CusPFormatsAr.GetNumOfObjs(), Dbase::kCustomPages},
            {dbase.m_CustomLabelAr.GetNumOfObjs(), Dbase::kCustomLabels},
            {dbase.m_AlertToneAr.GetNumOfObjs(), Dbase::kAlertTones},
            {dbase.m_LinePoolAr.GetNumOfObjs(), Dbase::kLinePools},
            {dbase.m_RCellsAr.GetNumOfObjs(), Dbase::kReceiverCells},
            {dbase.m_NetAudioTsAr.GetNumOfObjs(), Dbase::kTimeslots},
            {dbase.m_RadMSelAr.GetNumOfObjs(), Dbase::kMultiSelectGroups},
            {dbase.m_FireAmpsAr.GetNumOfObjs(), Dbase::kFireAmps},
            {dbase.m_AuxIOAr.GetNumOfObjs(), Dbase::kAuxIOs},
        };
        // The index tells which row failed, since two bare counts would not name the table.
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sizes[i].first, sizes[i].second);
        }

        // The file's three alert tones, then the five a database adds.
        const char* const aliases[] = {"Siren", "Chime", "Beep", "Alert  4", "Alert  5",
                                       "Alert  6", "Alert  7", "Alert  8"};
        // Slots 0 to 2 come from the image. Slots 3 to 7 are the added ones, and their names carry
        // the slot number plus one, as "Alert  4" does in slot 3.
        for (std::uint32_t n = 0; n < 8; ++n)
            EXPECT_EQ(dbase.m_AlertToneAr[n].m_strAlias.GetCString(), Padded(aliases[n], 12)) << n;

        // Timeslots handed out by console number: South, then North.
        EXPECT_EQ(dbase.m_NetAudioTsAr.GetNumDefined(), 2u);
        // The image lists console 7 first, so handing out timeslots in list order would give slot
        // 0 to the wrong console.
        EXPECT_EQ(dbase.m_NetAudioTsAr[0].m_nOwnerKind, DbNetAudioTs::OWNER_CONSOLE);
        EXPECT_EQ(dbase.m_NetAudioTsAr[0].m_byOwnerIndex, 2);
        EXPECT_EQ(dbase.m_NetAudioTsAr[1].m_nOwnerKind, DbNetAudioTs::OWNER_CONSOLE);
        EXPECT_EQ(dbase.m_NetAudioTsAr[1].m_byOwnerIndex, 7);

        // Opening schemas 2 to 4 leaves this flag set; the test of refused images relies on that
        // when it checks that the flag survives.
        EXPECT_TRUE(dbase.m_bAccountsDropped);
        EXPECT_EQ(dbase.m_ChnAccess.m_abyAccess[35][127], 1);
    }
}

TEST(OlderImages, LegacyCrossMuteStaysWithTheDatabaseThatReadIt)
{
    const test_util::ScratchFolder folder;
    Dbase older;
    ASSERT_NO_FATAL_FAILURE(Open(FileOf(3, ComposeOlderImage().bytes, folder), older, folder));
    EXPECT_EQ(older.m_RadXMute.GetLegacyXMute(2, 5), 1);
    // The mirrored cell must stay 0, which shows that row and column are not swapped.
    EXPECT_EQ(older.m_RadXMute.GetLegacyXMute(5, 2), 0);

    Dbase current;
    std::int32_t length = 0;
    // `length` tells how much of the returned buffer is image; the rest is cut off before the file
    // is made.
    const Bytes image = StoreDbase(9, current, &length);
    Dbase other;
    ASSERT_NO_FATAL_FAILURE(
        Open(FileOf(9, Bytes(image.begin(), image.begin() + length), folder), other, folder));
    EXPECT_EQ(other.m_RadXMute.GetLegacyXMute(2, 5), 0);
    // Asked again after another database was stored and a third one loaded: a matrix shared
    // between databases would have lost the entry by now.
    EXPECT_EQ(older.m_RadXMute.GetLegacyXMute(2, 5), 1);
}

TEST(OlderImages, RefusedImagesLeaveTheDatabaseAsItWas)
{
    const test_util::ScratchFolder folder;
    Dbase target;
    ASSERT_NO_FATAL_FAILURE(Open(FileOf(3, ComposeOlderImage().bytes, folder), target, folder));
    // Writing a database clears its flag of dropped accounts: the images are taken of copies.
    const auto imageOf = [](const Dbase& dbase) {
        Dbase copy(dbase);
        return StoreDbase(9, copy);
    };
    // Every case is compared with this one image, taken before the first refusal.
    const Bytes before = imageOf(target);

    // The numbers 0 to 36 all differ, so this case is not refused for a duplicate.
    std::vector<HandConsole> tooMany;
    for (std::uint8_t n = 0; n < 37; ++n)
        tooMany.push_back({n, "Csl"});

    // A case breaks the image through its layout or, where `change` is not null, by editing the
    // composed bytes afterwards.
    struct RefusedCase {
        const char* what;
        HandImageLayout layout;
        void (*change)(HandImage&);
        std::int32_t type;
    };
    // Root 0 must name the 'Z' exactly: moving it from 0x06005BFE to 0x06005BFD is enough for a
    // refusal.
    const RefusedCase cases[] = {
        {"root 0 one byte short", {}, [](HandImage& image) { PutDword(image.bytes, 0, DwordAt(image.bytes, 0) - 1); },
         DbaseException::DBASE_SIZE_MISMATCH},
        {"console pointer beyond the image", {},
         [](HandImage& image) { PutDword(image.bytes, image.consoleList, Buffer::kImageBase + 400000); },
         DbaseException::INVALID_DBASE_POINTER},
        {"37 consoles", {.consoles = tooMany}, nullptr, DbaseException::INVALID_DBASE_SIZE},
        {"two consoles numbered 7", {.consoles = {{7, "North"}, {7, "South"}}}, nullptr,
         DbaseException::INVALID_DBASE_SIZE},
        {"a console numbered 40", {.consoles = {{40, "North"}, {2, "South"}}}, nullptr,
         DbaseException::INVALID_DBASE_SIZE},
        {"single-id list without its closing entry", {.singleIdTerminator = false}, nullptr,
         DbaseException::INVALID_DBASE_SIZE},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        HandImage image = ComposeOlderImage(c.layout);
        if (c.change != nullptr)
            c.change(image);
        // The same target serves all cases, so a load that stopped halfway would also upset the
        // cases after it.
        EXPECT_EQ(LoadThrows(3, image.bytes, target), c.type);
        EXPECT_EQ(target.m_CslsAr.GetNumOfObjs(), Dbase::kConsoles);
        // Read from the target itself, whose flag is untouched by imageOf because that writes only
        // copies.
        EXPECT_TRUE(target.m_bAccountsDropped);
        EXPECT_EQ(imageOf(target), before);
    }
}

}  // namespace

}  // namespace older_images_test
