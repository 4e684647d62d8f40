/*
 * Drives one document through creating, opening, editing and saving its database, and checks what
 * follows from it: the resource tree, statistics, call event printer and change log. The fixture
 * starts a new document for each test in a scratch data folder, with a recording frame in place of
 * the user. Answers to boxes and dialogs are queued before the call that asks for them, and the
 * boxes shown are read back afterwards. Database files are written straight through a buffer, so a
 * test can choose their schema or damage them. Refusals are checked from several sides: the
 * result, the box, the error log where it matters, and the document left as it was.
 */
#include "core_fixture.h"

#include "support/message_box_codes.h"
#include "support/registry.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "zorm/dbase/buffer.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace document_test {

namespace {

using core_test::ImageOf;
using core_test::Named;

// A database file of the schema holding the database.
void WriteDatabase(const std::string& path, Dbase dbase, std::uint32_t schema)
{
    // The schema is chosen before the database is laid out in the buffer, which lets the tests
    // make files of older formats such as 2 and 6 beside the current 9.
    Buffer buffer;
    buffer.SetDbSchema(schema);
    buffer.StoreDbase(dbase);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A failed ASSERT leaves only this helper, which has to return void for it. The calling test
    // goes on and fails at its own checks.
    ASSERT_GE(fd, 0) << path;
    buffer.WriteDbFile(fd);
    ::close(fd);
}

std::string Trimmed(const String& text)
{
    std::string value = text.GetCString();
    // Stored names may be padded with blanks. For a name of four letters and blanks the last
    // non-blank is at 3, so everything from 4 goes. For a name of blanks alone the search gives
    // npos, which wraps to 0 when 1 is added, and the whole text is erased.
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

std::string ConsoleName(CZORMWinDoc& doc)
{
    // The name of the first console serves as the mark of which database is loaded: tests give
    // each file its own name and look for it here.
    return Trimmed(doc.GetConsole(0)->m_strName);
}

class DocumentTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running on a document that was not set up.
    void SetUp() override { ASSERT_TRUE(doc.OnNewDocument()); }

    std::string File(const std::string& name) const { return scratch / name; }
    std::vector<std::string> BoxTexts() const
    {
        // The texts keep the order in which the boxes appeared. Comparing the whole list therefore
        // also shows that no further box came up.
        std::vector<std::string> texts;
        for (const auto& box : frame.Boxes())
            texts.push_back(box.text);
        return texts;
    }

    // The data folders, the change log's among them, lie in the test's own folder.
    core_test::DataFolders scratch;
    // The frame is declared before the document so that it is there when the document is built,
    // and still there when the document is destroyed.
    RecordingFrame frame;
    CZORMWinDoc doc;
};

TEST_F(DocumentTest, ANewDocumentHoldsTheDefaultDatabase)
{
    EXPECT_EQ(doc.GetTitle(), "NEW");
    EXPECT_EQ(doc.GetAppSchema(), 9);
    EXPECT_FALSE(doc.IsModified());
    // Later tests take this name, and the title NEW, as the sign that no file has replaced the
    // default database.
    EXPECT_EQ(ConsoleName(doc), "Csl1");
    EXPECT_EQ(frame.State().m_pDoc, &doc);
    EXPECT_NE(doc.GetChangeLog(), nullptr);
}

TEST_F(DocumentTest, OpensOnlyDatabaseFilesByTheirExtension)
{
    struct Case {
        const char* name;
        bool opens;
    };
    // All three files hold the same valid database, so the name alone decides. Letter case does
    // not matter, and the extension has to come last: config.db.bak contains it but is refused.
    const Case cases[] = {{"CONFIG.Db", true}, {"config.db.bak", false}, {"config", false}};
    for (const Case& c : cases) {
        // A fresh document in each round keeps the database opened by the first case from being
        // mistaken for a result of the later ones.
        ASSERT_TRUE(doc.OnNewDocument());
        WriteDatabase(File(c.name), Named("Opened"), 9);
        frame.ClearBoxes();
        EXPECT_EQ(doc.OnOpenDocument(File(c.name)), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(ConsoleName(doc), "Opened");
            EXPECT_EQ(doc.GetTreeRoot(), c.name);
            EXPECT_EQ(doc.GetPathName(), File(c.name));
            EXPECT_TRUE(frame.Boxes().empty());
        } else {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Invalid file type! The operation has been cancelled."});
            EXPECT_EQ(ConsoleName(doc), "Csl1") << "nothing changed";
            EXPECT_EQ(doc.GetTitle(), "NEW");
        }
    }
}

TEST_F(DocumentTest, AnUnofficialFormatIsOpenedOnlyWhenTheUserSaysSo)
{
    WriteDatabase(File("old.db"), Named("Older"), 2);
    // The answer is queued before the open because the question is asked, and answered, inside
    // that call.
    frame.AnswerBoxes({IDNO});
    EXPECT_FALSE(doc.OnOpenDocument(File("old.db")));
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].text, kNonOfficialFormatText);
    EXPECT_EQ(frame.Boxes()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(ConsoleName(doc), "Csl1");
    EXPECT_EQ(doc.GetTitle(), "NEW");

    frame.ClearBoxes();
    frame.AnswerBoxes({IDYES});
    EXPECT_TRUE(doc.OnOpenDocument(File("old.db")));
    EXPECT_EQ(ConsoleName(doc), "Older");
    EXPECT_EQ(doc.GetAppSchema(), 2);
    // The question comes first and the notice after it, so the notice is the last of the boxes.
    EXPECT_EQ(BoxTexts().back(), kPreviousFormatOpenedText);
}

