/*
 * Shows a page button in the state its record holds and turns clicks into starting or aborting a
 * page. A click acts on the page list dialog service, which holds the index of the button being
 * sent, or puts the record into the error state. The picture is then chosen from the record's
 * state, so the state has to be set before the refresh. The error state ends through a timer that
 * returns the record to an idle state.
 */
#include "console/views/page_button_object_view.h"

#include "console/channel/emf_image_store.h"
#include "console/link/msg.h"
#include "console/resources/record_classes.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/paging_service.h"
#include "console/services/shell_service.h"
#include "console/shell/metafile_button.h"
#include "console/views/view_strings.h"
#include "support/stdstringx.h"
#include "support/string_table.h"

#include <cstdint>

namespace {

const char* const kTagFormat = "[DB_PAGE_BTN_0 - %i]\n";
constexpr std::uint8_t kSafetyQuestion = 67;

// Button states of the record.
constexpr int kIdle = 0;
// The resting state of a record whose IsAssigned is true; kIdle is that of the others.
constexpr int kIdleSafety = 1;
constexpr int kTransmitting = 2;
constexpr int kTalking = 3;
constexpr int kError = 4;

// Slots of the image store.
constexpr int kIdleSlot = 526;
constexpr int kIdleDisabledSlot = 527;
constexpr int kIdleSafetySlot = 528;
constexpr int kIdleSafetyDisabledSlot = 529;
constexpr int kTransmittingSlot = 530;
constexpr int kTalkingSlot = 531;
constexpr int kErrorSlot = 532;

}  // namespace

PageButtonObjectView::PageButtonObjectView(QWidget* page, SizeInfo* sizeInfo)
    : PageButtonObjectView(page, nullptr, sizeInfo)
{
}

PageButtonObjectView::PageButtonObjectView(QWidget* page, PageButtonDbase* button, SizeInfo* sizeInfo)
    : EntryButtonView(page, sizeInfo, button, kKindCode, kTagFormat, kTagCode, view_strings::kSingleButtonPage,
                      kErrorTimer)
{
}

PageButtonDbase* PageButtonObjectView::Record() const
{
    // The cast is unchecked: whatever record is bound must be a PageButtonDbase. Null passes
    // through, and the constructor without a record starts that way.
    return static_cast<PageButtonDbase*>(m_pDbase);
}

FunctionButtonPageObject::Colours PageButtonObjectView::ViewColours() const
{
    return {CMiscVariables::m_crPageBtnBackground, CMiscVariables::m_crPageBtnTitle, CMiscVariables::m_crPageBtnText};
}

void PageButtonObjectView::UpdateStateImage()
{
    const PageButtonDbase* record = Record();
    MetafileButton* button = Button();
    if (!record || !button)
        return;
    const PageListDialogService* pageList = ConsoleServices::Paging().PageList();
    // Without a page list the entry counts as invalid, and an idle button is shown disabled.
    const bool valid = pageList && pageList->IsPageButtonEntryValid(record->GetIndex());
    switch (record->GetButtonState()) {
    case kIdle:
        ShowIdle(valid ? kIdleSlot : kIdleDisabledSlot, valid);
        return;
    case kIdleSafety:
        ShowIdle(valid ? kIdleSafetySlot : kIdleSafetyDisabledSlot, valid);
        return;
    // This state and the two below change only the picture and leave the button enabled or
    // disabled as it was.
    case kTransmitting:
        button->SetMetafile(StoredPicture(kTransmittingSlot));
        return;
    case kTalking:
        button->SetMetafile(StoredPicture(kTalkingSlot));
        return;
    case kError:
        button->SetMetafile(StoredPicture(kErrorSlot));
        StartErrorTimer();
        return;
    default:
        return;
    }
}

void PageButtonObjectView::ShowIdle(int slot, bool enabled)
{
    MetafileButton* button = Button();
    button->SetMetafile(StoredPicture(slot));
    // Focus moves on before disabling, because Qt does not let a disabled widget keep it.
    if (!enabled)
        MoveFocusFromChild(button);
    button->setEnabled(enabled);
}

void PageButtonObjectView::OnErrorTimeOver()
{
    PageButtonDbase* record = Record();
    // The state must change before the refresh, which would otherwise show the error picture and
    // start the timer again.
    record->SetButtonState(record->IsAssigned() ? kIdleSafety : kIdle);
    UpdateStateImage();
}

void PageButtonObjectView::OnClicked()
{
    PageButtonDbase* record = Record();
    PagingService& paging = ConsoleServices::Paging();
    PageListDialogService* pageList = paging.PageList();
    if (!record || !pageList)
        return;
    // Limits the number to 0 to 65535, which fits the two payload bytes below.
    const int number = static_cast<std::uint16_t>(record->GetIndex());
    const int sending = pageList->GetPageButtonIndex();
    // A second click on the button whose page is being sent aborts it.
    if (sending == number) {
        pageList->OnAbort();
        pageList->SetPageButtonIndex(kNoPageButton);
        return;
    }
    const ManualPageDialogService* manualPage = paging.ManualPage();
    // A missing manual page service counts as not busy.
    const bool manualBusy = manualPage && manualPage->GetPagingState() != 0;
    if (sending == kNoPageButton && pageList->GetPagingState() == 0 && !manualBusy) {
        // Claims the page list before the question goes out. Until the index is cleared, a click
        // on another button ends in the busy branch and one on this button aborts.
        pageList->SetPageButtonIndex(number);
        if (record->IsAssigned()) {
            // The page list starts or refuses the page on the central processor's answer.
            ConsoleServices::Shell().SetMessageText(
                FormatWithText(StringTable::Program().Get(view_strings::kVerifyingSafety), record->GetName()));
            // High byte first: number 300 is sent as 1 and 44.
            const std::uint8_t payload[] = {static_cast<std::uint8_t>(number >> 8),
                                            static_cast<std::uint8_t>(number & 0xFF)};
            Msg(kSafetyQuestion, payload, sizeof payload).Send();
        } else {
            // A record that is not assigned needs no question, so its page goes out directly.
            pageList->OnSendPageButton(number);
        }
        return;
    }
    // Another page is being sent, or the manual paging is busy: nothing is queued.
    record->SetButtonState(kError);
    UpdateStateImage();
    ConsoleServices::Shell().SetMessageText(StringTable::Program().Get(view_strings::kPagingBusy));
}
