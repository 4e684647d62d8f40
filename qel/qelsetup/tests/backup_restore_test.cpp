// Backup and restore of the caller-ID records against the test's own server: the file the
// backup writes and what a restore makes of it, older texts brought up to date, a record the
// server refuses, damaged files, a file that is there (backup) or missing (restore), and the
// login that never reaches the log.
#include "setup_fixture.h"

#include "ibpp/caller_id_recordset.h"
#include "qel/qelsetup/qelsetup_exports.h"
#include "qel/qelsetup/qelsetup_strings.h"
#include "qel/qelsetup/setup_workers.h"
#include "testing/log_capture.h"
#include "testing/needs_root.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace backup_restore_test {

namespace {

using namespace qelsetup_strings;
using test_util::read_file;
using test_util::write_file;

constexpr const char* kService = "QEL Database Server";
constexpr const char* kCaption = "QEL Setup";

// The texts are ones that a careless writer would spoil: an apostrophe, which would end an
// attribute in single quotes, asterisks, leading zeros and a negative channel.
const std::vector<CallerIDRecord> kServerRecords = {
    Record("Tower", "Vexa XQNR", "5*6*7", -1),
    Record("Joe's van", "Mobile", "0042", 12),
};

// The library's own code with its pauses taken out, for the tests of its behaviour; the
// round trip through the shared library keeps them.
class QelSetupWorkTest : public QelSetupTest {
protected:
    void SetUp() override
    {
        QelSetupTest::SetUp();
        // The pause is one setting for the whole process, so TearDown has to put the real one back
        // for the tests that follow.
        SetSetupPause([](std::chrono::milliseconds) {});
    }
    void TearDown() override { SetSetupPause({}); }

    int Backup(const std::string& path)
    {
        return BackupQelCallerIdDatabase(nullptr, kService, kCaption, path.c_str());
    }
    int Restore(const std::string& path)
    {
        return RestoreQelCallerIdDatabase(nullptr, kService, kCaption, path.c_str());
    }
};

// Cancel ends an operation where Retry would repeat it, so a box that a test didn't expect shows
// up as a wrong result or a wrong number of boxes and not as an endless loop.
QMessageBox::StandardButton Refuse(const SeenBox&)
{
    return QMessageBox::Cancel;
}

TEST_F(QelSetupTest, BackupAndRestoreThroughTheSharedLibraryGiveTheRecordsBack)
{
    QVS_SKIP_UNLESS_ROOT("own the machine-wide registry store, which the loaded setup library believes only as root's");
    const SetupLibrary* library = LoadSetupLibrary();
    ASSERT_TRUE(library);
    Insert(kServerRecords);
    const std::string path = Path("callerid backup.xml");
    UserStandIn user(Refuse);
    EXPECT_EQ(library->BackupQelCallerIdDatabase(nullptr, kService, kCaption, path.c_str()), 1);
    EXPECT_TRUE(user.progressShown);

    // The file holds the four fields, without the server's record ids, and the two rows.
    CallerIdRecordset saved;
    ASSERT_EQ(ReadCallerIdRows(path, saved), CallerIdRowsRead::all);
    EXPECT_FALSE(saved.hasRecordId);
    // The ID field is 25 wide; the record that the server refuses in a later test has an ID of 30
    // characters.
    EXPECT_EQ(saved.idWidth, 25);
    EXPECT_EQ(saved.rows, kServerRecords);
    // The raw text is searched as well, because reading the file back wouldn't reveal a wrong
    // field name that the writer and the reader share.
    const std::string text = read_file(path);
    for (const char* field : {"'Alias'", "'Type'", "'ID'", "'Channel'"})
        EXPECT_NE(text.find(field), std::string::npos) << field;
    EXPECT_EQ(text.find("RecordId"), std::string::npos);

    // Into an empty database.
    ASSERT_TRUE(Server().RecreateDatabase(QVS_CALLERID_SCHEMA, QelDbmsClient::kRole)) << Server().Problem();
    // Makes sure that the records found after the restore can only come from the file.
    ASSERT_TRUE(ServerRecords().empty());
    EXPECT_EQ(library->RestoreQelCallerIdDatabase(nullptr, kService, kCaption, path.c_str()), 1);
    EXPECT_EQ(ServerRecords(), kServerRecords);
    EXPECT_TRUE(user.boxes.empty());
}

// Without records Backup skips its loop but still writes the file and gives 1. The file must read
// back as a complete recordset with no rows, not as a damaged one.
TEST_F(QelSetupWorkTest, BackupOfAnEmptyDatabaseWritesTheFieldsAlone)
{
    const std::string path = Path("empty.xml");
    UserStandIn user(Refuse);
    EXPECT_EQ(Backup(path), 1);
    CallerIdRecordset saved;
    ASSERT_EQ(ReadCallerIdRows(path, saved), CallerIdRowsRead::all);
    EXPECT_TRUE(saved.rows.empty());
    EXPECT_TRUE(user.boxes.empty());
}

// The three blocks share one path and take the user's answers in turn: No keeps the old file, Yes
// replaces it, and Yes for a read-only file gets as far as saving and fails there.
TEST_F(QelSetupWorkTest, ExistingBackupFileIsReplacedOnlyWhenTheUserSaysSo)
{
    Insert(kServerRecords);
    const std::string path = Path("backup.xml");
    write_file(path, "an older backup");
    {
        UserStandIn user([](const SeenBox&) { return QMessageBox::No; });
        EXPECT_EQ(Backup(path), 0);
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].text, Expected(kBackupFileExists, {path}));
        EXPECT_EQ(user.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(user.boxes[0].icon, QMessageBox::Warning);
        // The question comes before the progress dialog, so a No ends the backup without the
        // dialog ever showing.
        EXPECT_FALSE(user.progressShown);
        EXPECT_EQ(read_file(path), "an older backup");
    }
    {
        UserStandIn user([](const SeenBox&) { return QMessageBox::Yes; });
        EXPECT_EQ(Backup(path), 1);
        CallerIdRecordset saved;
        EXPECT_EQ(ReadCallerIdRows(path, saved), CallerIdRowsRead::all);
        EXPECT_EQ(saved.rows, kServerRecords);
    }
    {
        // A read-only file of that name stays as it is.
        write_file(path, "kept");
        // The mode alone isn't what stops the write when the test runs as root, since root may
        // write to such a file; the save itself has to respect it.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        // Two different boxes come up: the question offers Yes and gets it, and the error box
        // after it gets Ok.
        UserStandIn user([](const SeenBox& box) {
            return box.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
        });
        EXPECT_EQ(Backup(path), 0);
        ASSERT_EQ(user.boxes.size(), 2u);
        EXPECT_EQ(user.boxes[1].text, Expected(kBackupSaveFailed, {path}));
        EXPECT_EQ(user.boxes[1].icon, QMessageBox::Critical);
        EXPECT_EQ(read_file(path), "kept");
    }
}

