// The page list file: what the program writes, the older formats it reads and converts, the
// page button slots and records that reading binds, new ids, and files it cannot read or write.
#include "page_list_world.h"

#include "support/widgets/messageboxdlg.h"
#include "testing/damaged_text.h"
#include "testing/fuzz_seed.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <utility>
#include <vector>

namespace page_list_file_test {

namespace {

// The current format in full. A tab has its name, its id and its entries; an entry line holds id,
// name, a third field, code, channel, frequency, page button and safety flag. A group keeps name,
// button and flag on one comma-separated line, where 65535 stands for no page button, and then has
// a line of tab id and page id for each member. Lines end in a bare line feed here but in CR LF in
// the file.
const char* const kWritten = "[PAGE_LIST_BEGIN_TAB_3 - 2803]\n"
                             "North\n"
                             "4\n"
                             "\"12\"\"Siren A\"\"10\"\"0A1F\"\"255\"\"0\"\"17\"\"0\"\n"
                             "[PAGE_LIST_BEGIN_GROUP_1 - 2826]\n"
                             "13\n"
                             "All sirens,65535,0\n"
                             "\"4\"\"12\"\n"
                             "\"9\"\"3\"\n"
                             "[END GROUP]\n"
                             "[END TAB]\n"
                             "[PAGE_LIST_PAGING_MODE_0 - 3225]\n"
                             "1\n";

class PageListFileTest : public ::testing::Test {
protected:
    std::string Path() const { return PageListFilePath(); }
    void WriteFile(const std::string& bytes) const { test_util::write_file(Path(), bytes); }
    // `at` throws when reading has dropped a tab or an entry, so the test fails at that point
    // instead of reading past the list.
    const CPageTabData& Tab(std::size_t index) const { return *dialog.Tabs().at(index); }
    const CPageData& Entry(std::size_t tab, std::size_t index) const { return *Tab(tab).m_PageList.at(index); }

