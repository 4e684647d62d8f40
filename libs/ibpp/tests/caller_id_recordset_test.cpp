// Caller-ID files: what the writer declares and pads, what the reader takes from files written
// by other programs, and files it refuses.
#include "ibpp/caller_id_recordset.h"

#include "testing/fuzz_seed.h"
#include "testing/scratch_folder.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

namespace caller_id_recordset_test {

namespace {

using test_util::read_file;
using test_util::write_file;

using Entry = CallerIDRecord;

// The values stand in the order alias, type, ID, channel, RecordId. The apostrophe and ampersand
// need care in XML attributes, the leading zeros of "0042" would be lost if an ID were ever read
// as a number, and -1 covers a negative channel.
const std::vector<CallerIDRecord> kEntries = {
    Entry{"Joe's & Co", "Mobile", "0042", 7, 1},
    Entry{"Dispatch", "Vexa XQNR", "5*6*7", -1, 2},
};

// The schema and data of a file by their usual prefixes, with the given column declarations and
// data elements.
std::string File(const std::string& columns, const std::string& data, const std::string& rowPrefix = "z")
{
    // `rowPrefix` is only declared here, so the rows in `data` must be written with the same
    // prefix. Both arguments go in as raw XML: a caller escapes special characters itself.
    return "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
           "     xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:" + rowPrefix + "='#RowsetSchema'>\n"
           "<s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>" + columns +
           "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema>\n"
           "<rs:data>" + data + "</rs:data></xml>";
}

// The declared type is a string for every column, Channel and RecordId included, so the tests that
// expect a number from these files, or a refusal, rely on the reader converting by column and not
// by declared type.
std::string Column(const std::string& name, int width = 16)
{
    return "<s:AttributeType name='" + name + "'><s:datatype dt:type='string' dt:maxLength='" + std::to_string(width) +
           "'/></s:AttributeType>";
}

// ID gets a width of its own, 25, while the others keep 16. RecordId is left out; a test that
// wants it puts its column in front of these.
const std::string kFourColumns = Column("Alias") + Column("Type") + Column("ID", 25) + Column("Channel");

// The written text is first checked with pugixml alone and only then given to the project's
// reader, so a mistake that writer and reader share cannot hide in the round trip.
TEST(CallerIdRecordsetTest, WrittenEntriesArePaddedToTheirColumnsAndReadBackEqual)
{
    const std::string text = FormatCallerIdRecordset(kEntries, CallerIdColumns::withRecordId);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(text.c_str())) << text;
    const pugi::xml_node root = document.child("xml");
    // pugixml knows nothing of namespaces and takes "s:Schema" as a plain name. The lookups below
    // therefore hold the writer to these exact prefixes, although the reader accepts others.
    EXPECT_STREQ(root.attribute("xmlns:z").value(), "#RowsetSchema");
    EXPECT_STREQ(root.attribute("xmlns:rs").value(), "urn:schemas-microsoft-com:rowset");

