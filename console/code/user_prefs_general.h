// The decisions of the user preferences' General Settings page, apart from its window: the nine
// settings it edits, what typing in its number fields turns into, and what storing the edited
// values changes and refreshes.
#pragma once

#include <optional>
#include <string>

// The page's number fields, each edited beside a spin control.
enum class GeneralNumberField { CallLedDelay, LastPttIds, ReceiverColumns };

struct GeneralNumberRange {
    int low;
    int high;
    int maxChars;  // what the field accepts
};

GeneralNumberRange RangeOf(GeneralNumberField field);

// What a text typed into a number field is replaced by: a value above the field's maximum
// becomes the maximum, and in the receiver columns field 0 or less becomes 1. None when the text
// stays as typed (in range, empty or not a number).
std::optional<int> TypedReplacement(GeneralNumberField field, const std::string& text);

// The value a number field gives on apply: its number, or `current` (the setting's value) when
// the field is empty or holds no number.
int FieldValueOr(const std::string& text, int current);

// The nine settings the page edits.
struct GeneralSettings {
    bool showTooltips = true;
    int callLedDelay = 0;  // seconds
    int lastPttIds = 4;
    bool uniqueChanDlgLocation = false;
    bool uniquePhoneDlgLocation = false;
    bool enlargedPhoneIndArea = false;
    bool phoneRingingOnTab = true;
    bool channelEmergOnTab = true;
    int receiverColumns = 1;

    bool operator==(const GeneralSettings&) const = default;

    // The settings as they are now.
    static GeneralSettings Current();
};

// What storing edited values changed.
struct GeneralSettingsChange {
    bool any = false;
    bool receiverColumns = false;
    bool enlargedIndicators = false;

    bool operator==(const GeneralSettingsChange&) const = default;
};

// Stores each value that differs from its setting; a receiver column count outside 1..3 is
// ignored. Marks nothing.
GeneralSettingsChange StoreGeneralSettings(const GeneralSettings& values);

// The views that show what changed are refreshed: the receiver lists for a new column count,
// every telephone line for the enlarged indicators area.
void RefreshGeneralChange(const GeneralSettingsChange& change);

// The page's apply: the values are stored, a change marks the configuration modified, and the
// views that show it are refreshed.
GeneralSettingsChange ApplyGeneralSettings(const GeneralSettings& values);
// The page's cancel: the saved values come back, the configuration's modified mark is put back
// as saved, and the views of what changed are refreshed.
void RestoreGeneralSettings(const GeneralSettings& saved, bool savedModified);
