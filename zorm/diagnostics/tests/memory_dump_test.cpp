// The memory dump over the program's link to the central processor played on a pseudo-terminal:
// the chunks of the range are read one after the other and their lines appended to the dump file
// of the Memory data folder.
#include "memory_tools_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/filling_disk.h"
#include "testing/planted_link.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/shown_windows.h"
#include "zorm/diagnostics/mem_save_file_dlg.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/diagnostics_services.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

namespace memory_dump_test {

namespace {

namespace fs = std::filesystem;

// 2025-11-03 14:07:30, local time.
std::time_t DumpStart()
{
    std::tm local{};
    local.tm_year = 2025 - 1900;
    local.tm_mon = 10;
    local.tm_mday = 3;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The dump's lines as the played memory gives them, with their CR LF line ends in the file.
std::string PlayedLines(std::uint32_t first, int count, int step, bool zur, bool inFile = true)
{
    std::string lines;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t address = first + static_cast<std::uint32_t>(i * step);
        std::string line = MemoryDumpLine(address, PlayedChunk(address), zur);
        if (inFile)
            line.insert(line.size() - 1, "\r");
        lines += line;
    }
    return lines;
}

// Notes the percent shown after each chunk: the next-chunk or end message follows every chunk.
class PercentWatch : public QObject {
public:
    explicit PercentWatch(MemSaveFileDlg& dialog) : m_percent(FindControl<QLabel>(dialog, MemSaveFileDlg::IDC_PERCENT))
    {
        dialog.installEventFilter(this);
    }
    std::vector<QString> shown;
    std::function<void()> atEachChunk;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const PostedMessageEvent* message = PostedMessageEvent::From(event);
        if (message && (message->Id() == WM_APP_MEM_NEXT || message->Id() == WM_APP_MEM_END)) {
            shown.push_back(m_percent->text());
            if (atEachChunk)
                atEachChunk();
        }
        return false;
    }

private:
    QLabel* m_percent;
};

class MemoryDumpTest : public MemoryToolsTest {
protected:
    MemSaveFileDlg& Open(const MemoryTarget& target)
    {
        OpenTool().OnConsoleSelected(4);
        dump = std::make_unique<MemSaveFileDlg>(target);
        dump->SetClock(DumpStart);
        pMemSaveFileDlg_G = dump.get();
        dump->show();
        QApplication::processEvents();
        return *dump;
    }
    void TearDown() override
    {
        pMemSaveFileDlg_G = nullptr;
        dump.reset();
        MemoryToolsTest::TearDown();
    }
    QPushButton& Button(int id) const { return *FindControl<QPushButton>(*dump, id); }
    void SetRange(std::uint32_t begin, std::uint32_t end)
    {
        FindControl<ExCEditNumUnsigned>(*dump, MemSaveFileDlg::IDC_BEGIN)->SetValue(begin);
        FindControl<ExCEditNumUnsigned>(*dump, MemSaveFileDlg::IDC_END)->SetValue(end);
    }
    bool DumpEnded()
    {
        return PumpUntil([&] { return Button(MemSaveFileDlg::IDC_START).isEnabled(); });
    }
    static std::string MemoryFile() { return (fs::path(GetDataFolder(kMemoryFolder)) / "202511031407.mem").string(); }
    // Answers every Retry/Cancel box shown while the watch lives with what `answer` says, and
    // counts them in `boxes`, however short a box's life.
    static std::unique_ptr<ShownWindows> AnswerEveryBox(int& boxes,
                                                        const std::function<QMessageBox::StandardButton()>& answer)
    {
        return std::make_unique<ShownWindows>([&boxes, answer](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            if (!box)
                return;
            ++boxes;
            AfterShowing(*box, [box, answer] { box->button(answer())->click(); });
        });
    }

