/*
 * Saves and restores the console settings through one table, in which each entry pairs a section's
 * code and name with a closure that formats the current value and one that applies a line read
 * back. Writing walks the table in its order; reading searches it by code, then falls back to the
 * readers of older layouts. Most entries refer directly to a setting's variable, while the grid
 * step, patch zoom and speed-dial widths go through services. A recognised section takes at most
 * one line after its header, whether or not that line is usable.
 */
#include "console/document/settings_sections.h"

#include "console/document/config_lines.h"
#include "console/resources/page_object_dbase.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/codepage.h"
#include "support/stdiofileex.h"
#include "support/stdstringx.h"
#include "support/unit_id_list.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Misc = CMiscVariables;

// One settings section: its value line as written (nothing when the section is not written) and
// what a value line read does.
struct SettingsSection {
    int code;
    const char* name;
    std::function<std::optional<std::string>()> value;
    std::function<void(std::string_view)> read;
};

constexpr int kUpdateReceiverList = 3;

// "%i": read as a C program's "%i" reads it, written in decimal.
SettingsSection Signed(int code, const char* name, std::function<int()> get, std::function<void(int)> set)
{
    return {code, name, [get] { return std::to_string(get()); },
            [set](std::string_view line) {
                const std::vector<long long> numbers = ScanNumbers(line, 1);
                if (!numbers.empty())
                    set(static_cast<int>(numbers[0]));
            }};
}

template <typename Value>
SettingsSection Signed(int code, const char* name, Value& setting)
{
    // The closures keep a reference, and the table holding them lives until the program ends, so a
    // setting passed here must live as long. Where the setting is a bool, it is written as 0 or 1
    // and any nonzero number turns it on.
    return Signed(
        code, name, [&setting] { return static_cast<int>(setting); },
        [&setting](int value) { setting = static_cast<Value>(value); });
}

// "%u": decimal both ways; the number read is cut to `Read` before the setting keeps it.
template <typename Value, typename Read = unsigned>
SettingsSection Unsigned(int code, const char* name, Value& setting)
{
    return {code, name, [&setting] { return std::to_string(static_cast<unsigned>(setting)); },
            [&setting](std::string_view line) {
                const std::vector<long long> numbers = ScanNumbers(line, 1, 10);
                // The casts keep the low bits only: with a one-byte setting, 300 is kept as 300 -
                // 256 = 44.
                if (!numbers.empty())
                    setting = static_cast<Value>(static_cast<Read>(numbers[0]));
            }};
}

// A sensitivity: "%u" read into 16 bits and kept in one byte.
SettingsSection Sensitivity(int code, const char* name, std::uint8_t& setting)
{
    return Unsigned<std::uint8_t, std::uint16_t>(code, name, setting);
}

// The packed colour goes to the file as one decimal number, red in the low byte: pure red is 255
// and pure blue 16711680.
SettingsSection Colour(int code, const char* name, COLORREF& colour)
{
    return Unsigned(code, name, colour);
}

// Runs `after` once a section's value line was read, whether or not it scanned.
SettingsSection Then(SettingsSection section, std::function<void()> after)
{
    // The old reader moves into the new closure before the assignment replaces it, so the new one
    // wraps it rather than calling itself. It runs first because `after` refreshes what depends on
    // the setting and must find the new value there.
    section.read = [read = std::move(section.read), after = std::move(after)](std::string_view line) {
        read(line);
        after();
    };
    return section;
}

SettingsSection GridStep()
{
    // The step is reached through the shell service, so the closures look the service up at each
    // read or write instead of holding a reference from the time the table was built.
    return Signed(
        1525, "GRID_SIZE_0", [] { return ConsoleServices::Shell().GetGridStep(); },
        [](int step) { ConsoleServices::Shell().SetGridStep(step); });
}

SettingsSection PatchZoom()
{
    return Signed(
        1575, "PATCH_ZOOM_0", [] { return ConsoleServices::ObjectViews().GetPatchZoom(); },
        [](int percent) { ConsoleServices::ObjectViews().SetPatchZoom(percent); });
}

