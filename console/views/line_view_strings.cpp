/*
 * Puts the views' English texts under fixed ids into one string table shared by the program and
 * hands them out as QString; LoadLineViewStrings has to run before the first LineViewText, since a
 * lookup does not load anything itself.
 */
#include "console/views/line_view_strings.h"

#include "support/string_table.h"

void LoadLineViewStrings()
{
    using namespace line_view_strings;
    StringTable::Program().Set({
        {kLineCaption, "Line"},
        {kButtonClick, "Button Click"},
        {kOpenKeypadTip, "Click to open keypad (Shift+F10)"},
        {kCallDirector, "Call director"},
        {kTelephoneLine, "Telephone line"},
        {kIntercom, "Intercom"},
        {kMakeCallTip, "Click to make a call"},
        {kAnswerCallTip, "Click to answer the call"},
        {kReleaseCallTip, "Click to release the call"},
        {kTakeOffHoldTip, "Click to take the call off hold"},
        {kLineBusyTip, "Line is busy"},
        {kJoinCallTip, "Click to join the call"},
    });
}

QString LineViewText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}
