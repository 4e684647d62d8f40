/*
 * Hosts one MetafileButton below a title and turns its input into press, release and click
 * actions. The button's down and up reports come as posted messages through event, the click
 * through a queued signal, and they end in RunAction, which a derived view can override.
 * m_bButtonHeld pairs a press with at most one release, also when the view is destroyed while
 * held, and the global HeldButtonType_G has the kind of press meanwhile. Layout fills m_rects,
 * which painting, repaint requests and tooltips read.
 */
#include "console/views/function_button_page_object.h"

#include "console/messages/outbound_messages.h"
#include "console/resources/page_object_dbase.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "console/views/view_strings.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QPainter>

#include <exception>
#include <utility>

namespace {

// The view is the base cell scaled to 16 x 16 millimetres.
constexpr int kSideMillimetres = 16;
constexpr int kButtonInset = 2;
constexpr unsigned kButtonStyle = WS_CHILD | WS_VISIBLE;

}  // namespace

FunctionButtonPageObject::FunctionButtonPageObject(QWidget* page, SizeInfo* sizeInfo, bool ownButtonState)
    : QuvPageObject(sizeInfo, page)
{
    InstallButtonInputFilter();
    if (CreateButtonWindow(page, ownButtonState))
        FunctionButtonPageObject::RecalcLayout();
    show();
}

FunctionButtonPageObject::~FunctionButtonPageObject()
{
    // A view that goes while its button is held lets the function go, so that nothing stays keyed
    // without a control on the screen and the other views take input again.
    OnChildButtonUp(kButtonId);
    try {
        // The pointer is cleared before the delete, so that focus or filter events raised while
        // the button goes find null and leave it alone.
        delete std::exchange(m_pButton, nullptr);
    } catch (const std::exception&) {
        SYSERR_PRINT(4, "%s", "Exception in ~FunctionButtonPageObject destructor.");
    }
}

bool FunctionButtonPageObject::CreateButtonWindow(QWidget* page, bool ownButtonState)
{
    m_bButtonHeld = false;
    SetControlId(*this, kButtonId);
    const auto* resourcePage = qobject_cast<ResourcePage*>(page);
    SetPageName(resourcePage ? resourcePage->GetName() : std::string(" "));

    auto* button = new MetafileButton(ownButtonState);
    if (!button->CreateButton(ViewText(view_strings::kFunctionButton), kButtonStyle, QRect(), this, kButtonId)) {
        // m_pButton stays null here and the view goes on without a button; layout, caption, focus
        // and keyboard code test for that.
        delete button;
        return true;
    }
    m_pButton = button;
    SetChildWindowText(m_pButton, kOtherButton);
    InstallButtonInputFilter(m_pButton);
    // The click is handled after the release the button has posted, as the button reports them.
    connect(
        m_pButton, &QAbstractButton::clicked, this, &FunctionButtonPageObject::OnButtonClicked, Qt::QueuedConnection);
    return true;
}

void FunctionButtonPageObject::GetDefaultLabel(QString& label) const
{
    label = ViewText(view_strings::kNoFunctionName);
}

QSize FunctionButtonPageObject::LogicalSize() const
{
    // Multiplying before dividing keeps the fraction in integer arithmetic: a cell 9 wide against
    // a base of 10, say, would give 9 * 16 / 10 = 14, where 9 / 10 * 16 gives 0. The size
    // information must not be null, which RecalcLayout checks first.
    const QSize cell = m_pSizeInfo->GetBaseCellSize();
    return QSize(cell.width() * kSideMillimetres / SizeInfo::kBaseCellWidth,
        cell.height() * kSideMillimetres / SizeInfo::kBaseCellHeight);
}

void FunctionButtonPageObject::RecalcLayout()
{
    if (!m_pSizeInfo)
        return;
    QSize size = LogicalSize();
    m_pSizeInfo->ToDeviceSize(this, size);
    QPoint position = GetPosition();
    m_pSizeInfo->ToDevicePosition(this, position);
    // The geometry must be set before LayoutElements, which reads the view's inner client
    // rectangle.
    setGeometry(QRect(position, size));
    LayoutElements();
}

