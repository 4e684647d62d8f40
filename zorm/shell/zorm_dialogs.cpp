/*
 * Keeps, for each dialog row, the operation that ends the dialog before a download, while the
 * window itself is held in the shared program dialog table under the row's number.
 */
#include "zorm/shell/zorm_dialogs.h"

#include "support/widgets/programdialogs.h"

#include <map>
#include <utility>

namespace {

std::map<ZormDialog, std::function<void()>>& Closers()
{
    static std::map<ZormDialog, std::function<void()>> closers;
    return closers;
}

}  // namespace

void SetZormDialog(ZormDialog row, QWidget* dialog, std::function<void()> closeForDownload)
{
    SetProgramDialogAt(static_cast<int>(row), dialog);
    // Registering null, or a dialog without an operation, drops the earlier entry, so no operation
    // outlives its dialog.
    if (dialog && closeForDownload)
        Closers()[row] = std::move(closeForDownload);
    else
        Closers().erase(row);
}

QWidget* GetZormDialog(ZormDialog row)
{
    return GetProgramDialogAt(static_cast<int>(row));
}

bool CloseZormDialogForDownload(ZormDialog row)
{
    const auto found = Closers().find(row);
    if (!GetZormDialog(row) || found == Closers().end())
        return false;
    // A copy: the operation ends the dialog, which clears its entry.
    const std::function<void()> close = found->second;
    close();
    return true;
}
