/*
 * Applies console and channel enable commands arriving from the central processor to the PC's
 * databases, and passes channel notices on to a view. Both command handlers go through one gate
 * that settles the document, the length and a running transfer before a payload byte is read. A
 * change goes into the system database and, in live update mode, also into the application
 * database, whose check value is then compared with the one in the frame. The answer is 0 for a
 * refused frame and 1 otherwise, even when the command was ignored.
 */
#include "zorm/shell/core/zur_enable_handlers.h"

#include "support/syserrx.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/log_error.h"

namespace {

// Refused makes the handler answer 0 and Handled makes it answer 1, both before the payload is
// read; Apply alone lets it go on.
enum class Command { Refused, Handled, Apply };

// Whether a command applied by the central processor is taken now: not while a transfer runs (a
// download starts again instead, as what it brings is already out of date).
Command TakeCommand(const std::uint8_t* frame, int length, int payloadBytes, const char* what, CZORMWinDoc*& doc)
{
    doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return Command::Refused;
    // payloadBytes has to cover the last byte the handler reads: the console command's check value
    // lies in bytes 3 to 6, so that handler asks for 7.
    if (!frame || length - kZurFrameHeaderLength < payloadBytes) {
        SYSERR_PRINT_VALUE(4, length, what);
        return Command::Refused;
    }
    if (doc->m_nTransferMode == 1) {
        StartSystemDatabaseDownload();
        return Command::Handled;
    }
    // Any other nonzero mode drops the command, yet it still counts as handled.
    return doc->m_nTransferMode == 0 ? Command::Apply : Command::Handled;
}

// The application database against the central processor's check value after the change: equal,
// the change is logged as applied; different, the databases are out of step and live update mode
// is left.
void CheckLiveChange(CZORMWinDoc& doc, std::uint32_t zurCrc, const char* appliedText, const char* problemText)
{
    // The change must already be stored in the application database when this runs, or the two
    // values would differ for a good command.
    const bool equal = doc.ComputeAppDbaseCrc() == zurCrc;
    doc.LogChange(equal ? appliedText : problemText);
    if (!equal)
        LeaveLiveUpdateMode();
}

}  // namespace

int OnZurConsoleEnabled(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = nullptr;
    const Command command = TakeCommand(frame, length, 7, "Console command record too short.", doc);
    if (command != Command::Apply)
        return command == Command::Handled ? 1 : 0;
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    const bool enabled = (payload[1] & 1) != 0;
    const int console = payload[2];
    if (console >= static_cast<int>(Dbase::kConsoles)) {
        SYSERR_PRINT_VALUE(4, console, "Console command for no console ignored.");
        return 1;
    }
    std::unique_ptr<DbConsole> record = doc->GetConsole(console);
    record->SetStatusEnDis(enabled ? 1 : 0);
    // Database 0 is the system database; it has to exist before the record is stored in it.
    if (!doc->GetDbase(0))
        doc->ReallocSysDbase();
    doc->SetConsole(console, *record, 0);
    if (LogError* log = doc->GetChangeLog())
        log->SetConsoles(doc->GetConsoles(0));
    if (g_bLiveUpdateMode) {
        doc->SetConsole(console, *record, 1);
        CheckLiveChange(*doc, ReadBigEndian32(payload + 3), "En/Dis console cmd applied live to the ZORM dbase",
                        "En/Dis console cmd problem: dbases out-of-sync");
        // This runs whether or not the check values matched, as the record has been changed in
        // both cases.
        ZormFrame::Services().NotifyConsoleEnabled(console, enabled);
    }
    return 1;
}

int OnZurChannelEnabled(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = nullptr;
    const Command command = TakeCommand(frame, length, 8, "Channel command record too short.", doc);
    if (command != Command::Apply)
        return command == Command::Handled ? 1 : 0;
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    // Bit 0 is the new state and bit 1 widens it to every console: 3 enables the channel for all,
    // 2 disables it for all, 1 enables it just for the console in byte 3.
    const bool enabled = (payload[1] & 1) != 0;
    const bool allConsoles = (payload[1] & 2) != 0;
    const int channel = payload[2];
    const int console = payload[3];
    // A channel or console outside the tables names nothing to change.
    const bool noConsole = !allConsoles && console >= static_cast<int>(Dbase::kConsoles);
    if (channel >= static_cast<int>(Dbase::kChannels) || noConsole) {
        SYSERR_PRINT(4, "Channel command for channel %d, console %d ignored.", channel, console);
        return 1;
    }
    const auto apply = [&](DbChnAccess& access) {
        if (allConsoles) {
            for (int c = 0; c < static_cast<int>(Dbase::kConsoles); ++c)
                access.SetAccess(c, channel, enabled ? 1 : 0);
        } else {
            access.SetAccess(console, channel, enabled ? 1 : 0);
        }
    };
    if (!doc->GetDbase(0))
        doc->ReallocSysDbase();
    // The change is made on a copy and stored back. The application database below gets the same
    // change on its own copy, so other differences between the two access tables are kept.
    DbChnAccess system = doc->GetDbase(0)->m_ChnAccess;
    apply(system);
    doc->SetChnAccess(system, 0);
    if (g_bLiveUpdateMode) {
        std::unique_ptr<DbChnAccess> application = doc->GetChnAccess();
        apply(*application);
        doc->SetChnAccess(*application, 1);
        CheckLiveChange(*doc, ReadBigEndian32(payload + 4), "En/Dis channel cmd applied live to the ZORM dbase",
                        "En/Dis channel cmd problem: dbases out-of-sync");
    }
    return 1;
}

int OnZurChannelNotice(const std::uint8_t* frame, int length)
{
    if (!frame || length - kZurFrameHeaderLength < 3) {
        SYSERR_PRINT_VALUE(4, length, "Channel notice too short.");
        return 0;
    }
    // Payload bytes 1 and 2 travel unchanged as the two message parameters; byte 0 is not used.
    ZormFrame::Services().PostToFirstView("FViewRChanGen", WM_APP_CHANNEL_NOTICE, frame[kZurFrameHeaderLength + 1],
                                          frame[kZurFrameHeaderLength + 2]);
    return 1;
}
