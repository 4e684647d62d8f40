/*
 * Reads a memory range chunk by chunk and appends it as text to a file. Start fixes the range and
 * the path and requests the first chunk; from then on posted messages drive the dump: one adds the
 * received chunk's line to the pending text, one requests the following chunk and one ends the
 * dump. The range, the mode and the received bytes live in the frame's memory tool state, and
 * messages are ignored unless its mode says a dump is running. Pending text is written when it
 * outgrows the threshold, at the end and on abort.
 */
#include "zorm/diagnostics/mem_save_file_dlg.h"

#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/diagnostics/guarded_handler.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/frame_services.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>


MemSaveFileDlg* pMemSaveFileDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;

constexpr int kDumping = 1;
constexpr int kIdle = 0;
constexpr std::uint32_t kDefaultEnd = 0x4000;

DialogControl::Factory NumberEdit()
{
    return [](QWidget* parent) { return new ExCEditNumUnsigned(parent); };
}

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = MemSaveFileDlg::IDD;
        t.size = QSize(206, 88);
        t.caption = QStringLiteral("Save To File");
        t.controls = {
            {IDC_STATIC, Kind::LText, QStringLiteral("Begin:"), QRect(7, 9, 24, 8)},
            {MemSaveFileDlg::IDC_BEGIN, Kind::Edit, QString(), QRect(33, 7, 60, 12), true, true, NumberEdit()},
            {IDC_STATIC, Kind::LText, QStringLiteral("End:"), QRect(109, 9, 20, 8)},
            {MemSaveFileDlg::IDC_END, Kind::Edit, QString(), QRect(133, 7, 60, 12), true, true, NumberEdit()},
            {MemSaveFileDlg::IDC_PROGRESS, Kind::LText, QString(), QRect(7, 31, 158, 10), true, true,
             [](QWidget* parent) { return new QProgressBar(parent); }},
            {MemSaveFileDlg::IDC_PERCENT, Kind::RText, QStringLiteral("0 %"), QRect(169, 32, 30, 8)},
            {MemSaveFileDlg::IDC_START, Kind::PushButton, QStringLiteral("Start"), QRect(7, 67, 50, 14)},
            {MemSaveFileDlg::IDC_ABORT, Kind::PushButton, QStringLiteral("Abort"), QRect(62, 67, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Done"), QRect(149, 67, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

template <class Work>
void Guarded(const char* what, Work work)
{
    RunGuarded("memory dump", what, work);
}

// The state belongs to the frame, not to this dialog: OnStart puts the range and the mode there,
// and AppendChunkLine takes the chunk's bytes from its buffer.
MemoryToolState& Transfer()
{
    return ZormFrame::State().m_memory;
}

}  // namespace

MemSaveFileDlg::MemSaveFileDlg(const MemoryTarget& target, QWidget* parent)
    : QDialog(parent), m_memory(target), m_now([] { return std::time(nullptr); }), m_fileCalls(&SystemFileCalls())
{
    LoadMemoryToolStrings();
    BuildDialog(*this, Template());
    m_begin = FindControl<ExCEditNumUnsigned>(*this, IDC_BEGIN);
    m_end = FindControl<ExCEditNumUnsigned>(*this, IDC_END);
    m_progress = FindControl<QProgressBar>(*this, IDC_PROGRESS);
    m_percent = FindControl<QLabel>(*this, IDC_PERCENT);
    m_start = FindControl<QPushButton>(*this, IDC_START);
    m_abort = FindControl<QPushButton>(*this, IDC_ABORT);
    m_done = FindControl<QPushButton>(*this, IDCANCEL);
    // Both fields take hexadecimal input from 0 up to the limit of the chosen target; the defaults
    // are 0 and 0x4000.
    const std::uint32_t limit = MemoryLimit(target);
    for (ExCEditNumUnsigned* edit : {m_begin, m_end}) {
        edit->EnableHexMode();
        edit->SetRange(0, limit, 0);
    }
    m_begin->SetDefaultValue(0);
    m_end->SetDefaultValue(kDefaultEnd);
    // A range of 0 to 1 shows an empty bar. With both ends at 0 a QProgressBar would show its
    // moving busy indicator instead.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_abort->setEnabled(false);
    connect(m_start, &QPushButton::clicked, this, [this] { Guarded("Start", [this] { OnStart(); }); });
    connect(m_abort, &QPushButton::clicked, this, [this] { Guarded("Abort", [this] { OnAbort(); }); });
    // The qualified call goes past this class's reject(). It needs no check of its own, because
    // the button is disabled during a dump and a disabled button sends no click.
    connect(m_done, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

MemSaveFileDlg::~MemSaveFileDlg()
{
    // Another dialog may have been registered since, and its pointer must survive this one's end.
    if (pMemSaveFileDlg_G == this)
        pMemSaveFileDlg_G = nullptr;
}

void MemSaveFileDlg::OnStart()
{
    // Text that an earlier dump could not write is dropped here, or it would land in the new
    // dump's file.
    m_buffer.clear();
    // From here on the computed range counts, not the typed values: its start, end and number of
    // chunks feed the requests, the shared state and the progress bar.
    m_range = MemoryDumpRange(m_memory.processor, m_begin->GetValue(), m_end->GetValue());
    MemoryToolState& state = Transfer();
    // The mode has to be set before the first request goes out, since OnMessage drops answers
    // while it is idle.
    state.readMode = kDumping;
    state.startAddress = static_cast<std::uint32_t>(m_range.start);
    state.endAddress = m_range.end;
    state.currentIndex = 0;
    m_position = 0;
    // The chunk count has 64 bits but the bar takes an int, so the count is capped at the largest
    // int. OnChunk caps the position in the same way.
    m_progress->setRange(0, static_cast<int>(std::min<std::uint64_t>(m_range.chunks, 0x7FFFFFFF)));
    m_progress->setValue(0);
    m_abort->setEnabled(true);
    m_start->setEnabled(false);
    m_done->setEnabled(false);
    const std::time_t now = m_now();
    std::tm local{};
    localtime_r(&now, &local);
    // The path is made once per dump, from local time, so that each later flush appends to the
    // same file even when the minute changes during the dump.
    m_path = MemoryDumpPath(GetDataFolder(kMemoryFolder), local);
    RequestChunk(m_range.start);
}

void MemSaveFileDlg::RequestChunk(std::uint64_t address)
{
    const std::vector<std::uint8_t> payload = MemoryReadRequest(m_memory, static_cast<std::uint32_t>(address));
    SendZurFrame(kMemoryReadMessage, static_cast<int>(payload.size()), payload.data());
}

void MemSaveFileDlg::AppendChunkLine(std::uint32_t address)
{
    // Formats what the shared buffer holds at this moment, so it must run before another chunk is
    // stored there.
    m_buffer += MemoryDumpLine(address, Transfer().buffer, m_memory.IsZur());
}

bool MemSaveFileDlg::FlushToFile()
{
    // What a failed append put into the file has left the buffer: a retry writes only the rest.
    while (!AppendMemoryDump(m_path, m_buffer, *m_fileCalls)) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QString::fromStdString(m_path + MemoryToolText(kDumpWriteFailedTextId)),
                        QMessageBox::Retry | QMessageBox::Cancel, this);
        // Cancel is the default, so pressing Enter ends the attempt and leaves the unwritten text
        // in m_buffer.
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Retry)
            return false;
    }
    return true;
}

void MemSaveFileDlg::OnChunk(std::uint32_t address)
{
    // The chunk is counted before the display is updated: after the first of 4 chunks the bar
    // stands at 1 of 4.
    ++m_position;
    m_progress->setValue(static_cast<int>(std::min<std::uint64_t>(m_position, 0x7FFFFFFF)));
    m_percent->setText(QStringLiteral("%1 %").arg(DumpPercent(m_position, m_range.chunks)));
    AppendChunkLine(address);
    // Exactly 10000 characters are still held back; 10001 are written. The result is not needed
    // here, because text that stays unwritten remains in the buffer and is tried again with the
    // next chunk or at the end.
    if (m_buffer.size() > kFlushThreshold)
        FlushToFile();
}

void MemSaveFileDlg::OnNextChunk(std::uint32_t address)
{
    // The step depends on the processor and counts in its address units. With a step of 32, the
    // chunk at 0x100 is followed by a request for 0x120, and currentIndex grows by 32.
    const int units = ChunkUnits(m_memory.processor);
    Transfer().currentIndex += units;
    RequestChunk(static_cast<std::uint64_t>(address) + static_cast<std::uint64_t>(units));
}

// Reverses the button states set by OnStart. Enabling Done also lets reject() close the dialog
// again.
void MemSaveFileDlg::ShowIdle()
{
    m_abort->setEnabled(false);
    m_start->setEnabled(true);
    m_done->setEnabled(true);
}

void MemSaveFileDlg::OnDumpEnd()
{
    // The dump is complete: later answers belong to no reading.
    Transfer().readMode = kIdle;
    ShowIdle();
    FlushToFile();
}

void MemSaveFileDlg::OnAbort()
{
    // The mode goes idle before the flush because the retry box runs its own event loop: a chunk
    // that arrives while the box is open is ignored instead of joining the text being written.
    Transfer().readMode = kIdle;
    FlushToFile();
    ShowIdle();
}

void MemSaveFileDlg::OnMessage(std::uint32_t message, std::uintptr_t wparam)
{
    // Answers still under way when a dump ends or is aborted stop here. For data and next
    // messages, wparam carries the chunk's address.
    if (Transfer().readMode != kDumping)
        return;
    switch (message) {
    case WM_APP_MEM_DATA:
        OnChunk(static_cast<std::uint32_t>(wparam));
        break;
    case WM_APP_MEM_NEXT:
        OnNextChunk(static_cast<std::uint32_t>(wparam));
        break;
    case WM_APP_MEM_END:
        OnDumpEnd();
        break;
    default:
        break;
    }
}

bool MemSaveFileDlg::event(QEvent* event)
{
    // Posted messages are consumed here whether or not a dump is running; an exception from their
    // handling is logged and does not reach Qt's event loop.
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        Guarded("message", [&] { OnMessage(message->Id(), message->WParam()); });
        return true;
    }
    return QDialog::event(event);
}

// Escape and the window's close button lead here through QDialog, so this check holds the dialog
// open during a dump.
void MemSaveFileDlg::reject()
{
    // Done is the way out, and it waits for the dump to end or be aborted.
    if (m_done->isEnabled())
        QDialog::reject();
}