    // Declared before the dialog, so it is built first and is still there when the dialog is
    // destroyed.
    PageListWorld world;
    PageListDlg dialog;
};

// Identifies the file behind a path, so that a file replaced under the same name can be told from
// one left alone. Gives 0 when stat fails.
ino_t Inode(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(PageListFileTest, WritesTabsPagesGroupsAndModeAsUtf16AndReadsThemBack)
{
    auto tab = std::make_unique<CPageTabData>();
    tab->m_csPageTabName = "North";
    tab->m_iTabID = 4;
    auto page = Page(12, 10, "0A1F", 255, 0, "Siren A");
    // Binds slot 17 for tab id 4 with safety flag 0; slot and flag become the seventh and eighth
    // fields of the entry's line. This has to come before the move below, which leaves `page`
    // empty.
    dialog.BindPageButton(*page, 4, 17, 0);
    tab->m_PageList.push_back(std::move(page));
    auto group = std::make_unique<CPageData>();
    // This flag makes the entry a group, so it is written as a section of its own and not as an
    // entry line.
    group->m_bSinglePage = 0;
    group->m_iPageID = 13;
    group->m_csPageName = "All sirens";
    // Members refer to entries by tab id and page id. The first pair is the siren above; the
    // second names a tab that is not in the list, and it is written and read back all the same.
    for (auto [tabId, pageId] : {std::pair{4, 12}, std::pair{9, 3}}) {
        group->m_GroupMembers.push_back(std::make_unique<CGroupPageData>());
        group->m_GroupMembers.back()->m_iTabID = tabId;
        group->m_GroupMembers.back()->m_iPageID = pageId;
    }
    tab->m_PageList.push_back(std::move(group));
    dialog.Tabs().push_back(std::move(tab));
    dialog.SetPagingMode(kPagingSequential);

    ASSERT_TRUE(dialog.SavePageList());
    const std::string bytes = test_util::read_file(Path());
    const ino_t inode = Inode(Path());
    EXPECT_EQ(bytes, Utf16File(kWritten));
    // The text has 192 characters in 13 lines. With CR and LF for each line that makes 218 units
    // of two bytes, and the two-byte mark at the start brings the file to 2 + 436 = 438.
    EXPECT_EQ(bytes.size(), 438u);

    PageListDlg reader;
    // A mode other than the saved one, so that the sequential mode checked below can only have
    // come from the file.
    reader.SetPagingMode(kPagingWithoutDekey);
    reader.LoadPageList();
    EXPECT_EQ(reader.FormatFile(), kWritten);
    ASSERT_EQ(reader.Tabs().size(), 1u);
    const CPageData& read = *reader.Tabs()[0]->m_PageList.at(0);
    EXPECT_EQ(read.m_csPageCode, "0A1F");
    EXPECT_EQ(read.m_wPageButton, 17);
    // Reading fills the slot as well as the entry: the seventh field picks slot 17, which takes
    // the entry's name and the id of the tab it stands in.
    EXPECT_EQ(reader.PageButton(17).m_csPageName, "Siren A");
    EXPECT_EQ(reader.PageButton(17).m_iTabID, 4);
    EXPECT_EQ(reader.GetPagingMode(), kPagingSequential);
    EXPECT_EQ(Inode(Path()), inode) << "a file of the current format is not written again";
}

TEST_F(PageListFileTest, OlderFormatsAreReadAndTheFileRewrittenAtOnce)
{
    // Four formats in one 8-bit file, told apart by the number in the tag. 2800 has no ids, and
    // its entry lines start with the name. 2801 adds a tab id line and an entry id. 2802 has nine
    // fields, with page button and safety flag in the eighth and ninth. 2803 has eight, with those
    // two in the seventh and eighth.
    WriteFile("[PAGE_LIST_BEGIN_TAB - 2800]\nOld\n\"Fire1\"\"3\"\"12345\"\"4\"\"255\"\n\"Fire2\"\"3\"\"54321\"\"4\"\"1\"\n"
              "[END TAB]\n"
              "[PAGE_LIST_BEGIN_TAB_1 - 2801]\nGates\n20\n\"5\"\"Gate\"\"2\"\"812\"\"3\"\"2\"\n"
              "\"6\"\"Dock\"\"1\"\"AB12\"\"3\"\"255\"\n[END TAB]\n"
              "[PAGE_LIST_BEGIN_TAB_2 - 2802]\nButtons\n21\n\"1\"\"Bell\"\"0\"\"123\"\"255\"\"0\"\"any\"\"5\"\"1\"\n"
              "[END TAB]\n"
              "[SOMETHING - 2803]\nNew\n22\n\"1\"\"Far\"\"0\"\"123\"\"255\"\"0\"\"600\"\"1\"\n"
              "\"2\"\"Safe\"\"0\"\"123\"\"255\"\"0\"\"3\"\"7\"\n\"7\"\"Pier\"\n\"8\"\"Cut\"\"0\"\"123\"\n[END TAB]\n");
    dialog.LoadPageList();

    ASSERT_EQ(dialog.Tabs().size(), 4u);
    EXPECT_EQ(Tab(0).m_iTabID, 0) << "an oldest tab's id is its position";
    EXPECT_EQ(Entry(0, 0).m_iPageID, 0);
    EXPECT_EQ(Entry(0, 1).m_iPageID, 1);
    // The last field of a 2800 line is the frequency: 255 turns into 0, while the 1 of the next
    // entry is kept.
    EXPECT_EQ(Entry(0, 0).m_byFrequency, 0);
    EXPECT_EQ(Entry(0, 1).m_byFrequency, 1);

    EXPECT_EQ(Tab(1).m_iTabID, 20);
    ASSERT_EQ(Tab(1).m_PageList.size(), 2u);
    EXPECT_EQ(Entry(1, 0).m_iPageID, 5);
    EXPECT_EQ(Entry(1, 0).m_byFrequency, 2);
    EXPECT_EQ(Entry(1, 1).m_iPageID, 6);
    EXPECT_EQ(Entry(1, 1).m_csPageCode, "AB12");
    EXPECT_EQ(Entry(1, 1).m_byFrequency, 0) << "255 in an older format is the default frequency";
    // A 2801 line ends after the frequency, so it names no button to bind.
    EXPECT_FALSE(Entry(1, 0).IsBound());
    EXPECT_FALSE(Entry(1, 1).IsBound());

    EXPECT_EQ(Entry(2, 0).m_wPageButton, 5) << "the seventh field of a 2802 line is not the page button";
    EXPECT_EQ(Entry(2, 0).m_bSafetyButton, 1);

    EXPECT_EQ(Tab(3).m_csPageTabName, "New") << "any word opens a tab: the number decides";
    // Pier stops after its name and Cut after its code, so of the four lines Far and Safe are
    // left.
    ASSERT_EQ(Tab(3).m_PageList.size(), 2u) << "lines that stop before a required field are dropped";
    // The line asks for slot 600, past the last of the 512 slots. The entry is kept without a
    // button, and its safety flag 1 is cleared along with it.
    EXPECT_FALSE(Entry(3, 0).IsBound());
    EXPECT_EQ(Entry(3, 0).m_bSafetyButton, 0);
    EXPECT_EQ(Entry(3, 1).m_wPageButton, 3);
    EXPECT_EQ(Entry(3, 1).m_bSafetyButton, 0) << "a safety flag other than 0 and 1 is 0";

    const std::string rewritten = test_util::read_file(Path());
    EXPECT_EQ(rewritten.substr(0, 2), "\xFF\xFE");
    // A separate model reads the rewritten file. Both lists must give the same text, which shows
    // that the conversion reached the disk whole.
    PageListModel reread;
    reread.ReadFile(Path());
    EXPECT_EQ(reread.FormatFile(), dialog.FormatFile());
    EXPECT_EQ(rewritten, Utf16File(dialog.FormatFile()));
    // Gate's line gains the two fields its format lacked, 65535 for no button and 0 for the flag,
    // under a 2803 tag.
    EXPECT_NE(dialog.FormatFile().find("[PAGE_LIST_BEGIN_TAB_3 - 2803]\nGates\n20\n\"5\"\"Gate\"\"2\"\"812\"\"3\"\"2\"\"65535\"\"0\"\n"),
              std::string::npos);
}

TEST_F(PageListFileTest, TheLaterEntryOnASlotKeepsItAndRecordsFollowTheBoundSlots)
{
    // First and Second both ask for slot 9. The later one in the file takes it, and the earlier
    // one loses its safety flag with the slot.
    WriteFile(Utf16File("[PAGE_LIST_BEGIN_TAB_3 - 2803]\nA\n1\n\"1\"\"First\"\"0\"\"123\"\"255\"\"0\"\"9\"\"1\"\n"
                        "\"2\"\"Second\"\"0\"\"123\"\"255\"\"0\"\"9\"\"0\"\n"
                        "\"3\"\"Other\"\"0\"\"123\"\"255\"\"0\"\"2\"\"0\"\n[END TAB]\n"));
    dialog.LoadPageList();
    EXPECT_FALSE(Entry(0, 0).IsBound());
    EXPECT_EQ(Entry(0, 0).m_bSafetyButton, 0);
    EXPECT_EQ(Entry(0, 1).m_wPageButton, 9);
    EXPECT_EQ(dialog.PageButton(9).m_csPageName, "Second");
    EXPECT_EQ(dialog.PageButton(9).m_iPageID, 2);
    EXPECT_EQ(PageButtonRecords(), (std::set<int>{2, 9}));
    EXPECT_EQ(UsedSlots(dialog), BoundSlots(dialog));
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_PAGE_BUTTON, 9)->GetName(), "Second");