    std::unique_ptr<MemSaveFileDlg> dump;
};

TEST_F(MemoryDumpTest, ASlaveRangeIsWrittenLineByLineWithItsProgress)
{
    MemSaveFileDlg& dlg = Open({4, 2, kProcTmsC50One, kMemInternal, false});
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Save To File"));
    EXPECT_EQ(FindControl<QLabel>(dlg, MemSaveFileDlg::IDC_PERCENT)->text(), "0 %");
    EXPECT_FALSE(Button(MemSaveFileDlg::IDC_ABORT).isEnabled());
    PercentWatch watch(dlg);
    SetRange(0x0102, 0x0119);
    QTest::mouseClick(&Button(MemSaveFileDlg::IDC_START), Qt::LeftButton);
    EXPECT_TRUE(Button(MemSaveFileDlg::IDC_ABORT).isEnabled());
    EXPECT_FALSE(Button(IDCANCEL).isEnabled());
    ASSERT_TRUE(DumpEnded());

    EXPECT_EQ(dlg.Path(), MemoryFile());
    EXPECT_EQ(test_util::read_file(MemoryFile()), PlayedLines(0x0100, 4, 8, false));
    EXPECT_EQ(test_util::read_file(MemoryFile()).substr(0, 8), "0100 :  ");
    EXPECT_EQ(watch.shown, (std::vector<QString>{"25 %", "50 %", "75 %", "100 %"}));
    EXPECT_EQ(Reads().front(), (std::vector<std::uint8_t>{0x04, 0x21, 0x00, 0x01, 0x00}));
    EXPECT_EQ(frame.State().m_memory.readMode, 0) << "a complete dump ends the reading";
    EXPECT_FALSE(Button(MemSaveFileDlg::IDC_ABORT).isEnabled());
    EXPECT_TRUE(Button(IDCANCEL).isEnabled());

    // A start within the same minute appends to the same file.
    SetRange(0x0200, 0x0200);
    QTest::mouseClick(&Button(MemSaveFileDlg::IDC_START), Qt::LeftButton);
    ASSERT_TRUE(DumpEnded());
    EXPECT_EQ(test_util::read_file(MemoryFile()), PlayedLines(0x0100, 4, 8, false) + PlayedLines(0x0200, 2, 8, false));
}

TEST_F(MemoryDumpTest, ADumpToTheLastAddressEndsWithItsLastChunk)
{
    MemSaveFileDlg& dlg = Open({4, kMemoryZurSlot, kProcMpc860, kMemFlashRam, false});
    SetRange(0xFFFFFFFF, 0xFFFFFFFF);
    QTest::mouseClick(&Button(MemSaveFileDlg::IDC_START), Qt::LeftButton);
    ASSERT_TRUE(DumpEnded());
    ASSERT_TRUE(Flushed());
    EXPECT_EQ(Reads(), (std::vector<std::vector<std::uint8_t>>{{0x04, 0x50, 0xF0, 0xFF, 0xFF, 0xFF}}));
    EXPECT_EQ(test_util::read_file(dlg.Path()), PlayedLines(0xFFFFFFF0, 1, 16, true));
    EXPECT_EQ(test_util::read_file(dlg.Path()).substr(0, 12), "FFFFFFF0 :  ");
}

TEST_F(MemoryDumpTest, ALongDumpIsWrittenInSeveralAppendsAsInOne)
{
    MemSaveFileDlg& dlg = Open({4, 2, kProc80C152, kMemExternal, false});
    PercentWatch watch(dlg);
    bool writtenBeforeTheEnd = false;
    watch.atEachChunk = [&] { writtenBeforeTheEnd = writtenBeforeTheEnd || fs::exists(MemoryFile()); };
    SetRange(0x0000, 0x0C7F);
    QTest::mouseClick(&Button(MemSaveFileDlg::IDC_START), Qt::LeftButton);
    ASSERT_TRUE(DumpEnded());
    EXPECT_EQ(watch.shown.size(), 200u);
    EXPECT_TRUE(writtenBeforeTheEnd);
    EXPECT_EQ(test_util::read_file(MemoryFile()), PlayedLines(0, 200, 16, false));
}

TEST_F(MemoryDumpTest, AnUnwritableFolderAsksAndCancelKeepsTheLines)
{
    MemSaveFileDlg& dlg = Open({4, 2, kProc80C152, kMemInternal, false});
    const fs::path folder = GetDataFolder(kMemoryFolder);
    fs::remove_all(folder);
    QString text;
    std::vector<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton fallback = QMessageBox::NoButton;
    bool createFolder = false;
    auto answer = [&](QMessageBox::StandardButton button) {
        WhenFirstShown<QMessageBox>(dlg, [&, button](QMessageBox& box) {
            text = box.text();
            buttons.clear();
            for (QAbstractButton* each : box.buttons())
                buttons.push_back(box.standardButton(each));
            fallback = box.standardButton(box.defaultButton());
            if (createFolder)
                fs::create_directories(folder);
            box.button(button)->click();
        });
    };

    answer(QMessageBox::Cancel);
    SetRange(0x0010, 0x0020);
    QTest::mouseClick(&Button(MemSaveFileDlg::IDC_START), Qt::LeftButton);
    ASSERT_TRUE(DumpEnded());
    EXPECT_EQ(text.toStdString(), MemoryFile() + "\nIt is impossible to write the memory segment received from the ZUR.");
    EXPECT_EQ(buttons.size(), 2u);
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), QMessageBox::Retry), buttons.end());
    EXPECT_EQ(fallback, QMessageBox::Cancel);
    EXPECT_EQ(dlg.Pending(), PlayedLines(0x0010, 2, 16, false, false));

    // Retry once the folder is back writes what was kept.
    createFolder = true;
    answer(QMessageBox::Retry);
    fs::remove_all(folder);
    EXPECT_TRUE(dlg.FlushToFile());
    EXPECT_EQ(test_util::read_file(MemoryFile()), PlayedLines(0x0010, 2, 16, false));
    EXPECT_TRUE(dlg.Pending().empty());
}

