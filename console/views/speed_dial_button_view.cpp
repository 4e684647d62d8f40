/*
 * Maps the state held in the button's record to a picture and an enabled or disabled button, and
 * turns a click into a dial through the paging service's dialog. The state is kept in the record,
 * not in the view: OnClicked and OnErrorTimeOver write it first and then call UpdateStateImage,
 * which reads it back. A refused click therefore runs from error picture to timer to ready.
 */
#include "console/views/speed_dial_button_view.h"

#include "console/channel/emf_image_store.h"
#include "console/resources/record_classes.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/paging_service.h"
#include "console/services/shell_service.h"
#include "console/shell/metafile_button.h"
#include "console/views/view_strings.h"
#include "support/string_table.h"

namespace {

const char* const kTagFormat = "[DB_SPD_BUTTON_0 - %i]\n";

// States of the record.
constexpr int kReady = 0;
constexpr int kNotAvailable = 1;
constexpr int kError = 2;

// Slots of the image store.
constexpr int kReadySlot = 517;
constexpr int kNotAvailableSlot = 518;
constexpr int kErrorSlot = 519;

}  // namespace

FBSpeedDialView::FBSpeedDialView(QWidget* page, SizeInfo* sizeInfo) : FBSpeedDialView(page, nullptr, sizeInfo) {}

FBSpeedDialView::FBSpeedDialView(QWidget* page, FBSpeedDialDb* button, SizeInfo* sizeInfo)
    : EntryButtonView(page, sizeInfo, button, kKindCode, kTagFormat, kTagCode, view_strings::kSpeedDial, kErrorTimer)
{
    if (Button())
        Button()->SetLockTime(kRearmMs);
}

FunctionButtonPageObject::Colours FBSpeedDialView::ViewColours() const
{
    return {CMiscVariables::m_crSpdBtnBackground, CMiscVariables::m_crSpdBtnTitle, CMiscVariables::m_crSpdBtnText};
}

void FBSpeedDialView::UpdateStateImage()
{
    MetafileButton* button = Button();
    if (!m_pDbase || !button)
        return;
    switch (m_pDbase->GetState()) {
    case kReady:
        button->SetMetafile(StoredPicture(kReadySlot));
        button->setEnabled(true);
        return;
    case kNotAvailable:
        button->SetMetafile(StoredPicture(kNotAvailableSlot));
        // Qt takes the keyboard focus from a widget that is disabled, so the focus is moved while
        // the button can still hold it.
        MoveFocusFromChild(button);
        button->setEnabled(false);
        return;
    case kError:
        button->SetMetafile(StoredPicture(kErrorSlot));
        button->setEnabled(true);
        StartErrorTimer();
        return;
    // An unknown state leaves the last picture and enabling as they were.
    default:
        return;
    }
}

void FBSpeedDialView::OnErrorTimeOver()
{
    m_pDbase->SetState(kReady);
    UpdateStateImage();
}

void FBSpeedDialView::OnClicked()
{
    SpeedDialDialogService* dialog = ConsoleServices::Paging().SpeedDial();
    if (!m_pDbase || !dialog)
        return;
    if (dialog->IsDialling()) {
        m_pDbase->SetState(kError);
        UpdateStateImage();
        ConsoleServices::Shell().SetMessageText(StringTable::Program().Get(view_strings::kSpeedDialBusy));
        return;
    }
    // The entry is looked up by the record's index at each click, so the view keeps no copy of the
    // binding. A negative row counts as no entry, and the click then ends without a dial or an
    // error picture.
    int tab = -1;
    const int row = dialog->FindEntryByButton(m_pDbase->GetIndex(), tab);
    if (row >= 0)
        dialog->DialEntry(row, tab);
}
