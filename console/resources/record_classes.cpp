/*
 * Gives the records their starting state and defines what Reset restores and what
 * ClearRuntimeState forgets. The base constructor leaves a record defined and enabled, so classes
 * that start undefined or disabled change that in their own constructor, several of them by
 * calling their Reset. Such a Reset therefore runs on a record just being built as well as on one
 * in use. The supervisory button adds a small state machine, which sends a request message on one
 * of its transitions.
 */
#include "console/resources/record_classes.h"

#include "console/link/msg.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"

#include <algorithm>

namespace {
constexpr int kHighestLine = 71;
// The supervisory request message.
constexpr std::uint8_t kSupervisoryRequest = 12;
// Update kind of a function button's views: redraw the state image.
constexpr int kUpdateStateImage = 3;
}  // namespace

FBStateDbase::FBStateDbase(int index, const std::string& name, int kindCode, int category, int initialState,
                           int clearedState, bool enabled)
    : PageObjectDbase(index, name, kindCode, category), m_clearedState(clearedState)
{
    SetState(initialState);
    if (!enabled)
        SetEnabled(false);
}

void FBStateDbase::ClearRuntimeState()
{
    // A cleared state of -1 leaves the button as it is; FBMselDbase, built with 1, goes back to 1.
    if (m_clearedState != kKeepsState)
        SetState(m_clearedState);
}

FBPpMSelDbase::FBPpMSelDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
}

FBSupervisoryDbase::FBSupervisoryDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
}

// Moves the request state by the pair of event and supervisor flag. A supervisor's login (event 2)
// takes 0 to 1 and shows 0; event 0 then takes 1 to 2 and shows 1. A logout from state 2 takes it
// to 3 and sends the request, and event 1 completes the return to 0, showing 2.
void FBSupervisoryDbase::HandleEvent(int event, int supervisor)
{
    if (!ConsoleServices::Shell().MainWindow())
        return;
    const bool flag = supervisor != 0;
    bool refresh = true;
    if (m_requestState == 0 && flag && event == 2) {
        m_requestState = 1;
        m_displayValue = 0;
    } else if (m_requestState == 1 && flag && event == 0) {
        m_requestState = 2;
        m_displayValue = 1;
    } else if (m_requestState == 1 && !flag && event == 2) {
        m_requestState = 0;
        m_displayValue = 2;
    } else if (m_requestState == 2 && flag && event == 1) {
        m_requestState = 1;
        m_displayValue = 0;
    } else if (m_requestState == 2 && !flag && event == 2) {
        m_requestState = 3;
        // The shown value stays at 1 while the request is pending, so there is nothing to redraw
        // until event 1 arrives.
        refresh = false;
        Msg(kSupervisoryRequest, nullptr, 0).Send();
    } else if (m_requestState == 3 && !flag && event == 1) {
        m_requestState = 0;
        m_displayValue = 2;
    } else {
        // A pair that does not fit the current state changes nothing and causes no redraw.
        return;
    }
    if (refresh)
        ConsoleServices::Shell().UpdatePageObjects(GetIndex(), GetKindCode(), kUpdateStateImage, -1);
}

FBHoldDbase::FBHoldDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
}

int FBHoldDbase::AddKeypadLine(int line)
{
    if (line < 0 || line > kHighestLine)
        return 0;
    const auto found = std::find(m_keypadLines.begin(), m_keypadLines.end(), static_cast<std::uint8_t>(line));
    if (found != m_keypadLines.end())
        return static_cast<int>(found - m_keypadLines.begin()) + 1;
    m_keypadLines.push_back(static_cast<std::uint8_t>(line));
    return 0;
}

void FBHoldDbase::RemoveKeypadLine(int line)
{
    if (line < 0 || line > kHighestLine)
        return;
    // The lines behind the removed one move up, so a position returned earlier by AddKeypadLine
    // may no longer hold: removing 5 from 5, 9 takes 9 from position 2 to 1.
    m_keypadLines.erase(std::remove(m_keypadLines.begin(), m_keypadLines.end(), static_cast<std::uint8_t>(line)),
                        m_keypadLines.end());
}