// Another user of the machine put a link under the name of the next dump: the file it leads to
// stays as it was, the supervisor is asked once, Cancel keeps the lines, and once the name is free
// Retry writes them into a dump of the program's own.
TEST_F(MemoryDumpTest, ALinkUnderTheDumpsNameIsRefusedAsksOnceAndKeepsTheLines)
{
    const std::string home = fs::path(GetDataFolder(kMemoryFolder)).parent_path().parent_path().string() + "/home";
    fs::create_directories(home);
    const std::string target = home + "/private.txt";
    const std::string secret = "An administrator's private file\nwith its last line\n";
    for (const test_util::LinkKind kind : {test_util::LinkKind::symbolic, test_util::LinkKind::hard}) {
        SCOPED_TRACE(test_util::LinkKindName(kind));
        fs::remove_all(GetDataFolder(kMemoryFolder));
        fs::create_directories(GetDataFolder(kMemoryFolder));
        test_util::ShareLikeDataFolder(GetDataFolder(kMemoryFolder));
        test_util::WriteLinkTarget(target, secret, kind);
        ASSERT_TRUE(test_util::PlantLink(kind, target, GetDataFolder(kMemoryFolder), "202511031407.mem"));
        MemSaveFileDlg& dlg = Open({4, 2, kProc80C152, kMemInternal, false});
        int boxes = 0;
        QMessageBox::StandardButton answer = QMessageBox::Cancel;
        auto watch = AnswerEveryBox(boxes, [&] { return answer; });
        SetRange(0x0010, 0x0020);
        QTest::mouseClick(&Button(MemSaveFileDlg::IDC_START), Qt::LeftButton);
        ASSERT_TRUE(DumpEnded());
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(test_util::read_file(target), secret);
        EXPECT_EQ(dlg.Pending(), PlayedLines(0x0010, 2, 16, false, false));

        fs::remove(MemoryFile());
        answer = QMessageBox::Retry;
        EXPECT_TRUE(dlg.FlushToFile());
        watch.reset();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(test_util::read_file(MemoryFile()), PlayedLines(0x0010, 2, 16, false));
        EXPECT_EQ(test_util::read_file(target), secret);
        EXPECT_TRUE(dlg.Pending().empty());
        pMemSaveFileDlg_G = nullptr;
        dump.reset();
    }
}

// The disk fills up in the middle of the dump's first append, and the supervisor makes room and
// retries: the file then holds each address's line once, whether the part the failed write put in
// was taken back or, the file system failing that too, stayed in the file.
TEST_F(MemoryDumpTest, AFullDiskInTheMiddleOfAnAppendThenRetryWritesEachLineOnce)
{
    class Disk : public test_util::FillingDisk {
    public:
        bool truncateFails = false;
        int Truncate(int fd, std::int64_t length) override
        {
            if (!truncateFails)
                return FillingDisk::Truncate(fd, length);
            errno = EIO;
            return -1;
        }
    };
    for (const bool takenBack : {true, false}) {
        SCOPED_TRACE(takenBack ? "the part taken back" : "the part left in the file");
        fs::remove_all(GetDataFolder(kMemoryFolder));
        fs::create_directories(GetDataFolder(kMemoryFolder));
        MemSaveFileDlg& dlg = Open({4, 2, kProc80C152, kMemExternal, false});
        Disk disk;
        disk.SetRoom(5000);  // the first append holds more than 10,000 bytes
        disk.truncateFails = !takenBack;
        dlg.SetFileCalls(disk);
        int boxes = 0;
        auto watch = AnswerEveryBox(boxes, [&] {
            disk.SetRoom(test_util::FillingDisk::kUnlimited);
            disk.truncateFails = false;
            return QMessageBox::Retry;
        });
        SetRange(0x0000, 0x0C7F);
        QTest::mouseClick(&Button(MemSaveFileDlg::IDC_START), Qt::LeftButton);
        ASSERT_TRUE(DumpEnded());
        watch.reset();
        EXPECT_EQ(boxes, 1);
        EXPECT_GE(disk.Refused(), 1) << "the disk did fill up";
        EXPECT_EQ(test_util::read_file(MemoryFile()), PlayedLines(0, 200, 16, false));
        EXPECT_TRUE(dlg.Pending().empty());
    }
}

}  // namespace

}  // namespace memory_dump_test
