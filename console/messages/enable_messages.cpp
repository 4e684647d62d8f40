/*
 * Applies the messages that say which consoles and channels may be used, and passes on RAC values
 * and cross-busy pairs. Each Process checks the payload size, and the global table where it needs
 * one, before it reads the payload. The enable messages write to the table first and tell the
 * windows afterwards, so what is redrawn can already read the new values. A change that concerns
 * this console also reaches its channel records and can end the session.
 */
#include "console/messages/enable_messages.h"

#include "console/messages/cross_busy_info.h"
#include "console/messages/enable_disable_data.h"
#include "console/messages/notices.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/syserrx.h"

namespace {

constexpr int kConsoleKind = 3;
constexpr unsigned kConsoleEnabledText = 1052;
constexpr unsigned kConsoleDisabledText = 1053;
constexpr std::uint8_t kMilestoneAcknowledgement = 26;

// The cast is unchecked and relies on the kind code to give the right record type. The result can
// be null, so callers test it.
ChannelObjectDbase* FindChannel(int index)
{
    return static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, index));
}

// A channel is shown when a view shows it or it is listed in a shown summary list.
bool ChannelShown(const ChannelObjectDbase& channel)
{
    if (channel.GetViewCount() > 0)
        return true;
    const auto* summary = static_cast<const SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, 0));
    return summary && summary->GetViewCount() > 0 && summary->ContainsChannel(channel.GetIndex());
}

}  // namespace

void ZurPcConfigConsoleEnable::Process()
{
    EnableDisableData* table = pEnableDisableData_G;
    // The 18 bytes are the console, its enabled value and 16 bytes with one bit for each of the
    // 128 channels.
    if (Size() != 18 || !table)
        return;
    const int console = Byte(0);
    table->SetConsoleEnabled(console, Byte(1));
    // The lowest bit of each byte is its first channel: channel 13 is bit 5 of byte 3. A console
    // number outside the table is ignored by the setters.
    for (int channel = 0; channel < EnableDisableData::kChannels; ++channel)
        table->SetChannelEnabled(console, channel, (Byte(2 + channel / 8) >> (channel % 8)) & 1);

    ConsoleShellService& shell = ConsoleServices::Shell();
    const bool thisConsole = console == CMiscVariables::m_iConsoleId;
    // Only a disabling message ends the session here, and only on the console it names.
    if (thisConsole && shell.HasDocument() && Byte(1) == 0) {
        EndSessionForConsoleChange();
        WriteOwnConsoleEvent(kConsoleDisabledText);
    }
    if (thisConsole && shell.MainWindow()) {
        for (int channel = 0; channel < EnableDisableData::kChannels; ++channel) {
            if (!table->IsChannelEnabled(console, channel))
                continue;
            if (ChannelObjectDbase* record = FindChannel(channel)) {
                record->SetAccessible(1);
                shell.UpdatePageObjects(channel, KIND_CHANNEL, ChannelUpdateFull, -1);
            }
        }
    }
    NotifyTopDialog(WM_USER_LIVE_UPDATE_CHANGED, kConsoleKind, console);
}

