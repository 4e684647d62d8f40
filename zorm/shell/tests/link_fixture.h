// What the tests of the link's dialogs share: the program's data folders in a scratch folder of
// their own, the recording main frame and tools, a new document whose change log is stamped by
// the frame's clock, the link up, and the scripted central processor over a pseudo-terminal for
// the tests that connect to it.
#pragma once

#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_diagnostics.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/testing/zur_peer.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class LinkDialogTest : public ::testing::Test {
protected:
    LinkDialogTest();
    ~LinkDialogTest() override;
    // The document made new, which gives it its change log.
    void SetUp() override;

    // The texts of the logs pane, oldest first.
    std::vector<std::string> LogTexts() const;
    // Whether the main frame was asked the call (its timers, boxes and log rows are kept apart).
    bool Called(const std::string& call) const;

    // Connects the program's end of the link to the scripted central processor.
    bool Connect() { return link.Connect(); }
    bool PumpUntil(const std::function<bool()>& condition) { return link.PumpUntil(condition); }

    // Opens the dialog as the main frame does, and lets the events that opening queued run.
    static void Open(QDialog& dialog);

private:
    ScratchDataFolders m_folders{"zorm-shell"};

protected:
    ZurPeer peer;
    RecordingFrame frame;
    RecordingDiagnostics tools;
    CZORMWinDoc doc;
    ZurLink link{peer, frame.Window()};
};
