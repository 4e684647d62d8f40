/*
 * Turns a channel record into the contents of its summary row. InfoTexts and StatusTexts write the
 * record's states as decimal texts; StatusImageSlots and CellColors work from such numbers alone,
 * so a row can be painted without its record. The control state overrides the rest: when it is 1
 * or 2, the caller text, three of the pictures and the emergency and selection colours give way.
 * Nothing is kept between calls.
 */
#include "console/views/summary_list_rows.h"

#include "console/channel/channel_popups.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"

namespace summary_list {

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 128, 255);

// Odd states 1 to 9 take the indicator picture, even states 2 to 10 the busy one; 0, negatives and
// values above 10 are idle. So 3 gives slot 1, 4 gives slot 0 and 11 gives slot 304.
int ReceiveSlot(int receive)
{
    if (receive >= 1 && receive <= 9 && receive % 2 == 1)
        return kCallIndicatorSlot;
    if (receive >= 2 && receive <= 10 && receive % 2 == 0)
        return kCallBusySlot;
    return kIdleSlot;
}

int TransmitSlot(int transmit)
{
    if (transmit == -1)
        return kTransmitErrorSlot;
    if (transmit == 1 || (transmit >= 6 && transmit <= 11))
        return kTransmitSlot;
    if (transmit == 2 || transmit == 4 || transmit == 5)
        return kTransmitBusySlot;
    return kIdleSlot;
}

int PatchSlot(int patch)
{
    if (patch == 1)
        return kPatchBusySlot;
    if (patch >= 2 && patch <= 12)
        return kPatchSlot;
    return kIdleSlot;
}

int ControlSlot(int control)
{
    if (control == 1)
        return kDisabledSlot;
    if (control == 2)
        return kFailedSlot;
    return kIdleSlot;
}

std::string Number(int value)
{
    return std::to_string(value);
}

}  // namespace

int ControlState(const ChannelObjectDbase& channel)
{
    if (channel.CanControl())
        return 0;
    return channel.m_accessible == 0 ? 1 : 2;
}

int TransmitValue(const ChannelObjectDbase& channel)
{
    const int transmit = channel.m_transmitState;
    const bool timedOut = channel.m_txTimeoutIndication != 0 || channel.m_txTimeout != 0;
    // A time-out replaces only 0 and 3, the states TransmitSlot would draw as idle; a state of 1
    // stays 1 and keeps its transmit picture.
    return (transmit == 0 || transmit == 3) && timedOut ? -1 : transmit;
}

std::vector<CellText> InfoTexts(const ChannelObjectDbase& channel)
{
    const int control = ControlState(channel);
    return {
        {kChannelColumn, channel.GetName()},
        {kCallerIdColumn, control == 0 ? channel.GetCallerIdText() : std::string()},
        {kControlColumn, Number(control)},
        {kEmergencyColumn, Number(channel.m_emergency)},
        {kSelectedColumn, Number(channel.m_selected)},
    };
}

std::vector<CellText> StatusTexts(const ChannelObjectDbase& channel)
{
    return {
        {kReceiveColumn, Number(channel.m_callIndicatorState)},
        {kTransmitColumn, Number(TransmitValue(channel))},
        {kPatchColumn, Number(channel.m_patchState)},
    };
}

std::array<int, 4> StatusImageSlots(int receive, int transmit, int patch, int control)
{
    if (control == 1 || control == 2)
        return {kIdleSlot, kIdleSlot, kIdleSlot, ControlSlot(control)};
    return {ReceiveSlot(receive), TransmitSlot(transmit), PatchSlot(patch), ControlSlot(control)};
}

Paint CellColors(int column, const RowMarks& marks, Paint paint, COLORREF grayText)
{
    // The popup background goes in first, so that an emergency or selection background of the name
    // cell can still replace it.
    if (marks.popupOpen)
        paint.background = kPopupRowBackground;
    if (column != kChannelColumn)
        return paint;
    if (marks.control != 0) {
        paint.text = grayText;
        return paint;
    }
    const bool selected = marks.selected == 1;
    // An emergency outranks the selection colours; being selected then only brings in blue, as the
    // background for 1 and as the text for 2.
    if (marks.emergency == 1) {
        paint.text = kRed;
        paint.background = selected ? kBlue : kWhite;
    } else if (marks.emergency == 2) {
        paint.background = kRed;
        paint.text = selected ? kBlue : kBlack;
    } else if (selected) {
        paint.background = CMiscVariables::m_crChanTitleSel;
        paint.text = CMiscVariables::m_crChanTextSel;
    }
    return paint;
}

int FeaturesRefreshOf(int updateKind, int shownChannel, int channel)
{
    const bool anyChannel = updateKind == 51 || updateKind == 52 || updateKind == 53 || updateKind == 60 ||
                            updateKind == 61;
    if (!anyChannel && shownChannel != channel)
        return kRefreshNothing;
    if (updateKind == 16)
        return kRefreshVolume;
    const int feature = channel_popups::FeatureOfUpdateKind(updateKind);
    // Any negative answer becomes kRefreshNothing, so it cannot be taken for kRefreshVolume, which
    // is -2.
    return feature >= 0 ? feature : kRefreshNothing;
}

}  // namespace summary_list
