#include "zorm/shell/zorm_help.h"

#include "platform/message_target.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/help_browser.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QApplication>
#include <QMdiArea>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Help ids of the window framework's non-client areas carry no resource id.
constexpr int kNonClientFirst = 0x40000;
constexpr int kNonClientLast = 0x4FFFF;

// The control id of the view in the active child window; IDC_STATIC when there is none.
int ActiveViewId(const QMdiArea* area)
{
    const auto* frame = area ? qobject_cast<const CChildFrame*>(area->activeSubWindow()) : nullptr;
    ChildView* view = frame ? frame->View() : nullptr;
    QWidget* widget = view ? view->Widget() : nullptr;
    return widget ? ControlId(*widget) : IDC_STATIC;
}

// Warns once: `warned` is set by the first box.
void WarnOnce(bool& warned, unsigned stringId)
{
    if (std::exchange(warned, true))
        return;
    ZormFrame::Services().ShowMessageBoxFromId(stringId, MB_OK | MB_ICONEXCLAMATION, IDCANCEL);
}

}  // namespace

int GetActiveHelpId(const QMdiArea* area)
{
    if (const int viewId = ActiveViewId(area); viewId != IDC_STATIC)
        return viewId;
    if (const QWidget* dialog = QApplication::activeModalWidget(); dialog && ControlId(*dialog) != IDC_STATIC)
        return ControlId(*dialog);
    return 0;
}

void PostHelpTopic(int topic)
{
    if (platform::MessageTarget* mainWindow = ZormFrame::Services().MainWindow())
        mainWindow->Post(WM_USER_HELP, static_cast<std::uintptr_t>(std::max(topic, 0)), 0);
}

void PostDialogHelp(int resourceId)
{
    PostHelpTopic(GetHelpTopic(resourceId));
}

namespace {

std::optional<bool>& CircuitDialogSecondMode()
{
    static std::optional<bool> secondMode;
    return secondMode;
}

std::optional<bool>& FrequencyDialogCrossMuting()
{
    static std::optional<bool> crossMuting;
    return crossMuting;
}

}  // namespace

void SetCircuitDialogSecondMode(std::optional<bool> secondMode)
{
    CircuitDialogSecondMode() = secondMode;
}

void SetFrequencyDialogCrossMuting(std::optional<bool> crossMuting)
{
    FrequencyDialogCrossMuting() = crossMuting;
}

HelpWindows OpenHelpWindows(int activeHelpId)
{
    HelpWindows windows;
    windows.activeHelpId = activeHelpId;
    windows.circuitDialogSecondMode = CircuitDialogSecondMode();
    windows.frequencyDialogCrossMuting = FrequencyDialogCrossMuting();
    return windows;
}

ZormHelp::ZormHelp() : ZormHelp(ProgramHelpFolder()) {}

ZormHelp::ZormHelp(std::string folder) : m_folder(std::move(folder)) {}

std::string ZormHelp::ProgramHelpFolder()
{
    // The program folder ends with a separator; without it there is no help folder (never one
    // under the current directory).
    const std::string program = GetDataFolder(kProgramFolder);
    return program.empty() ? std::string() : program + kZormHelpFolderName;
}

void ZormHelp::WinHelp(int id, const HelpWindows& windows)
{
    if (id >= kNonClientFirst && id <= kNonClientLast)
        ShowTopic(0);
    else
        ShowTopic(GetHelpTopic(id & 0xFFFF, windows));
}

void ZormHelp::ShowTopic(int topic)
{
    // Topic 0 is the contents; a negative topic (an id without one) has no page.
    const std::optional<unsigned> page = topic > 0 ? std::optional<unsigned>(topic) : std::nullopt;
    switch (ShowHelpFolderPage(m_folder, page)) {
    case HelpPageShown::Topic:
        break;
    case HelpPageShown::Contents:
        if (topic != 0)
            WarnOnce(m_bHelpContextWarned, kHelpContextMissingId);
        break;
    case HelpPageShown::None:
        WarnOnce(m_bHelpFileWarned, kHelpFileErrorId);
        break;
    }
}