// A non-zero byte 0 changes a whole console, with the console in byte 1 and the value in byte 3.
// Otherwise byte 2 names a channel, and a non-zero byte 4 extends the change to all consoles.
void ZurPcEnableDisable::Process()
{
    EnableDisableData* table = pEnableDisableData_G;
    if (Size() < 5 || !table)
        return;
    const int console = Byte(1);
    const int channel = Byte(2);
    const int value = Byte(3);
    ConsoleShellService& shell = ConsoleServices::Shell();
    EnableDisableDialogService* dialog = ConsoleServices::ObjectViews().EnableDisableDialog();
    const bool thisConsole = console == CMiscVariables::m_iConsoleId;

    if (Byte(0) != 0) {
        table->SetConsoleEnabled(console, value);
        // Enabling ends the session only while the login dialog is up; at other times it changes
        // just the table and the dialog.
        if (thisConsole && shell.HasDocument() && (value == 0 || shell.LoginDialog())) {
            EndSessionForConsoleChange();
            WriteOwnConsoleEvent(value != 0 ? kConsoleEnabledText : kConsoleDisabledText);
        }
        if (dialog)
            dialog->RefreshConsole(console);
        return;
    }

    bool concernsThisConsole = false;
    if (Byte(4) != 0) {
        table->SetChannelEnabledOnAllConsoles(channel, value);
        if (dialog)
            dialog->RefreshChannel(channel);
        // The console byte plays no part when all consoles are meant, so this one is always
        // concerned.
        concernsThisConsole = true;
    } else {
        table->SetChannelEnabled(console, channel, value);
        if (dialog)
            dialog->RefreshCell(console, channel);
        concernsThisConsole = thisConsole;
    }
    if (!concernsThisConsole || !shell.MainWindow())
        return;
    ChannelObjectDbase* record = FindChannel(channel);
    if (!record)
        return;
    // The record has to change before the page objects are updated, or they would be refreshed
    // from the old value.
    record->SetAccessible(value);
    shell.UpdatePageObjects(channel, KIND_CHANNEL, ChannelUpdateClosePopupsAndRefresh, -1);
    // The activity log is adjusted only for a channel that is shown at present, in a view or
    // through the summary list.
    if (ChannelShown(*record)) {
        if (ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog()) {
            if (value != 0)
                activityLog->RestoreChannelEntries(channel);
            else
                activityLog->RemoveChannelEntries(channel);
        }
    }
    shell.UpdatePaneTabIcons();
}

void ZurPcCurrentRAC::Process()
{
    if (Size() < 3 || Byte(0) >= 128)
        return;
    // The value comes low byte first: bytes 5, 0x34, 0x12 give entry 5 the value 0x1234.
    ConsoleServices::ObjectViews().GiveRacValue(Byte(0), static_cast<std::uint16_t>(Byte(1) | Byte(2) << 8));
}

void ZurPcCrossBusyInfo::Process()
{
    CrossBusyInfo* table = p_cCrossBusyInfo_G;
    if (Size() < 1 || !table)
        return;
    // The quadruples (channel A, index A, channel B, index B) from byte 1 on.
    const auto addQuadruples = [this, table] {
        // An incomplete quadruple at the end is ignored: a payload of 10 bytes yields two entries,
        // and byte 9 is not read.
        for (std::size_t at = 1; at + 4 <= Size(); at += 4)
            table->AddEntry(Byte(at), Byte(at + 1), Byte(at + 2), Byte(at + 3));
    };
    switch (Byte(0)) {
    case 0:
    case 1:
        // One pair: bytes 1 to 4.
        if (Size() < 5)
            return;
        if (Byte(0) == 0)
            table->SetCrossBusy(Byte(1), Byte(2), Byte(3), Byte(4));
        else
            table->ClearCrossBusy(Byte(1), Byte(2), Byte(3), Byte(4));
        return;
    // Sub-type 2 carries a whole list in one message. A longer list can be spread over several: 3
    // clears and begins, 4 adds, and 5 adds and rebuilds the matrix. After 3 or 4 the matrix has
    // not yet been rebuilt from the new entries.
    case 2:
        table->ClearEntries();
        addQuadruples();
        table->RebuildMatrix();
        return;
    case 3:
        table->ClearEntries();
        addQuadruples();
        return;
    case 4:
        addQuadruples();
        return;
    case 5:
        addQuadruples();
        table->RebuildMatrix();
        return;
    // This sub-type leaves the table alone and is answered at once with an empty message.
    case 0xFE:
        Msg(kMilestoneAcknowledgement, nullptr, 0).Send();
        return;
    default:
        SYSERR_PRINT(4, "%s", "");
        return;
    }
}
