/*
 * Builds the test databases, plays the central processor's side of an upload and reads back what
 * was sent and shown. The script functions register answers by frame type on the peer, so they
 * must run before the question goes out: 112 is answered with 113, 32 with 32, and 34 with 35 and
 * 33. The last functions drive a real main frame instead: the download builds on the link coming
 * up, and both wait by running Qt's events until a condition holds.
 */
#include "upload_dialog_fixture.h"

#include "support/widgets/listctrl.h"
#include "testing/eventually.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>
#include <QLabel>

Dbase DbaseOfConsoles(const std::vector<std::pair<int, std::string>>& consoles)
{
    Dbase dbase;
    // The array gets its full size first, so that consoles can be set at their own numbers with
    // gaps between them.
    dbase.m_CslsAr.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    for (const auto& [slot, name] : consoles) {
        DbConsole console;
        console.m_strName = name;
        console.m_bIsDefined = true;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(slot), console);
    }
    return dbase;
}

Dbase UploadDbase()
{
    Dbase dbase = DbaseOfConsoles({{0, "Csl1"}, {2, "Ops"}, {5, "Sup"}});
    DbConsole& ops = dbase.m_CslsAr[2];
    for (const std::uint32_t slot : {1u, 2u}) {
        ops.m_PeripheralAr[slot].m_nType = DbPeripheral::kTypeVik;
        ops.m_PeripheralAr[slot].m_bGen2 = 0;
        ops.m_PeripheralAr[slot].m_bDual = slot == 2 ? 1 : 0;
    }
    return dbase;
}

void ScriptPresenceAnswers(ZurPeer& peer, const UploadPeerScript& script)
{
    // The script is copied into the handler, which runs long after the caller's object may be
    // gone.
    peer.Answer(112, [script](const ZurPeer::Frame& f) -> std::vector<ZurPeer::Frame> {
        if (f.payload.empty())
            return {};
        switch (f.payload[0]) {
        case 2:
            return {{113, {2, script.master}}};
        case 0: {
            if (f.payload.size() < 2)
                return {};
            std::vector<std::uint8_t> answer{0, f.payload[1]};
            answer.insert(answer.end(), script.boards.begin(), script.boards.end());
            return {{113, answer}};
        }
        case 1: {
            // An empty answer list means silence: the peer stays quiet on a short question,
            // without a presence function, or when that function returns nothing.
            if (f.payload.size() < 3 || !script.presence)
                return {};
            std::vector<std::uint8_t> answer{1, f.payload[1], f.payload[2]};
            const std::vector<std::uint8_t> found = script.presence(f.payload[1], f.payload[2]);
            if (found.empty())
                return {};
            answer.insert(answer.end(), found.begin(), found.end());
            return {{113, answer}};
        }
        default:
            return {};
        }
    });
}

void ScriptModuleReplies(ZurPeer& peer, bool answerEnd)
{
    peer.Answer(32, [](const ZurPeer::Frame& f) {
        // Echoes the first two bytes of the request, so the request must carry at least two.
        return std::vector<ZurPeer::Frame>{{32, {f.payload[0], f.payload[1], 0, 0, 0}}};
    });
    if (!answerEnd)
        return;
    peer.Answer(34, [](const ZurPeer::Frame& f) {
        // Two frames answer the one end message, 35 before 33.
        return std::vector<ZurPeer::Frame>{{35, {f.payload[0], f.payload[1]}}, {33, {f.payload[0], f.payload[1], 0, 0, 0}}};
    });
}

std::vector<std::string> RowTexts(const ListCtrl& list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        std::string text;
        // Empty cells keep their slash, so a row with text in the first of three columns reads
        // "ABSENT//".
        for (int column = 0; column < list.GetColumnCount(); ++column)
            text += (column ? "/" : "") + list.GetItemText(row, column).toStdString();
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::vector<std::uint8_t>> Payloads(const ZurPeer& peer, std::uint8_t type)
{
    std::vector<std::vector<std::uint8_t>> payloads;
    for (const ZurPeer::Frame& frame : peer.Received({type}))
        payloads.push_back(frame.payload);
    return payloads;
}

InstalledDiagnostics::InstalledDiagnostics()
{
    // The services and timers are installed as pointers to this object's members, so it must
    // outlive the dialogs that use them.
    SetDiagnosticsServices(&tools);
    SetSoftwareUploadTimers(&timers);
}

InstalledDiagnostics::~InstalledDiagnostics()
{
    // Runs before the members are destroyed, so no global is left pointing at them.
    SetSoftwareUploadTimers(nullptr);
    SetDiagnosticsServices(nullptr);
}

bool PumpUntil(const std::function<bool()>& condition)
{
    // Each try handles events for up to 5 ms before it tests the condition. The result is false if
    // the condition did not come true in time.
    return test_util::Eventually([&] {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    });
}

bool BringLinkUp(ZurPeer& peer, CMainFrame& frame, const CZORMWinDoc& doc)
{
    frame.ConnectLink();
    if (!PumpUntil([&] { return frame.LinkPane()->text() == "   LINK UP"; }))
        return false;
    // Sent once the pane shows the link up; the document has taken the report in when its flag
    // turns 1.
    peer.SendVersionReport(9, true, true);
    return PumpUntil([&] { return doc.m_byVersionReported == 1; });
}

bool DownloadServedImage(ZurPeer& peer, CMainFrame& frame, CZORMWinDoc& doc, const std::vector<std::uint8_t>& image)
{
    peer.ServeImage(image);
    if (!BringLinkUp(peer, frame, doc))
        return false;
    // The purpose is stored in the document before the request is made, so it is in place when the
    // image arrives.
    doc.m_nRequestPurpose = kPurposeSynchronise;
    RequestDownload();
    return PumpUntil([&] { return doc.IsSysDbaseLoaded(); });
}
