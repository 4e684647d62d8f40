/*
 * Sets up the process-wide state the configuration tests need and drives the document's writing
 * and reading through it. The DocumentTest constructor resets the console variables and builds the
 * default records in SysResDb_G, and ConfigurationTest then relies on those records being there. A
 * round trip runs BuildFullConfiguration, Written, ClearForReading, then Read or ReadFile, with
 * ViewsBound and ViewCounts giving two independent tallies of the views. The services answer with
 * fakes and recorders owned by the fixture, so what the document asks for can be read back
 * afterwards. RunKilledRounds stands apart: it kills a forked child at varying moments and lets
 * the caller check what is left.
 */
#include "document_fixture.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/document/testing/fake_pages.h"
#include "support/codepage.h"
#include "support/data_management_tools.h"
#include "support/stdiofileex.h"
#include "support/unit_id_list.h"
#include "support/user_credentials.h"
#include "console/testing/console_variables.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

void RunKilledRounds(int rounds, std::chrono::nanoseconds workTime, const std::function<void()>& prepare,
                     const std::function<void()>& work, const std::function<void(int)>& check)
{
    // A fixed seed gives the same delays on every run, though where a kill lands in the work still
    // depends on scheduling.
    std::mt19937 random(20261214);
    // The delay is drawn from zero to twice the work's length, so kills fall both during the work
    // and after it. For 5 ms of work the range is 0 to 10000 microseconds.
    std::uniform_int_distribution<long long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(workTime).count() * 2);
    for (int round = 0; round < rounds; ++round) {
        prepare();
        const pid_t child = ::fork();
        // A failed ASSERT only leaves this helper; the calling test goes on unless it checks for
        // the failure itself.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child leaves through _exit, so it runs none of the exit handlers or static
            // destructors copied from the parent and flushes no inherited stdio buffer twice.
            work();
            ::_exit(0);
        }
        // SIGKILL cannot be caught, so the child gets no chance to tidy up. A child that has
        // already finished keeps its process id until waitpid, so the signal cannot reach another
        // process.
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        // Waiting before the check makes sure the child can write nothing more while its results
        // are examined. The status is not looked at: finished and killed rounds are both valid.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        check(round);
    }
}

// Both settings are built from root, so root has to be constructed before them. They hold their
// scratch values by the time the body runs.
ProgramFolders::ProgramFolders()
    : m_profile("ALLUSERSPROFILE", root.path().string()), m_registry("QVS_REGISTRY_ROOT", root / "registry")
{
    data_folders_detail::reset();
    // The supervisors' group becomes the process's own group, which makes the user running the
    // tests a member without changing any account.
    set_supervisor_group_name(GroupName());
}

ProgramFolders::~ProgramFolders()
{
    // This restores a fixed name, not whatever name was set before the constructor ran.
    set_supervisor_group_name("QVS_9700_Supervisors");
    data_folders_detail::reset();
}

