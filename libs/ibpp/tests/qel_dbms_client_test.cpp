// The caller-ID server client against a real server: records added, changed and removed through
// the procedures, the change log and the operation counter read back, texts kept as typed.
#include "callerid_server_fixture.h"

#include "support/codepage.h"
#include "testing/fuzz_seed.h"

#include <gtest/gtest.h>

#include <random>

namespace qel_dbms_client_test {

namespace {

using Change = CallerIDChange;

// The counter is checked at 0 first, so that the 1 expected further down is known to come from
// this single insert.
TEST_F(CallerIdServerTest, AnInsertedRecordReadsBackAsAnInsertWithTheCountersValue)
{
    auto client = ConnectedClient();
    std::int64_t before = -1;
    ASSERT_TRUE(client->GetOperationId(before));
    EXPECT_EQ(before, 0) << "a fresh database has seen no change";

    CallerIDRecord record = Record("Ops 4", "Mobile", "0042", 7);
    ASSERT_TRUE(client->InsertCallerID(record));
    // InsertCallerID writes the new id into the record it is given, so the argument has to be a
    // variable that outlives the call.
    EXPECT_GT(record.recordId, 0);

    std::int64_t operationId = 0;
    ASSERT_TRUE(client->GetOperationId(operationId));
    std::vector<Change> changes;
    ASSERT_TRUE(client->ReadChanges(0, true, changes));
    ASSERT_EQ(changes.size(), 1U);
    // Type 0 is an insert; the tests below meet 1 for an update and 2 for a deletion.
    EXPECT_EQ(changes[0].LastOperationType, 0);
    EXPECT_EQ(changes[0].LastOperationId, operationId);
    EXPECT_EQ(operationId, 1);
    // Built anew instead of copied from record, so a change that InsertCallerID made to the texts
    // of its argument would show up here.
    CallerIDRecord expected = Record("Ops 4", "Mobile", "0042", 7);
    expected.recordId = record.recordId;
    EXPECT_EQ(changes[0].Record, expected) << "the fixed-width texts come back without their padding";
}

// The texts that must survive hold quotes, SQL and characters of code page 1252; the omega further
// down has no place in that page, so each call that carries it must fail.
TEST_F(CallerIdServerTest, TextsAreStoredAsTypedAndOnesTheServerCannotHoldAreRefusedBeforeSending)
{
    auto client = ConnectedClient();
    const std::vector<CallerIDRecord> typed = {
        Record("a'||'b", "Mobile", "12'3", 1),
        Record("'; DROP TABLE x", "Status", "?", -1),
        Record("Café €5", "Zef Unit", "Ünit–7", 2),
    };
    // The loop works on copies: typed stays without ids, and the comparison below takes each id
    // from the row read back.
    for (CallerIDRecord record : typed)
        ASSERT_TRUE(client->InsertCallerID(record)) << record.alias;

    std::vector<CallerIDRecord> found;
    // The values fill the question marks in order, and their types matter: a string for Alias, a
    // 32-bit integer for Channel. The quotes in the alias need no escaping this way.
    ASSERT_TRUE(client->ReadRecords("SELECT RecordId, Alias, Type, ID, Channel FROM CallerID "
                                    "WHERE Alias = ? AND Channel = ? ORDER BY RecordId",
                                    {std::string("a'||'b"), std::int32_t{1}}, found));
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].id, "12'3");
    // The vector still holds one row from the query before. Three rows afterwards, not four, show
    // that ReadRecords replaces the contents. Comparing by index relies on ids that rise in the
    // order of insertion.
    ASSERT_TRUE(client->ReadRecords("SELECT RecordId, Alias, Type, ID, Channel FROM CallerID ORDER BY RecordId",
                                    {}, found));
    ASSERT_EQ(found.size(), typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        CallerIDRecord expected = typed[i];
        expected.recordId = found[i].recordId;
        EXPECT_EQ(found[i], expected);
    }

    std::int64_t before = 0;
    ASSERT_TRUE(client->GetOperationId(before));
    CallerIDRecord greek = Record("Ω1", "Mobile", "7", 1);
    EXPECT_FALSE(client->InsertCallerID(greek));
    EXPECT_EQ(greek.recordId, 0);
    // A row that does exist, so that the omega in the new values is what makes the update fail and
    // not a missing record.
    CallerIDRecord stored = found[0];
    EXPECT_FALSE(client->UpdateCallerID(stored, Record("a", "Mobile", "Ω", 1)));
    // A query value that cannot be converted fails the read; it is not answered as a search that
    // found nothing.
    EXPECT_FALSE(client->ReadRecords("SELECT RecordId, Alias, Type, ID, Channel FROM CallerID WHERE Alias = ?",
                                     {std::string("Ω")}, found));
    std::int64_t after = 0;
    ASSERT_TRUE(client->GetOperationId(after));
    EXPECT_EQ(after, before) << "nothing reached the procedures";
}

