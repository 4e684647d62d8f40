/*
 * Carries what the audio box and the central processor report into the link start-up, the shared
 * variables of CMiscVariables, the resource records and the dialogs. A download moves through
 * m_iConfigPhase: its begin rebuilds the default records and sets the downloading phase,
 * milestones are acknowledged during that phase, and its end either asks for the configuration
 * again or marks it downloaded and informs the login dialog. The link start-up, the dialogs and
 * the records may be absent, so they are tested before use.
 */
#include "console/messages/startup_messages.h"

#include "console/link/link_control.h"
#include "console/messages/enable_disable_data.h"
#include "console/messages/link_startup.h"
#include "console/messages/message_text.h"
#include "console/messages/pc_clock.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/syserrx.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint8_t kMilestoneAcknowledgement = 26;
// Update kind that redraws a function button's state image.
constexpr int kUpdateStateImage = 3;

enum ConfigPhase : int {
    PHASE_NONE = 0,
    PHASE_DOWNLOADING = 1,
    PHASE_DOWNLOADED = 2,
};

enum StatusText : unsigned {
    STATUS_YEM_IN_BOOTSTRAP = 576,
};

// The check boxes of the system preferences' Tests page, by byte of the sense states.
constexpr int kSenseBoxes[] = {1210, 1239, 1206, 1236, 1211, 1208, 1207, 1237};

// Null while no link start-up exists; the caller then leaves the negotiated values alone.
LinkNegotiation* Negotiation()
{
    LinkStartup* startup = LinkStartup::Current();
    return startup ? &startup->Link().Negotiation() : nullptr;
}

}  // namespace

// The payload is used in stages: from 10 bytes the version, from 15 the software number, from 17
// the compatibility and frame size as well. Below 10 nothing changes.
void YemPcHwAndSwNumberMsg::Process()
{
    if (Size() < 10)
        return;
    CMiscVariables::m_wYemHardwareVersion = static_cast<std::uint16_t>(Byte(0) << 8 | Byte(1));
    // A payload too short for the software number gives the version alone.
    if (Size() < 15)
        return;
    // The hardware texts are emptied too, so they do not outlast the software number they came
    // with; YemPcHardwareInfo fills them again.
    CMiscVariables::m_csYemSoftwareNumber.clear();
    CMiscVariables::m_csYemHardwareText.clear();
    CMiscVariables::m_csYemHardwareText2.clear();
    const std::string first = LinkText(Payload(), 2, 7);
    // Seven characters from byte 2 and six from byte 9 are joined by a hyphen, which is why 15
    // bytes are needed.
    CMiscVariables::m_csYemSoftwareNumber = first + "-" + LinkText(Payload(), 9, 6);
    if (first == kBootstrapHardwareNumber) {
        if (LoginDialogService* login = ConsoleServices::Shell().LoginDialog())
            login->SetStatusText(STATUS_YEM_IN_BOOTSTRAP);
    }
    if (Size() >= 17) {
        if (LinkNegotiation* negotiation = Negotiation()) {
            negotiation->m_byYemCompatible = Byte(15);
            negotiation->Sizes().SetYem(Byte(16));
        }
    }
}

void YemPcReadyToConnectToZur::Process()
{
    if (LinkStartup* startup = LinkStartup::Current())
        startup->OnYemReady();
}

void YemPcLinkWithZurDown::Process()
{
    if (LinkStartup* startup = LinkStartup::Current())
        startup->OnZurLinkDown();
}

void YemPcSenseState::Process()
{
    if (Size() < std::size(kSenseBoxes))
        return;
    SystemPreferencesService* preferences = ConsoleServices::Shell().SystemPreferences();
    if (!preferences)
        return;
    for (std::size_t sense = 0; sense < std::size(kSenseBoxes); ++sense) {
        // 0xFF carries no state, so that check box keeps its setting; another nonzero value ticks
        // it and 0 clears it.
        if (Byte(sense) != 0xFF)
            preferences->SetSenseBox(kSenseBoxes[sense], Byte(sense) != 0);
    }
}

void YemPcHardwareInfo::Process()
{
    if (Size() < 48)
        return;
    const auto second = Payload().begin() + 32;
    // A second text made up wholly of 0xFF bytes rejects the message, and both stored texts stay
    // as they were.
    if (std::all_of(second, second + 16, [](std::uint8_t b) { return b == 0xFF; }))
        return;
    CMiscVariables::m_csYemHardwareText = NulEndedLinkText(Payload(), 0, 32);
    CMiscVariables::m_csYemHardwareText2 = NulEndedLinkText(Payload(), 32, 16);
}