    // Everything is kept as text because the attributes are compared as written. pugixml gives an
    // empty string for a missing attribute, so an empty precision stands for a column that
    // declares none.
    struct Declared {
        const char* name;
        const char* type;
        const char* maxLength;
        const char* precision;
    };
    const std::vector<Declared> declared = {{"RecordId", "i8", "8", "19"},
                                            {"Alias", "string", "16", ""},
                                            {"Type", "string", "16", ""},
                                            {"ID", "string", "25", ""},
                                            {"Channel", "int", "4", "10"}};
    const pugi::xml_node elementType = root.child("s:Schema").child("s:ElementType");
    EXPECT_STREQ(elementType.attribute("rs:updatable").value(), "true");
    std::size_t number = 0;
    for (pugi::xml_node column : elementType.children("s:AttributeType")) {
        // Stops the test before an extra column would index past the end of `declared`; too few
        // columns are caught by the count after the loop.
        ASSERT_LT(number, declared.size());
        // The increment comes before the comparison with rs:number, which makes the expected
        // numbers start at 1: RecordId is 1 and Channel is 5.
        const Declared& expected = declared[number++];
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(column.attribute("name").value(), expected.name);
        EXPECT_EQ(column.attribute("rs:number").as_int(), static_cast<int>(number));
        EXPECT_STREQ(column.attribute("rs:write").value(), "true");
        const pugi::xml_node type = column.child("s:datatype");
        EXPECT_STREQ(type.attribute("dt:type").value(), expected.type);
        EXPECT_STREQ(type.attribute("dt:maxLength").value(), expected.maxLength);
        EXPECT_STREQ(type.attribute("rs:precision").value(), expected.precision);
        EXPECT_STREQ(type.attribute("rs:fixedlength").value(), "true");
        EXPECT_STREQ(type.attribute("rs:maybenull").value(), "false");
    }
    EXPECT_EQ(number, declared.size());
    // The extends element has to follow the last column, so a column written after it fails here.
    EXPECT_TRUE(elementType.last_child().attribute("type").value() == std::string("rs:rowbase"));

    const pugi::xml_node row = root.child("rs:data").child("z:row");
    EXPECT_STREQ(row.attribute("RecordId").value(), "1");
    // Padding counts characters of the value, not of its escaped form: "Joe's & Co" has 10, so 6
    // blanks fill the 16. pugixml's default parsing leaves trailing blanks in attributes, which is
    // what makes them visible here.
    EXPECT_EQ(row.attribute("Alias").value(), std::string("Joe's & Co      "));
    EXPECT_EQ(row.attribute("Type").value(), std::string("Mobile          "));
    // The width is 25 for an ID: 4 characters and 21 blanks here, 5 and 20 in the next row.
    EXPECT_EQ(row.attribute("ID").value(), "0042" + std::string(21, ' '));
    EXPECT_STREQ(row.attribute("Channel").value(), "7");
    EXPECT_EQ(row.next_sibling().attribute("ID").value(), "5*6*7" + std::string(20, ' '));

    const std::optional<CallerIdRecordset> read = ParseCallerIdRecordset(text);
    ASSERT_TRUE(read);
    // `kEntries` holds no padding, so equality also shows that the reader takes the trailing
    // blanks off again.
    EXPECT_EQ(read->rows, kEntries);
    EXPECT_TRUE(read->hasRecordId);
    EXPECT_EQ(read->idWidth, 25);

