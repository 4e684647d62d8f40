/*
 * Each received message is applied here by an object of the class that its code selects in a
 * table, after which the codes that count as configuration advance the start-up count and the
 * login dialog. While holding is on, DispatchMessage puts messages into a queue instead, except
 * for four link start-up codes that still go straight through. ReleaseReceivedMessages feeds the
 * queue back through DispatchMessage in order of arrival. The table and the queue are
 * function-local statics, built on first use and shared by all the functions here.
 */
#include "console/messages/dispatcher.h"

#include "console/messages/button_status_messages.h"
#include "console/messages/caller_id_messages.h"
#include "console/messages/cg_msg_virtual.h"
#include "console/messages/channel_messages.h"
#include "console/messages/config_messages.h"
#include "console/messages/enable_messages.h"
#include "console/messages/line_status_messages.h"
#include "console/messages/live_update_message.h"
#include "console/messages/paging_messages.h"
#include "console/messages/startup_messages.h"
#include "console/services/console_services.h"
#include "console/messages/link_startup.h"
#include "console/services/misc_variables.h"
#include "support/syserrx.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// When a message advances the login dialog's progress bar.
enum class LoginStep : std::uint8_t {
    Never,
    Always,
    WhileDownloading,  // configuration phase 1
};

using Factory = std::unique_ptr<CGMsgVirtual> (*)(const Msg& message, const MsgRecord& record);

// A default entry is not listed, which is how DispatchMessage recognises a code without an entry.
// The flag is separate from the factory, so a code added without a class would still advance the
// progress bar.
struct Entry {
    bool listed = false;
    LoginStep step = LoginStep::Never;
    // The class that applies the message.
    Factory make = nullptr;
    // Made from the 28-byte copy of the payload, not from the message.
    bool fromRecord = false;
};

template <typename Class>
std::unique_ptr<CGMsgVirtual> Make(const Msg& message, const MsgRecord& /*record*/)
{
    // The unused record keeps the signature equal to that of MakeFromRecord, so that both fit the
    // one Factory pointer type.
    return std::make_unique<Class>(message);
}

template <typename Class>
std::unique_ptr<CGMsgVirtual> MakeFromRecord(const Msg& /*message*/, const MsgRecord& record)
{
    return std::make_unique<Class>(record);
}

struct Table {
    // There is one entry for each value of a std::uint8_t, so the index in Add cannot leave the
    // array.
    std::array<Entry, 256> entries;

    // Adding a code twice silently replaces its first entry, so each code may appear only once in
    // the constructor.
    void Add(std::uint8_t code, LoginStep step, Factory make = nullptr, bool fromRecord = false)
    {
        entries[code] = Entry{true, step, make, fromRecord};
    }