TEST_F(DocumentTest, AnOlderFormatOpensWithItsNotice)
{
    // Schema 6 lies between the two other cases: it brings the notice that schema 9 does not, but
    // not the question that schema 2 does.
    WriteDatabase(File("six.db"), Named("Six"), 6);
    EXPECT_TRUE(doc.OnOpenDocument(File("six.db")));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kPreviousFormatOpenedText});
    EXPECT_EQ(doc.GetAppSchema(), 6);
    EXPECT_TRUE(doc.GetDbase(1)->m_bAccountsDropped);
    // The conversion itself changes the data, so the document counts as modified although the user
    // has edited nothing.
    EXPECT_TRUE(doc.IsModified()) << "the retired accounts were dropped";
}

TEST_F(DocumentTest, AFileThatCannotBeLoadedLeavesThePreviousDocument)
{
    WriteDatabase(File("a.db"), Named("First"), 9);
    ASSERT_TRUE(doc.OnOpenDocument(File("a.db")));
    // Taken after a.db is open. The later comparison covers the whole image, so a failed load that
    // had overwritten any stored part would show, not just a changed name.
    const std::unique_ptr<Dbase> before = doc.GetAppDbase();

    Dbase foreign = Named("Foreign");
    // The file is well formed and of the current schema; just the package type differs, so it
    // passes the format checks and is refused for that alone.
    foreign.m_SysFeature.m_byPackageType = 1;
    WriteDatabase(File("b.db"), foreign, 9);
    test_util::write_file(File("broken.db"), "not a database file");
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {{"b.db", kIncompatibleInstallationText}, {"broken.db", kInvalidDatabaseText}};
    for (const Case& c : cases) {
        frame.ClearBoxes();
        EXPECT_FALSE(doc.OnOpenDocument(File(c.name)));
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.text});
        EXPECT_EQ(doc.GetPathName(), File("a.db"));
        EXPECT_EQ(doc.GetTreeRoot(), "a.db");
        EXPECT_EQ(ImageOf(*doc.GetAppDbase()), ImageOf(*before)) << c.name;
    }
}

// A file the user may not read, however the test runs: as root (who reads any file) the open runs
// under the file-system identity of an ordinary user, which drops root's file rights for this
// thread alone.
class AsOrdinaryUser {
public:
    // setfsuid returns the identity that was in force before, which is 0 for root. So 0 is a value
    // to restore, and -1 marks that nothing was changed.
    AsOrdinaryUser() : m_previous(::geteuid() == 0 ? ::setfsuid(65534) : -1) {}
    ~AsOrdinaryUser()
    {
        // The comparison has to include 0, as that is the identity to go back to when the tests
        // run as root.
        if (m_previous >= 0)
            ::setfsuid(static_cast<uid_t>(m_previous));
    }
    // A copy would restore the identity a second time, possibly while another object still relies
    // on the switched one.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    int m_previous;
};

