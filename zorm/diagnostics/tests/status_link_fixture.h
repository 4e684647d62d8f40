// What the tests of the status views and the connection tools share: the program's main frame
// with its link on the central processor played over a pseudo-terminal, the program's diagnostics
// services, views and commands, and a document whose system database the test gives.
#pragma once

#include "upload_dialog_fixture.h"

#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/main_frame.h"

#include <QColor>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ExCMSFlexGrid;

class StatusLinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The system database the document holds, with its status holders.
    void LoadSystem(const Dbase& dbase);
    // The link up to the peer.
    void ConnectLink();
    static bool Pump(const std::function<bool()>& condition);
    // Every frame the program sent before now has reached the peer (a marker frame sent behind
    // them arrived).
    bool Settle();
    // The payloads of the frames of a type the peer received.
    std::vector<std::vector<std::uint8_t>> Sent(std::uint8_t type) const { return Payloads(peer, type); }

    ScratchDataFolders folders{"zorm-status-views"};
    ZurPeer peer;
    InstalledDiagnostics diagnostics;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

// The texts of a grid's row, joined by "/".
std::string RowText(const ExCMSFlexGrid& grid, int row);
// Whether every cell of the row is painted in the colour.
bool RowIs(const ExCMSFlexGrid& grid, int row, const QColor& color);
inline const QColor kRed(255, 0, 0);
inline const QColor kBlue(0, 0, 255);
inline const QColor kBlack(0, 0, 0);
// Frames of the central processor's reports: the network status of consoles 0.. (mode << 4 plus
// the west, east and Pp link bits), and one board's circuit results {circuit, status} at 12:34:56.
std::vector<std::uint8_t> NetworkFrame(const std::vector<std::uint8_t>& statuses);
std::vector<std::uint8_t> CircuitFrame(int console, int board, const std::vector<std::pair<int, int>>& results);

// Once started, every box shown is noted and closed.
class BoxCloser {
public:
    BoxCloser();
    std::vector<std::string> boxes;

private:
    QTimer m_timer;
};