    Table()
    {
        // The order of the lines below has no effect, because Add places each entry by its code.
        constexpr LoginStep N = LoginStep::Never;
        constexpr LoginStep A = LoginStep::Always;
        constexpr LoginStep P = LoginStep::WhileDownloading;
        Add(18, N, Make<ZurPcT1Status>);
        Add(29, N, Make<ZurPcTelephoneAtOtherCsleStatus>);
        Add(30, A, Make<ZurPcKeypadLeds>);
        Add(33, N, Make<ZurPcIntercomStatus>);
        Add(34, N, Make<ZurPcTelephoneStatus>);
        Add(48, N, Make<ZurPcGeneralIOStatus>);
        Add(55, P, Make<ZurPcCallDirectorMsg>);
        Add(65, N, Make<ZurPcPatchMsg>);
        Add(71, N, Make<ZurPcTxTimeoutMsg>);
        Add(72, N, Make<ZurPcT3Status>);
        Add(79, N, Make<ZurPcReceiverCellStatus>);
        Add(80, N, Make<ZurPcUpdateXBusy>);
        Add(39, N, Make<ZurPcStringToDisplay>);
        Add(60, N, Make<ZurPcLastInboundID>);
        Add(61, N, Make<ZurPcAnswerManualPage>);
        Add(62, N, Make<ZurPcStatusManualPage>);
        Add(74, N, Make<ZurPcIsPageSafetyOn>);
        Add(75, N, Make<ZurPcSelectedChannelAnswer>);
        Add(76, N, Make<ZurPcVoiceAnnotationAnswer>);
        Add(44, N, Make<ZurPcCallerId>);
        Add(66, N, Make<ZurPcActLogCallDetect>);
        Add(67, P, Make<ZurPcActLogCallerIDDetect>);
        Add(77, P, Make<ZurPcSpeedDialMsg>);
        // The final true must go with MakeFromRecord: it makes DispatchMessage check that the
        // payload was copied before the factory reads the record.
        Add(90, N, MakeFromRecord<ZurPcActivityLogMsg>, true);
        Add(91, N, Make<ZurPcPhoneDialedDigits>);
        Add(1, P, Make<ZurPcAlarmMsg>);
        Add(2, P, Make<ZurPcAlertMsg>);
        Add(3, P, Make<ZurPcAllMuteMsg>);
        Add(4, N, Make<ZurPcBaseIntercomMsg>);
        Add(5, P, Make<ZurPcRingMsg>);
        Add(7, N, Make<ZurPcMonitorMsg>);
        Add(8, P, Make<ZurPcHoldMsg>);
        Add(9, P, Make<ZurPcReleaseMsg>);
        Add(10, N, Make<ZurPcFlashMsg>);
        Add(11, N, Make<ZurPcSafetyMsg>);
        Add(12, P, Make<ZurPcSupervisoryMsg>);
        Add(13, N, Make<ZurPcPhoneIcomMsg>);
        Add(14, N, Make<ZurPcPublicAddressMsg>);
        Add(53, N, Make<ZurPcRadioAssistMsg>);
        Add(54, N, Make<ZurPcPhoneAssistMsg>);
        Add(69, N, Make<ZurPcMultiSelect>);
        Add(70, N, Make<ZurPcAPB>);
        Add(81, N, Make<ZurPcHeadSetSplit>);
        Add(83, N, Make<ZurPcPpMSel>);
        Add(84, N, Make<ZurPcPpAPB>);
        Add(85, P, Make<ZurPcFireAmpMessage>);
        Add(36, A, Make<ZurPcConfigConsoleEnable>);
        Add(37, N, Make<ZurPcEnableDisable>);
        Add(46, N, Make<ZurPcCurrentRAC>);
        Add(88, P, Make<ZurPcCrossBusyInfo>);
        Add(86, N, Make<ZurPcLiveUpdateMessage>);
        Add(41, A, Make<ZurPcIntercomConfig>);
        Add(42, A, Make<ZurPcTelephoneConfig>);
        Add(47, A, Make<ZurPcPAConfig>);
        Add(49, A, Make<ZurPcGeneralIOConfig>);
        Add(58, A, Make<ZurPcPageFormatConfiguration>);
        Add(59, A, Make<ZurPcPageCustomConfiguration>);
        Add(73, A, Make<ZurPcFBLabelMsg>);
        Add(78, P, Make<ZurPcReceiverCellConfig>);
        Add(6, N, Make<ZurPcLogErrorToPc>);
        Add(15, A, Make<ZurPcTimeDate>);
        Add(22, N, Make<ZurPcBeginConfig>);
        Add(23, N, Make<ZurPcMileStoneConfig>);
        Add(24, N, Make<ZurPcEndConfig>);
        Add(28, A, Make<ZurPcConfigNodeID>);
        Add(31, A, Make<ZurPcNumOfConfigMsg>);
        Add(38, P, Make<ZurPcSoftwareNumber>);
        Add(57, A, Make<ZurPcConfigGeneralInfo>);
        Add(82, P, Make<ZurPcConfigPpMSel>);
        Add(87, N, Make<ZurPcCommCapability>);
        Add(25, P, Make<ZurPcChannelMessage>);
        Add(89, P, MakeFromRecord<ZurPcVexaMsg>, true);
        Add(192, N, Make<YemPcHwAndSwNumberMsg>);
        Add(193, N, Make<YemPcReadyToConnectToZur>);
        Add(194, N, Make<YemPcLinkWithZurDown>);
        Add(195, N, Make<YemPcSenseState>);
        Add(196, N, Make<YemPcHardwareInfo>);
    }
};

const Table& TheTable()
{
    static const Table table;
    return table;
}

}  // namespace