// Every box of a refused open has one record in the error log that names the file and the cause;
// the box of a file that cannot be opened also tells the user why.
TEST_F(DocumentTest, EveryRefusedOpenHasItsCauseInTheErrorLog)
{
    WriteDatabase(File("whole.db"), Named("Whole"), 9);
    const std::string whole = test_util::read_file(File("whole.db"));
    // The damage below covers bytes 100 to 299, so the file must be longer than that for the
    // indexing to hold.
    ASSERT_GT(whole.size(), 1000u);
    // The first 100 bytes stay as they are, so the file still starts like a database file and the
    // fault is found in a record instead of at the mark.
    std::string damaged = whole;
    for (std::size_t i = 0; i < 200; ++i)
        damaged[100 + i] = static_cast<char>(0xA5 ^ i);
    std::string noise;
    // A fixed formula makes the same noise in each run, starting 7, 138, 18, so a failure can be
    // repeated.
    for (std::size_t i = 0; i < 3000; ++i)
        noise += static_cast<char>((i * 131 + 7) % 251);
    Dbase foreign = Named("Foreign");
    foreign.m_SysFeature.m_byPackageType = 1;
    WriteDatabase(File("foreign.db"), foreign, 9);
    test_util::write_file(File("unreadable.db"), whole);
    ASSERT_EQ(::chmod(File("unreadable.db").c_str(), 0600), 0);

    struct Case {
        std::string name;
        std::optional<std::string> contents;  // written before the open; nothing: the file as it is
        std::string box;
        std::string logged;
        bool asOrdinaryUser = false;
    };
    // Four of the cases show the user the same box, and only the logged cause tells them apart.
    // That is why both texts are kept for each case.
    const Case cases[] = {
        {"truncated.db", whole.substr(0, whole.size() / 2), kInvalidDatabaseText,
         "is refused: it ends inside the record at byte "},
        {"empty.db", "", kInvalidDatabaseText, "is refused: it is shorter than the header of a database file"},
        {"noise.db", noise, kInvalidDatabaseText, "is refused: it does not start with the mark of a database file"},
        {"damaged.db", damaged, kInvalidDatabaseText, "is refused: the record at byte "},
        {"foreign.db", std::nullopt, kIncompatibleInstallationText,
         "cannot be loaded: made for another installation package"},
        {"notes.txt", "a text file", kInvalidFileTypeText, "does not end in \".db\""},
        {"missing.db", std::nullopt, "Unable to open " + File("missing.db") + ".\nNo such file or directory",
         ": No such file or directory"},
        {"unreadable.db", std::nullopt, "Unable to open " + File("unreadable.db") + ".\nPermission denied",
         ": Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.contents)
            test_util::write_file(File(c.name), *c.contents);
        frame.ClearBoxes();
        // Capturing starts once the file has been prepared, so the count of records below covers
        // the open alone.
        const test_util::LogCapture log;
        bool opened = true;
        {
            // The optional holds the switched identity for the flagged case only. It ends with
            // this block, so the checks below run with the test's own rights again.
            std::optional<AsOrdinaryUser> user;
            if (c.asOrdinaryUser)
                user.emplace();
            opened = doc.OnOpenDocument(File(c.name));
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        const std::vector<std::string> records = log.texts();
        EXPECT_EQ(records.size(), 1u) << ::testing::PrintToString(records);
        // The count above is checked without leaving the loop, so an empty list has to be passed
        // over here before its first record is read.
        if (records.empty())
            continue;
        EXPECT_NE(records[0].find("[" + File(c.name) + "]"), std::string::npos) << records[0];
        EXPECT_NE(records[0].find(c.logged), std::string::npos) << records[0];
        // The document is not renewed between the cases, so a refusal that had disturbed it would
        // show from that case on.
        EXPECT_EQ(ConsoleName(doc), "Csl1") << "the open database stays";
    }
}

// A database larger than its schema's image is refused wherever it is laid out, and the error log
// names the limit it passed beside the box.
TEST_F(DocumentTest, ADatabaseLargerThanItsImageIsRefusedWithTheLimitLogged)
{
    Dbase large = Named("Large");
    // The number of tones follows from the image size, so the table stays too large if that size
    // changes. An image of 80000 bytes would give 10000 tones, which fill it as soon as each takes
    // 8 bytes, before anything else is stored.
    large.m_AlertToneAr.SetNumOfObjs(Buffer::ImageSizeOf(9) / 8);
    doc.SetAppDbase(large);
    // Set to the same schema as the saved file, so that both cases run into the same limit and can
    // share its text.
    doc.m_nSysSchema = 9;
    const std::string limit = "it needs more than the " + std::to_string(Buffer::ImageSizeOf(9)) + " bytes of a schema 9 image";
    const struct {
        const char* what;
        // True stands for success. The check value has no such result, so its case treats 0 as the
        // failure.
        std::function<bool()> layOut;
        std::string logged;
    } cases[] = {
        {"save", [&] { return doc.OnSaveDocument(File("large.db")); },
         "The database is not saved to [" + File("large.db") + "]: " + limit},
        {"check value", [&] { return doc.ComputeAppDbaseCrc() != 0; },
         "The database cannot be laid out for the central processor: " + limit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frame.ClearBoxes();
        const test_util::LogCapture log;
        EXPECT_FALSE(c.layOut());
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{kDatabaseTooLargeText});
        EXPECT_EQ(log.texts(), std::vector<std::string>{c.logged});
    }
    // The refusal must not leave an empty or partial file behind under the chosen name.
    EXPECT_FALSE(std::filesystem::exists(File("large.db")));
}

TEST_F(DocumentTest, SavesInTheDocumentsSchema)
{
    doc.SetAppSchema(8);
    doc.SetConsole(0, *doc.GetConsole(0), 1);
    ASSERT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.OnSaveDocument(File("eight.db")));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kPreviousFormatSaveText});
    EXPECT_EQ(std::string(kPreviousFormatSaveText).back(), ' ');
    // Three characters from the third byte on give the format as text. 207 is what schema 8
    // writes, which shows that the document's schema was used and not the default 9.
    EXPECT_EQ(test_util::read_file(File("eight.db")).substr(2, 3), "207");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTreeRoot(), "eight.db");
    // A successful save enters the file in the current user's recent list, at the first place.
    const auto recent = support::Registry::ReadString(support::RegistryRoot::CurrentUser,
                                                      "Software\\VRN\\ZORM\\Recent File List", "File1");
    ASSERT_TRUE(recent);
    EXPECT_EQ(*recent, File("eight.db"));

    frame.ClearBoxes();
    EXPECT_FALSE(doc.OnSaveDocument(File("eight.txt")));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kInvalidFileTypeText});
}

