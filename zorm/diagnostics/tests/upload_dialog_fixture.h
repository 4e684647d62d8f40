// What the software upload dialog's tests share: the system database of their consoles, the
// central processor played over the link with its answers to the dialog's questions, the program's
// diagnostics services and upload timers that the test moves on by hand.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/diagnostics/core/testing/manual_upload_timers.h"
#include "zorm/diagnostics/zorm_diagnostics.h"
#include "zorm/shell/core/testing/zur_peer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMainFrame;
class CZORMWinDoc;
class ListCtrl;

// The audio box image of the upload tests: two records at word addresses 0x20010 and 0x20040,
// whose check value is 6D0Dh.
inline constexpr const char* kYemImage = ":020000040002F8\r\n:040010001122334442\r\n:02004000AABB59\r\n:00000001FF\r\n";

// Consoles 0 "Csl1", 2 "Ops" and 5 "Sup"; Ops has a single VIK in slot 1 and a dual VIK in slot 2,
// both of the first generation.
Dbase UploadDbase();
// A database whose consoles are those given, none with a module.
Dbase DbaseOfConsoles(const std::vector<std::pair<int, std::string>>& consoles);

// The central processor's answers to message 112: the master console to [2]; to [0, console] the
// board presence status and the generations of slots 1 to 3 in `boards`; to [1, console, slot]
// the presence status and board information `presence` gives (no answer when it is empty).
struct UploadPeerScript {
    std::uint8_t master = 5;
    std::vector<std::uint8_t> boards{3, 0, 0, 0xFF};
    std::function<std::vector<std::uint8_t>(std::uint8_t console, std::uint8_t slot)> presence;
};
void ScriptPresenceAnswers(ZurPeer& peer, const UploadPeerScript& script);
// The module loads as the central processor relays it: the start is answered at once, the end
// with the loaded and status replies unless `answerEnd` is false.
void ScriptModuleReplies(ZurPeer& peer, bool answerEnd = true);

// The rows of a list, the columns of each joined by "/".
std::vector<std::string> RowTexts(const ListCtrl& list);
// The payloads of the frames of a type the peer received.
std::vector<std::vector<std::uint8_t>> Payloads(const ZurPeer& peer, std::uint8_t type);

// The program's diagnostics services in the holder and the manual timers under the uploads while
// it lives.
class InstalledDiagnostics {
public:
    InstalledDiagnostics();
    ~InstalledDiagnostics();
    InstalledDiagnostics(const InstalledDiagnostics&) = delete;
    InstalledDiagnostics& operator=(const InstalledDiagnostics&) = delete;

    // The timers outlive the services, whose statistics timer runs on them.
    ManualUploadTimers timers;
    ZormDiagnostics tools;
};

// Lets the program's events run until the condition holds; false when it still does not after the
// generous limit of the tests' waits.
bool PumpUntil(const std::function<bool()>& condition);
// The main frame's link up and the central processor's version report taken: a database of schema
// 9, the new transfer and live update.
bool BringLinkUp(ZurPeer& peer, CMainFrame& frame, const CZORMWinDoc& doc);
// Then the image the peer serves downloaded as the program synchronises, and loaded.
bool DownloadServedImage(ZurPeer& peer, CMainFrame& frame, CZORMWinDoc& doc, const std::vector<std::uint8_t>& image);
