#include "console/document/console_doc.h"

#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/unit_id_list.h"

#include <string_view>

CConsoleDoc* pDocument_G = nullptr;

namespace {

constexpr int kDefaultGridStep = 2;
constexpr int kDefaultPatchZoom = 100;
constexpr SpeedDialColumnWidths kDefaultSpeedDialWidths = {25, 24, 10, 30, 10};
constexpr int kDefaultUnitIdListLength = 4;

// A caption without the shortcut's name that an earlier call put after it (" [name]").
std::string_view WithoutShortcutName(std::string_view caption)
{
    if (caption.empty() || caption.back() != ']')
        return caption;
    const std::size_t open = caption.rfind(" [");
    return open == std::string_view::npos ? caption : caption.substr(0, open);
}

}  // namespace

CConsoleDoc::CConsoleDoc()
{
    pDocument_G = this;
}

CConsoleDoc::~CConsoleDoc()
{
    if (pDocument_G == this)
        pDocument_G = nullptr;
}

void CConsoleDoc::SetDefaultSettings()
{
    CMiscVariables::ResetSettings();
    CMiscVariables::ResetColors();
    UnitIdListMax_G = kDefaultUnitIdListLength;
    ConsoleServices::Shell().SetGridStep(kDefaultGridStep);
    ConsoleServices::ObjectViews().SetPatchZoom(kDefaultPatchZoom);
    if (SpeedDialDialogService* dialog = ConsoleServices::Paging().SpeedDial()) {
        dialog->SetColumnWidths(kDefaultSpeedDialWidths);
        dialog->ApplyColumnWidths();
    }
}

void CConsoleDoc::ApplyShortcutTexts()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    shell.LoadShortcutTable();
    for (unsigned command : {ID_VIEW_TOOLBAR, ID_VIEW_ACTIVITY_LOG, ID_VIEW_PAGE_HISTORY}) {
        const std::optional<std::string> caption = shell.GetCommandWindowCaption(command);
        if (!caption)
            continue;
        std::string text(WithoutShortcutName(*caption));
        const std::string shortcut = shell.GetShortcutName(command);
        if (!shortcut.empty())
            text += " [" + shortcut + "]";
        shell.SetCommandWindowCaption(command, text);
    }
}