    // This file names slot 4 alone, so the load has to give back 2 and 9 with their records as
    // well as bind the new one.
    WriteFile(Utf16File("[PAGE_LIST_BEGIN_TAB_3 - 2803]\nA\n1\n\"1\"\"Only\"\"0\"\"123\"\"255\"\"0\"\"4\"\"0\"\n[END TAB]\n"));
    dialog.LoadPageList();
    EXPECT_EQ(PageButtonRecords(), (std::set<int>{4}));
    EXPECT_EQ(UsedSlots(dialog), (std::set<int>{4}));
}

TEST_F(PageListFileTest, GroupSectionsOfBothFormats)
{
    // A 2825 group has its name alone on a line, while a 2826 group adds button and flag after
    // commas. The unfinished member line and the tag with an unrelated number must not end the
    // section or the tab early.
    WriteFile("[PAGE_LIST_BEGIN_TAB_2 - 2802]\nG\n3\n"
              "[PAGE_LIST_BEGIN_GROUP - 2825]\n21\nEast, West\n\"3\"\"1\"\n\"broken\n[END GROUP]\n"
              "[PAGE_LIST_BEGIN_GROUP_1 - 2826]\n22\nFar,700,1\n[END GROUP]\n"
              "[PAGE_LIST_BEGIN_GROUP_1 - 2826]\n23\nNear,7,1\n\"3\"\"21\"\n[END GROUP]\n"
              "[OTHER - 1234]\n\"9\"\"After\"\"0\"\"123\"\"255\"\"0\"\"any\"\"65535\"\n[END TAB]\n");
    dialog.LoadPageList();
    ASSERT_EQ(Tab(0).m_PageList.size(), 4u);
    const CPageData& east = Entry(0, 0);
    // The comma becomes a space beside the one already there, hence two. Left in the name, it
    // would be taken for a separator in a 2826 section, where name, button and flag share a line.
    EXPECT_EQ(east.m_csPageName, "East  West");
    EXPECT_FALSE(east.m_bSinglePage);
    ASSERT_EQ(east.m_GroupMembers.size(), 1u) << "a member line without a second field adds none";
    EXPECT_EQ(east.m_GroupMembers[0]->m_iTabID, 3);
    EXPECT_FALSE(Entry(0, 1).IsBound()) << "700 is no page button";
    // The line gives flag 1, but without a bound button the flag is cleared.
    EXPECT_EQ(Entry(0, 1).m_bSafetyButton, 0);
    EXPECT_EQ(Entry(0, 2).m_wPageButton, 7);
    EXPECT_EQ(Entry(0, 2).m_bSafetyButton, 1);
    EXPECT_EQ(Entry(0, 3).m_csPageName, "After") << "lines after a tag of another number stay the tab's";

    // East was read from a 2825 section and is now written as 2826, so this read takes its name
    // from the comma-separated line.
    PageListModel reread;
    reread.ReadFile(Path());
    EXPECT_EQ(reread.Tabs()[0]->m_PageList[0]->m_csPageName, "East  West");
    EXPECT_NE(dialog.FormatFile().find("East  West,65535,0\n"), std::string::npos);
    EXPECT_EQ(reread.FormatFile(), dialog.FormatFile());
}

TEST_F(PageListFileTest, ThePagingModeStaysWhenItsLineIsMissingOrUnreadable)
{
    // With no mode line, a tag with nothing after it, or "abc", the sequential mode stays. A
    // readable 0 changes it, which shows that the section is not simply ignored.
    const std::vector<std::pair<std::string, unsigned>> cases = {
        {"", kPagingSequential},
        {"[PAGE_LIST_PAGING_MODE_0 - 3225]\n", kPagingSequential},
        {"[PAGE_LIST_PAGING_MODE_0 - 3225]\nabc\n", kPagingSequential},
        {"[PAGE_LIST_PAGING_MODE_0 - 3225]\n0\n", kPagingWithoutDekey},
    };
    for (const auto& [text, mode] : cases) {
        // Set again for each case, so that no result depends on the file loaded before it.
        dialog.SetPagingMode(kPagingSequential);
        WriteFile(Utf16File(text));
        dialog.LoadPageList();
        EXPECT_EQ(dialog.GetPagingMode(), mode) << text;
        EXPECT_TRUE(dialog.Tabs().empty());
    }
}

TEST_F(PageListFileTest, AMissingFileLeavesNoTabsAndSaysSo)
{
    // A readable file comes first, so that there is a tab and a bound slot 4 for the failed load
    // to clear.
    WriteFile("[X - 2803]\nT\n1\n\"1\"\"A\"\"0\"\"123\"\"255\"\"0\"\"4\"\"0\"\n[END TAB]\n");
    dialog.LoadPageList();
    ASSERT_EQ(dialog.Tabs().size(), 1u);
    EXPECT_EQ(dialog.StatusText(), QString(32, ' ')) << "as it started";
    std::filesystem::remove(Path());

    dialog.LoadPageList();
    EXPECT_TRUE(dialog.Tabs().empty());
    EXPECT_TRUE(PageButtonRecords().empty());
    EXPECT_TRUE(dialog.StatusText().startsWith("Error while reading the paging file or the file does not exist."));
    // Loading rewrites an older file but does not make one where there was none.
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(PageListFileTest, AFileThatCannotBeWrittenShowsTheErrorBoxAndStaysAsItWas)
{
    // The contents need not be a page list, since the file is only written to here; they show at
    // the end whether the failed save touched it.
    WriteFile("kept");
    ::chmod(Path().c_str(), 0444);
    std::vector<std::pair<std::string, std::uint32_t>> shown;
    // The save does not return until its error box is closed, so the answer has to come from a
    // timer that fires in the box's event loop. Without it the test would wait for ever.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (MessageBoxDlg* box : OpenMessageBoxes_G) {
            // A box that is already hidden is passed over, so that a later tick does not record it
            // twice.
            if (box->isVisible()) {
                shown.emplace_back(box->Message().toStdString(), box->Style());
                EXPECT_EQ(box->Owner(), &dialog);
                box->done(IDOK);
            }
        }
    });
    answerer.start(5);
    EXPECT_FALSE(dialog.SavePageList());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first,
              "Error!!\nUnable to Open Page list file. Please contact your system administrator.");
    EXPECT_EQ(shown[0].second, 0x200u);
    EXPECT_EQ(test_util::read_file(Path()), "kept");
}