// A file or folder the user may not write is refused by Save As, whoever runs the program:
// the old file keeps its bytes and mode, the user is told, the changes stay unsaved.
TEST_F(DocumentTest, SaveAsNeverReplacesAReadOnlyFileOrFolder)
{
    struct Case {
        const char* name;
        mode_t fileMode;
        mode_t folderMode;
    };
    // The two cases need different care. In a writable folder a rename can replace even a
    // read-only file, so the file's own mode has to be respected; in the second case the file
    // could be written but nothing may be created or renamed beside it.
    const Case cases[] = {{"read-only file", 0444, 0755}, {"read-only folder", 0644, 0555}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = File(std::string("locked ") + c.name);
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/config.db";
        WriteDatabase(path, Named("Kept"), 9);
        const std::string old = test_util::read_file(path);
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        // The folder is locked last, since the file could not be created in it afterwards.
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

        doc.SetConsoles(*doc.GetConsoles(1));
        ASSERT_TRUE(doc.IsModified());
        frame.ClearBoxes();
        frame.AnswerSaveAs(path);
        // The save runs with the modes in force. The folder gets its write bit back straight
        // afterwards, ahead of the checks, so that the scratch folder can be removed whatever they
        // find.
        EXPECT_FALSE(doc.DoSaveAs());
        ::chmod(folder.c_str(), 0755);
        EXPECT_EQ(test_util::read_file(path), old);
        EXPECT_EQ(test_util::file_mode(path), static_cast<int>(c.fileMode));
        // The file is alone in its folder, so no temporary file was left by the refused save.
        EXPECT_EQ(test_util::folder_entries(folder), std::vector<std::string>{"config.db"});
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to save " + path + "."});
        EXPECT_TRUE(doc.IsModified());
        EXPECT_NE(doc.GetPathName(), path);
    }
}