FBPublicAddressDbase::FBPublicAddressDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
    SetDefined(false);
}

void FBPublicAddressDbase::Reset()
{
    PageObjectDbase::Reset();
    SetDefined(false);
    SetState(0);
}

IntercomObjectDbase::IntercomObjectDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
    IntercomObjectDbase::Reset();
}

void IntercomObjectDbase::Reset()
{
    // The base goes first because it marks the record defined and enabled; SetDefined(false) then
    // undoes both and leaves the defined count where it belongs.
    PageObjectDbase::Reset();
    SetDefined(false);
    SetState(0);
}

TelephoneObjectDbase::TelephoneObjectDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
    TelephoneObjectDbase::Reset();
}

void TelephoneObjectDbase::ClearRuntimeState()
{
    // The two other-console values and the line option survive here; Reset sets them back as well.
    m_callerIdText.clear();
    m_dialledDigits.clear();
    m_lineState = 0;
    m_lampCode = 0;
    m_secondOption = 0;
}

int TelephoneObjectDbase::GetTabAlertLevel(const VisibleRecordMap& /*visible*/) const
{
    return CMiscVariables::m_bPhoneRingingOnTab && m_lineState == 1 ? 1 : 0;
}

void TelephoneObjectDbase::Reset()
{
    PageObjectDbase::Reset();
    SetDefined(false);
    m_callerIdText.clear();
    m_dialledDigits.clear();
    m_lineState = 0;
    m_lampCode = 0;
    m_otherConsoleValue1 = 0;
    m_otherConsoleValue2 = 0;
    m_secondOption = 0;
    m_lineOption = 1;
}

CallDirDb::CallDirDb(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
}

void CallDirDb::Reset()
{
    // This is the class's own member, not the base's state that GetState returns.
    m_state = 0;
    m_line = 0;
    m_lampCode = 0;
}

GeneralIOObjectDbase::GeneralIOObjectDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
    GeneralIOObjectDbase::Reset();
}

void GeneralIOObjectDbase::Reset()
{
    std::fill(std::begin(m_subPointFlags), std::end(m_subPointFlags), 1);
    m_pointState0 = m_pointState1 = m_pointState2 = 0;
    m_type = 0;
    m_extraConfiguration = 0;
    // The base's Reset is not called, so the view count is kept. On a record that is already
    // undefined this call leaves the count alone.
    SetDefined(false);
    const int index = GetIndex();
    if (index >= 0 && static_cast<std::size_t>(index) < GeneralIOControlNumbers_G.size())
        GeneralIOControlNumbers_G[static_cast<std::size_t>(index)] = 0xFFFF;
}

FireAmpObjectDbase::FireAmpObjectDbase(int index, const std::string& name, int kindCode, int category)
    : PageObjectDbase(index, name, kindCode, category)
{
    FireAmpObjectDbase::Reset();
}

void FireAmpObjectDbase::Reset()
{
    std::fill(std::begin(m_status), std::end(m_status), 0);
    // Ends defined but disabled, since SetDefined does not enable; the amplifier needs a later
    // SetEnabled(true).
    SetEnabled(false);
    SetDefined(true);
}

PageButtonDbase::PageButtonDbase(int index, const std::string& name, int kindCode, int category, bool assigned)
    : PageObjectDbase(index, name, kindCode, category), m_assigned(assigned), m_buttonState(assigned ? 1 : 0)
{
}

void PageButtonDbase::SetAssigned(bool assigned)
{
    m_assigned = assigned;
    // Only the resting states 0 and 1 are exchanged. A button in state 3, for example, keeps it
    // when its assignment changes.
    if (assigned && m_buttonState == 0)
        m_buttonState = 1;
    else if (!assigned && m_buttonState == 1)
        m_buttonState = 0;
}
