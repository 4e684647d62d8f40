#include "support/widgets/programdialogs.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <utility>

namespace {

constexpr std::size_t kDialogCount = static_cast<std::size_t>(ProgramDialog::LoadingConfig) + 1;

std::array<QPointer<QWidget>, kDialogCount>& Dialogs()
{
    static std::array<QPointer<QWidget>, kDialogCount> dialogs;
    return dialogs;
}

std::function<QWidget*()>& TopDialogFunction()
{
    static std::function<QWidget*()> function;
    return function;
}

}  // namespace

void SetProgramDialog(ProgramDialog which, QWidget* dialog)
{
    Dialogs().at(static_cast<std::size_t>(which)) = dialog;
}

QWidget* GetProgramDialog(ProgramDialog which)
{
    return Dialogs().at(static_cast<std::size_t>(which)).data();
}

QWidget* GetTopProgramDialog()
{
    if (TopDialogFunction())
        return TopDialogFunction()();
    for (const QPointer<QWidget>& dialog : Dialogs())
        if (dialog)
            return dialog.data();
    return nullptr;
}

void SetTopProgramDialogFunction(std::function<QWidget*()> function)
{
    TopDialogFunction() = std::move(function);
}