TEST_F(PageListFileTest, NewIdsFollowTheLargestUntilItNearsTheLimit)
{
    struct Case {
        std::vector<int> ids;
        int next;
    };
    // The new id is the largest plus one, 41 giving 42, while the largest is below 2000000000;
    // 1999999999 still gives 2000000000. From there on the lowest unused id is taken: with 0, 1
    // and 3 in use that is 2. An empty list gives 0.
    const std::vector<Case> cases = {
        {{}, 0}, {{3, 41, 7}, 42}, {{2000000005, 0, 1, 3}, 2}, {{1999999999}, 2000000000}, {{2000000000}, 0}};
    for (const Case& test : cases) {
        PageListModel list;
        auto tab = std::make_unique<CPageTabData>();
        // The same ids go to the pages of one tab and to the tabs of the list, so that both kinds
        // of id meet each case. `tab` itself stays outside the list, so its own id does not count.
        for (int id : test.ids) {
            tab->m_PageList.push_back(Page(id, 0, "123"));
            auto idTab = std::make_unique<CPageTabData>();
            idTab->m_iTabID = id;
            list.Tabs().push_back(std::move(idTab));
        }
        EXPECT_EQ(list.NewPageId(*tab), test.next);
        EXPECT_EQ(list.NewTabId(), test.next);
        list.DeleteAllTabs();
    }
}