void ZurPcCommCapability::Process()
{
    if (Size() < 2)
        return;
    if (LinkStartup* startup = LinkStartup::Current())
        startup->OnCommCapability(Byte(0), Byte(1));
}

void ZurPcBeginConfig::Process()
{
    // The start-up is told before the records are rebuilt and the phase changes.
    if (LinkStartup* startup = LinkStartup::Current())
        startup->OnDownloadBegins();
    SysResDb_G.BuildDefaultRecords();
    CMiscVariables::m_iConfigPhase = PHASE_DOWNLOADING;
}

void ZurPcMileStoneConfig::Process()
{
    // Outside a download a milestone gets no acknowledgement.
    if (CMiscVariables::m_iConfigPhase == PHASE_DOWNLOADING)
        Msg(kMilestoneAcknowledgement, nullptr, 0).Send();
}

void ZurPcEndConfig::Process()
{
    if (!syserr_detail::check(Size() >= 2, __FILE__, __LINE__, "verify(%s) failure", "cbyData.GetCount() >= 2"))
        return;
    // A nonzero second byte means the configuration is requested again. The phase is left
    // untouched, so a download in progress still counts as such and its milestones are still
    // acknowledged.
    if (Byte(1) != 0) {
        if (LinkStartup* startup = LinkStartup::Current())
            startup->RetryConfigurationRequest();
        return;
    }
    CMiscVariables::m_iConfigPhase = PHASE_DOWNLOADED;
    // Views still on the pages from before a configuration begun again were bound to the new
    // records when it began, and show what the download put in them now.
    ConsoleServices::Shell().RefreshAllPageObjects();
    LoginDialogService* login = ConsoleServices::Shell().LoginDialog();
    // The pair kept for later holds the completion value, 1 from three bytes and 0 below, and the
    // auto-login flag, which is false when its byte is missing.
    if (!login) {
        // The login dialog that opens next takes it (a box or the end of a session held it back).
        if (LinkStartup* startup = LinkStartup::Current())
            startup->OnDownloadEndedUnseen({Size() >= 3 ? 1 : 0, Size() >= 3 && Byte(2) != 0});
        return;
    }
    // Without the auto-login byte the central processor's software does not suit this console.
    if (Size() < 3) {
        login->SetConfigurationComplete(0);
        return;
    }
    login->SetConfigurationComplete(1);
    const int console = CMiscVariables::m_iConsoleId;
    // Auto-login needs both an intercom record for this console's number and that console being
    // enabled. It follows the completion call, so the dialog already knows that the configuration
    // is there.
    if (FindResourceRecord(KIND_INTERCOM, console) && pEnableDisableData_G &&
        pEnableDisableData_G->IsConsoleEnabled(console))
        login->AutoLogin(Byte(2) != 0, 0);
}

void ZurPcNumOfConfigMsg::Process()
{
    if (Size() != 2)
        return;
    // The count comes low byte first: 0x2C 0x01 announces 300 messages. The start-up and the login
    // dialog each get it, whether or not the other exists.
    if (LinkStartup* startup = LinkStartup::Current())
        startup->OnMessageCountAnnounced(Byte(0) | Byte(1) << 8);
    if (LoginDialogService* login = ConsoleServices::Shell().LoginDialog())
        login->SetConfigMessageCount(Byte(0) | Byte(1) << 8);
}

void ZurPcConfigNodeID::Process()
{
    // Console numbers run from 0 to 35, as the intercom positions do; a higher one leaves the
    // stored number and master flag alone.
    if (Size() != 2 || Byte(0) > 35)
        return;
    CMiscVariables::m_iConsoleId = Byte(0);
    CMiscVariables::m_bMasterConsole = Byte(1) != 0;
}

void ZurPcSoftwareNumber::Process()
{
    if (Size() < 19)
        return;
    CMiscVariables::m_csZurSoftwareVersion = LinkText(Payload(), 0, 16);
    CMiscVariables::m_csDatabaseRevision = LinkText(Payload(), 16, 3);
}