TEST_F(DocumentTest, SaveModifiedAsksOnlyForChanges)
{
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(frame.Boxes().empty());

    WriteDatabase(File("a.db"), Named("First"), 9);
    ASSERT_TRUE(doc.OnOpenDocument(File("a.db")));
    // Putting back the same consoles is enough: the setter marks the document without comparing
    // old and new.
    doc.SetConsoles(*doc.GetConsoles(1));
    frame.AnswerBoxes({IDNO});
    // True means that the caller may go on, not that something was saved. After No the changes are
    // still there and still marked.
    EXPECT_TRUE(doc.SaveModified());
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].text, "Save changes to a.db?");
    EXPECT_TRUE(doc.IsModified());

    frame.AnswerBoxes({IDYES});
    // The document has a path by now, so Yes writes to a.db without a dialog, and the mark goes.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, ADocumentWithoutAFileIsSavedThroughSaveAs)
{
    doc.SetConsoles(*doc.GetConsoles(1));
    // Yes to the question, then the Save As dialog cancelled: the document stays and keeps its
    // changes.
    frame.AnswerBoxes({IDYES});
    // A cancelled dialog gives false, which has to stop whatever the caller was about to do, or
    // the changes would be lost.
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.IsModified());
    // Without a path the dialog proposes the title with the extension added, so NEW becomes
    // NEW.db.
    EXPECT_EQ(frame.Calls(), std::vector<std::string>{"save as NEW.db"});

    frame.ClearCalls();
    frame.AnswerBoxes({IDYES});
    frame.AnswerSaveAs(File("first.db"));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), File("first.db"));
    EXPECT_TRUE(std::filesystem::exists(File("first.db")));

    // Save writes the document's file without asking; Save As proposes that path.
    frame.ClearCalls();
    doc.SetConsoles(*doc.GetConsoles(1));
    EXPECT_TRUE(doc.DoFileSave());
    // No dialog was asked for, as the path from the first save is used again.
    EXPECT_TRUE(frame.Calls().empty());
    frame.AnswerSaveAs(File("second.db"));
    EXPECT_TRUE(doc.DoSaveAs());
    EXPECT_EQ(frame.Calls(), std::vector<std::string>{"save as " + File("first.db")});
    EXPECT_EQ(doc.GetPathName(), File("second.db"));
}

TEST_F(DocumentTest, GettersAnswerCopiesAndSettersMarkTheDocument)
{
    // The argument chooses the database: 0 is the system database and 1 the application database,
    // which is the user's document.
    const auto system = doc.GetConsoles(0);
    EXPECT_EQ(system->GetNumOfObjs(), 36u) << "before any download the system table is empty";
    EXPECT_EQ(system->GetNumDefined(), 0u);
    EXPECT_EQ(doc.GetNetAudioTs(0)->GetNumDefined(), 0u);

    auto consoles = doc.GetConsoles(1);
    (*consoles)[0].m_strName = "Changed";
    EXPECT_EQ(ConsoleName(doc), "Csl1") << "a getter answers a copy";
    EXPECT_FALSE(doc.IsModified());
    doc.SetConsoles(*consoles);
    EXPECT_EQ(ConsoleName(doc), "Changed");
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(false);
    // The system database is allocated before the calls below that write to it with the argument
    // 0.
    doc.ReallocSysDbase();
    // The application's first console, renamed above, goes into entry 3 of the system table.
    // Finding its name there shows that the write reached the system database.
    doc.SetConsole(3, *doc.GetConsole(0), 0);
    doc.SetChnAccess(*doc.GetChnAccess(), 0);
    EXPECT_FALSE(doc.IsModified()) << "the system database is not the user's document";
    EXPECT_EQ(Trimmed((*doc.GetConsoles(0))[3].m_strName), "Changed");
    // The table has entries 0 to 35, so 36 is the first index past it. Reading there answers a
    // default console instead of failing.
    EXPECT_EQ(doc.GetConsole(36)->m_strName, DbConsole().m_strName);
    doc.SetConsole(36, *doc.GetConsole(0), 1);
    EXPECT_FALSE(doc.IsModified()) << "an index outside the table changes nothing";
}