    // The tools' files leave the RecordId out; the columns are numbered from the Alias.
    const std::string tools = FormatCallerIdRecordset(kEntries, CallerIdColumns::withoutRecordId);
    // Loading again discards the first tree, so `root`, `row` and the other nodes taken from it
    // must not be used from here on.
    ASSERT_TRUE(document.load_string(tools.c_str()));
    const pugi::xml_node first = document.child("xml").child("s:Schema").child("s:ElementType").child("s:AttributeType");
    EXPECT_STREQ(first.attribute("name").value(), "Alias");
    EXPECT_EQ(first.attribute("rs:number").as_int(), 1);
    EXPECT_FALSE(document.child("xml").child("rs:data").child("z:row").attribute("RecordId"));
    const std::optional<CallerIdRecordset> readTools = ParseCallerIdRecordset(tools);
    ASSERT_TRUE(readTools);
    EXPECT_FALSE(readTools->hasRecordId);
    ASSERT_EQ(readTools->rows.size(), 2U);
    // The entry was written from a record with RecordId 1; without the column the reader leaves 0,
    // not the old key.
    EXPECT_EQ(readTools->rows[0].recordId, 0);
    EXPECT_EQ(readTools->rows[1].alias, "Dispatch");
}

TEST(CallerIdRecordsetTest, AnotherProgramsFileGivesItsDataAndPendingInsertsAndUpdates)
{
    // Single quotes, the row prefix x, columns named in other cases (one through rs:name), an
    // unknown column, no RecordId, and a deleted row.
    const std::string columns = "<s:AttributeType name='alias'/>"
                                "<s:AttributeType name='c1' rs:name='TYPE'/>"
                                "<s:AttributeType name='Note'/>"
                                "<s:AttributeType name='id'><s:datatype dt:maxLength='10'/></s:AttributeType>"
                                "<s:AttributeType name='CHANNEL'/>";
    // Each element tests one rule: the Note value is ignored, the inserted alias loses its blanks,
    // the deleted row must not appear, and the update gives only the alias, so its type, ID and
    // channel come from the original. The last row has no alias and uses double quotes with blanks
    // around the equals sign.
    const std::string data = "<x:row alias='Gate' c1='Zef Unit' id='00A1' CHANNEL='3' Note='x'/>"
                             "<rs:insert><x:row alias='Barge  ' c1='Mobile' id='0007' CHANNEL='9'/></rs:insert>"
                             "<rs:delete><x:row alias='Gone' c1='Mobile' id='0001' CHANNEL='1'/></rs:delete>"
                             "<rs:update><rs:original><x:row alias='Old' c1='Status' id='12' CHANNEL='4'/></rs:original>"
                             "<x:row alias='New'/></rs:update>"
                             "<x:row c1 = \"DTMF\" id='9' CHANNEL='-1'/>";
    const std::optional<CallerIdRecordset> read = ParseCallerIdRecordset(File(columns, data, "x"));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->hasRecordId);
    // The width comes from the ID column's declared maxLength, found although the column is named
    // in lower case.
    EXPECT_EQ(read->idWidth, 10);
    // Rows are expected in document order, with the inserted and updated ones at the place where
    // their elements stand. A missing alias becomes an empty text and does not refuse the file.
    EXPECT_EQ(read->rows, (std::vector<CallerIDRecord>{
                              Entry{"Gate", "Zef Unit", "00A1", 3},
                              Entry{"Barge", "Mobile", "0007", 9},
                              Entry{"New", "Status", "12", 4},
                              Entry{"", "DTMF", "9", -1},
                          }));

    // The same rows when the prefixes are others and declared deeper down.
    const std::string renamed = "<a:xml xmlns:a='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'>"
                                "<a:Schema xmlns:q='urn:schemas-microsoft-com:rowset' id='RowsetSchema'>"
                                "<a:ElementType name='row'><a:AttributeType name='Alias'/><a:AttributeType name='Type'/>"
                                "<a:AttributeType name='ID'/><a:AttributeType name='Channel'/></a:ElementType></a:Schema>"
                                "<r:data xmlns:r='urn:schemas-microsoft-com:rowset' xmlns:w='#RowsetSchema'>"
                                "<w:row Alias='Gate' Type='Zef Unit' ID='00A1' Channel='3'/></r:data></a:xml>";
    // One namespace is bound to two prefixes here, q in the schema and r at the data, so the rows
    // are found only if the reader goes by namespace names and not by the usual prefixes.
    const std::optional<CallerIdRecordset> other = ParseCallerIdRecordset(renamed);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->rows, (std::vector<CallerIDRecord>{Entry{"Gate", "Zef Unit", "00A1", 3}}));
}

