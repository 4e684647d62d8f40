/*
 * Fills the program's shared string table with the views' texts and reads them back by numeric id
 * as QString. LoadViewStrings has to run before ViewText is asked for these ids, because a lookup
 * gives an empty string for an id without a text. The ids come from the header's constants or
 * stand here as bare numbers, and both kinds share one number space.
 */
#include "console/views/view_strings.h"

#include "support/string_table.h"

void LoadViewStrings()
{
    // A constant in the header has no text by itself; it needs an entry in this list. A conversion
    // such as %d fixes the argument to format in: "Patch %2d" puts two blanks before 3 but one
    // before 12. " added" and " removed" keep their leading blank so they can directly follow
    // other text. The single blank of kNoFunctionName stays distinct from the empty result for an
    // unknown id.
    StringTable::Program().Set({
        {view_strings::kNoFunctionName, " "},
        {192, "Alert"},
        {261, "All mute"},
        {262, "Base intercom"},
        {263, "Chime disable"},
        {264, "Common transmit"},
        {266, "Dialing list"},
        {271, "Flash"},
        {272, "Hold"},
        {277, "TX - phone / intercom"},
        {278, "Manual paging"},
        {281, "Paging list"},
        {282, "Patch interface"},
        {283, "Public address"},
        {284, "Release"},
        {view_strings::kSampleFunctionName, "This is a sample resource"},
        {356, "FA MSEL %d"},
        {357, "FA APB %d"},
        {358, "FA Unsel"},
        {378, "Monitor"},
        {379, "Safety"},
        {380, "Supervisory"},
        {381, "Alarm"},
        {387, "Patch Radio Assist"},
        {388, "Patch Phone Assist"},
        {439, "Multi Select With Memory"},
        {440, "Multi Select Without Memory"},
        {441, "All Point Bulletin"},
        {467, "Hdset Split"},
        {468, "PreProgrammed APB"},
        {469, "PreProgrammed MSEL"},
        {470, "High Priority PpMSEL"},
        {view_strings::kFunctionButton, "Function Button"},
        {view_strings::kSampleLabel, "Hold"},
        {view_strings::kLineCaption, "Line"},
        {view_strings::kButtonClick, "Button Click"},
        {view_strings::kOpenKeypadTip, "Click to open keypad (Shift+F10)"},
        {view_strings::kCallDirector, "Call director"},
        {view_strings::kTelephoneLine, "Telephone line"},
        {view_strings::kIntercom, "Intercom"},
        {view_strings::kMakeCallTip, "Click to make a call"},
        {view_strings::kAnswerCallTip, "Click to answer the call"},
        {view_strings::kReleaseCallTip, "Click to release the call"},
        {view_strings::kTakeOffHoldTip, "Click to take the call off hold"},
        {view_strings::kLineBusyTip, "Line is busy"},
        {view_strings::kJoinCallTip, "Click to join the call"},
        {view_strings::kSelectChannelTip, "Click to select/deselect (Enter)"},
        {view_strings::kOpenChannelViewTip, "Click to open channel view (Shift+F10)"},
        {view_strings::kChannelTitle, "Channel"},
        {view_strings::kCallerIdTitle, "Caller ID"},
        {view_strings::kStatusTitle, "Status"},
        {view_strings::kPatchDetail, "Patch %2d"},
        {view_strings::kPatchActivation, "Activation"},
        {view_strings::kPatchTransmitDown, "TX button down"},
        {view_strings::kPatchTransmitUp, "TX button up"},
        {view_strings::kMemberAdded, " added"},
        {view_strings::kCallDirectorAdded, "Call director added"},
        {view_strings::kMemberRemoved, " removed"},
        {view_strings::kCallDirectorRemoved, "Call director removed"},
    });
}

QString ViewText(unsigned id)
{
    // fromStdString reads the bytes as UTF-8, so a non-ASCII text must be stored in that encoding.
    return QString::fromStdString(StringTable::Program().Get(id));
}