TEST_F(DocumentTest, TimeslotHelpers)
{
    // The helpers work on the array passed to them. This is a copy, so the slots added here do not
    // reach the document unless a setter is called.
    DbEArray<DbNetAudioTs> slots = *doc.GetNetAudioTs(1);
    slots.SetNumOfObjs(Dbase::kTimeslots);
    // The result is the index of the slot taken. With the table empty the three consoles get 0, 1
    // and 2, which is why the next owner gets 3.
    for (int owner = 0; owner < 3; ++owner)
        ASSERT_EQ(doc.AddNetAudioTs(slots, owner, DbNetAudioTs::OWNER_CONSOLE), owner);
    EXPECT_EQ(doc.AddNetAudioTs(slots, 7, 4), 3);
    EXPECT_TRUE(slots[3].m_bIsDefined);
    EXPECT_EQ(slots[3].m_nOwnerKind, 4);
    EXPECT_EQ(slots[3].m_byOwnerIndex, 7);
    EXPECT_EQ(doc.FindNetAudioTs(slots, 7, 4), 3);
    // Index and kind both have to match: owner 7 of kind 4 is not owner 7 of kind 1.
    EXPECT_EQ(doc.FindNetAudioTs(slots, 7, 1), -1);
    doc.RemoveNetAudioTs(slots, 7, 4);
    EXPECT_EQ(doc.FindNetAudioTs(slots, 7, 4), -1);

    // One owner may hold many slots, so the same owner can be added over and over to fill the
    // table.
    while (slots.GetNumDefined() < 200)
        doc.AddNetAudioTs(slots, 1, 4);
    DbSysFeature feature = *doc.GetSysFeature(1);
    // The system link decides how much may be used. Without it 200 slots already count as full;
    // with it the same 200 do not, and the table is full when all kTimeslots are taken.
    feature.m_nSystemLink = 0;
    doc.SetSysFeature(feature);
    EXPECT_TRUE(doc.IsNetAudioTsFull(slots));
    feature.m_nSystemLink = 1;
    doc.SetSysFeature(feature);
    EXPECT_FALSE(doc.IsNetAudioTsFull(slots));

    while (slots.GetNumDefined() < Dbase::kTimeslots)
        doc.AddNetAudioTs(slots, 1, 4);
    EXPECT_TRUE(doc.IsNetAudioTsFull(slots));
    test_util::LogCapture log;
    // A full table gives -1 and a log record, so callers must check the index before using it.
    EXPECT_EQ(doc.AddNetAudioTs(slots, 1, 4), -1);
    EXPECT_TRUE(log.contains("MAX_NUM_NET_AUDIO_TS_T3EXT"));
}

// A resource tree that counts the consoles it was built from.
class CountingResources : public NoResourceModel {
public:
    void Build(const Dbase& dbase) override { consoles = static_cast<int>(dbase.m_CslsAr.GetNumDefined()); }
    // A clone carries the count along, so a copy handed out by the document still tells what the
    // original was built from.
    std::unique_ptr<ResourceModel> Clone() const override { return std::make_unique<CountingResources>(*this); }
    // The starting value of -1 tells a tree that was never built from one built without consoles.
    int consoles = -1;
};

