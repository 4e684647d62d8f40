/*
 * Fills the program's string table with the paging texts, stored under the numeric ids of
 * paging_strings. The console's and the caller ID texts are loaded first, then the fixed paging
 * texts in one call, and last the key captions, whose ids are computed. The PagingSubsystem
 * constructor runs this before it creates any dialog, so the texts are there when the dialogs are
 * built.
 */
#include "console/paging/paging_strings.h"

#include "console/code/caller_id_display.h"
#include "console/services/console_strings.h"
#include "support/string_table.h"

#include <string>

namespace {

// Fills up with spaces to `width` bytes: "Type" at width 16 gets 12 of them. Text that is already
// as long or longer is returned whole, not cut.
std::string Padded(const char* text, std::size_t width)
{
    std::string padded = text;
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    return padded;
}

}  // namespace

void LoadPagingStrings()
{
    using namespace paging_strings;
    // The console's own texts ("---", "Voice Ann", the product name) and the clock's morning and
    // afternoon marks come with them.
    LoadConsoleStrings();
    LoadCallerIdDisplayStrings();
    // Some texts have a form that their users depend on. The kCreatedOn text is a printf pattern
    // that takes three integers, and a 7 in its second or third place prints as 07. In
    // kFileColumns the padding and the tabs together set the columns, so a changed width must
    // match the rows written below that line; the last column needs no padding.
    StringTable::Program().Set({
        {kHistoryTitle, "Page History Log File"},
        {kHistoryReopened, "Now able to open page history log file.\n Problem resolved."},
        {kHistoryOpenFailed, "Error opening page history log file!\n Contact system administrator."},
        {kTypeColumn, "Type"},
        {kFormatColumn, "Format"},
        {kCodeColumn, "Code"},
        {kChannelColumn, "Channel"},
        {kFrequencyColumn, "Frequency"},
        {kStatusColumn, "Status"},
        {kTimeColumn, "Time"},
        {kManual, "Manual"},
        {kCustom, "Custom"},
        {kCreatedOn, "Created on the %.4d/%.2d/%.2d"},
        {kFileColumns, Padded("Type", 16) + "\t" + Padded("Format", 9) + "\t" + Padded("Code", 17) + "\t" +
                           Padded("Channel", 17) + "\t" + Padded("Frequency", 10) + "\t" + Padded("Status", 7) + "\t" +
                           "Time Stamp"},
        {kSelected, "Selected"},
        {kStandby, "StdBy"},
        {kTimedOut, "TmOut"},
        {kPass, "Pass"},
        {kFail, "Fail"},
        {kBlankKey, " "},
        {kChannelWord, "Channel"},
        {kCustomTab, "Custom"},
        {kKeyStar, "*"},
        {kKeyHash, "#"},
        {kSendEvent, "Send #"},
        {kManualPageEvent, "Manual Page"},
        {kDefaultFrequency, "Default"},
        {kFrequencyWord, "Frequency"},
        {kSpeedDialSaveFailed,
         "Error occured while loading Speed Dial file. Please contact your system administrator."},
        {kNameColumn, "Name"},
        {kNumberColumn, "Number"},
        {kAddressColumn, "Address"},
        {kAliasColumn, "Alias"},
        {kCircuitColumn, "Circuit"},
        {kCircuitSelected, "Selected"},
        {kInsertTab, "Insert Tab"},
        {kInsertEntry, "Insert Entry"},
        {kCircuitSpecific, "Specific"},
        {kCircuitLinePool, "Line Pool"},
        {kNotInDb, "Not in DB"},
        {kPageListFileName, "pagelist.pag"},
        {kPageListWriteFailed, "Unable to Open Page list file. Please contact your system administrator."},
        {kPageListReadFailed, "Error while reading the paging file or the file does not exist.  "},
        {kStackInvalidAfterUpdate, "Invalid stack after database live update"},
        {kCrossBusyRejected, "Cross-busy page rejected."},
        {kEditWarningTitle, "Page List Warning Edition"},
        {kDeletingEntry, "Deleting entry : "},
        {kDeletingTab, "Deleting Tab :"},
        {kCrossBusyGroupMember, "Warning! Cross-busy with group page member."},
        {kUnitIdPagesNotMixed, "Pelmo25 pages can not be mixed with other types of pages."},
        {kEditModeButton, "Edit Mode &>>"},
        {kPageModeButton, "Page Mode &<<"},
        {kInsertPageListEntry, "Insert Page List Entry"},
        {kInsertPageListTab, "Insert Page List Tab"},
        {kInsertGroupPage, "Insert Group Page"},
        {kPagingStarted, "Paging"},
        {kPagingAborted, "Current paging operation aborted."},
        {kNoPageInEditMode, "Unable to send a page while the page list is in edit mode."},
        {kPagingReady, "Ready."},
        {kSendNumber, "Send #"},
        {kChannelLabel, "Channel: "},
        {kFrequencyLabel, "Frequency: "},
        {kCustomFormatName, "Custom"},
    });
    // The ten digit ids must stay consecutive: digit 7 goes to 597. The bound matters as well,
    // since the next id, 600, belongs to the star key.
    for (unsigned digit = 0; digit < 10; ++digit)
        StringTable::Program().Set(kKeyDigit0 + digit, std::string(1, static_cast<char>('0' + digit)));
    // Ids 686 to 691 take "A" to "F" in the same way, so letter 5 is stored as "F" under 691.
    for (unsigned letter = 0; letter < 6; ++letter)
        StringTable::Program().Set(kKeyLetterA + letter, std::string(1, static_cast<char>('A' + letter)));
}