void FunctionButtonPageObject::LayoutElements()
{
    const QRect inner = GetInnerClientRect();
    m_rects[kInner] = inner;
    // The title is the top quarter, the division truncating toward zero as the layout always had it.
    const int titleBottom = BottomEdge(inner) + (inner.top() - BottomEdge(inner)) * 3 / 4;
    // For an inner area from 0 to 50 the bottom of the title is 50 + (-150 / 4) = 50 - 37 = 13;
    // rounding down instead would give 12.
    m_rects[kTitleText] = FromEdges(inner.left(), inner.top(), RightEdge(inner), titleBottom);
    LayoutButton();
    m_rects[kTitleArea] = m_rects[kTitleText];
}

void FunctionButtonPageObject::LayoutButton()
{
    const QRect& inner = m_rects[kInner];
    // The inset applies to the left, right and bottom; the top touches the title, so kTitleText
    // must be filled first. With an inner area from 0 to 50 both ways and a title ending at 13,
    // the button spans 2 to 48 across and 13 to 48 down.
    m_rects[kButtonRect] = FromEdges(inner.left() + kButtonInset, BottomEdge(m_rects[kTitleText]),
        RightEdge(inner) - kButtonInset, BottomEdge(inner) - kButtonInset);
    if (m_pButton)
        m_pButton->setGeometry(m_rects[kButtonRect]);
}

void FunctionButtonPageObject::TakeRecordName()
{
    TakeRecordNameAsLabel(m_pButton);
}

void FunctionButtonPageObject::SetButtonCaption(const QString& text)
{
    if (!m_pButton)
        return;
    m_pButton->setText(text);
    m_pButton->setWindowTitle(text);
    m_pButton->setAccessibleName(text);
}

void FunctionButtonPageObject::Update(int updateKind)
{
    // Kind 0 repaints, 1 and 2 take a changed name, 3 refreshes the state picture and 255 does all
    // of it; other kinds are ignored.
    switch (updateKind) {
    case 0:
        update(m_rects[kInner]);
        return;
    case 1:
    case 2:
        TakeRecordName();
        update(m_rects[kTitleArea]);
        return;
    case 3:
        UpdateStateImage();
        return;
    case 255:
        TakeRecordName();
        update(m_rects[kInner]);
        UpdateStateImage();
        return;
    default:
        return;
    }
}

FunctionButtonPageObject::Colours FunctionButtonPageObject::ViewColours() const
{
    return {CMiscVariables::m_crButtonBackground, CMiscVariables::m_crButtonTitle, CMiscVariables::m_crButtonText};
}

void FunctionButtonPageObject::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const Colours colours = ViewColours();
    DrawFaceAndBackground(painter, QRegion(m_rects[kInner]), colours.background);
    painter.fillRect(m_rects[kTitleArea], ToQColor(colours.title));
    DrawLabel(painter);
}

void FunctionButtonPageObject::DrawLabel(QPainter& painter)
{
    if (!m_pDbase)
        return;
    // Taken again at each paint, so the title does not depend on an earlier Update.
    TakeRecordName();
    DrawTitleText(painter, m_csLabels[0]);
}

void FunctionButtonPageObject::DrawTitleText(QPainter& painter, const QString& text)
{
    const QRect& title = m_rects[kTitleText];
    painter.save();
    painter.setFont(CreateLabelFont(title, text));
    painter.setPen(ToQColor(ViewColours().text));
    // Centred on the middle of the title, from its top, spilling over both sides if need be.
    const QRect band(title.center().x() - 2000, title.top(), 4000, title.height());
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
    painter.restore();
}