TEST(CallerIdRecordsetTest, ChannelsReadAsSixteenBitNumbersAndBadFilesAreRefused)
{
    // Gives nothing both for a refused file and for one without exactly one row, so a bad value
    // whose row was merely skipped would look the same as a refusal.
    const auto channelOf = [](const std::string& value) -> std::optional<std::int32_t> {
        const std::optional<CallerIdRecordset> read =
            ParseCallerIdRecordset(File(kFourColumns, "<z:row Alias='a' Type='b' ID='c' Channel='" + value + "'/>"));
        if (!read || read->rows.size() != 1)
            return std::nullopt;
        return read->rows[0].channel;
    };
    // A number beyond 16 bits keeps its low 16 bits, read as signed: 65535 - 65536 = -1, and 70000
    // - 65536 = 4464 below.
    EXPECT_EQ(channelOf("65535"), -1);
    EXPECT_EQ(channelOf("70000"), 4464);
    EXPECT_EQ(channelOf("-1"), -1);
    EXPECT_EQ(channelOf("-32768"), -32768);
    EXPECT_EQ(channelOf(" 12 "), 12);
    // The last value does not fit even 64 bits; it must be refused, not wrapped as 70000 is.
    for (const char* bad : {"", "7a", "x", "1.5", "99999999999999999999"}) {
        EXPECT_EQ(channelOf(bad), std::nullopt) << bad;
    }

    struct Refused {
        const char* why;
        std::string text;
    };
    // Each text breaks one thing. A row may lack its alias, as the test above shows, but not its
    // channel. The "no data" text is cut before its rs:data element and closed again, so it is
    // still well-formed XML and fails only for the missing element.
    const std::vector<Refused> refused = {
        {"no Alias column", File(Column("Type") + Column("ID") + Column("Channel"), "")},
        {"no Type column", File(Column("Alias") + Column("ID") + Column("Channel"), "")},
        {"no ID column", File(Column("Alias") + Column("Type") + Column("Channel"), "")},
        {"no Channel column", File(Column("Alias") + Column("Type") + Column("ID"), "")},
        {"a row without its channel", File(kFourColumns, "<z:row Alias='a' Type='b' ID='c'/>")},
        {"a RecordId that is no number",
         File(Column("RecordId") + kFourColumns, "<z:row RecordId='one' Alias='a' Type='b' ID='c' Channel='1'/>")},
        {"no data", File(kFourColumns, "").substr(0, File(kFourColumns, "").find("<rs:data>")) + "</xml>"},
        {"not XML", "<xml><rs:data>"},
        {"empty", ""},
    };
    for (const Refused& file : refused) {
        EXPECT_FALSE(ParseCallerIdRecordset(file.text)) << file.why;
    }
    // A file without rows is a good, empty one.
    const std::optional<CallerIdRecordset> empty = ParseCallerIdRecordset(FormatCallerIdRecordset({}, CallerIdColumns::withRecordId));
    // An empty result and a refusal differ: the optional holds a recordset whose row list is
    // empty.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->rows.empty());
}

// A reader that takes rows one by one learns whether the file is no recordset at all or stops
// at a row it cannot convert, with the rows before that row.
TEST(CallerIdRecordsetTest, RowReadingTellsABadRowFromAFileThatIsNoRecordset)
{
    // The same object serves all the calls below, so each call must also clear the rows the one
    // before it left.
    CallerIdRecordset read;
    // Reading stops at the channel "two": the first row is kept, and the third is not delivered
    // although it is good.
    EXPECT_EQ(ParseCallerIdRows(File(kFourColumns,
                                     "<z:row Alias='a ' Type='b' ID='c' Channel='1'/>"
                                     "<z:row Alias='d' Type='e' ID='f' Channel='two'/>"
                                     "<z:row Alias='g' Type='h' ID='i' Channel='3'/>"),
                                read),
              CallerIdRowsRead::badRow);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].alias, "a");

    EXPECT_EQ(ParseCallerIdRows(File(Column("Alias") + Column("Type") + Column("ID"), ""), read),
              CallerIdRowsRead::notRecordset);
    // The row "a" from the first call must be gone, or a caller would take old rows for this
    // file's.
    EXPECT_TRUE(read.rows.empty());
    EXPECT_EQ(ParseCallerIdRows("not XML", read), CallerIdRowsRead::notRecordset);
    EXPECT_EQ(ReadCallerIdRows("", read), CallerIdRowsRead::notRecordset);

    EXPECT_EQ(ParseCallerIdRows(FormatCallerIdRecordset(kEntries, CallerIdColumns::withoutRecordId), read),
              CallerIdRowsRead::all);
    EXPECT_EQ(read.rows.size(), kEntries.size());
}

