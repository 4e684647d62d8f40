/*
 * Takes the link from its first connection to the request for the configuration, and back to the
 * start when it is lost. OnYemReady begins a handshake in which a timer repeats the capability
 * request until an answer comes or the retries run out. A compatible answer leads to the
 * configuration request, which m_bConfigRequested keeps from being sent twice. The stage reached
 * is kept in CMiscVariables::m_iLinkState, which the timer and the request functions test before
 * they act.
 */
#include "console/messages/link_startup.h"

#include "console/link/link_control.h"
#include "console/link/msg.h"
#include "console/messages/dispatcher.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "platform/message_target.h"
#include "support/string_table.h"

#include <utility>

namespace {

// This pointer does not own the object; the instance constructed last is the current one.
LinkStartup* g_current = nullptr;

constexpr std::uint8_t kCapabilityRequest = 74;
constexpr std::uint8_t kConfigurationRequest = 25;
constexpr std::uint8_t kKeepAlive = 29;
// The largest message the link carries, offered in the capability request.
constexpr std::uint8_t kLargestMessage = 191;

enum StatusText : unsigned {
    STATUS_YEM_INCOMPATIBLE = 359,
    STATUS_ZUR_INCOMPATIBLE = 360,
    STATUS_CONNECTING = 575,
    STATUS_CONFIGURATION_REQUESTED = 772,
    EVENT_LOST_YEM = 986,
    EVENT_LOST_ZUR = 1051,
};

enum LinkState : int {
    LINK_NONE = 0,
    LINK_HANDSHAKE = 1,
    LINK_GAVE_UP = 2,
    LINK_CAPABILITY_RECEIVED = 3,
};

}  // namespace

LinkStartup::LinkStartup(ConsoleLinkControl& link) : m_link(link)
{
    g_current = this;
}

LinkStartup::~LinkStartup()
{
    // The test keeps an older instance from unregistering a newer one when it is destroyed.
    if (g_current == this)
        g_current = nullptr;
}

LinkStartup* LinkStartup::Current()
{
    return g_current;
}

void LinkStartup::ShowStatus(unsigned stringId)
{
    if (LoginDialogService* login = ConsoleServices::Shell().LoginDialog())
        login->SetStatusText(stringId);
}

void LinkStartup::SendCapabilityRequest()
{
    const std::uint8_t payload[] = {1, kLargestMessage};
    Msg(kCapabilityRequest, payload, sizeof payload).Send();
}

void LinkStartup::SendConfigurationRequest()
{
    Msg(kConfigurationRequest, nullptr, 0).Send();
    // The callers test this flag before they come here; this function itself would send again.
    m_bConfigRequested = true;
}

void LinkStartup::OnLinkConnect()
{
    CMiscVariables::m_bLinkConnected = true;
    ShowStatus(STATUS_CONNECTING);
}

void LinkStartup::OnDownloadBegins()
{
    // The value -1 lies outside any real count, so it differs from an announcement of zero
    // messages.
    m_announcedMessages = -1;
    m_appliedMessages = 0;
    m_unseenEnd.reset();
}

std::optional<LinkStartup::DownloadEnd> LinkStartup::TakeUnseenDownloadEnd()
{
    // Taking the end also clears it, so a second call returns nothing until another end has been
    // noted.
    return std::exchange(m_unseenEnd, std::nullopt);
}

void LinkStartup::ForgetDownload()
{
    OnDownloadBegins();
    // What arrived of the lost link's configuration while a session ended is of no use now.
    DropHeldMessages();
}

// The download, the state and the negotiation are all reset before AppConnect, so that a new
// connection starts from the beginning.
void LinkStartup::OnLinkDisconnect()
{
    ForgetDownload();
    CMiscVariables::m_iLinkState = LINK_NONE;
    CMiscVariables::m_bLinkConnected = false;
    m_link.Negotiation().ResetCapabilityRetries();
    m_bConfigRequested = false;
    ConsoleServices::Shell().KillTimer(kHandshakeTimer);
    m_link.Negotiation().Reset();
    EndSessionAfterLoss(EVENT_LOST_YEM);
    m_link.AppConnect();
}