TEST_F(PageListFileTest, PageButtonsAreTakenInOrderAndReleased)
{
    PageListModel list;
    auto first = Page(1, 0, "123", 255, 0, "One");
    auto second = Page(2, 0, "123", 255, 0, "Two");
    // The lowest free slot is taken, here 0, and the flag 5 becomes 0, as it does when a file is
    // read.
    ASSERT_TRUE(list.SetPageButtonData(true, 5, *first, 8));
    EXPECT_EQ(first->m_wPageButton, 0);
    EXPECT_EQ(first->m_bSafetyButton, 0);
    ASSERT_TRUE(list.SetPageButtonData(true, 1, *second, 8));
    EXPECT_EQ(second->m_wPageButton, 1);
    first->m_csPageName = "Renamed";
    // Asking again for an entry that has a slot uses up no other one, but it brings the record's
    // name up to date.
    ASSERT_TRUE(list.SetPageButtonData(true, 1, *first, 8));
    EXPECT_EQ(first->m_wPageButton, 0) << "a bound entry keeps its slot";
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_PAGE_BUTTON, 0)->GetName(), "Renamed");
    // With false the entry gives its slot back and record 0 goes, leaving the one of `second`.
    EXPECT_TRUE(list.SetPageButtonData(false, 1, *first, 8));
    EXPECT_FALSE(first->IsBound());
    EXPECT_EQ(PageButtonRecords(), (std::set<int>{1}));

    // Keeps the entries alive while their slots are bound. The 511 made here and `second` in slot
    // 1 fill all the slots, so the request after the loop is refused and leaves `first` unbound.
    std::vector<std::unique_ptr<CPageData>> filler;
    for (int slot = 0; slot < kPageButtonSlots - 1; ++slot) {
        filler.push_back(Page(10 + slot, 0, "123", 255, 0, "F"));
        ASSERT_TRUE(list.SetPageButtonData(true, 0, *filler.back(), 8));
    }
    EXPECT_FALSE(list.SetPageButtonData(true, 0, *first, 8)) << "all 512 are used";
    EXPECT_FALSE(first->IsBound());
    // The records are in SysResDb_G, which outlives this list, so the slots are given back before
    // the entries go.
    list.ReleaseAllPageButtons();
}

