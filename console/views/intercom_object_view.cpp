/*
 * Turns an intercom record's state into pictures and a button click into a message. Both
 * constructors build the window through the base class, and refreshes then arrive through the base
 * class's Update, which calls the overrides here. The picture and click handlers return early
 * while no record is bound, so an unbound view can stand on the page.
 */
#include "console/views/intercom_object_view.h"

#include "console/link/msg.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/views/view_strings.h"
#include "support/syserrx.h"

#include <cstdint>

namespace {

const char* const kTagFormat = "[DB_ICOM_LINE_0 - %i]\n";
constexpr std::uint8_t kIntercomMessage = 31;

// Slots of the image store.
constexpr int kIntercomSlot = 515;
constexpr int kRingingSlot = 484;
constexpr int kInUseSlot = 487;
constexpr int kSelfBusySlot = 485;
constexpr int kHoldSlot = 430;
constexpr int kHeldElsewhereSlot = 483;

// The state that the central processor never reports for an intercom.
constexpr int kInvalidState = 8;

}  // namespace

IntercomObjectView::IntercomObjectView(QWidget* page, SizeInfo* sizeInfo) : LineObjectView(sizeInfo, page)
{
    Construct(page);
}

IntercomObjectView::IntercomObjectView(QWidget* page, IntercomObjectDbase* position, SizeInfo* sizeInfo)
    : LineObjectView(sizeInfo, page)
{
    Construct(page);
    BindRecord(position);
}

void IntercomObjectView::Construct(QWidget* page)
{
    if (!CreateLineWindow(page))
        return;
    SetKindAndTag(kKindCode, kTagFormat, kTagCode);
    // Runs after CreateLineWindow because the tool copies the title rectangle that the layout
    // there has just filled in.
    UpdateTooltips();
}

void IntercomObjectView::UpdateMainImage()
{
    if (!m_pDbase)
        return;
    switch (m_pDbase->GetState()) {
    case 0:
    case 5:
    case 7:
        SetMainImage(kIntercomSlot);
        return;
    case 1:
        SetMainImage(kRingingSlot);
        return;
    case 2:
    case 3:
    case 4:
    case 6:
        SetMainImage(kInUseSlot);
        return;
    default:
        return;
    }
}

void IntercomObjectView::UpdateLowerIndicator()
{
    if (!m_pDbase)
        return;
    const int state = m_pDbase->GetState();
    switch (state) {
    case 0:
    case 3:
        ShowIndicator(1, kHidden);
        return;
    case 4:
        ShowIndicator(1, kSelfBusySlot);
        return;
    case 5:
    case 7:
        ShowIndicator(1, kHoldSlot);
        return;
    case 6:
        ShowIndicator(1, kHeldElsewhereSlot);
        return;
    case kInvalidState:
        SYSERR_PRINT_VALUE(4, state, "Invalid intercom state");
        return;
    // State 1 ends here, so the indicator keeps what it last showed while the main button turns to
    // the ringing picture.
    default:
        return;
    }
}

void IntercomObjectView::OnMainButtonClicked()
{
    if (!m_pDbase || !m_pDbase->IsDefined())
        return;
    // The payload is one byte, so only an index from 0 to 255 arrives unchanged.
    const auto index = static_cast<std::uint8_t>(m_pDbase->GetIndex());
    Msg(kIntercomMessage, &index, 1).Send();
    LogButtonClick();
}

void IntercomObjectView::UpdateTooltips()
{
    const QString text = ViewText(view_strings::kIntercom);
    // The second tool stays without text, which ToolAt skips. The button is a child widget and
    // gets a tooltip of its own.
    m_tools[0] = {m_rects[kTitle], text};
    if (m_pMainButton)
        m_pMainButton->SetTooltipText(text, CMiscVariables::m_bShowTooltips);
}