namespace {

// A whole configuration announces at most 65535 messages; more than that while held means the
// hold has outlasted any download, and what was kept is dropped (the configuration is then asked
// for again).
constexpr std::size_t kMostHeldMessages = 70000;

// The messages are stored by value, so the queue does not depend on how long the reference given
// to DispatchMessage stays valid.
struct HeldMessages {
    bool holding = false;
    std::vector<Msg> messages;
};

HeldMessages& Held()
{
    static HeldMessages held;
    return held;
}

// The link's start-up goes on while a session ends.
bool PassesWhileHeld(std::uint8_t code)
{
    // These codes are applied at once even when earlier messages are waiting, so they overtake the
    // queue.
    return code == 87 || code == 192 || code == 193 || code == 194;
}

}  // namespace

void HoldReceivedMessages()
{
    Held().holding = true;
}

bool IsHoldingReceivedMessages()
{
    return Held().holding;
}

// The holding flag stays as it is, so messages that arrive after a drop are still kept until the
// release.
void DropHeldMessages()
{
    Held().messages.clear();
}

void ReleaseReceivedMessages()
{
    HeldMessages& held = Held();
    // Holding must end before the loop, or DispatchMessage would put each message straight back
    // into the queue.
    held.holding = false;
    // The queue is emptied into a local vector first, so the loop stays valid if applying a
    // message starts a new hold. The remaining messages would then be queued again in the same
    // order.
    const std::vector<Msg> kept = std::exchange(held.messages, {});
    for (const Msg& message : kept)
        DispatchMessage(message);
}

void DispatchMessage(const Msg& message)
{
    HeldMessages& held = Held();
    if (held.holding && !PassesWhileHeld(message.GetCode())) {
        // With 70000 messages already held, the one at hand is lost together with them, and the
        // queue starts again from empty.
        if (held.messages.size() >= kMostHeldMessages) {
            SYSERR_PRINT(3, "%zu messages arrived while the session ended; they are dropped and the configuration "
                            "is asked for again.",
                         held.messages.size());
            held.messages.clear();
            // LinkStartup sends no further request while one is noted as made, so that note has to
            // go along with the dropped messages.
            if (LinkStartup* startup = LinkStartup::Current())
                startup->ForgetConfigurationRequest();
            return;
        }
        held.messages.push_back(message);
        return;
    }

    MsgRecord record;
    // The copy is tried for every message that is not held, but its result matters only to the
    // codes made from the record, 89 and 90.
    const bool copied = message.CopyPayload(record);
    const Entry& entry = TheTable().entries[message.GetCode()];
    if (!entry.listed)
        return;

    std::unique_ptr<CGMsgVirtual> object;
    // A payload too long for the 28-byte copy makes no object; the activity-log message is then
    // dropped altogether.
    const bool makeObject = entry.make && (!entry.fromRecord || copied);
    // Code 90 leaves here. Code 89 with a payload that is too long gets no object either, but goes
    // on and still counts as a step during phase 1.
    if (entry.fromRecord && !copied && message.GetCode() == 90)
        return;
    // Running out of memory is handled like a code without a class: nothing is applied, but the
    // progress step below still takes place.
    try {
        if (makeObject)
            object = entry.make(message, record);
    } catch (const std::bad_alloc&) {
        object.reset();
    }

    // The phase is read before Process runs, so a message that changes the phase is judged by the
    // one in which it arrived. Code 55, for example, counts in phase 1 and is merely applied in
    // any other phase.
    const bool step = entry.step == LoginStep::Always ||
                      (entry.step == LoginStep::WhileDownloading && CMiscVariables::m_iConfigPhase == 1);
    if (object) {
        try {
            object->Process();
        } catch (const std::bad_alloc&) {
            // A message that cannot be applied for want of memory is skipped.
        }
        // The object is destroyed before the progress step, so its destructor has finished by the
        // time the start-up object and the dialog are told.
        object.reset();
    }
    // The step does not depend on an object having been made or on Process succeeding. The
    // start-up object and the login dialog can each be absent, so one may be advanced without the
    // other.
    if (step) {
        if (LinkStartup* startup = LinkStartup::Current())
            startup->OnConfigurationMessageApplied();
        if (LoginDialogService* login = ConsoleServices::Shell().LoginDialog())
            login->StepProgress();
    }
}

void InstallMessageDispatcher()
{
    SetMsgDispatcher(&DispatchMessage);
}
