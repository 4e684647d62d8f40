// The console's writers in its output folder, which the consoles of every user of the machine
// share: another user puts a symbolic link or a hard link under the name of the next file a
// writer appends to. The file the link leads to stays as it was, the writer tells the user once
// and the error log once, and the records are kept as for a missing folder: the day files' lines
// and the event log's events wait and are written once the name is free again.
#include "console/callerid/act_log_file.h"
#include "console/callerid/act_log_writer.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/caller_id_display.h"
#include "console/paging/page_hist_file.h"
#include "console/paging/page_hist_writer.h"
#include "console/paging/paging_strings.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/shell_service.h"
#include "console/shell/csle_log.h"
#include "console/testing/console_folders.h"
#include "platform/message_target.h"
#include "support/codepage.h"
#include "support/data_management_tools.h"
#include "testing/log_capture.h"
#include "testing/planted_link.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shared_folder_links_test {

namespace {

namespace fs = std::filesystem;
using test_util::LinkKind;
using test_util::read_file;

// The console's notices of the event log (its message box), in the order shown.
class BoxShell : public ConsoleShellService {
public:
    int MessageBox(const std::string& text, const std::string&, std::uint32_t) override
    {
        boxes.push_back(text);
        return 1;
    }
    std::vector<std::string> boxes;
};

// The text of a UTF-16 file after its mark.
std::string Text(const std::string& path)
{
    const std::string bytes = read_file(path);
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | bytes[i + 1] << 8));
    return utf16_to_utf8(units);
}

class SharedOutputFolder : public ::testing::Test {
protected:
    SharedOutputFolder()
    {
        LoadConsoleStrings();
        LoadCallerIdStrings();
        LoadCallerIdDisplayStrings();
        LoadPagingStrings();
        LoadEventLogStrings();
        data_folders_detail::reset();
        fs::create_directories(Home());
        test_util::ShareLikeDataFolder(Output());
        ConsoleServices::SetShell(&shell);
    }
    ~SharedOutputFolder() override
    {
        ConsoleServices::SetShell(nullptr);
        data_folders_detail::reset();
    }

    static std::string Output() { return GetConsoleDataFolder(6); }
    std::string Home() const { return scratch / "home"; }
    // The notices the day-file writers posted to the main window.
    std::vector<platform::LPARAM> Posted()
    {
        std::vector<platform::LPARAM> ids;
        while (const std::optional<platform::PostedMessage> message = mainWindow.Take())
            ids.push_back(message->lparam);
        return ids;
    }

    test_util::ScratchFolder scratch{"qvs-shared-output"};
    ScopedConsoleFolders folders{scratch.path()};
    platform::QueueMessageTarget mainWindow;
    BoxShell shell;
};

// One writer of the output folder as the test drives it.
struct Writer {
    const char* name;
    // The name of the file the writer appends to next.
    std::string next;
    // Hands the writer its record `number` and has it written.
    std::function<void(int number)> write;
    // The text of record `number` as the file holds it.
    std::function<std::string(int number)> line;
    // The notices given so far, and what the first of them says.
    std::function<std::size_t()> notices;
    std::string notice;
    // The records still kept.
    std::function<std::size_t()> kept;
};

ActLogCallInfo ActLogEntry(int number)
{
    ActLogCallInfo entry;
    entry.m_channelName = "Channel " + std::to_string(number);
    entry.m_callerId = "M: " + std::to_string(1000 + number);
    entry.m_type = "PTT ID";
    entry.m_timeOn = ActivityLogTime{2027, 3, 4, 9, 10, number};
    return entry;
}

CPageHistData PageHistRecord(int number)
{
    CPageHistData record;
    record.type = "Manual";
    record.format = "Alpha";
    record.code = std::to_string(4700 + number);
    record.channel = 2;
    record.frequency = 2;
    record.status = CPageHistData::kPass;
    record.time.year = 2027;
    record.time.month = 3;
    record.time.day = 4;
    record.time.hour = 14;
    record.time.minute = 1;
    record.time.second = number;
    return record;
}

