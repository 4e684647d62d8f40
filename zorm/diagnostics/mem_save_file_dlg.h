// Dialog 538 "Save To File": reads a range of a module's memory chunk by chunk over the link and
// appends it as text lines to a dump file of the Memory data folder named after the minute the
// dump started. The central processor's answers reach it as posted messages while it is the
// memory dialog in front (`pMemSaveFileDlg_G`).
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/diagnostics/core/memory_tools.h"

#include <QDialog>

#include <ctime>
#include <functional>
#include <string>

class ExCEditNumUnsigned;
class QLabel;
class QProgressBar;
class QPushButton;

class MemSaveFileDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 538 };
    enum : int {
        IDC_START = 1217,
        IDC_ABORT = 1310,
        IDC_PROGRESS = 1325,
        IDC_BEGIN = 1341,
        IDC_END = 1342,
        IDC_PERCENT = 1343,
    };
    // The text kept back is written once it grows past this.
    static constexpr std::size_t kFlushThreshold = 10000;

    explicit MemSaveFileDlg(const MemoryTarget& target, QWidget* parent = nullptr);
    ~MemSaveFileDlg() override;

    void OnStart();
    void OnAbort();
    // Message 18 for the chunk at `address`.
    void RequestChunk(std::uint64_t address);
    // The chunk's line joins the text kept back.
    void AppendChunkLine(std::uint32_t address);
    // Appends the text kept back to the file; when it cannot be opened or written the supervisor
    // may retry, or cancel and keep what is not in the file yet for the next write. True once
    // written.
    bool FlushToFile();

    // The clock the file name is taken from (the system's by default).
    void SetClock(std::function<std::time_t()> now) { m_now = std::move(now); }
    // The calls that change the dump file (the system's unless a test gives others).
    void SetFileCalls(FileCalls& calls) { m_fileCalls = &calls; }
    const std::string& Path() const { return m_path; }
    const std::string& Pending() const { return m_buffer; }
    QtMessageTarget& Messages() { return m_target; }

protected:
    bool event(QEvent* event) override;
    void reject() override;

private:
    void OnMessage(std::uint32_t message, std::uintptr_t wparam);
    void OnChunk(std::uint32_t address);
    void OnNextChunk(std::uint32_t address);
    void OnDumpEnd();
    void ShowIdle();

    QtMessageTarget m_target{this};
    MemoryTarget m_memory;
    std::function<std::time_t()> m_now;
    FileCalls* m_fileCalls;
    std::string m_buffer;
    std::string m_path;
    DumpRange m_range;
    std::uint64_t m_position = 0;

    ExCEditNumUnsigned* m_begin = nullptr;
    ExCEditNumUnsigned* m_end = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_done = nullptr;
};

// The memory dump dialog while it is open.
extern MemSaveFileDlg* pMemSaveFileDlg_G;
