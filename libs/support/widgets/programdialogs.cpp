/*
 * Registers open dialogs in one map shared by all the functions here, with guarded pointers, so a
 * destroyed dialog reads as null. The calls that take a ProgramDialog turn it into its number and
 * use the same entries as the calls by place.
 */
#include "support/widgets/programdialogs.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <utility>

namespace {

// The open dialogs by their place; a closed dialog's entry reads as null.
std::map<int, QPointer<QWidget>>& Dialogs()
{
    static std::map<int, QPointer<QWidget>> dialogs;
    return dialogs;
}

}  // namespace

void SetProgramDialogAt(int place, QWidget* dialog)
{
    if (dialog)
        Dialogs()[place] = dialog;
    else
        Dialogs().erase(place);
}

QWidget* GetProgramDialogAt(int place)
{
    const auto found = Dialogs().find(place);
    return found == Dialogs().end() ? nullptr : found->second.data();
}

void SetProgramDialog(ProgramDialog which, QWidget* dialog)
{
    SetProgramDialogAt(static_cast<int>(which), dialog);
}

QWidget* GetProgramDialog(ProgramDialog which)
{
    return GetProgramDialogAt(static_cast<int>(which));
}

QWidget* GetTopProgramDialog()
{
    // The map runs in ascending place, so the lowest live entry wins.
    for (const auto& [place, dialog] : Dialogs())
        if (dialog)
            return dialog.data();
    return nullptr;
}