// The three inserts take operations 1 to 3 and the deletion takes 4; the numbers expected below
// follow from that.
TEST_F(CallerIdServerTest, ADeletionShowsInTheChangesSinceAndNotInAFullLoad)
{
    auto client = ConnectedClient();
    std::vector<CallerIDRecord> records = {Record("One", "Mobile", "1", 1), Record("Two", "Mobile", "2", 1),
                                           Record("Three", "Portable", "3", -1)};
    // By reference, unlike the loop in the test before: the deletion and the later checks need the
    // ids that the inserts fill in.
    for (CallerIDRecord& record : records)
        ASSERT_TRUE(client->InsertCallerID(record));
    ASSERT_TRUE(client->DeleteCallerID(records[1]));

    std::int64_t operationId = 0;
    ASSERT_TRUE(client->GetOperationId(operationId));
    EXPECT_EQ(operationId, 4);

    std::vector<Change> since;
    // Changes after operation 2 are the insert of "Three" (3) and the deletion of "Two" (4). "One"
    // was operation 1 and stays out.
    ASSERT_TRUE(client->ReadChanges(2, false, since));
    ASSERT_EQ(since.size(), 2U);
    // Searched by type, so the test does not depend on the order in which the changes arrive.
    const auto deletion = std::find_if(since.begin(), since.end(), [](const Change& c) { return c.LastOperationType == 2; });
    ASSERT_NE(deletion, since.end());
    EXPECT_EQ(deletion->LastOperationId, 4);
    CallerIDRecord removed;
    removed.recordId = records[1].recordId;
    removed.channel = 0;
    EXPECT_EQ(deletion->Record, removed) << "a deleted record has empty texts and channel 0";

    std::vector<Change> live;
    // With true as the second argument the deleted record is left out, which leaves two of the
    // three.
    ASSERT_TRUE(client->ReadChanges(0, true, live));
    ASSERT_EQ(live.size(), 2U);
    for (const Change& change : live)
        EXPECT_NE(change.Record.recordId, records[1].recordId);

    // The procedures refuse a record that is gone; their refusal moves no counter.
    EXPECT_FALSE(client->UpdateCallerID(records[1], Record("Two", "Mobile", "22", 1)));
    EXPECT_FALSE(client->DeleteCallerID(records[1]));
    ASSERT_TRUE(client->GetOperationId(operationId));
    EXPECT_EQ(operationId, 4);
}

TEST_F(CallerIdServerTest, AnUpdateGivesTheOldRecordIdTheNewValues)
{
    auto client = ConnectedClient();
    CallerIDRecord old = Record("Car 5", "Mobile", "0005", 3);
    ASSERT_TRUE(client->InsertCallerID(old));
    // The first argument says which record to change, the second what it becomes; the second
    // carries no id of its own, so the expected record below takes it from old.
    ASSERT_TRUE(client->UpdateCallerID(old, Record("Car 5's", "DTMF", "#55", -1)));

    const std::vector<Change> changes = AllChanges(*client);
    // An insert and an update of one record leave one entry, not two: it shows the latest
    // operation, here type 1 with number 2.
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].LastOperationType, 1);
    EXPECT_EQ(changes[0].LastOperationId, 2);
    CallerIDRecord expected = Record("Car 5's", "DTMF", "#55", -1);
    expected.recordId = old.recordId;
    EXPECT_EQ(changes[0].Record, expected);
}

TEST_F(CallerIdServerTest, ValuesTheColumnsCannotHoldFailTheOperation)
{
    auto client = ConnectedClient();
    // 17 characters, one more than the 16 that the alias further down fills exactly.
    CallerIDRecord tooLong = Record("Seventeen chars!!", "Mobile", "1", 1);
    EXPECT_FALSE(client->InsertCallerID(tooLong));
    // 26 characters, one more than the 25 that fit.
    CallerIDRecord longId = Record("A", "Mobile", std::string(26, '9'), 1);
    EXPECT_FALSE(client->InsertCallerID(longId));
    std::vector<CallerIDRecord> found;
    // The statement breaks off after WHERE, so the server's rejection has to come back as false.
    EXPECT_FALSE(client->ReadRecords("SELECT RecordId, Alias, Type, ID, Channel FROM CallerID WHERE", {}, found));
    CallerIDRecord fits = Record(std::string(16, 'x'), std::string(16, 'y'), std::string(25, 'z'), 1);
    EXPECT_TRUE(client->InsertCallerID(fits));
    std::int64_t operationId = 0;
    ASSERT_TRUE(client->GetOperationId(operationId));
    // The one insert that fitted is the only one counted; the two refused before it used up no
    // number.
    EXPECT_EQ(operationId, 1);
}

