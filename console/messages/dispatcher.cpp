#include "console/messages/dispatcher.h"

#include "console/messages/button_status_messages.h"
#include "console/messages/cg_msg_virtual.h"
#include "console/messages/channel_messages.h"
#include "console/messages/config_messages.h"
#include "console/messages/enable_messages.h"
#include "console/messages/live_update_message.h"
#include "console/messages/startup_messages.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"

#include <memory>
#include <new>

namespace {

// When a message advances the login dialog's progress bar.
enum class LoginStep : std::uint8_t {
    Never,
    Always,
    WhileDownloading,  // configuration phase 1
};

using Factory = std::unique_ptr<CGMsgVirtual> (*)(const Msg& message, const MsgRecord& record);

struct Entry {
    bool listed = false;
    LoginStep step = LoginStep::Never;
    // Null while the code's class is not part of this program yet.
    Factory make = nullptr;
    // Made from the 28-byte copy of the payload, not from the message.
    bool fromRecord = false;
};

template <typename Class>
std::unique_ptr<CGMsgVirtual> Make(const Msg& message, const MsgRecord& /*record*/)
{
    return std::make_unique<Class>(message);
}

template <typename Class>
std::unique_ptr<CGMsgVirtual> MakeFromRecord(const Msg& /*message*/, const MsgRecord& record)
{
    return std::make_unique<Class>(record);
}

struct Table {
    std::array<Entry, 256> entries;

    void Add(std::uint8_t code, LoginStep step, Factory make = nullptr, bool fromRecord = false)
    {
        entries[code] = Entry{true, step, make, fromRecord};
    }

    Table()
    {
        constexpr LoginStep N = LoginStep::Never;
        constexpr LoginStep A = LoginStep::Always;
        constexpr LoginStep P = LoginStep::WhileDownloading;
        // Function-button, line and patch status, configuration, paging, caller ID and the rest:
        // their classes join with their subsystems.
        for (std::uint8_t code : {55, 67, 77})
            Add(code, P);
        for (std::uint8_t code : {30})
            Add(code, A);
        for (std::uint8_t code : {18, 29, 33, 34, 39, 44, 48, 60, 61, 62, 65, 66, 71, 72, 74, 75, 76, 79, 80, 91})
            Add(code, N);
        Add(90, N, nullptr, true);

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

void DispatchMessage(const Msg& message)
{
    MsgRecord record;
    const bool copied = message.CopyPayload(record);
    const Entry& entry = TheTable().entries[message.GetCode()];
    if (!entry.listed)
        return;

    std::unique_ptr<CGMsgVirtual> object;
    // A payload too long for the 28-byte copy makes no object; the activity-log message is then
    // dropped altogether.
    const bool makeObject = entry.make && (!entry.fromRecord || copied);
    if (entry.fromRecord && !copied && message.GetCode() == 90)
        return;
    try {
        if (makeObject)
            object = entry.make(message, record);
    } catch (const std::bad_alloc&) {
        object.reset();
    }

    const bool step = entry.step == LoginStep::Always ||
                      (entry.step == LoginStep::WhileDownloading && CMiscVariables::m_iConfigPhase == 1);
    if (object) {
        try {
            object->Process();
        } catch (const std::bad_alloc&) {
            // A message that cannot be applied for want of memory is skipped.
        }
        object.reset();
    }
    if (step) {
        if (LoginDialogService* login = ConsoleServices::Shell().LoginDialog())
            login->StepProgress();
    }
}

void InstallMessageDispatcher()
{
    SetMsgDispatcher(&DispatchMessage);
}