// Unlike OnLinkDisconnect, this leaves m_bLinkConnected set and does not connect anew, so
// keep-alive messages go on.
void LinkStartup::OnZurLinkDown()
{
    ForgetDownload();
    CMiscVariables::m_iLinkState = LINK_NONE;
    m_link.Negotiation().ResetCapabilityRetries();
    ConsoleServices::Shell().KillTimer(kHandshakeTimer);
    m_bConfigRequested = false;
    EndSessionAfterLoss(EVENT_LOST_ZUR);
    // The audio box's values stay; its next "ready" starts the handshake again.
    m_link.Negotiation().Sizes().SetZur(FrameSizes::kInitial);
    m_link.Negotiation().m_byZurCompatible = 0;
}

void LinkStartup::EndSessionAfterLoss(unsigned eventStringId)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    shell.EndMenu();
    // The logout is posted, not carried out here, so this function goes on before the session has
    // ended.
    if (platform::MessageTarget* window = shell.MainWindow())
        window->Post(WM_USER_LOGOUT, 1, 1);
    // The event text includes the name of this console's own intercom record; without that record
    // no event is written.
    if (const PageObjectDbase* own = FindResourceRecord(KIND_INTERCOM, CMiscVariables::m_iConsoleId))
        shell.WriteEvent(StringTable::Program().Get(eventStringId), own->GetName());
}

void LinkStartup::OnYemReady()
{
    if (m_link.Negotiation().m_byYemCompatible != 1) {
        ShowStatus(STATUS_YEM_INCOMPATIBLE);
        return;
    }
    // The state must be set before the timer starts, because OnHandshakeTimer ignores ticks in any
    // other state. The first request goes out at once, and the timer sends the repeats.
    CMiscVariables::m_iLinkState = LINK_HANDSHAKE;
    // Each handshake gets its full round of requests.
    m_link.Negotiation().ResetCapabilityRetries();
    SendCapabilityRequest();
    ConsoleServices::Shell().SetTimer(kHandshakeTimer, kHandshakeMs);
}

void LinkStartup::OnHandshakeTimer()
{
    if (CMiscVariables::m_iLinkState != LINK_HANDSHAKE)
        return;
    if (m_link.Negotiation().CapabilityRetriesExhausted()) {
        ShowStatus(STATUS_ZUR_INCOMPATIBLE);
        // Leaving the handshake state makes later ticks return at the first test.
        CMiscVariables::m_iLinkState = LINK_GAVE_UP;
    } else {
        SendCapabilityRequest();
    }
}

void LinkStartup::OnCommCapability(std::uint8_t compatible, std::uint8_t frameSize)
{
    m_link.Negotiation().m_byZurCompatible = compatible;
    m_link.Negotiation().Sizes().SetZur(frameSize);
    ConsoleServices::Shell().KillTimer(kHandshakeTimer);
    // RequestConfiguration sends only in this state, so it has to be set before the call. The
    // present state is not checked, so an answer that arrives after giving up is still accepted.
    CMiscVariables::m_iLinkState = LINK_CAPABILITY_RECEIVED;
    if (compatible == 1) {
        ShowStatus(STATUS_CONFIGURATION_REQUESTED);
        RequestConfiguration();
    } else {
        ShowStatus(STATUS_ZUR_INCOMPATIBLE);
    }
}

void LinkStartup::OnKeepAliveTimer()
{
    if (CMiscVariables::m_bLinkConnected)
        Msg(kKeepAlive, nullptr, 0).Send();
}

void LinkStartup::OnStartupDone()
{
    // The capability answer may come before or after the start-up is done. Whichever call first
    // finds the conditions met sends the request, and the flag stops the other.
    if (CMiscVariables::m_iLinkState == LINK_CAPABILITY_RECEIVED && !m_bConfigRequested)
        SendConfigurationRequest();
}

void LinkStartup::RequestConfiguration()
{
    if (CMiscVariables::m_iLinkState == LINK_CAPABILITY_RECEIVED && !m_bConfigRequested)
        SendConfigurationRequest();
}

void LinkStartup::RetryConfigurationRequest()
{
    OnDownloadBegins();
    if (LoginDialogService* login = ConsoleServices::Shell().LoginDialog())
        login->RestartConfiguration();
    // The flag must be cleared first, or RequestConfiguration would do nothing. If the capability
    // answer is still outstanding, nothing is sent now, and the cleared flag lets a compatible
    // answer send the request later.
    m_bConfigRequested = false;
    RequestConfiguration();
}