// The activity log's tab bits and its six column widths, taken only when all seven scan.
SettingsSection ActivityLog()
{
    return {1751, "ACTIVITY_LOG_SETTING_1",
            [] {
                std::string line = std::to_string(Misc::m_wActLogTabs);
                for (std::uint16_t width : Misc::m_wActLogColumnWidths)
                    line.append(" ").append(std::to_string(width));
                return line;
            },
            [](std::string_view line) {
                const std::vector<long long> numbers = ScanNumbers(line, 7, 10);
                if (numbers.size() != 7)
                    return;
                Misc::m_wActLogTabs = static_cast<std::uint16_t>(numbers[0]);
                // The first number was the tab bits, so width i comes from i + 1; an array longer
                // than six would read past the seven numbers.
                for (std::size_t i = 0; i < Misc::m_wActLogColumnWidths.size(); ++i)
                    Misc::m_wActLogColumnWidths[i] = static_cast<std::uint16_t>(numbers[i + 1]);
            }};
}

void ApplySpeedDialWidths(SpeedDialDialogService& dialog, const SpeedDialColumnWidths& widths)
{
    dialog.SetColumnWidths(widths);
    dialog.ApplyColumnWidths();
}

// Up to two hexadecimal digits after optional blanks, as "%02X" reads them.
std::optional<std::uint8_t> ScanHexByte(std::string_view line, std::size_t& at)
{
    // `at` carries on from call to call, so the caller walks the line with it; the blanks are
    // optional, and "1A2B" gives 1A and then 2B.
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    unsigned value = 0;
    std::size_t digits = 0;
    while (digits < 2 && at < line.size() && std::isxdigit(static_cast<unsigned char>(line[at]))) {
        // Each digit moves the earlier one up four bits: "1A" gives 1, then 1 * 16 + 10 = 26. Two
        // digits at most keep the result within a byte.
        value = value << 4 | static_cast<unsigned>(HexDigitValue(static_cast<unsigned char>(line[at])));
        ++at;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

// The speed-dial list's widths, written only while its dialog exists; taken only when all five
// scan and the dialog exists.
SettingsSection SpeedDialWidths()
{
    return {2702, "DIAL_LIST_COLUMNS_WIDTH_2",
            []() -> std::optional<std::string> {
                SpeedDialDialogService* dialog = ConsoleServices::Paging().SpeedDial();
                if (!dialog)
                    return std::nullopt;
                dialog->TakeColumnWidthsFromList();
                const SpeedDialColumnWidths widths = dialog->GetColumnWidths();
                // Five pairs, four blanks and the closing null come to 15 characters, as a
                // one-byte width prints as exactly two digits; a sixth column would need a larger
                // buffer.
                char line[16];
                std::snprintf(line, sizeof line, "%02X %02X %02X %02X %02X", widths[0], widths[1], widths[2],
                              widths[3], widths[4]);
                return std::string(line);
            },
            [](std::string_view line) {
                SpeedDialDialogService* dialog = ConsoleServices::Paging().SpeedDial();
                if (!dialog)
                    return;
                // Filled completely before the dialog sees it: when the third width is missing,
                // the first two are dropped as well.
                SpeedDialColumnWidths widths{};
                std::size_t at = 0;
                for (std::uint8_t& width : widths) {
                    const std::optional<std::uint8_t> value = ScanHexByte(line, at);
                    if (!value)
                        return;
                    width = *value;
                }
                ApplySpeedDialWidths(*dialog, widths);
            }};
}

const std::vector<SettingsSection>& Sections()
{
    // Built once, on first use. The order here is the order in the file, and it is not that of the
    // codes: 3175 stands between 2926 and 2950. Reading goes by code, so the order does not matter
    // there. A changed layout needs a code of its own, with the old one served by OlderSection, as
    // with 1751 and 1750, 2702 and 2701, 2926 and 2925.
    static const std::vector<SettingsSection> sections = {
        Then(Signed(1500, "MENU_ITEMS_SIZE_0", Misc::m_iMenuItemSize), [] { ConsoleServices::Shell().ReloadMenuImages(); }),
        GridStep(),
        Signed(1850, "CUSTOM_KEYPAD_ITEMS_SIZE_0", Misc::m_iCustomKeypadItemsSize),
        PatchZoom(),
        Signed(1600, "SHOW_TOOLTIPS_0", Misc::m_bShowTooltips),
        Signed(1625, "CALL_LED_DELAY_0", Misc::m_iCallLedDelay),
        Unsigned(1650, "LAST_PTT_ID_0", UnitIdListMax_G),
        Signed(1775, "UNIQUE_CHAN_DLG_LOCATION_0", Misc::m_bUniqueChanDlgLocation),
        Signed(1875, "UNIQUE_PHONE_DLG_LOCATION_0", Misc::m_bUniquePhoneDlgLocation),
        Signed(1900, "ENLARGED_PHONE_IND_AREA_0", Misc::m_bEnlargedPhoneIndArea),
        Then(Signed(1825, "RECEIVER_COLUMN_0", Misc::m_iReceiverColumn),
             [] { ConsoleServices::Shell().UpdatePageObjects(0, KIND_RECEIVER_LIST, kUpdateReceiverList, -1); }),
        Signed(1675, "PHONE_RINGING_ON_TAB_0", Misc::m_bPhoneRingingOnTab),
        Signed(1700, "CHANNEL_EMERG_ON_TAB_0", Misc::m_bChannelEmergOnTab),
        ActivityLog(),
        Colour(2000, "MULTIPLE_TAB_WINDOW_COL_0", Misc::m_crMultipleTabWindow),
        Colour(2050, "TOOLBAR_COL_0", Misc::m_crToolbar),
        Colour(2075, "CHAN_TITLE_UNSEL_COL_0", Misc::m_crChanTitleUnsel),
        Colour(2100, "CHAN_TITLE_SEL_COL_0", Misc::m_crChanTitleSel),
        Colour(2125, "CHAN_TEXT_UNSEL_COL_0", Misc::m_crChanTextUnsel),
        Colour(2150, "CHAN_TEXT_SEL_COL_0", Misc::m_crChanTextSel),
        Colour(2175, "CHAN_ACKED_EMERGENCY_COL_0", Misc::m_crChanAckedEmergency),
        Colour(2200, "CHAN_NEW_EMERGENCY_COL_0", Misc::m_crChanNewEmergency),
        Colour(2225, "CHAN_BACKGROUND_COL_0", Misc::m_crChanBackground),
        Colour(2250, "LINE_TITLE_COL_0", Misc::m_crLineTitle),
        Colour(2275, "LINE_TEXT_COL_0", Misc::m_crLineText),
        Colour(2300, "LINE_BACKGROUND_COL_0", Misc::m_crLineBackground),
        Colour(2325, "BUTTON_TITLE_COL_0", Misc::m_crButtonTitle),
        Colour(2350, "BUTTON_TEXT_COL_0", Misc::m_crButtonText),
        Colour(2375, "BUTTON_BACKGROUND_COL_0", Misc::m_crButtonBackground),
        Colour(2400, "GENIO_TITLE_COL_0", Misc::m_crGenioTitle),
        Colour(2425, "GENIO_TEXT_COL_0", Misc::m_crGenioText),
        Colour(2450, "GENIO_BACKGROUND_COL_0", Misc::m_crGenioBackground),
        Colour(2475, "PAGE_BTN_TITLE_COL_0", Misc::m_crPageBtnTitle),
        Colour(2500, "PAGE_BTN_TEXT_COL_0", Misc::m_crPageBtnText),
        Colour(2525, "PAGE_BTN_BACKGROUND_COL_0", Misc::m_crPageBtnBackground),
        Colour(2550, "SPD_BTN_TITLE_COL_0", Misc::m_crSpdBtnTitle),
        Colour(2575, "SPD_BTN_TEXT_COL_0", Misc::m_crSpdBtnText),
        Colour(2600, "SPD_BTN_BACKGROUND_COL_0", Misc::m_crSpdBtnBackground),
        Colour(2625, "SUMMARY_LIST_TITLE_COL_0", Misc::m_crSummaryListTitle),
        Colour(2650, "SUMMARY_LIST_TEXT_COL_0", Misc::m_crSummaryListText),
        Colour(2675, "SUMMARY_LIST_BACKGROUND_COL_0", Misc::m_crSummaryListBackground),
        Colour(5000, "RECEIVER_LIST_TITLE_COL_0", Misc::m_crReceiverListTitle),
        Colour(5025, "RECEIVER_LIST_TEXT_COL_0", Misc::m_crReceiverListText),
        Colour(5050, "RECEIVER_LIST_BACKGROUND_COL_0", Misc::m_crReceiverListBackground),
        Colour(5075, "FIRE_AMP_TITLE_UNSEL_COL_0", Misc::m_crFireAmpTitleUnsel),
        Colour(5100, "FIRE_AMP_TITLE_SEL_COL_0", Misc::m_crFireAmpTitleSel),
        Colour(5125, "FIRE_AMP_TEXT_UNSEL_COL_0", Misc::m_crFireAmpTextUnsel),
        Colour(5150, "FIRE_AMP_TEXT_SEL_COL_0", Misc::m_crFireAmpTextSel),
        Colour(5175, "FIRE_AMP_BACKGROUND_COL_0", Misc::m_crFireAmpBackground),
        SpeedDialWidths(),
        Unsigned(2850, "TIME_FORMAT_SETTING_0", Misc::m_iTimeFormat),
        Unsigned(2875, "CALL_DIR_RX_VOLUME_SETTING_0", Misc::m_iCallDirRxVolume),
        Unsigned(2900, "CALL_DIR_TX_VOLUME_SETTING_0", Misc::m_iCallDirTxVolume),
        Unsigned(2926, "GRANT_TONE_VOLUME_SETTING_1", Misc::m_iGrantToneVolume),
        Unsigned(3175, "OVERRIDE_TONE_VOLUME_SETTING_0", Misc::m_iOverrideToneVolume),
        Unsigned(2950, "PAGING_TONE_VOLUME_SETTING_0", Misc::m_iPagingToneVolume),
        Unsigned(3200, "PARALLEL_OP_PAGING_TONE_FB_SETTING_0", Misc::m_iParallelOpPagingToneFb),
        Unsigned(2975, "EMERG_CHAN_VOLUME_SETTING_0", Misc::m_iEmergChanVolume),
        Unsigned(3000, "MIC_AGC_SETTING_0", Misc::m_iMicAgc),
        Sensitivity(3025, "GOOSENECK_MIC_SENSITIVITY_0", Misc::m_byGooseneckMicSensitivity),
        Sensitivity(3050, "DESKTOP_MIC_SENSITIVITY_0", Misc::m_byDesktopMicSensitivity),
        Sensitivity(3075, "HEADSET_MIC_SENSITIVITY_0", Misc::m_byHeadsetMicSensitivity),
        Sensitivity(3100, "IRR_PLAYBACK_SENSITIVITY_0", Misc::m_byIrrPlaybackSensitivity),
        Unsigned(3125, "SELECT_CHAN_VOLUME_SETTING_0", Misc::m_iSelectChanVolume),
    };
    return sections;
}

// The activity-log section of the first version: the tab bits and five widths, all six read as
// "%hu"; the last width keeps its value.
void ReadOlderActivityLog(std::string_view line)
{
    const std::vector<long long> numbers = ScanNumbers(line, 6, 10);
    // "3 10 20 30 40 50" sets the tab bits to 3 and the first five widths to 10 through 50; with
    // fewer than six numbers nothing changes.
    if (numbers.size() != 6)
        return;
    Misc::m_wActLogTabs = static_cast<std::uint16_t>(numbers[0]);
    for (std::size_t i = 0; i < 5; ++i)
        Misc::m_wActLogColumnWidths[i] = static_cast<std::uint16_t>(numbers[i + 1]);
}

// The speed-dial widths of the second version: exactly ten hexadecimal digits, a pair a width.
void ReadOlderSpeedDialWidths(std::string_view line)
{
    std::u32string characters;
    // Decoding first makes the length check below count characters rather than bytes; the decoder
    // moves `at` on, which ends the loop.
    for (std::size_t at = 0; at < line.size();) {
        char32_t character = 0;
        utf8_decode(line, at, character);  // a malformed byte counts as one character
        characters += character;
    }
    SpeedDialDialogService* dialog = ConsoleServices::Paging().SpeedDial();
    // Ten characters keep the highest index used below, 2 * 4 + 1 = 9, in range.
    if (characters.size() != 10 || !dialog)
        return;
    SpeedDialColumnWidths widths{};
    // "0A141E2832" splits into 0A, 14, 1E, 28 and 32, giving the widths 10, 20, 30, 40 and 50.
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = static_cast<std::uint8_t>(HexDigitValue(characters[2 * i]) << 4 | HexDigitValue(characters[2 * i + 1]));
    ApplySpeedDialWidths(*dialog, widths);
}

// The grant tone volume of the first version counted the other way round.
void ReadOlderGrantTone(std::string_view line)
{
    const std::vector<long long> numbers = ScanNumbers(line, 1, 10);
    if (numbers.empty())
        return;
    // The new value is 2 minus the old one, so 0 becomes 2, 1 stays 1 and 2 becomes 0; any other
    // number lands on the middle value 1.
    switch (static_cast<unsigned>(numbers[0])) {
    case 0:
        Misc::m_iGrantToneVolume = 2;
        break;
    case 2:
        Misc::m_iGrantToneVolume = 0;
        break;
    default:
        Misc::m_iGrantToneVolume = 1;
        break;
    }
}

// The reader of an older or withdrawn section's value line; null for a code that names none.
void (*OlderSection(int code))(std::string_view)
{
    switch (code) {
    case 550:
    case 1550:
    case 1725:
    case 2025:
    case 2700:
        // These codes get a reader that does nothing, so their value line is still consumed and
        // the file still marked for a rewrite; a null result would leave the line unread in the
        // file.
        return [](std::string_view) {};
    case 1750:
        return ReadOlderActivityLog;
    case 2701:
        return ReadOlderSpeedDialWidths;
    case 2925:
        return ReadOlderGrantTone;
    default:
        return nullptr;
    }
}

}  // namespace

void WriteSettingsSections(CStdioFileEx& file)
{
    for (const SettingsSection& section : Sections()) {
        if (const std::optional<std::string> value = section.value()) {
            std::string text = SectionHeader(section.name, section.code);
            text.append("\n").append(*value).append("\n");
            file.WriteString(text);
        }
    }
}

bool ReadSettingsSection(CStdioFileEx& file, int code)
{
    std::function<void(std::string_view)> read;
    for (const SettingsSection& section : Sections()) {
        // The search runs on after a match, so if two entries shared a code the later one would
        // win; codes must stay unique in the table.
        if (section.code == code)
            read = section.read;
    }
    if (!read) {
        if (auto* older = OlderSection(code)) {
            read = older;
            // Set on the strength of the code alone, before the value line is read, so even an
            // unusable older line marks the file.
            ConfigNeedsUpgrade_G = true;
        }
    }
    if (!read)
        return false;
    std::string line;
    // When the read fails, the setting stays as it is and the result is still true: it tells that
    // the code was known, not that a value was applied.
    if (file.ReadString(line))
        read(line);
    return true;
}
