// What a row of the summary list shows of its channel: the texts of its columns (the hidden ones
// hold the numbers the row is painted from), the four status pictures and the colours of the
// channel's name. Plain functions of the channel record and the console's colours.
#pragma once

#include "support/colorref.h"

#include <array>
#include <string>
#include <vector>

class ChannelObjectDbase;

namespace summary_list {

enum Column : int {
    kChannelColumn = 0,
    kCallerIdColumn = 1,
    kStatusColumn = 2,
    kReceiveColumn = 3,
    kTransmitColumn = 4,
    kPatchColumn = 5,
    kControlColumn = 6,
    kEmergencyColumn = 7,
    kSelectedColumn = 8,
    kPopupColumn = 9,
    kColumnCount = 10,
};

// The image store's slots of the status pictures.
inline constexpr int kCallBusySlot = 0;
inline constexpr int kCallIndicatorSlot = 1;
inline constexpr int kPatchSlot = 268;
inline constexpr int kPatchBusySlot = 273;
inline constexpr int kDisabledSlot = 283;
inline constexpr int kFailedSlot = 284;
inline constexpr int kTransmitBusySlot = 285;
inline constexpr int kTransmitErrorSlot = 288;
inline constexpr int kTransmitSlot = 289;
inline constexpr int kIdleSlot = 304;

struct CellText {
    int column;
    std::string text;
    bool operator==(const CellText&) const = default;
};

// 0 while the channel can be controlled; otherwise 1 when it is not accessible, else 2.
int ControlState(const ChannelObjectDbase& channel);
// The transmit state, or -1 (a transmit error) while it is 0 or 3 and the transmit time-out or
// its indication is set.
int TransmitValue(const ChannelObjectDbase& channel);
// The name, the caller text (empty while the channel cannot be controlled), the control state,
// the emergency state and the selected flag.
std::vector<CellText> InfoTexts(const ChannelObjectDbase& channel);
// The receive, transmit and patch states.
std::vector<CellText> StatusTexts(const ChannelObjectDbase& channel);

// The receive, transmit, patch and control pictures of the row's numbers; a channel that cannot
// be controlled shows only its control picture.
std::array<int, 4> StatusImageSlots(int receive, int transmit, int patch, int control);

// The numbers of a row that decide its colours.
struct RowMarks {
    int control = 0;
    int emergency = 0;
    int selected = 0;
    bool popupOpen = false;
};
struct Paint {
    COLORREF text;
    COLORREF background;
};
inline constexpr COLORREF kPopupRowBackground = RGB(225, 225, 200);
// A cell's colours over the row's own (`paint`): a row with an open popup on its own background,
// and the channel's name in the colours of its emergency and selection (grey, `grayText`, while
// the channel cannot be controlled).
Paint CellColors(int column, const RowMarks& marks, Paint paint, COLORREF grayText);

// What an update of `channel` refreshes in an open features window that shows `shownChannel`: a
// feature row, kRefreshVolume, or kRefreshNothing. The kinds 51, 52, 53, 60 and 61 reach the
// window whatever channel it shows, the others only the window of their channel.
inline constexpr int kRefreshNothing = -1;
inline constexpr int kRefreshVolume = -2;
int FeaturesRefreshOf(int updateKind, int shownChannel, int channel);

}  // namespace summary_list