// Entry lines whose fields lack a quote, in an 8-bit file (the code "é9" as Windows-1252) and in
// the program's UTF-16: every character is kept whole, and what was read is written and read back
// the same.
TEST_F(PageListFileTest, AFieldWithoutItsQuoteLosesNoCharacterInEitherEncoding)
{
    const std::string head = "[PAGE_LIST_BEGIN_TAB_3 - 2803]\nNorth\n4\n";
    // The code field's opening quote is missing; then a name with a stray quote before an accented
    // letter; then the first field's opening quote.
    const std::string lines[] = {"\"7\"\"Fire1\"\"3\"\xE9" "9\"\"4\"\"0\"\"2\"\"1\"",
                                 "\"8\"\"Fire\"\xE9\"\"3\"\"12\"\"4\"\"0\"\"3\"\"0\"",
                                 "9\"\"Gate\"\"3\"\"\xE9\"\"4\"\"0\"\"65535\"\"0\""};
    std::string eightBit = head;
    for (const std::string& line : lines)
        eightBit += line + "\n";
    eightBit += "[END TAB]\n";
    // Byte E9 is é in Latin-1 as it is in Windows-1252, so this gives the same characters as the
    // 8-bit file, ready to be put into UTF-16.
    const QString utf8 = QString::fromLatin1(QByteArray::fromStdString(eightBit));
    for (const bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16" : "8-bit");
        WriteFile(utf16 ? Utf16File(utf8.toStdString()) : eightBit);
        PageListModel read;
        ASSERT_TRUE(read.ReadFile(Path()).opened);
        ASSERT_EQ(read.Tabs().size(), 1u);
        const auto& entries = read.Tabs()[0]->m_PageList;
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0]->m_iPageID, 7);
        // é is C3 A9 in UTF-8. The literal is split because a hex escape takes in every hex digit
        // that follows it, and 9 is one.
        EXPECT_EQ(entries[0]->m_csPageCode, "\xC3\xA9" "9") << "read up to the field's end";
        EXPECT_EQ(entries[0]->m_byChannel, 4);
        EXPECT_EQ(entries[0]->m_wPageButton, 2);
        EXPECT_EQ(entries[0]->m_bSafetyButton, 1);
        EXPECT_EQ(entries[1]->m_csPageName, "Fire");
        // The name ends at the stray quote and é becomes the third field, so the 3 meant for that
        // place is read as the code.
        EXPECT_EQ(entries[1]->m_csPageCode, "3") << "the stray quote shifts the fields, losing nothing";
        EXPECT_EQ(entries[2]->m_iPageID, 9);
        EXPECT_EQ(entries[2]->m_csPageCode, "\xC3\xA9");
        // Converting to QString and back replaces broken UTF-8 with another character, so a text
        // holding half an é would not compare equal.
        for (const auto& entry : entries)
            for (const std::string& text : {entry->m_csPageName, entry->m_csPageCode})
                EXPECT_TRUE(QString::fromUtf8(text).toUtf8().toStdString() == text) << "valid text: " << text;

        // Written as the program writes it and read again: the same list.
        const std::string written = read.FormatFile();
        WriteFile(Utf16File(written));
        PageListModel again;
        ASSERT_TRUE(again.ReadFile(Path()).opened);
        EXPECT_EQ(again.FormatFile(), written);
        // Both models bound slots 2 and 3, and their records share one database, so they are
        // released before the other encoding is tried.
        read.ReleaseAllPageButtons();
        again.ReleaseAllPageButtons();
    }
}