std::string ProgramFolders::BackupFolder()
{
    const std::string folder = GetConsoleDataFolder(14);
    // Creating an existing folder is no error, so this can be called repeatedly, and Backups() has
    // a folder to list before the first backup is made.
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::string> ProgramFolders::Backups()
{
    return test_util::folder_entries(BackupFolder());
}

std::string ProgramFolders::UserName()
{
    // The result points to storage the C library reuses, so the name is copied out at once. A user
    // id without an entry gives an empty string.
    const passwd* user = ::getpwuid(::geteuid());
    return user ? user->pw_name : "";
}

std::string ProgramFolders::GroupName()
{
    const group* own = ::getgrgid(::getegid());
    return own ? own->gr_name : "";
}

DocumentTest::DocumentTest()
{
    ResetConsoleVariables();
    LoadConsoleStrings();
    SysResDb_G.BuildDefaultRecords();
    // Messages posted to the main window land in the fixture's own queue, where Messages() finds
    // them.
    services.shell.mainWindowAnswer = &mainWindow;
}

DocumentTest::~DocumentTest()
{
    Messages();  // frees the texts nobody took
    SysResDb_G.RemoveAllRecords();
    ResetConsoleVariables();
}

// More than a look-up: every call marks the record defined. The record must exist, since the
// result of FindRecord is dereferenced unchecked.
ChannelObjectDbase& DocumentTest::Channel(int index)
{
    auto& channel = static_cast<ChannelObjectDbase&>(*SysResDb_G.FindRecord(KIND_CHANNEL, index));
    channel.SetDefined(true);
    return channel;
}

DocumentTest::Texts DocumentTest::Lines(const std::string& utf16)
{
    std::u16string text;
    // The low byte comes first: 0x41 0x00 gives 0x0041. The unsigned casts stop a byte such as
    // 0xE9 from sign-extending into the high half. An odd last byte is ignored.
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) | static_cast<unsigned char>(utf16[i + 1]) << 8);
    std::istringstream in(utf16_to_utf8(text));
    Texts lines;
    for (std::string line; std::getline(in, line);) {
        // Only one CR at the very end is taken off; a CR elsewhere in the line stays visible to
        // the test.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void DocumentTest::WriteLines(const std::string& path, const Texts& lines)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText | CStdioFileEx::modeWriteUnicode));
    for (const std::string& line : lines)
        file.WriteString(line + "\n");
}

// Empties the whole queue, so a second call returns nothing and messages of other kinds are
// discarded.
DocumentTest::Texts DocumentTest::Messages()
{
    Texts shown;
    while (const auto message = mainWindow.Take()) {
        if (message->id != WM_USER_MESSAGEBOX)
            continue;
        if (message->wparam == 0) {
            shown.push_back(std::to_string(message->lparam));
        } else {
            // The message carries ownership of a heap array. The pointer takes it over, so the
            // text is freed once it has been copied.
            std::unique_ptr<char[]> text(reinterpret_cast<char*>(message->lparam));
            shown.push_back(text.get());
        }
    }
    return shown;
}

ConfigurationTest::ConfigurationTest()
{
    services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{{10, 20, 810, 620}, false};
    // Pages the document creates are therefore FakeResourcePage objects, which is what makes the
    // static_casts in the tests valid.
    services.shell.makePage = [] { return std::make_unique<FakeResourcePage>(); };
    services.objectViews.makeView = [](int tagCode) { return std::make_unique<FakePageView>(tagCode); };
    SummaryListRecord().SetDefined(true);
}

SummaryListObjectDbase& ConfigurationTest::SummaryListRecord()
{
    return static_cast<SummaryListObjectDbase&>(*SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
}

ChannelObjectDbase& ConfigurationTest::EnabledChannel(int index)
{
    ChannelObjectDbase& channel = Channel(index);
    channel.SetEnabled(true);
    return channel;
}

std::string ConfigurationTest::Written()
{
    // EXPECT is used because ASSERT cannot return from a function with a result. After a failed
    // write the file is still read, whatever it holds.
    EXPECT_TRUE(document.WriteConfiguration(Path()));
    return test_util::read_file(Path());
}

// Reads into the document as it stands; call ClearForReading first when nothing may remain from
// before.
void ConfigurationTest::Read(const Texts& lines)
{
    const std::string path = scratch / "read.cfg";
    WriteLines(path, lines);
    ReadFile(path);
}

void ConfigurationTest::ReadFile(const std::string& path)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::typeText));
    document.ReadConfiguration(file);
}

void ConfigurationTest::ClearForReading()
{
    document.RemoveAllPages();
    ResetConsoleVariables();
    document.SetDefaultSettings();
    // The summary list keeps its channels in its record, so they are removed separately; otherwise
    // a later reading would start from the earlier list.
    SummaryListRecord().RemoveAllChannels();
}