TEST_F(SharedOutputFolder, ALinkUnderTheNextFilesNameIsRefusedItsFileLeftAndTheRecordKept)
{
    ActLogWriterThread actLog(Output(), &mainWindow);
    actLog.SetConfigurationLoaded(true);
    PageHistWriterThread pageHist(Output(), &mainWindow);
    pageHist.SetConfigurationLoaded(true);
    // A console of its own for each case: a console tells its user at most once a minute.
    std::unique_ptr<CCsleLog> eventLog;
    const auto newEventLog = [&] {
        eventLog = std::make_unique<CCsleLog>();
        eventLog->SetClock([] {
            SystemTime time;
            time.year = 2027;
            time.month = 3;
            time.day = 4;
            time.hour = 8;
            return time;
        });
    };

    std::vector<platform::LPARAM> posted;
    const auto postedCount = [&](platform::LPARAM id) {
        const std::vector<platform::LPARAM> now = Posted();
        posted.insert(posted.end(), now.begin(), now.end());
        return static_cast<std::size_t>(std::count(posted.begin(), posted.end(), id));
    };
    const Writer writers[] = {
        {"the activity log's day file", ActLogFileName(ActLogEntry(0).m_timeOn),
         [&](int number) {
             actLog.Queue(ActLogEntry(number), false);
             actLog.WritePass();
         },
         [](int number) { return FormatActLogFileLine(ActLogEntry(number), false); },
         [&] { return postedCount(ActLogWriterThread::kOpenFailedText); }, "", [&] { return actLog.PendingCount(); }},
        {"the page history's day file", PageHistFileName(PageHistRecord(0).time),
         [&](int number) {
             pageHist.Queue(PageHistRecord(number), "Harbor", false);
             pageHist.WritePass();
         },
         [](int number) { return FormatPageHistFileLine(PageHistRecord(number), "Harbor", false); },
         [&] { return postedCount(PageHistWriterThread::kOpenFailedText); }, "", [&] { return pageHist.PendingCount(); }},
        {"the console event log", "27030400.log",
         [&](int number) {
             if (!eventLog->IsLogging())
                 eventLog->OpenLogFile(true);
             eventLog->WriteEvent("Button Down", "Channel " + std::to_string(number));
         },
         [](int number) { return "Button Down\t\t\t\tChannel " + std::to_string(number); },
         [&] { return shell.boxes.size(); },
         "Console logging was stopped because of an access problem to the console log file.",
         [&] { return eventLog->KeptCount(); }},
    };

    // An even length, which the event log would take for a file of its own.
    const std::string secret = "A supervisor's private file\n" + std::string(228, 's');
    for (const LinkKind kind : {LinkKind::symbolic, LinkKind::hard}) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + ", " + test_util::LinkKindName(kind));
            for (const std::string& name : test_util::folder_entries(Output()))
                fs::remove(Output() + "/" + name);
            newEventLog();
            const std::string target = Home() + "/private.txt";
            test_util::WriteLinkTarget(target, secret, kind);
            ASSERT_TRUE(test_util::PlantLink(kind, target, Output(), writer.next));
            const std::size_t noticesBefore = writer.notices();

            {
                test_util::LogCapture log;
                writer.write(1);
                writer.write(2);
                EXPECT_EQ(log.count(kind == LinkKind::symbolic ? "it is a symbolic link" : "more than one name"), 1u)
                    << "one error-log record";
            }
            EXPECT_EQ(read_file(target), secret) << "the linked file is left as it was";
            EXPECT_EQ(writer.notices(), noticesBefore + 1) << "the user is told once";
            if (!writer.notice.empty())
                EXPECT_EQ(shell.boxes.empty() ? std::string() : shell.boxes.back(), writer.notice);
            EXPECT_EQ(writer.kept(), 2u);

            // The name free again: the kept records and the next one go into a file of the writer's own.
            fs::remove(Output() + "/" + writer.next);
            writer.write(3);
            EXPECT_EQ(writer.kept(), 0u);
            const std::string text = Text(Output() + "/" + writer.next);
            for (const int number : {1, 2, 3})
                EXPECT_NE(text.find(writer.line(number)), std::string::npos) << "record " << number;
            EXPECT_EQ(read_file(target), secret);
        }
    }
}

}  // namespace

}  // namespace shared_folder_links_test