void ZurPcTimeDate::Process()
{
    if (Size() < 9)
        return;
    // Saved before byte 8 overwrites it, for the comparison at the end.
    const int previousFormat = CMiscVariables::m_iTimeFormat;
    CMiscVariables::m_bTimeDatePageAllowed = Byte(0) != 0;
    CMiscVariables::m_iTimeFormat = Byte(8);

    // The shell decides whether the PC clock follows the message. The page permission and the
    // clock format above are taken over either way.
    if (ConsoleServices::Shell().UpdateDateAndTimeBios()) {
        PcClock& clock = CurrentPcClock();
        platform::LocalTime time;
        // A clock that cannot be read is not set either. The received fields then replace those
        // just read; the year comes low byte first, so 0xE8 0x07 is 2024.
        if (clock.Read(time)) {
            time.day = Byte(1);
            time.month = Byte(2);
            time.year = Byte(3) | Byte(4) << 8;
            time.hour = Byte(5);
            time.minute = Byte(6);
            time.second = Byte(7);
            // Checked here because Set expects a valid time.
            if (platform::IsValidLocalTime(time))
                clock.Set(time);
            else
                SYSERR_PRINT(3, "The received date and time %04d-%02d-%02d %02d:%02d:%02d is not valid; the PC clock is kept.",
                             time.year, time.month, time.day, time.hour, time.minute, time.second);
        }
    }

    // Format 0 is the 24-hour clock and every other value the 12-hour one, so a change from 1 to 2
    // is no change for the log and the history.
    if ((previousFormat != 0) != (CMiscVariables::m_iTimeFormat != 0)) {
        const bool twentyFourHour = CMiscVariables::m_iTimeFormat == 0;
        if (ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog())
            activityLog->UseTimeFormat(twentyFourHour);
        if (PageHistoryService* history = ConsoleServices::Paging().PageHistory())
            history->UseTimeFormat(twentyFourHour);
    }
}

void ZurPcConfigGeneralInfo::Process()
{
    if (Size() < 6)
        return;
    if (PageObjectDbase* director = FindResourceRecord(KIND_CALL_DIRECTOR, 0))
        director->SetEnabled(Byte(0) != 0);
    CMiscVariables::m_bCallerIdAllChannels = Byte(1) != 0;
    // A display time above 60 is ignored and the earlier one stays.
    if (Byte(2) <= 60)
        CMiscVariables::m_byCallerIdDisplaySeconds = Byte(2);
    CMiscVariables::m_bConsoleEnableAllowed = Byte(3) != 0;
    CMiscVariables::m_bChannelEnableAllowed = Byte(4) != 0;
    // Just the value 1 turns the fire amplifiers on, whereas the options above accept any nonzero
    // byte.
    FireAmpEnabled_G = Byte(5) == 1;
    // The seventh byte is optional; a six-byte payload switches this option off.
    CMiscVariables::m_bSixteenLinkFrames = Size() >= 7 && Byte(6) == 1;

    const std::pair<int, int> fireAmplifierButtons[] = {
        {KIND_HEADSET_SPLIT, 0},   {KIND_FIRE_AMP_MSEL, 0}, {KIND_FIRE_AMP_MSEL, 1}, {KIND_FIRE_AMP_MSEL, 2},
        {KIND_FIRE_AMP_MSEL, 3},   {KIND_FIRE_AMP_APB, 0},  {KIND_FIRE_AMP_APB, 1},  {KIND_FIRE_AMP_APB, 2},
        {KIND_FIRE_AMP_APB, 3},    {KIND_FIRE_AMP_UNSELECT, 0},
    };
    // The headset split and the fire-amplifier buttons follow the same option; a button without a
    // record is skipped.
    for (const auto& [kind, index] : fireAmplifierButtons) {
        if (PageObjectDbase* record = FindResourceRecord(kind, index))
            record->SetEnabled(FireAmpEnabled_G);
    }
}

void ZurPcConfigPpMSel::Process()
{
    // Without the selection byte the message is incomplete.
    if (Size() < 5)
        return;
    // Each mask holds one bit per button, low byte first.
    const unsigned first = Byte(0) | Byte(1) << 8;
    const unsigned second = Byte(2) | Byte(3) << 8;
    const int selected = Byte(4);
    for (int i = 0; i < 16; ++i) {
        auto* record = static_cast<FBPpMSelDbase*>(FindResourceRecord(KIND_PP_MSEL, i));
        if (!record)
            continue;
        // The second mask counts only where the first has its bit set. With button 2 set in both
        // masks and selected, the group is 2, the state 2 * 2 + 1 = 5 and the flag 1; set in the
        // first alone and not selected, it gets state 2 and flag 0.
        const int group = !(first >> i & 1u) ? 0 : !(second >> i & 1u) ? 1 : 2;
        record->SetState(2 * group + (i == selected ? 1 : 0));
        record->SetFlag(group == 2 ? 1 : 0);
        ConsoleServices::Shell().UpdatePageObjects(i, KIND_PP_MSEL, kUpdateStateImage, -1);
    }
}

void ZurPcLogErrorToPc::Process() {}
