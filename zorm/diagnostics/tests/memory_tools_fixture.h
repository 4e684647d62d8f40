// What the memory tools' dialog tests share: a system database whose console 4 holds a VIK Gen II
// in slot 1 and a dual first-generation VIK in slot 2, the central processor played over the link
// answering every memory read with the chunk of a counting memory, and the program's diagnostics
// services that lead the answers to the memory dialog in front.
#pragma once

#include "upload_dialog_fixture.h"

#include "zorm/diagnostics/tools_display_mem_dlg.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

// Consoles 0 "Csl1" and 4 "Ops4"; Ops4 has the VIK Gen II in slot 1 and the dual VIK in slot 2.
Dbase MemoryToolsDbase();
// The byte the played memory holds at byte `index` of the chunk read at `address`.
std::uint8_t PlayedByte(std::uint32_t address, int index);
// The 16 bytes of the chunk at `address`.
std::array<std::uint8_t, 16> PlayedChunk(std::uint32_t address);

class MemoryToolsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The memory tool dialog open (the one the answers' handler asks for VIK generations).
    ToolsDisplayMemDlg& OpenTool();
    bool PumpUntil(const std::function<bool()>& condition);
    // Every frame sent so far has reached the peer.
    bool Flushed();
    // Answers the next message box that shows with `answer`; the text it showed goes to `shown`.
    void AnswerNextBox(int answer, QString* shown = nullptr);
    std::vector<std::vector<std::uint8_t>> Reads() const { return Payloads(peer, 18); }

    ScratchDataFolders folders{"zorm-memory-tools"};
    ZurPeer peer;
    RecordingFrame frame;
    InstalledDiagnostics diagnostics;
    CZORMWinDoc doc;
    ZurLink link{peer, frame.Window()};
    std::unique_ptr<ToolsDisplayMemDlg> tool;
};
