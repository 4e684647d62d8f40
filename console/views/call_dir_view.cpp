/*
 * Shows one call director and turns the holding of its button into a press command and a release
 * command. Both constructors go through Construct, which makes the button and the indicators and
 * then lays them out. What is shown comes from the bound record: Update chooses by its kind which
 * of the label, button picture and indicators to refresh. Button input arrives as posted messages,
 * which event hands to OnButtonDown and OnButtonUp; these run the commands and keep m_bButtonHeld
 * and the global HeldButtonType_G in step with them.
 */
#include "console/views/call_dir_view.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/messages/outbound_messages.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/shell/resource_page.h"
#include "console/views/line_view_layout.h"
#include "console/views/view_strings.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QPainter>

namespace {

const char* const kTagFormat = "[DB_CALL_DIRECTOR_0 - %i]\n";
constexpr int kButtonId = 1;
// Shared by both indicators and different from kButtonId, so the handlers that test for the
// button's id ignore it.
constexpr int kIndicatorId = 0xFFFF;
constexpr unsigned kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;

// Slots of the image store: the button by call state, and the off-hook indicator.
constexpr int kCallStateSlots[] = {423, 424, 425};
constexpr int kOffHookSlot = 435;

}  // namespace

CallDirView::CallDirView(QWidget* page, SizeInfo* sizeInfo) : QuvPageObject(sizeInfo, page)
{
    Construct(page);
}

// A null director leaves the view unbound, just as the other constructor does. The AddView here is
// matched by the RemoveView in the destructor.
CallDirView::CallDirView(QWidget* page, CallDirDb* director, SizeInfo* sizeInfo) : QuvPageObject(sizeInfo, page)
{
    Construct(page);
    if (director) {
        SetDbase(director);
        director->AddView();
    }
}

CallDirView::~CallDirView()
{
    // A view that goes while its button is held stops the call director, so that it does not stay
    // keyed without a control on the screen and the other views take input again.
    OnButtonUp(kButtonId);
    // Comes after the release above, which still needs the record for GetDbIndex. It runs for a
    // record bound later too, so such a binding needs its own AddView to keep the count even.
    if (m_pDbase)
        m_pDbase->RemoveView();
}

// Runs before a record is bound, so nothing here may rely on Director(). The children have to
// exist before RecalcLayout, which dereferences both indicators.
void CallDirView::Construct(QWidget* page)
{
    SetControlId(*this, 1);
    SetKindAndTag(kKindCode, kTagFormat, kTagCode);
    InstallButtonInputFilter();
    auto* button = new MetafileButton(true);
    // If creation fails the button is deleted and m_pButton stays null; the view then works
    // without it, which is why the other methods test the pointer.
    if (button->CreateButton(ViewText(view_strings::kCallDirector), kButtonStyle, QRect(), this, kButtonId)) {
        m_pButton = button;
        m_pButton->SetLockTime(kRearmMs);
        InstallButtonInputFilter(m_pButton);
    } else {
        delete button;
    }
    for (PictureStatic*& indicator : m_indicators) {
        indicator = new PictureStatic(this, true);
        SetControlId(*indicator, kIndicatorId);
        indicator->hide();
    }
    if (m_pButton)
        m_pButton->SetTooltipTextId(view_strings::kCallDirector, CMiscVariables::m_bShowTooltips);
    RecalcLayout();
    // The cast gives null for a null page as well as for a parent of another type, and both take
    // the UpdateWindowText branch.
    if (auto* resourcePage = qobject_cast<ResourcePage*>(page))
        SetPageName(resourcePage->GetName());
    else
        UpdateWindowText();
    show();
}

CallDirDb* CallDirView::Director() const
{
    // The cast is unchecked, so only a CallDirDb may be bound to this view. An unbound view yields
    // null, which callers have to test.
    return static_cast<CallDirDb*>(m_pDbase);
}

void CallDirView::RecalcLayout()
{
    if (!m_pSizeInfo)
        return;
    // The off-hook indicator takes the upper place and the patch indicator the lower. Without size
    // information the method returns earlier and the rectangles keep their former values.
    const LineViewLayout layout =
        PlaceLineView(*this, *m_pSizeInfo, false, m_pButton, *m_indicators[kOffHook], *m_indicators[kPatch]);
    m_rects[kPatchIndicator] = layout.lowerIndicator;
    m_rects[kOffHookIndicator] = layout.upperIndicator;
    m_rects[kInner] = layout.inner;
    m_rects[kTitleBand] = layout.nameStrip;
    m_rects[kSecondBand] = layout.secondStrip;
    m_rects[kTitleText] = layout.nameStrip;
    m_rects[kButton] = layout.button;
}

void CallDirView::Update(int updateKind)
{
    // Kinds 3 and 5 both take the label again, but 3 repaints both bands and 5 just the title
    // text. Kind 255 refreshes everything, and kinds not listed, such as 2 and 4, do nothing.
    switch (updateKind) {
    case 0:
        UpdatePatchIndicator();
        return;
    case 1:
        UpdateOffHookIndicator();
        return;
    case 3:
        TakeRecordNameAsLabel(m_pButton);
        update(m_rects[kTitleBand].united(m_rects[kSecondBand]));
        return;
    case 5:
        TakeRecordNameAsLabel(m_pButton);
        update(m_rects[kTitleText]);
        return;
    case 6:
        UpdateButtonImage();
        return;
    case 255:
        TakeRecordNameAsLabel(m_pButton);
        UpdateButtonImage();
        UpdatePatchIndicator();
        UpdateOffHookIndicator();
        update();
        return;
    default:
        return;
    }
}

