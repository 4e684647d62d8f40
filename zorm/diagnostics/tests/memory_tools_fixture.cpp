/*
 * Plays a central processor's memory to the memory tools and drives the dialogs that read it.
 * Reads arrive as frames of type 18 and go back as type 19, with bytes computed from address and
 * index alone, so a test can work out an expected byte without stored data. SetUp prepares the
 * database and the link before a test opens the tool, and TearDown resets the global state the
 * dialogs share.
 */
#include "memory_tools_fixture.h"

#include "support/widgets/messageboxdlg.h"
#include "zorm/diagnostics/display_memory_dlg.h"
#include "zorm/diagnostics/mem_save_file_dlg.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/comm.h"

#include <QApplication>
#include <QTimer>

Dbase MemoryToolsDbase()
{
    Dbase dbase = DbaseOfConsoles({{0, "Csl1"}, {4, "Ops4"}});
    DbConsole& ops = dbase.m_CslsAr[4];
    ops.m_PeripheralAr[1].m_nType = DbPeripheral::kTypeVik;
    ops.m_PeripheralAr[1].m_bGen2 = 1;
    ops.m_PeripheralAr[2].m_nType = DbPeripheral::kTypeVik;
    ops.m_PeripheralAr[2].m_bGen2 = 0;
    ops.m_PeripheralAr[2].m_bDual = 1;
    return dbase;
}

// The low four address bits are dropped and the sum is cut to one byte: address 0x600 with index 2
// gives 96 * 3 + 18 = 306, kept as 50.
std::uint8_t PlayedByte(std::uint32_t address, int index)
{
    // Low values too, which the text lines show as dots.
    return static_cast<std::uint8_t>((address >> 4) * 3 + static_cast<std::uint32_t>(index) * 9);
}

std::array<std::uint8_t, 16> PlayedChunk(std::uint32_t address)
{
    std::array<std::uint8_t, 16> chunk{};
    for (int i = 0; i < 16; ++i)
        chunk[static_cast<std::size_t>(i)] = PlayedByte(address, i);
    return chunk;
}

namespace {

// The address of a read: 2 bytes for a first-generation VIK (5-byte reads), else 4.
std::uint32_t PlayedReadAddress(const std::vector<std::uint8_t>& read)
{
    const std::size_t bytes = read.size() == 5 ? 2 : 4;
    // The address starts at byte 2, lowest byte first: 00 20 00 04 gives 0x04002000.
    std::uint32_t address = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        address |= static_cast<std::uint32_t>(read[2 + i]) << (8 * i);
    return address;
}

}  // namespace

void MemoryToolsTest::SetUp()
{
    ResetTransferGlobals();
    frame.State().m_bLinkUp = true;
    frame.State().m_memory = MemoryToolState{};
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetAppDbase(MemoryToolsDbase());
    doc.ReallocSysDbase();
    doc.SyncSysDbaseWithAppDbase();
    ASSERT_TRUE(peer.IsValid());
    ASSERT_TRUE(link.Connect());
    // The answer of a read is laid out as the read, then the 16 bytes.
    peer.Answer(18, [](const ZurPeer::Frame& f) {
        std::vector<std::uint8_t> answer = f.payload;
        const std::array<std::uint8_t, 16> chunk = PlayedChunk(PlayedReadAddress(f.payload));
        answer.insert(answer.end(), chunk.begin(), chunk.end());
        return std::vector<ZurPeer::Frame>{{19, answer}};
    });
}

void MemoryToolsTest::TearDown()
{
    CloseAllMessageBoxes();
    // Cleared before the dialog is destroyed, so the global never points to a dead dialog.
    pToolsDisplayMemDlg_G = nullptr;
    tool.reset();
    frame.State().m_memory = MemoryToolState{};
    ResetTransferGlobals();
}

ToolsDisplayMemDlg& MemoryToolsTest::OpenTool()
{
    tool = std::make_unique<ToolsDisplayMemDlg>();
    pToolsDisplayMemDlg_G = tool.get();
    tool->show();
    QApplication::processEvents();
    return *tool;
}

bool MemoryToolsTest::PumpUntil(const std::function<bool()>& condition)
{
    return link.PumpUntil([&] {
        QApplication::processEvents();
        return condition();
    });
}

bool MemoryToolsTest::Flushed()
{
    // Counted before sending, so that an earlier frame of type 64 cannot end the wait.
    const std::size_t before = peer.Received({64}).size();
    SendZurFrame(64, 0, nullptr);
    return PumpUntil([&] { return peer.Received({64}).size() > before; });
}

// Call this before the step that opens the box, since a modal box holds up its caller. `shown`
// must stay valid until the box is answered.
void MemoryToolsTest::AnswerNextBox(int answer, QString* shown)
{
    auto* watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, [watch, answer, shown] {
        if (MessageBoxDlg* box = GetTopMessageBox(); box && box->isVisible()) {
            watch->stop();
            // Deletion is deferred because this lambda belongs to the timer and still uses its
            // captures below.
            watch->deleteLater();
            if (shown)
                *shown = box->Message();
            box->done(answer);
        }
    });
    watch->start(1);
}
