// The speed-dial dialog's rules that need no window: a row's packed item data and the dial
// message sent to the central processor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A row's item data: button << 16 | circuit type << 8 | circuit selection (low byte). An entry
// without a button is stored with button -1, which sets all of the upper 16 bits.
std::uint32_t PackSpeedDialItemData(int button, int circuitType, int circuitSelection);

struct SpeedDialItemData {
    int button = -1;
    int circuitType = 0;
    int circuitSelection = 0;
    bool operator==(const SpeedDialItemData&) const = default;
};
// The reverse: selection = the low byte; type = the second byte when below 3, else 0; button =
// the upper 16 bits when the data is below 513 * 65536, else -1.
SpeedDialItemData UnpackSpeedDialItemData(std::uint32_t itemData);

// Message 68's body: circuit type, circuit selection, the number's length, then the number two
// characters a byte, the first in the high half ("0"-"9" 0-9, "*" 10, "#" 11, "," 12; an odd
// length leaves 15 in the last low half). Empty when the number holds another character or is
// longer than a byte can count.
std::vector<std::uint8_t> SpeedDialMessageBody(int circuitType, int circuitSelection, const std::string& number);

// The alias a newly ticked speed-dial button proposes: the first 12 characters of the entry's
// name without the blanks that end them.
std::string ProposeSpeedDialAlias(const std::string& name);

// A telephone line (0 to 71) whose record exists and is shown on a page.
bool IsTelephoneLineShown(int line);
// Some telephone line is shown on a page.
bool IsAnyTelephoneLineShown();
// Line pool 0 to 15 is defined.
bool IsLinePoolDefined(int pool);
// Whether an entry's circuit can be dialled now: type 0 while some telephone line is shown, type 1
// while its line is shown, type 2 while its pool is defined.
bool IsSpeedDialCircuitAvailable(int circuitType, int circuitSelection);
// "Selected", the line's or the pool's name, or "Not in DB".
std::string SpeedDialCircuitText(int circuitType, int circuitSelection);
// The first telephone line 0 to 71 that is shown on a page and active at this console (line state
// 3); `remembered` is kept while it still qualifies. -1 when none does.
int UsableKeypadLine(int remembered);

// The entry dialog's OK: a name and a number, an alias while the button box is ticked, and for a
// telephone line or a line pool a chosen selection.
bool SpeedDialEntryComplete(const std::string& name, const std::string& number, bool buttonBox,
                            const std::string& alias, int circuitType, bool selectionChosen);
