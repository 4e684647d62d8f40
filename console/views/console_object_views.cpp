/*
 * Builds the views that resource pages show, either unbound from a tag code or bound to a defined
 * record, and gives the console one entry to the modal dialogs and the patch windows. Both factory
 * methods switch on the code, build the matching class with the page as parent widget, and leave
 * unlisted codes to the function button factory. The class has no fields of its own: dialogs are
 * reached through global pointers that are null while no dialog is open, and patch calls go to
 * cPatchDatabase_G. Record views need their record in the resource database first.
 */
#include "console/views/console_object_views.h"

#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/size_info.h"
#include "console/shell/main_frame.h"
#include "console/views/call_dir_view.h"
#include "console/views/enable_disable_dlg.h"
#include "console/views/enter_rac_dlg.h"
#include "console/views/fire_amp_object_view.h"
#include "console/views/function_button_views.h"
#include "console/views/general_io_object_view.h"
#include "console/views/page_button_object_view.h"
#include "console/views/speed_dial_button_view.h"
#include "console/views/view_strings.h"
#include "console/views/zoom_preview_sample.h"
#include "console/views/intercom_object_view.h"
#include "console/views/receiver_list_object_view.h"
#include "console/views/patch_database.h"
#include "console/views/patch_dlg.h"
#include "console/views/summary_list_object_view.h"
#include "console/views/telephone_object_view.h"

#include <QWidget>

#include <climits>

namespace {

constexpr int kChannelTagCode = 150;

// The service interface is not a widget type, so the cast crosses over to the QWidget side of the
// concrete page object. A page that is no QWidget gives null, and the view is then built without a
// parent.
QWidget* PageWidget(ResourcePageService& page)
{
    return dynamic_cast<QWidget*>(&page);
}

}  // namespace

ConsoleObjectViews::ConsoleObjectViews()
{
    LoadViewStrings();
}

std::unique_ptr<PageObjectView> ConsoleObjectViews::CreateView(int tagCode, ResourcePageService& page,
                                                               bool layoutReconfigMode)
{
    QWidget* parent = PageWidget(page);
    switch (tagCode) {
    // Channels are the exception: the channel control service builds their view, and it takes the
    // page service itself, not the page's widget.
    case kChannelTagCode:
        return ConsoleServices::ChannelControl().CreateChannelView(-1, page);
    case FireAmpObjectView::kTagCode:
        return std::make_unique<FireAmpObjectView>(parent, pSizeInfo_G);
    case TelephoneObjectView::kTagCode:
        return std::make_unique<TelephoneObjectView>(parent, pSizeInfo_G);
    case IntercomObjectView::kTagCode:
        return std::make_unique<IntercomObjectView>(parent, pSizeInfo_G);
    case CallDirView::kTagCode:
        return std::make_unique<CallDirView>(parent, pSizeInfo_G);
    case GeneralIOObjectView::kTagCode:
        return std::make_unique<GeneralIOObjectView>(parent, pSizeInfo_G);
    case PageButtonObjectView::kTagCode:
        return std::make_unique<PageButtonObjectView>(parent, pSizeInfo_G);
    case FBSpeedDialView::kTagCode:
        return std::make_unique<FBSpeedDialView>(parent, pSizeInfo_G);
    case SummaryListObjectView::kTagCode:
        return std::make_unique<SummaryListObjectView>(parent, layoutReconfigMode, pSizeInfo_G);
    case ReceiverListObjectView::kTagCode:
        return std::make_unique<ReceiverListObjectView>(parent, layoutReconfigMode, pSizeInfo_G);
    // Codes without a case of their own go to the function button factory, which decides whether
    // there is a view for them.
    default:
        return MakeFunctionButtonViewForTag(tagCode, parent, pSizeInfo_G);
    }
}