void CallDirView::UpdateButtonImage()
{
    const CallDirDb* director = Director();
    if (!director || !m_pButton)
        return;
    // m_line indexes the table, so 0, 1 and 2 give slots 423, 424 and 425. A value outside that
    // range leaves the previous picture in place.
    if (director->m_line >= 0 && director->m_line < static_cast<int>(std::size(kCallStateSlots)))
        m_pButton->SetMetafile(StoredPicture(kCallStateSlots[director->m_line]));
}

void CallDirView::UpdatePatchIndicator()
{
    const CallDirDb* director = Director();
    if (!director)
        return;
    ShowIndicatorPicture(*m_indicators[kPatch], PatchMemberSlot(director->m_lampCode));
}

void CallDirView::UpdateOffHookIndicator()
{
    // An unbound view is put through SYSERR_VERIFY here, whereas the patch indicator and the
    // button picture just return.
    const CallDirDb* pDbase = Director();
    if (!SYSERR_VERIFY(pDbase))
        return;
    // Any nonzero state shows the off-hook picture; zero passes -1 in place of a slot.
    ShowIndicatorPicture(*m_indicators[kOffHook], pDbase->m_state != 0 ? kOffHookSlot : -1);
}

void CallDirView::paintEvent(QPaintEvent* /*event*/)
{
    // The order matters: the title fill covers the background, and the name is drawn last so that
    // the fill does not hide it.
    QPainter painter(this);
    PaintBackground(painter);
    FillTitleArea(painter);
    DrawLabel(painter);
}

void CallDirView::PaintBackground(QPainter& painter)
{
    DrawFaceAndBackground(painter, m_rects[kInner], CMiscVariables::m_crButtonBackground, m_indicators);
}

void CallDirView::FillTitleArea(QPainter& painter)
{
    painter.fillRect(m_rects[kTitleBand], ToQColor(CMiscVariables::m_crButtonTitle));
    painter.fillRect(m_rects[kSecondBand], ToQColor(CMiscVariables::m_crButtonTitle));
}

void CallDirView::DrawLabel(QPainter& painter)
{
    std::string name;
    if (GetDbName(name))
        DrawStripText(*this, painter, m_rects[kTitleText], QString::fromStdString(name),
                      CMiscVariables::m_crButtonText);
}

QString CallDirView::ToolAt(const QPoint& point, QRect& rect) const
{
    // On a hit rect is left as the title band, the area the text belongs to; on a miss it is
    // emptied and the text is empty too.
    rect = m_rects[kTitleBand];
    if (rect.contains(point))
        return ViewText(view_strings::kCallDirector);
    rect = QRect();
    return {};
}

void CallDirView::FocusMainButton()
{
    // Focus moves on to the button only when the view itself holds it, so a call does not take it
    // from another widget.
    if (m_pButton && QApplication::focusWidget() == this)
        m_pButton->setFocus(Qt::OtherFocusReason);
}

bool CallDirView::event(QEvent* event)
{
    // For a press WParam carries the button's id and LParam the kind of press; a release uses just
    // the id. Other events and message ids go on to the base class.
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
        switch (posted->Id()) {
        case WM_USER_CHILDBTNDOWN:
            OnButtonDown(static_cast<int>(posted->WParam()), static_cast<int>(posted->LParam()));
            return true;
        case WM_USER_CHILDBTNUP:
            OnButtonUp(static_cast<int>(posted->WParam()));
            return true;
        default:
            break;
        }
    }
    return QuvPageObject::event(event);
}

void CallDirView::OnButtonDown(int id, int pressKind)
{
    if (id != kButtonId)
        return;
    FunctionButtonProcessing(kKindCode, FunctionButtonProcessing::kPress, GetDbIndex()).Execute();
    HeldButtonType_G = pressKind;
    // Set once the press command has run; from here on a release, a loss of focus or the
    // destructor can end the press.
    m_bButtonHeld = true;
}

void CallDirView::OnButtonUp(int id)
{
    if (id != kButtonId || !m_bButtonHeld)
        return;
    // Cleared before the command runs, so a second release, for instance from the destructor after
    // the button has already come up, finds the flag down and sends nothing.
    m_bButtonHeld = false;
    FunctionButtonProcessing(kKindCode, FunctionButtonProcessing::kRelease, GetDbIndex()).Execute();
    // Reset after the release command, so that HeldButtonType_G still holds the kind of press
    // while the command executes.
    HeldButtonType_G = 0;
}

void CallDirView::OnMainButtonSpaceDown()
{
    // Space acts only while the button has the focus; with the focus on the view itself the key
    // does not press it.
    if (m_pButton && m_pButton->hasFocus())
        m_pButton->PressFromKeyboard();
}

void CallDirView::OnMainButtonSpaceUp()
{
    if (m_pButton && m_pButton->hasFocus())
        m_pButton->ReleaseFromKeyboard();
}

int CallDirView::OnChildButtonKillFocus(unsigned id, long lparam)
{
    // The base class handles the loss of focus first, and its result is returned whether or not a
    // held button is released below.
    const int result = QuvPageObject::OnChildButtonKillFocus(id, lparam);
    // A held button that loses the focus comes up, and the call director stops.
    if (static_cast<int>(id) == kButtonId && m_bButtonHeld && m_pButton)
        m_pButton->ReleaseFromKeyboard();
    return result;
}
