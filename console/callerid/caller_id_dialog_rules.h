// The caller-ID dialog's decisions, apart from its window: which grid the language uses, the
// texts of a row's channel and back, which list commands the rows allow and how many entries a
// delete may take at once.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The grids of the dialog, one for each group of languages; one is made.
inline constexpr int kCallerIdGridDefault = 1464;
inline constexpr int kCallerIdGridArabic = 1466;
inline constexpr int kCallerIdGridHebrew = 1468;
inline constexpr int kCallerIdGridJapanese = 1469;

// The grid of a language: Arabic and Farsi, Hebrew, Japanese, or the default one.
int CallerIdGridId(std::uint16_t languageId);
// The grids of right-to-left languages.
bool IsRightToLeftGrid(int gridId);

// A channel's number as the list shows it: "All" for any channel, nothing for no channel, the name
// of the channel record when it is defined and enabled, else "Label not found".
std::string CallerIdChannelText(int channel);
// The channel a list text names: -1 for "All", -2 for an empty text or a name that is no defined
// and enabled channel's, else the first such channel's number (0 to 127).
int CallerIdChannelOfText(const std::string& text);
// The defined and enabled channels, number and name, in number order.
std::vector<std::pair<int, std::string>> CallerIdUsableChannels();
// The channel's record is defined (enabled or not).
bool CallerIdChannelDefined(int channel);

// The row values of the list's rows below the header.
inline constexpr std::int32_t kCallerIdMessageRow = -4;
inline constexpr std::int32_t kCallerIdNewEntryRow = -2;

// What the rows allow, for the command buttons.
struct CallerIdListState {
    int rows = 2;                // with the header and the new-entry row
    int trackedRow = 0;          // 0: no cell tracked
    int trackedCol = 0;
    bool currentIsMessageRow = false;
    bool singleRowSelected = true;
};
bool CallerIdDeleteAllowed(const CallerIdListState& state);
bool CallerIdClearAllowed(const CallerIdListState& state);

// Away from the local file each entry is removed by its own server transaction, so a delete takes
// at most this many.
inline constexpr int kCallerIdMostServerDeletes = 200;
bool CallerIdDeleteTooLarge(bool local, int selectedRows);