std::unique_ptr<PageObjectView> ConsoleObjectViews::CreateRecordView(int kindCode, int index, ResourcePageService& page)
{
    // Looked up before the switch so that each branch can rely on a record. An undefined index
    // ends here, whatever the kind.
    PageObjectDbase* record = FindResourceRecord(kindCode, index);
    if (!record)
        return nullptr;
    QWidget* parent = PageWidget(page);
    switch (kindCode) {
    // These static_casts are unchecked: they rely on the database keeping records of exactly this
    // class under this kind code. A new case must pair the kind with the class its records really
    // have.
    case FireAmpObjectView::kKindCode:
        return std::make_unique<FireAmpObjectView>(parent, static_cast<FireAmpObjectDbase*>(record), pSizeInfo_G);
    case TelephoneObjectView::kKindCode:
        return std::make_unique<TelephoneObjectView>(parent, static_cast<TelephoneObjectDbase*>(record), pSizeInfo_G);
    case IntercomObjectView::kKindCode:
        return std::make_unique<IntercomObjectView>(parent, static_cast<IntercomObjectDbase*>(record), pSizeInfo_G);
    case CallDirView::kKindCode:
        return std::make_unique<CallDirView>(parent, static_cast<CallDirDb*>(record), pSizeInfo_G);
    case GeneralIOObjectView::kKindCode:
        return std::make_unique<GeneralIOObjectView>(parent, static_cast<GeneralIOObjectDbase*>(record), pSizeInfo_G);
    case PageButtonObjectView::kKindCode:
        return std::make_unique<PageButtonObjectView>(parent, static_cast<PageButtonDbase*>(record), pSizeInfo_G);
    case FBSpeedDialView::kKindCode:
        return std::make_unique<FBSpeedDialView>(parent, static_cast<FBSpeedDialDb*>(record), pSizeInfo_G);
    // The two list views read the layout mode from the global, because this method has no
    // parameter for it as CreateView has. Their dynamic_cast gives null for a record of another
    // class, and that null is passed on to the view.
    case SummaryListObjectView::kKindCode:
        return std::make_unique<SummaryListObjectView>(parent, LayoutReconfigMode_G,
                                                       dynamic_cast<SummaryListObjectDbase*>(record), pSizeInfo_G);
    case ReceiverListObjectView::kKindCode:
        return std::make_unique<ReceiverListObjectView>(parent, LayoutReconfigMode_G,
                                                        dynamic_cast<ReceiverListObjectDbase*>(record), pSizeInfo_G);
    default:
        return MakeFunctionButtonViewForRecord(*record, parent, pSizeInfo_G);
    }
}

std::unique_ptr<ZoomPreviewView> ConsoleObjectViews::CreateZoomPreview(void* parentWindow)
{
    if (!pSizeInfo_G)
        return nullptr;
    // The void pointer must have been made from a QWidget pointer. A static_cast from void adjusts
    // nothing, so the address of another base class of the window would be misread.
    return std::make_unique<ZoomPreviewSample>(static_cast<QWidget*>(parentWindow), pSizeInfo_G);
}

void ConsoleObjectViews::ForgetKeypadPosition()
{
    // INT_MAX in both coordinates marks that there is no position. Zero could not do that, since
    // the top left corner of the screen is a real place.
    LinePhoneKeypadPos_G = QPoint(INT_MAX, INT_MAX);
}

void ConsoleObjectViews::RunEnableDisableDialog()
{
    // The constructor enters the dialog in pDlg_EnableDisableDlg_G and the destructor removes it.
    // Messages that arrive while DoModal runs find the dialog through that global.
    EnableDisableDlg dialog(pMainFrame_G);
    dialog.DoModal();
}

void ConsoleObjectViews::RunEnterRacDialog()
{
    EnterRACDlg dialog(pMainFrame_G);
    dialog.DoModal();
}

EnableDisableDialogService* ConsoleObjectViews::EnableDisableDialog()
{
    // The dialog lives on the stack of RunEnableDisableDialog, so the pointer is good until that
    // call returns. Ask again for each message instead of keeping it.
    return pDlg_EnableDisableDlg_G;
}

void ConsoleObjectViews::GiveRacValue(int entry, std::uint16_t value)
{
    // Without an open dialog the value is dropped. An open one takes it just when entry is the
    // channel selected in it.
    if (pDlg_EnterRACDlg_G)
        pDlg_EnterRACDlg_G->SetCurrentRAC(entry, value);
}

platform::MessageTarget* ConsoleObjectViews::EnterRacDialogTarget()
{
    return pDlg_EnterRACDlg_G ? &pDlg_EnterRACDlg_G->Target() : nullptr;
}

PatchWindowService* ConsoleObjectViews::FindPatch(int number)
{
    return cPatchDatabase_G.FindPatch(number);
}

PatchWindowService* ConsoleObjectViews::GetOrCreatePatch(int number)
{
    return cPatchDatabase_G.GetOrCreatePatch(number);
}

void ConsoleObjectViews::OpenPatchWindow(int number)
{
    if (CPatchDlg* patch = cPatchDatabase_G.GetOrCreatePatch(number))
        patch->ShowGroupWindow();
}

void ConsoleObjectViews::SetPatchZoom(int percent)
{
    cPatchDatabase_G.SetPatchZoom(percent);
}

int ConsoleObjectViews::GetPatchZoom() const
{
    return cPatchDatabase_G.GetPatchZoom();
}

void ConsoleObjectViews::ResetPatches()
{
    cPatchDatabase_G.RecreateAll();
}

void ConsoleObjectViews::RemoveAllPatches()
{
    cPatchDatabase_G.DestroyAll();
}

void ConsoleObjectViews::RelayoutPatchWindows()
{
    cPatchDatabase_G.ResizeAllToMinimum();
}

void ConsoleObjectViews::UpdateImageLists()
{
    cPatchDatabase_G.UpdateImageLists();
}