TEST_F(QelSetupWorkTest, BackupConnectionFailureOffersTheBackupsCancelText)
{
    Insert(kServerRecords);
    // Nothing listens on this port. Written as the server's port, it makes the connection test
    // fail although the server itself is running.
    const LoopbackSocket nobody(false);
    WritePort(nobody.Port());
    const std::string path = Path("backup.xml");
    UserStandIn user(Refuse);
    EXPECT_EQ(Backup(path), 0);
    ASSERT_EQ(user.boxes.size(), 1u);
    // The box joins two texts, the failure with its port and service, and the ending that Backup
    // chose with CancelSuffix::backup.
    EXPECT_EQ(user.boxes[0].text, Expected(kConnectFailed, {nobody.Port(), kService}) + Expected(kBackupCancelSuffix));
    // The connection is tested by the worker, so the dialog is already up when the box appears.
    // The worker then returns before it writes, which is why no file may exist.
    EXPECT_TRUE(user.progressShown);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(QelSetupWorkTest, RestoreBringsOlderTextsUpToDate)
{
    const std::string path = Path("older.xml");
    // Sends the old texts through a file and the server, not just through UpdateRestoredRecord.
    // The first record needs its alias trimmed and "e0f9" turned into "*0#9"; the second changes
    // in its type alone.
    write_file(path, FormatCallerIdRecordset(
                         {Record("  Gate 7 ", "DTMF", "e0f9", 3), Record("Crew", "PELMO Unit", "17", 4)},
                         CallerIdColumns::withoutRecordId));
    UserStandIn user(Refuse);
    EXPECT_EQ(Restore(path), 1);
    EXPECT_EQ(ServerRecords(), (std::vector<CallerIDRecord>{Record("Gate 7", "DTMF", "*0#9", 3),
                                                            Record("Crew", "Pelmo Unit", "17", 4)}));
    EXPECT_TRUE(user.boxes.empty());
}

TEST(QelSetupRestoredRecord, OlderTextsAreUpdatedExactly)
{
    struct Case {
        const char* type;
        const char* id;
        const char* newType;
        const char* newId;
    };
    // The rows that stay the same matter as much as the others: "dtmf" and "pelmo status" show
    // that case counts, and "E1" and "EF" that letters are replaced in DTMF IDs only. The row with
    // a tab and spaces shows that trimming comes before the comparison.
    const Case cases[] = {
        {"DTMF", "12E4F", "DTMF", "12*4#"},
        {"DTMF", "e0f9", "DTMF", "*0#9"},
        {"dtmf", "12E4F", "dtmf", "12E4F"},
        {"PELMO Unit", "E1", "Pelmo Unit", "E1"},
        {"PELMO Status", "7", "Pelmo Status", "7"},
        {"PELMO Message", "8", "Pelmo Message", "8"},
        {"pelmo status", "7", "pelmo status", "7"},
        {" \tPELMO Status ", " 7\t", "Pelmo Status", "7"},
        {"Mobile", "EF", "Mobile", "EF"},
    };
    for (const Case& c : cases) {
        std::string alias = "  Gate 7 ";
        std::string type = c.type;
        std::string id = c.id;
        UpdateRestoredRecord(alias, type, id);
        EXPECT_EQ(alias, "Gate 7");
        EXPECT_EQ(type, c.newType) << c.type;
        EXPECT_EQ(id, c.newId) << c.type << " " << c.id;
    }
}

TEST_F(QelSetupWorkTest, RestoreStopsAtTheRecordTheServerRefusesWithoutABox)
{
    const std::string path = Path("long.xml");
    // All three rows can be read, but the second has an ID of 30 characters, which the server
    // refuses. The first record stays, the third is never tried, and the result drops from 1 to 0.
    write_file(path, FormatCallerIdRecordset({Record("First", "Mobile", "1", 1),
                                              Record("Second", "Mobile", std::string(30, '2'), 2),
                                              Record("Third", "Mobile", "3", 3)},
                                             CallerIdColumns::withoutRecordId));
    UserStandIn user(Refuse);
    EXPECT_EQ(Restore(path), 0);
    EXPECT_EQ(ServerRecords(), std::vector<CallerIDRecord>{Record("First", "Mobile", "1", 1)});
    // The result is the only sign of a refusal; a box is kept for files that can't be read in
    // full.
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_TRUE(user.progressShown);
}

TEST_F(QelSetupWorkTest, DamagedOrMissingRestoreFilesAreReported)
{
    const std::string notRecordset = Path("notes.xml");
    // Well-known element names aren't enough: without a description of its fields the file doesn't
    // count as a recordset.
    write_file(notRecordset, "<xml><rs:data/></xml>");
    const std::string badRow = Path("bad row.xml");
    std::string text = FormatCallerIdRecordset({Record("First", "Mobile", "1", 1), Record("Second", "Mobile", "2", 2)},
                                               CallerIdColumns::withoutRecordId);
    // The last match is the second row's channel, and 11 is the length of "Channel='2'". Since
    // "two" is no number, reading stops there with the first row already taken.
    text.replace(text.rfind("Channel='2'"), 11, "Channel='two'");
    write_file(badRow, text);
    {
        UserStandIn user([](const SeenBox&) { return QMessageBox::Ok; });
        EXPECT_EQ(Restore(notRecordset), 0);
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].text, Expected(kRestoreFileUnreadable, {notRecordset}));
        EXPECT_EQ(user.boxes[0].icon, QMessageBox::Critical);
        // The file is judged before the first insertion, so the server's table stays empty.
        EXPECT_TRUE(ServerRecords().empty());
    }
    {
        // The rows before the bad one are written.
        UserStandIn user([](const SeenBox&) { return QMessageBox::Ok; });
        EXPECT_EQ(Restore(badRow), 0);
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].text, Expected(kRestoreIncomplete, {badRow}));
        EXPECT_EQ(ServerRecords(), std::vector<CallerIDRecord>{Record("First", "Mobile", "1", 1)});
    }
    {
        // A missing file: no connection is tried, so nothing is asked about one.
        std::filesystem::remove(Installation() + "/DBMS/firebird.conf");
        const std::string missing = Path("missing.xml");
        UserStandIn user([](const SeenBox&) { return QMessageBox::Ok; });
        EXPECT_EQ(Restore(missing), 0);
        // Without firebird.conf an attempt to connect would have asked about the port, so a single
        // box about the missing file shows that no attempt was made.
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].text, Expected(kRestoreFileMissing, {missing}));
        EXPECT_EQ(user.boxes[0].icon, QMessageBox::Critical);
        EXPECT_FALSE(user.progressShown);
    }
}