// Registers itself as the diagnostics services while it lives and clears the registration when it
// goes, so no pointer to a dead object remains. Just one should exist at a time, since the end of
// either would clear the registration of both. The calls are kept as texts in one list, which lets
// a test compare their order as well.
class RecordingDiagnostics : public DiagnosticsServices {
public:
    RecordingDiagnostics() { SetDiagnosticsServices(this); }
    ~RecordingDiagnostics() override { SetDiagnosticsServices(nullptr); }
    void RecreateCallEventPrinter() override { calls.push_back("recreate"); }
    void DeleteCallEventPrinter() override { calls.push_back("delete"); }
    void RefreshStatisticsConsoles(const DbRArray<DbConsole>& consoles, bool rebuild) override
    {
        calls.push_back("consoles " + std::to_string(consoles.GetNumDefined()) + (rebuild ? " rebuilt" : ""));
    }
    std::vector<std::string> calls;
};

TEST_F(DocumentTest, TheResourceTreeFollowsTheApplicationDatabase)
{
    EXPECT_EQ(doc.GetResourceInfo(), nullptr) << "no tree until the program installs one";

    // Setting the database is what builds the tree, so the factory has to be installed first. It
    // is shared by the whole program and is taken out again before any check can end the test.
    SetResourceModelFactory([] { return std::make_unique<CountingResources>(); });
    Dbase two;
    // A new database already has one console, so adding one makes the two that the tree must
    // report.
    two.m_CslsAr.Add(DbConsole());
    doc.SetAppDbase(two);
    SetResourceModelFactory(nullptr);
    const auto tree = doc.GetResourceInfo();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(static_cast<CountingResources&>(*tree).consoles, 2);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, StatisticsAndThePrinterFollowTheSystemDatabase)
{
    RecordingDiagnostics diagnostics;
    doc.ReallocSysDbase();
    // The system database is fresh here and names no host of kind 1, so the printer is deleted.
    doc.UpdateCallEventPrinter();
    Dbase host;
    host.m_Statistic.m_nHostKind = 1;
    doc.SetAppDbase(host);
    // Setting the application database does not reach the system database by itself. The sync
    // carries the host kind over, and only then does the same printer call lead to recreate.
    doc.SyncSysDbaseWithAppDbase();
    doc.UpdateCallEventPrinter();
    doc.RefreshStatisticsConsoles(true);
    EXPECT_EQ(diagnostics.calls, (std::vector<std::string>{"delete", "recreate", "consoles 1 rebuilt"}));
}

TEST_F(DocumentTest, ReinitialisingFollowsTheSystemDatabase)
{
    doc.ReallocSysDbase();
    DbSysFeature feature = *doc.GetSysFeature(1);
    feature.m_nClockSource = 2;
    // The edit goes to the application database; the sync hands it to the system database, from
    // which the state is then renewed. Leaving out the sync would test the old record.
    doc.SetSysFeature(feature);
    doc.SyncSysDbaseWithAppDbase();
    doc.ReinitialiseState(true);
    ASSERT_NE(doc.GetChangeLog(), nullptr);
    EXPECT_TRUE(doc.GetChangeLog()->HasConsoles());
    ASSERT_NE(frame.State().m_pSysSystemDb, nullptr);
    EXPECT_EQ(frame.State().m_pSysSystemDb->m_nClockSource, 2);

    // Clock source 2 was accepted above, and 4 makes the record invalid. The pointer set by the
    // first round must then be cleared, not left on the older record.
    feature.m_nClockSource = 4;
    doc.SetSysFeature(feature);
    doc.SyncSysDbaseWithAppDbase();
    doc.ReinitialiseState(true);
    EXPECT_EQ(frame.State().m_pSysSystemDb, nullptr) << "an invalid system record is not handed on";

    Dbase none;
    none.m_CslsAr.SetNumOfObjs(Dbase::kConsoles);
    doc.SetAppDbase(none);
    doc.SyncSysDbaseWithAppDbase();
    // The change log of the earlier rounds is dropped here, so code that reinitialises has to
    // fetch it again and allow for null.
    doc.ReinitialiseState(false);
    EXPECT_EQ(doc.GetChangeLog(), nullptr) << "no system database, no change log";
}

}  // namespace

}  // namespace document_test