void FunctionButtonPageObject::FocusMainButton()
{
    // Passes the focus on only while the view itself has it, so the call cannot take it from
    // another control.
    if (m_pButton && QApplication::focusWidget() == this)
        m_pButton->setFocus();
}

int FunctionButtonPageObject::OnChildButtonKillFocus(unsigned id, long lparam)
{
    const int result = QuvPageObject::OnChildButtonKillFocus(id, lparam);
    // A held button never stays down once the focus has left it.
    if (id == kButtonId && m_bButtonHeld && m_pButton) {
        // m_bButtonHeld stays set here; it is cleared in OnChildButtonUp, which also runs the
        // release action.
        m_pButton->push_button_up();
        m_pButton->setDown(false);
    }
    return result;
}

bool FunctionButtonPageObject::event(QEvent* event)
{
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
        const auto id = static_cast<unsigned>(posted->WParam());
        if (posted->Id() == WM_USER_CHILDBTNDOWN) {
            OnChildButtonDown(id, static_cast<int>(posted->LParam()));
            return true;
        }
        if (posted->Id() == WM_USER_CHILDBTNUP) {
            OnChildButtonUp(id);
            return true;
        }
    }
    return QuvPageObject::event(event);
}

void FunctionButtonPageObject::OnChildButtonDown(unsigned id, int pressKind)
{
    if (id != kButtonId)
        return;
    RunAction(FunctionButtonProcessing::kPress);
    // The global is set after the press action, so during that action it still has its former
    // value.
    HeldButtonType_G = pressKind;
    m_bButtonHeld = true;
}

void FunctionButtonPageObject::OnChildButtonUp(unsigned id)
{
    if (id != kButtonId || !m_bButtonHeld)
        return;
    // Cleared before the action runs, so a second call returns at the test above and the function
    // is released once per press.
    m_bButtonHeld = false;
    RunAction(FunctionButtonProcessing::kRelease);
    HeldButtonType_G = 0;
}

void FunctionButtonPageObject::OnButtonClicked()
{
    RunAction(FunctionButtonProcessing::kClick);
}

void FunctionButtonPageObject::RunAction(int action)
{
    // The default passes the action on with the view's kind and record index; EntryButtonView
    // replaces it to act on clicks alone.
    FunctionButtonProcessing(m_iDbKind, action, GetDbIndex()).Execute();
}

void FunctionButtonPageObject::OnMainButtonSpaceDown()
{
    // While the button's lock runs the key is swallowed.
    if (!m_pButton || !m_pButton->IsReady())
        return;
    m_pButton->PressFromKeyboard();
}

void FunctionButtonPageObject::OnMainButtonSpaceUp()
{
    if (!m_pButton)
        return;
    // Read before ReleaseFromKeyboard, which may change the down state the click depends on.
    const bool pushed = m_pButton->isDown();
    m_pButton->ReleaseFromKeyboard();
    // A pushed button reports its click when the key comes up.
    if (pushed)
        m_pButton->click();
}

QString FunctionButtonPageObject::ToolAt(const QPoint& point, QRect& rect) const
{
    rect = m_rects[kInner];
    // Outside the inner area the caller gets an empty rectangle and no text.
    if (!rect.contains(point)) {
        rect = QRect();
        return {};
    }
    QString label;
    GetDefaultLabel(label);
    return label;
}

void FunctionButtonPageObject::UpdateButtonTooltip()
{
    QString label;
    GetDefaultLabel(label);
    // Needs a button; eventFilter, which calls this, has tested for one.
    m_pButton->SetTooltipText(label, CMiscVariables::m_bShowTooltips);
}

bool FunctionButtonPageObject::eventFilter(QObject* watched, QEvent* event)
{
    // The button's tooltip follows the function's name and the tooltip setting as they are now.
    if (m_pButton && watched == m_pButton && event->type() == QEvent::ToolTip)
        UpdateButtonTooltip();
    // The tooltip event is passed on, not consumed, once the text has been refreshed.
    return QuvPageObject::eventFilter(watched, event);
}
