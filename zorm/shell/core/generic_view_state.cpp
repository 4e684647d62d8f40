/*
 * Works out what an editor view may do from its flags, and builds the texts it logs. The button,
 * OK, state and send decisions are pure functions of their arguments; only SetEditable changes a
 * view's stored flags. The log texts share one trimming helper, so padded titles and labels read
 * alike.
 */
#include "zorm/shell/core/generic_view_state.h"

#include "support/stdstringx.h"
#include "zorm/shell/core/zorm_strings.h"

int LiveButtonMask(const LiveButtonInputs& inputs)
{
    if (!inputs.modified)
        return kCloseEnabled;
    int mask = 0;
    if (!inputs.pending)
        mask |= kDiscardEnabled;
    // A modified, valid entry with the link up, the processor ready and allowing updates, and
    // nothing pending gives 1 | 2 = 3; an invalid one gives 1 unless it is being deleted.
    if (inputs.linkUp && inputs.zurReady && inputs.allowed && !inputs.pending && (inputs.valid || inputs.deleting))
        mask |= kSendUpdateEnabled;
    return mask;
}

bool ClassicOkEnabled(bool modified, bool valid)
{
    return !modified || valid;
}

LiveViewState LiveStateOf(bool modified, bool pending)
{
    if (!modified)
        return LiveViewState::Clean;
    return pending ? LiveViewState::Pending : LiveViewState::Modified;
}

SendDecision DecideSend(int logChangesResult)
{
    switch (logChangesResult) {
    case 0:
    case 1:
        return SendDecision::Cancel;
    case 2:
        return SendDecision::Send;
    default:
        return SendDecision::Ignore;
    }
}

bool GenericViewState::SetEditable(bool valid)
{
    // The refusal leaves the old flag in place; marking the entry valid is accepted even during a
    // delete.
    if (!valid && m_bDeleting)
        return false;
    m_bEditable = valid;
    return true;
}

std::string TrimTrailingBlanks(std::string text)
{
    return trim_right(text, " \t\r\n");
}

std::optional<std::string> ModificationLine(bool liveMode, bool wasModified, bool modified, const std::string& title,
                                            const std::string& entity)
{
    if (!liveMode || !modified || wasModified)
        return std::nullopt;
    const std::string window = TrimTrailingBlanks(title);
    const std::string name = TrimTrailingBlanks(entity);
    if (name.empty())
        return FormatWithText(ZormString(kModifyingWindowId), window);
    // The entity goes in first and the window second, as the text's placeholders expect.
    return FormatWithArguments(ZormString(kModifyingEntityId), {name, window});
}

std::string FieldLabel(const std::string& labelText)
{
    std::string label = labelText;
    const auto end = label.find_last_not_of(':');
    // A label of colons only, or an empty one, finds no other character and is erased from
    // position 0.
    label.erase(end == std::string::npos ? 0 : end + 1);
    return TrimTrailingBlanks(std::move(label));
}

std::string ChangeLine(const std::string& label, const std::string& value)
{
    return "[" + label + "] has changed to \"" + value + "\"";
}