// Compares the full text with its arguments and leaves the log as it was.
bool ConfigurationTest::Called(const std::string& call) const
{
    const auto& calls = services.log.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

DocumentTest::Texts ConfigurationTest::Section(const Texts& lines, const std::string& header)
{
    // In {"A", "B", "C"} the header "B" gives {"B", "C"}, while "C", having no line after it,
    // gives an empty result.
    const auto at = std::find(lines.begin(), lines.end(), header);
    if (at == lines.end() || at + 1 == lines.end())
        return {};
    return {*at, *(at + 1)};
}

void ConfigurationTest::SetEverySetting()
{
    services.paging.speedDialAnswer = &speedDial;
    CMiscVariables::m_iMenuItemSize = 0;
    services.shell.SetGridStep(9);
    CMiscVariables::m_iCustomKeypadItemsSize = 2;
    services.objectViews.SetPatchZoom(70);
    CMiscVariables::m_bShowTooltips = false;
    CMiscVariables::m_iCallLedDelay = 3;
    UnitIdListMax_G = 9;
    CMiscVariables::m_bUniqueChanDlgLocation = true;
    CMiscVariables::m_bUniquePhoneDlgLocation = true;
    CMiscVariables::m_bEnlargedPhoneIndArea = true;
    CMiscVariables::m_iReceiverColumn = 4;
    CMiscVariables::m_bPhoneRingingOnTab = false;
    CMiscVariables::m_bChannelEmergOnTab = false;
    CMiscVariables::m_wActLogTabs = 65535;
    CMiscVariables::m_wActLogColumnWidths = {1, 2, 3, 4, 5, 65535};
    // Each colour gets its own multiple, 0x010203, 0x020406 and so on, so two settings swapped in
    // the file would show.
    COLORREF colour = 1;
    for (COLORREF* each : {&CMiscVariables::m_crMultipleTabWindow, &CMiscVariables::m_crToolbar, &CMiscVariables::m_crChanTitleUnsel,
                           &CMiscVariables::m_crChanTitleSel, &CMiscVariables::m_crChanTextUnsel, &CMiscVariables::m_crChanTextSel,
                           &CMiscVariables::m_crChanAckedEmergency, &CMiscVariables::m_crChanNewEmergency, &CMiscVariables::m_crChanBackground,
                           &CMiscVariables::m_crLineTitle, &CMiscVariables::m_crLineText, &CMiscVariables::m_crLineBackground, &CMiscVariables::m_crButtonTitle,
                           &CMiscVariables::m_crButtonText, &CMiscVariables::m_crButtonBackground, &CMiscVariables::m_crGenioTitle, &CMiscVariables::m_crGenioText,
                           &CMiscVariables::m_crGenioBackground, &CMiscVariables::m_crPageBtnTitle, &CMiscVariables::m_crPageBtnText,
                           &CMiscVariables::m_crPageBtnBackground, &CMiscVariables::m_crSpdBtnTitle, &CMiscVariables::m_crSpdBtnText,
                           &CMiscVariables::m_crSpdBtnBackground, &CMiscVariables::m_crSummaryListTitle, &CMiscVariables::m_crSummaryListText,
                           &CMiscVariables::m_crSummaryListBackground, &CMiscVariables::m_crReceiverListTitle, &CMiscVariables::m_crReceiverListText,
                           &CMiscVariables::m_crReceiverListBackground, &CMiscVariables::m_crFireAmpTitleUnsel, &CMiscVariables::m_crFireAmpTitleSel,
                           &CMiscVariables::m_crFireAmpTextUnsel, &CMiscVariables::m_crFireAmpTextSel, &CMiscVariables::m_crFireAmpBackground})
        *each = colour++ * 0x010203u;
    // Replaces the loop's value for this entry with all 32 bits set, covering the top of the
    // range.
    CMiscVariables::m_crFireAmpBackground = 0xFFFFFFFFu;
    speedDial.listColumnWidths = {0x1F, 0xA0, 0, 0xFF, 1};
    CMiscVariables::m_iTimeFormat = 0;
    CMiscVariables::m_iCallDirRxVolume = 7;
    CMiscVariables::m_iCallDirTxVolume = 9;
    CMiscVariables::m_iGrantToneVolume = 2;
    CMiscVariables::m_iOverrideToneVolume = 0;
    CMiscVariables::m_iPagingToneVolume = 3;
    CMiscVariables::m_iParallelOpPagingToneFb = 1;
    CMiscVariables::m_iEmergChanVolume = 255;
    CMiscVariables::m_iSelectChanVolume = 12;
    CMiscVariables::m_iMicAgc = 1;
    CMiscVariables::m_byGooseneckMicSensitivity = 0;
    CMiscVariables::m_byDesktopMicSensitivity = 7;
    CMiscVariables::m_byHeadsetMicSensitivity = 255;
    CMiscVariables::m_byIrrPlaybackSensitivity = 1;
}

PageObjectDbase& ConfigurationTest::Defined(int kindCode, int index)
{
    PageObjectDbase& record = *SysResDb_G.FindRecord(kindCode, index);
    record.SetDefined(true);
    record.SetEnabled(true);
    return record;
}

void ConfigurationTest::BuildFullConfiguration()
{
    SetEverySetting();
    EnabledChannel(3).m_volume = 9;
    EnabledChannel(120);
    // Added in descending index, so the order of adding differs from the order of the indices.
    SummaryListRecord().AddChannel(120);
    SummaryListRecord().AddChannel(3);
    Defined(KIND_RECEIVER_LIST, 0);
    Defined(KIND_TELEPHONE, 71);
    Defined(KIND_ALARM, 0);
    // The pages come after the records their views refer to. The first two have chosen ids, the
    // higher one created first; "Lists" takes the id the document gives it.
    auto& main = static_cast<FakeResourcePage&>(*document.CreatePageWithId("Main Room", 59470, 120));
    main.AddView(150, 3, 10, 20);
    main.AddView(150, 120, 300, 20);
    document.CreatePageWithId("Empty", 59466, 100);
    auto& lists = static_cast<FakeResourcePage&>(*document.CreatePage("Lists", 60));
    lists.AddView(175, 71, 0, 0);
    lists.AddView(1025, 0, 1, 2);
    lists.AddView(1050, 0, 3, 4);
    // The bar is a member of the fixture and not one of the document's pages, so it does not count
    // among them.
    services.shell.dockedPageAnswer = &bar;
    bar.SetName("ToolBar");
    bar.SetZoom(90);
    bar.AddView(250, 0, 4, 0);
}

std::map<std::pair<int, int>, int> ConfigurationTest::ViewsBound() const
{
    std::map<std::pair<int, int>, int> bound;
    const auto count = [&bound](const ResourcePageService& page) {
        for (const PageObjectView* view : page.PageObjects())
            ++bound[{view->GetDbKind(), view->GetDbIndex()}];
    };
    for (const auto& [id, page] : document.GetPaneMap())
        count(*page);
    // The docked bar is outside the pane map and has to be counted separately.
    count(bar);
    return bound;
}

std::map<std::pair<int, int>, int> ConfigurationTest::ViewCounts()
{
    std::map<std::pair<int, int>, int> counts;
    for (int category = 0; category < 8; ++category) {
        for (std::size_t position = 0; position < SysResDb_G.GetCategoryCount(category); ++position) {
            const PageObjectDbase* record = SysResDb_G.GetCategoryRecord(category, static_cast<int>(position));
            // Records without views are left out, because ViewsBound has no zero entries either
            // and the two maps can then be compared directly.
            if (record && record->GetViewCount() > 0)
                counts[{record->GetKindCode(), record->GetIndex()}] = record->GetViewCount();
        }
    }
    return counts;
}