// Row decoding: texts made of any bytes the code page has (0x01 to 0xFF) come back as valid
// UTF-8, the same characters, without the blanks the fixed-width columns add.
TEST_F(CallerIdServerTest, RandomTextsDecodeToTheSameCharactersWithoutPadding)
{
    auto client = ConnectedClient();
    std::mt19937_64 random(test_util::FuzzSeed(20240611));
    // The distribution is over int because the standard does not define it for char types; each
    // value is cast when it is stored.
    std::uniform_int_distribution<int> byte(0x01, 0xFF);
    const auto randomText = [&](std::size_t maxLength) {
        // Both bounds are included, so empty texts and texts that fill the column can occur. The
        // length counts code page bytes: 16 euro signs are 16 bytes here but 48 in UTF-8.
        std::string bytes(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
        for (char& c : bytes)
            c = static_cast<char>(byte(random));
        return cp1252_to_utf8(bytes);
    };
    std::vector<CallerIDRecord> sent;
    for (int i = 0; i < 60; ++i) {
        // The loop index goes in as the channel, so ORDER BY Channel returns the rows in the order
        // they were sent.
        CallerIDRecord record = Record(randomText(16), randomText(16), randomText(25), i);
        ASSERT_TRUE(client->InsertCallerID(record)) << "record " << i;
        sent.push_back(record);
    }
    std::vector<CallerIDRecord> read;
    ASSERT_TRUE(client->ReadRecords("SELECT RecordId, Alias, Type, ID, Channel FROM CallerID ORDER BY Channel", {},
                                    read));
    ASSERT_EQ(read.size(), sent.size());
    // Drops tabs and line ends as well as blanks. For a text of white space alone find_last_not_of
    // answers npos, npos + 1 wraps to 0, and the whole text is erased.
    const auto withoutTrailingWhiteSpace = [](std::string text) {
        text.erase(text.find_last_not_of(" \t\r\n\v\f") + 1);
        return text;
    };
    for (std::size_t i = 0; i < sent.size(); ++i) {
        for (const auto& [got, typed] : {std::pair{read[i].alias, sent[i].alias}, std::pair{read[i].type, sent[i].type},
                                         std::pair{read[i].id, sent[i].id}}) {
            EXPECT_TRUE(utf8_is_valid(got));
            EXPECT_TRUE(got.empty() || got.back() != ' ');
            EXPECT_EQ(got, withoutTrailingWhiteSpace(typed)) << "record " << i;
        }
    }
}

TEST_F(CallerIdServerTest, ResultsOfMoreThanTwentyThousandRowsGrowByAQuarter)
{
    auto client = ConnectedClient();
    // RDB$DATABASE holds a single row, so each SELECT adds one digit and the union has ten rows.
    // Crossing five of them gives 100000 rows without filling a table, well above the largest
    // count asked for.
    const std::string digits = "(SELECT 0 AS d FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL "
                               "SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL "
                               "SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL "
                               "SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL "
                               "SELECT 8 FROM RDB$DATABASE UNION ALL SELECT 9 FROM RDB$DATABASE)";
    const std::string select = "SELECT FIRST ? a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d, 'A', 'T', 'I', 0 "
                               "FROM " + digits + " a, " + digits + " b, " + digits + " c, " + digits + " e, " + digits + " f";
    // 20000 rows fit exactly. One more adds a quarter, 20000 + 5000 = 25000, and row 25001 adds
    // the next, 25000 + 6250 = 31250.
    for (const auto& [count, capacity] : {std::pair{20000, 20000U}, std::pair{20001, 25000U}, std::pair{25001, 31250U}}) {
        // A new vector each round, since a reused one could keep its larger capacity.
        std::vector<CallerIDRecord> rows;
        ASSERT_TRUE(client->ReadRecords(select, {std::int32_t{count}}, rows));
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(rows.capacity(), capacity) << count << " rows";
    }
}

}  // namespace

}  // namespace qel_dbms_client_test