TEST(CallerIdRecordsetTest, AFileThatMayNotBeWrittenIsLeftAsItWas)
{
    test_util::ScratchFolder folder("qvs-callerid-file");
    const std::string path = folder / "callers.xml";
    ASSERT_TRUE(WriteCallerIdRecordset(path, kEntries, CallerIdColumns::withRecordId));
    const std::string before = read_file(path);
    ASSERT_EQ(ReadCallerIdRecordset(path)->rows, kEntries);

    // Only the file is made read-only; its folder stays writable. A writer that put a new file in
    // its place without regard to the old one's permissions would succeed, and this test would
    // fail.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Writing no rows makes any change show, since the file holds two.
    EXPECT_FALSE(WriteCallerIdRecordset(path, {}, CallerIdColumns::withRecordId));
    EXPECT_EQ(read_file(path), before);
    // The folder listing would reveal a temporary file left behind by the refused write.
    EXPECT_EQ(test_util::folder_entries(folder.path()), std::vector<std::string>{"callers.xml"}) << "no leftovers";
    EXPECT_FALSE(WriteCallerIdRecordset(folder / "missing/callers.xml", kEntries, CallerIdColumns::withRecordId));
    EXPECT_FALSE(ReadCallerIdRecordset(folder / "absent.xml"));
}

TEST(CallerIdRecordsetTest, DamagedFilesAreReadOrRefusedWithoutHarm)
{
    std::vector<CallerIDRecord> rows = kEntries;
    rows.push_back(Entry{"Ünit", "DTMF", "12*#", 65, 3});
    // The appended second document brings update and insert elements with incomplete rows into the
    // text, so the damage reaches the merging of pending changes as well as plain rows.
    const std::string good = FormatCallerIdRecordset(rows, CallerIdColumns::withRecordId) +
                             File(kFourColumns, "<rs:update><rs:original><z:row Alias='a' Channel='2'/></rs:original>"
                                                "<z:row Type='t'/></rs:update><rs:insert><z:row Channel='1'/></rs:insert>");
    const std::string specials = "<>/='\" :xzrs#&;\t\n";
    std::mt19937_64 random(test_util::FuzzSeed(96));
    // A failure prints the seed along with the message, so the failing run can be tied to its
    // random sequence.
    SCOPED_TRACE("seed " + std::to_string(test_util::FuzzSeed(96)));
    int read = 0;
    for (int round = 0; round < 3000; ++round) {
        // About half the rounds keep the whole text; the others cut it at a random length, which
        // may be 0.
        std::string text = good.substr(0, random() % 2 ? good.size() : random() % good.size());
        const int changes = 1 + static_cast<int>(random() % 8);
        // An erase can empty the text, and the remainder by its size would then divide by zero, so
        // the loop ends there.
        for (int change = 0; change < changes && !text.empty(); ++change) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0:
                // Half the replacements are characters that matter to XML or to the schema's
                // prefixes, which disturb the structure more often than the other half, random
                // bytes from 0 to 255.
                text[at] = static_cast<char>(random() % 2 ? specials[random() % specials.size()] : random() % 256);
                break;
            case 1:
                text.erase(at, 1 + random() % 12);
                break;
            default:
                // Copies up to 39 bytes from elsewhere in the text, which produces repeated or
                // misplaced pieces of otherwise plausible markup.
                text.insert(at, text.substr(random() % text.size(), random() % 40));
                break;
            }
        }
        const std::optional<CallerIdRecordset> parsed = ParseCallerIdRecordset(text);
        if (parsed) {
            ++read;
            for (const CallerIDRecord& row : parsed->rows)
                EXPECT_TRUE(row.channel >= -32768 && row.channel <= 32767);
        }
    }
    // Without one readable file the range check above would never have run, and the test would
    // pass without checking a row.
    EXPECT_GT(read, 0) << "some damage leaves a readable file";
}

}  // namespace

}  // namespace caller_id_recordset_test