// An 8-bit file keeps a lone CR inside a line, where the UTF-16 file the list is written to ends
// the line there. A name read with one must not come back cut in two, nor make a line of its own
// (an end of tab, or a forged tab of an older format): the line break is dropped on reading, and
// what is written reads back as it was.
TEST_F(PageListFileTest, ALineBreakInsideANameOfAnEightBitFileNeverEndsALineOfTheWrittenFile)
{
    struct Case {
        const char* what;
        std::string tabLine;
        std::string pageLine;
        std::string tabName;
        std::string pageName;
    };
    const std::string page = "\"5\"\"Gate\"\"2\"\"812\"\"3\"\"2\"\"65535\"\"0\"";
    // The last case shows what is at stake. Written with its carriage returns, the name would read
    // back as an end of tab, a 2800 tag, a tab called Old and an entry line: two tabs from one.
    // Without them it is one long name.
    const Case cases[] = {
        {"a CR in the tab's name", "Fi\rre", page, "Fire", "Gate"},
        {"a CR at the tab name's end", "Fire\r", page, "Fire", "Gate"},
        {"a CR in a page's name", "North", "\"5\"\"Ga\rte\"\"2\"\"812\"\"3\"\"2\"\"65535\"\"0\"", "North",
         "Gate"},
        {"a forged end of tab and older tab", "Fi\r[END TAB]\r[A -2800]\rOld\r\"Fire1\"\"3\"\"12345\"\"4\"\"255\"",
         page, "Fi[END TAB][A -2800]Old\"Fire1\"\"3\"\"12345\"\"4\"\"255\"", "Gate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The number in the tag decides the format whatever the encoding, so an 8-bit file can
        // hold a 2803 tab.
        WriteFile("[PAGE_LIST_BEGIN_TAB_3 - 2803]\n" + c.tabLine + "\n4\n" + c.pageLine + "\n[END TAB]\n");
        PageListModel read;
        ASSERT_TRUE(read.ReadFile(Path()).opened);
        ASSERT_EQ(read.Tabs().size(), 1u);
        EXPECT_EQ(read.Tabs()[0]->m_csPageTabName, c.tabName);
        ASSERT_EQ(read.Tabs()[0]->m_PageList.size(), 1u);
        EXPECT_EQ(read.Tabs()[0]->m_PageList[0]->m_csPageName, c.pageName);

        // Puts the UTF-16 form in place of the 8-bit file; from here on a carriage return left in
        // a name would end a line.
        ASSERT_TRUE(read.WriteFile(Path()));
        PageListModel again;
        ASSERT_TRUE(again.ReadFile(Path()).opened);
        ASSERT_EQ(again.Tabs().size(), 1u);
        EXPECT_EQ(again.Tabs()[0]->m_csPageTabName, c.tabName);
        EXPECT_EQ(again.FormatFile(), read.FormatFile());
        read.ReleaseAllPageButtons();
        again.ReleaseAllPageButtons();
    }
}

// Random changes to a file the program wrote, read as 8-bit text and as UTF-16: the reader never
// fails, and the page button records always follow the slots the entries hold.
TEST_F(PageListFileTest, RandomFilesAreReadSafelyInBothEncodings)
{
    // The current text with its mode section is followed by a 2802 tab whose 2825 group has a
    // negative id, a comma in its name and no end tag. The changes so start from a text that
    // already strays from what the program writes.
    const std::string base = std::string(kWritten) +
                             "[PAGE_LIST_BEGIN_TAB - 2802]\nX\n5\n\"1\"\"A\"\"0\"\"1\"\"2\"\"3\"\"x\"\"9\"\"1\"\n"
                             "[PAGE_LIST_BEGIN_GROUP - 2825]\n-4\nB,C\n\"5\"\"1\"\n[END TAB]\n";
    std::mt19937_64 random(test_util::FuzzSeed(20261216));
    // A rewrite that failed would show its box: it is counted and closed.
    int boxes = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (MessageBoxDlg* box : OpenMessageBoxes_G) {
            ++boxes;
            box->done(IDOK);
        }
    });
    answerer.start(5);
    // The characters that tags, fields and lines are made of, so that a change can hit the format
    // itself. é is there as its two separate UTF-8 bytes.
    const std::string alphabet = "\"[]-,0123456789 \nAEND_TABGROUP\xC3\xA9";
    for (int round = 0; round < 300; ++round) {
        const std::string text = test_util::RandomlyDamaged(base, random, alphabet, 12);
        // Odd rounds are read as UTF-16 and even rounds as 8-bit text, 150 of each.
        WriteFile(round % 2 ? Utf16File(text) : text);
        // One dialog serves all the rounds, so each load must also give back the slots that the
        // round before had bound.
        dialog.LoadPageList();
        ASSERT_EQ(PageButtonRecords(), BoundSlots(dialog)) << "seed round " << round;
        ASSERT_EQ(UsedSlots(dialog), BoundSlots(dialog)) << "seed round " << round;
    }
    EXPECT_EQ(boxes, 0);
}

}  // namespace

}  // namespace page_list_file_test