TEST_F(QelSetupWorkTest, TheLoginNeverReachesTheLog)
{
    Insert(kServerRecords);
    test_util::LogCapture log;
    const LoopbackSocket nobody(false);
    WritePort(nobody.Port());
    const std::string path = Path("backup.xml");
    // Plays a user who corrects the port and presses Retry, so that one run goes through a failed
    // and a successful connection and the log can be searched for both.
    UserStandIn user([this](const SeenBox&) {
        WritePort(Server().PortText());
        return QMessageBox::Retry;
    });
    EXPECT_EQ(Backup(path), 1);
    ASSERT_EQ(user.boxes.size(), 1u);
    // Shows that the capture works; with an empty log the loop below would pass without checking
    // anything.
    ASSERT_TRUE(log.contains(nobody.Port()));  // the failed attempt was logged
    for (const std::string& record : log.texts()) {
        EXPECT_EQ(record.find(Server().User()), std::string::npos) << record;
        EXPECT_EQ(record.find(Server().Password()), std::string::npos) << record;
    }
    // The box about the failed connection is checked for the password too, as the user sees its
    // text.
    for (const SeenBox& box : user.boxes)
        EXPECT_EQ(box.text.find(Server().Password()), std::string::npos);
}

}  // namespace

}  // namespace backup_restore_test
