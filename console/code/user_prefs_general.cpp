/*
 * Moves the general settings between an edited GeneralSettings copy and the live globals,
 * CMiscVariables and UnitIdListMax_G. Storing reports what changed, and that report decides which
 * views are refreshed. Apply and cancel share the store and refresh steps but set the
 * configuration's modified mark differently. The text helpers only turn typed contents into
 * numbers and touch no setting.
 */
#include "console/code/user_prefs_general.h"

#include "console/document/console_doc.h"
#include "console/resources/page_object_dbase.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/unit_id_list.h"

#include <charconv>

namespace {

constexpr int kTelephoneLines = 72;
// What the views are told: the receiver lists redraw their columns, the lines everything.
constexpr int kReceiverColumnsUpdate = 3;
constexpr int kWholeViewUpdate = 255;

// The whole text has to be one decimal integer: from_chars skips no blanks and takes no plus sign,
// so "12a", " 5", an empty text and a number too large for int all give nothing.
std::optional<int> NumberIn(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

template <typename Value>
bool StoreIfDifferent(Value& setting, Value value)
{
    if (setting == value)
        return false;
    setting = value;
    return true;
}

}  // namespace

GeneralNumberRange RangeOf(GeneralNumberField field)
{
    switch (field) {
    case GeneralNumberField::CallLedDelay:
        return {0, 30, 2};
    case GeneralNumberField::LastPttIds:
        return {0, 10, 2};
    case GeneralNumberField::ReceiverColumns:
        break;
    }
    return {1, 3, 1};
}

// In the call LED delay field 45 gives 30, while 2 gives nothing because it already fits. In the
// receiver columns field 7 gives 3 and 0 gives 1.
std::optional<int> TypedReplacement(GeneralNumberField field, const std::string& text)
{
    const std::optional<int> typed = NumberIn(text);
    if (!typed)
        return std::nullopt;
    const GeneralNumberRange range = RangeOf(field);
    if (*typed > range.high)
        return range.high;
    if (field == GeneralNumberField::ReceiverColumns && *typed <= 0)
        return range.low;
    return std::nullopt;
}

int FieldValueOr(const std::string& text, int current)
{
    return NumberIn(text).value_or(current);
}

GeneralSettings GeneralSettings::Current()
{
    GeneralSettings settings;
    settings.showTooltips = CMiscVariables::m_bShowTooltips;
    settings.callLedDelay = CMiscVariables::m_iCallLedDelay;
    settings.lastPttIds = UnitIdListMax_G;
    settings.uniqueChanDlgLocation = CMiscVariables::m_bUniqueChanDlgLocation;
    settings.uniquePhoneDlgLocation = CMiscVariables::m_bUniquePhoneDlgLocation;
    settings.enlargedPhoneIndArea = CMiscVariables::m_bEnlargedPhoneIndArea;
    settings.phoneRingingOnTab = CMiscVariables::m_bPhoneRingingOnTab;
    settings.channelEmergOnTab = CMiscVariables::m_bChannelEmergOnTab;
    settings.receiverColumns = CMiscVariables::m_iReceiverColumn;
    return settings;
}

GeneralSettingsChange StoreGeneralSettings(const GeneralSettings& values)
{
    GeneralSettingsChange change;
    bool any = false;
    // With |= every store runs even after an earlier one changed something; a short-circuiting ||
    // would skip the later settings.
    any |= StoreIfDifferent(CMiscVariables::m_bShowTooltips, values.showTooltips);
    any |= StoreIfDifferent(CMiscVariables::m_iCallLedDelay, values.callLedDelay);
    any |= StoreIfDifferent(UnitIdListMax_G, values.lastPttIds);
    any |= StoreIfDifferent(CMiscVariables::m_bUniqueChanDlgLocation, values.uniqueChanDlgLocation);
    any |= StoreIfDifferent(CMiscVariables::m_bUniquePhoneDlgLocation, values.uniquePhoneDlgLocation);
    // Kept apart from the plain settings because this change also needs the telephone views
    // refreshed; it joins the total at the end.
    change.enlargedIndicators = StoreIfDifferent(CMiscVariables::m_bEnlargedPhoneIndArea, values.enlargedPhoneIndArea);
    any |= StoreIfDifferent(CMiscVariables::m_bPhoneRingingOnTab, values.phoneRingingOnTab);
    any |= StoreIfDifferent(CMiscVariables::m_bChannelEmergOnTab, values.channelEmergOnTab);
    const GeneralNumberRange columns = RangeOf(GeneralNumberField::ReceiverColumns);
    // A count outside 1 to 3 leaves the setting and its change flag alone, so it neither marks the
    // configuration nor refreshes the lists.
    if (values.receiverColumns >= columns.low && values.receiverColumns <= columns.high)
        change.receiverColumns = StoreIfDifferent(CMiscVariables::m_iReceiverColumn, values.receiverColumns);
    change.any = any || change.enlargedIndicators || change.receiverColumns;
    return change;
}

void RefreshGeneralChange(const GeneralSettingsChange& change)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    if (change.receiverColumns)
        shell.UpdatePageObjects(0, KIND_RECEIVER_LIST, kReceiverColumnsUpdate, -1);
    // The setting belongs to no single line, so indexes 0 to 71 are each told.
    if (change.enlargedIndicators)
        for (int line = 0; line < kTelephoneLines; ++line)
            shell.UpdatePageObjects(line, KIND_TELEPHONE, kWholeViewUpdate, -1);
}

GeneralSettingsChange ApplyGeneralSettings(const GeneralSettings& values)
{
    const GeneralSettingsChange change = StoreGeneralSettings(values);
    if (change.any && pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(true);
    // Runs after the store, so a view that reads the settings while updating finds the new values.
    RefreshGeneralChange(change);
    return change;
}

void RestoreGeneralSettings(const GeneralSettings& saved, bool savedModified)
{
    const GeneralSettingsChange change = StoreGeneralSettings(saved);
    // Set even when no value differed, because an apply since the values were saved may have
    // raised the mark.
    if (pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(savedModified);
    RefreshGeneralChange(change);
}
