/*
 * Translates the manager's flag word into the shared box's style word, and picks the answer for a
 * box that the program closes. Each field is masked out and looked up separately, with a fallback
 * for unlisted values, and the pieces are ORed together. The closing answer starts from that same
 * style word, so both read the flags alike.
 */
#include "zorm/shell/controls/message_box_style.h"

#include "support/message_box_codes.h"
#include "support/widgets/messageboxstyle.h"
#include "zorm/dbase/dbase_prompt.h"

#include <initializer_list>

namespace {

struct BitsMeaning {
    unsigned bits;
    std::uint32_t style;
};

// The style bits for one field of the flags: the entry whose value the field holds, else
// `otherwise`.
std::uint32_t StyleOfField(unsigned field, std::initializer_list<BitsMeaning> meanings, std::uint32_t otherwise)
{
    for (const BitsMeaning& meaning : meanings)
        if (meaning.bits == field)
            return meaning.style;
    return otherwise;
}

}  // namespace

std::uint32_t MessageBoxStyleOf(unsigned type)
{
    // The three masks do not overlap. 0x124, for example, splits into 4 (Yes and No), 0x20
    // (question) and 0x100 (second button).
    std::uint32_t style =
        StyleOfField(type & 0xF,
                     {{MB_OKCANCEL, MBD_OKCANCEL}, {MB_YESNOCANCEL, MBD_YESNOCANCEL}, {MB_YESNO, MBD_YESNO}}, MBD_OK) |
        StyleOfField(type & 0xF0,
                     {{MB_ICONERROR, MBD_ICONERROR},
                      {MB_ICONQUESTION, MBD_ICONQUESTION},
                      {MB_ICONINFORMATION, MBD_ICONINFORMATION}},
                     MBD_ICONWARNING) |
        StyleOfField(type & 0xF00, {{MB_DEFBUTTON2, MBD_DEFBUTTON2}, {MB_DEFBUTTON3, MBD_DEFBUTTON3}}, MBD_DEFBUTTON1);
    // One layout bit alone, such as 0x4000, does not set MBD_NOFIT.
    if ((type & kMessageBoxKeepLayout) == kMessageBoxKeepLayout)
        style |= MBD_NOFIT;
    return style;
}

int AutoCloseResult(unsigned type, int autoResult)
{
    // Unlisted button values have already become OK here, so button value 2 with IDYES answers
    // IDOK.
    const std::uint32_t style = MessageBoxStyleOf(type);
    const MessageBoxButtons buttons = ButtonSetOf(style);
    const bool asksYesOrNo = buttons == MessageBoxButtons::YesNo || buttons == MessageBoxButtons::YesNoCancel;
    switch (autoResult) {
    case IDOK:
    case IDYES:
        return asksYesOrNo ? IDYES : IDOK;
    case IDNO:
        return asksYesOrNo ? IDNO : IDCANCEL;
    case IDCLOSE:
        return IDCLOSE;
    default:
        return EscapeResultOf(style);
    }
}
