/*
 * Shows one general input/output point as a title, up to two input indicators and an output
 * button, with the point's type deciding which of them exist and where they lie. Construct makes
 * all the child widgets once; LayoutForType places them after a record is bound, and Update picks
 * their pictures from the point's states and failure flags. Button presses and releases arrive as
 * posted messages, which switch the output on and off and set the global held-button type.
 * m_bOutputHeld ties each release to a press, and the destructor uses the same release path.
 * Pointer events prepare the tooltips on demand.
 */
#include "console/views/general_io_object_view.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/code/resources_apply.h"
#include "console/link/msg.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "console/views/line_view_layout.h"
#include "console/views/view_strings.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cstdint>
#include <exception>
#include <utility>

namespace {

const char* const kTagFormat = "[DB_GENERAL_IO_0 - %i]\n";
constexpr std::uint8_t kOutputMessage = 40;
// A point whose control number is this has no output to switch; SendOutputCommand sends nothing
// for it.
constexpr std::uint16_t kNoOutputId = 0xFFFF;
constexpr int kIndicatorId = 0xFFFF;
constexpr unsigned kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
// Types run from 0 to this. A new type needs its own case in FactsOf and in the slot functions as
// well as a higher limit here.
constexpr int kLastType = 9;

// The view's width and its two heights, in millimetres.
constexpr int kWidthUnits = 24;
constexpr int kShortUnits = 16;
constexpr int kTallUnits = 24;

// Slots of the image store.
constexpr int kHidden = -1;
// Takes the place of the on and off pictures of the output and of both inputs while the failure
// flag of that element is set.
constexpr int kFailedSlot = 508;
constexpr int kInput1Off = 489;
constexpr int kInput1On = 490;
constexpr int kInput2Off = 491;
constexpr int kInput2On = 492;
constexpr int kFailIndicatorSlot = 495;
constexpr int kReceiveSlot = 496;
constexpr int kVotedSlot = 497;

// The output button's pictures: off and on, plain and the alternative ("_int") drawings.
struct OutputImages {
    // The aggregates below depend on this order: off before on, the plain pair before the
    // alternative pair.
    int off, on, offAlternative, onAlternative;
};
constexpr OutputImages kOutputImages{493, 494, 502, 503};
constexpr OutputImages kForceVoteImages{498, 499, 504, 505};
constexpr OutputImages kVoteEnableImages{500, 501, 506, 507};

// What a type shows: the tooltips of the title, the two inputs and the output button (0: the
// element is not there), and whether the view is 24 millimetres high.
struct TypeFacts {
    // These ids also say whether an element exists: HasOutputButton tests `button` against 0, and
    // ToolAt skips a tool whose id is 0.
    unsigned title, firstInput, secondInput, button;
    bool tall;
};

// The default branch serves type 9 but would also answer for any number out of range, so callers
// test IsKnownType first.
constexpr TypeFacts FactsOf(int type)
{
    using namespace view_strings;
    // The names returned here are text ids from view_strings. In LayoutForType the name
    // kOutputButton is an index into m_rects instead.
    switch (type) {
    case 0:
    case 1:
        return {kAuxiliaryOutput, 0, 0, kOutputButton, false};
    case 2:
    case 3:
        return {kAuxiliaryIO, kInputIndicator, 0, kOutputButton, true};
    case 4:
    case 5:
        return {kAuxiliaryInput, kInputIndicator, 0, 0, false};
    case 6:
        return {kAuxiliaryInput, kInputIndicator1, kInputIndicator2, 0, false};
    case 7:
        return {kAuxiliaryIO, kInputIndicator1, kInputIndicator2, kOutputButton, true};
    case 8:
        return {kVoterInterface, kReceiveIndicator, kVoteIndicator, kForceVote, true};
    default:
        return {kVoterInterface, kFailIndicator, 0, kEnableReceiver, true};
    }
}

bool IsKnownType(int type)
{
    return type >= 0 && type <= kLastType;
}

bool HasOutputButton(int type)
{
    return IsKnownType(type) && FactsOf(type).button != 0;
}

// The tests go from strongest to weakest: no button, then failure, then the state. A type 8 point
// that is on with extra configuration set gives 505; a plain type 7 point that is off gives 493;
// either one gives 508 once its third flag is set.
int OutputSlot(const GeneralIOObjectDbase& point)
{
    const int type = point.m_type;
    if (!HasOutputButton(type))
        return kHidden;
    if (point.m_subPointFlags[2] != 0)
        return kFailedSlot;
    const OutputImages& images = type == 8 ? kForceVoteImages : type == 9 ? kVoteEnableImages : kOutputImages;
    const bool on = point.m_pointState2 != 0;
    if (point.m_extraConfiguration != 0)
        return on ? images.onAlternative : images.offAlternative;
    return on ? images.on : images.off;
}

// Types 2, 4, 6 and 7 have an off picture, while 3, 5, 8 and 9 show their indicator only when it
// is on. With state 0, a type 4 point therefore gives 489 and a type 5 point is hidden.
int FirstInputSlot(const GeneralIOObjectDbase& point)
{
    const int type = point.m_type;
    // A failure shows even on the types whose indicator is hidden when off. Types 0 and 1 have no
    // first input, so their flag shows nothing.
    if (point.m_subPointFlags[0] != 0)
        return type >= 2 && type <= kLastType ? kFailedSlot : kHidden;
    const bool on = point.m_pointState0 != 0;
    switch (type) {
    case 3:
    case 5:
        return on ? kInput1On : kHidden;
    case 8:
        return on ? kReceiveSlot : kHidden;
    case 9:
        return on ? kFailIndicatorSlot : kHidden;
    case 2:
    case 4:
    case 6:
    case 7:
        return on ? kInput1On : kInput1Off;
    default:
        return kHidden;
    }
}

// Only types 6, 7 and 8 have a second input. Types 6 and 7 show an off picture; type 8 hides the
// indicator when off.
int SecondInputSlot(const GeneralIOObjectDbase& point)
{
    const int type = point.m_type;
    if (point.m_subPointFlags[1] != 0)
        return type >= 6 && type <= 8 ? kFailedSlot : kHidden;
    const bool on = point.m_pointState1 != 0;
    switch (type) {
    case 6:
    case 7:
        return on ? kInput2On : kInput2Off;
    case 8:
        return on ? kVotedSlot : kHidden;
    default:
        return kHidden;
    }
}

// The mouse's messages, and the question for a tooltip that resting on the view asks.
bool IsPointerMessage(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove || type == QEvent::ToolTip;
}

}  // namespace

// Leaves the view unbound and without a layout; ReadIfRecordCode can bind a record and lay it out
// later.
GeneralIOObjectView::GeneralIOObjectView(QWidget* page, SizeInfo* sizeInfo) : QuvPageObject(sizeInfo, page)
{
    Construct(page);
}

GeneralIOObjectView::GeneralIOObjectView(QWidget* page, GeneralIOObjectDbase* point, SizeInfo* sizeInfo)
    : QuvPageObject(sizeInfo, page)
{
    Construct(page);
    if (!point)
        return;
    // The record must be bound before LayoutForType, which returns at once without one. The count
    // made here is taken back by the destructor.
    SetDbase(point);
    point->AddView();
    LayoutForType();
}

GeneralIOObjectView::~GeneralIOObjectView()
{
    // A view that goes while its output is held switches the output off, so that nothing stays
    // on without a control on the screen and the other views take input again.
    OnChildButtonUp(kButtonId);
    try {
        // The member is cleared before the button is deleted, so anything that calls back into the
        // view during the deletion finds no button.
        delete std::exchange(m_pButton, nullptr);
    } catch (const std::exception&) {
        SYSERR_PRINT(4, "%s", "Exception in ~GeneralIOObjectView destructor.");
    }
    // Comes last because the release at the top still needs the record for its control number and
    // failure flag.
    if (m_pDbase)
        m_pDbase->RemoveView();
}

// Shared by both constructors. The children start without a place, and the indicators start
// hidden, because the type is not known until a record is bound.
void GeneralIOObjectView::Construct(QWidget* page)
{
    SetControlId(*this, 1);
    SetKindAndTag(kKindCode, kTagFormat, kTagCode);
    // The pointer moving over the view sets its tooltips up, buttons down or not.
    setMouseTracking(true);
    // The view and its button are both filtered, so pointer events over either of them reach
    // eventFilter.
    InstallButtonInputFilter();
    auto* button = new MetafileButton(true);
    if (button->CreateButton(ViewText(view_strings::kGeneralIO), kButtonStyle, QRect(), this, kButtonId)) {
        m_pButton = button;
        m_pButton->SetLockTime(kRearmMs);
        InstallButtonInputFilter(m_pButton);
    } else {
        // m_pButton stays null when the window could not be made, which is why the other methods
        // test it before use.
        delete button;
    }
    // Both indicators exist from here on whatever the type, so the layout and update code uses
    // them without a test.
    for (PictureStatic*& indicator : m_indicators) {
        indicator = new PictureStatic(this, true);
        SetControlId(*indicator, kIndicatorId);
        indicator->hide();
    }
    if (auto* resourcePage = qobject_cast<ResourcePage*>(page))
        SetPageName(resourcePage->GetName());
    else
        UpdateWindowText();
    show();
}

// The cast is unchecked: only GeneralIOObjectDbase records may be bound to this view. An unbound
// view gives null.
GeneralIOObjectDbase* GeneralIOObjectView::Point() const
{
    return static_cast<GeneralIOObjectDbase*>(m_pDbase);
}

bool GeneralIOObjectView::IsOutputFailed() const
{
    return Point() && Point()->m_subPointFlags[2] != 0;
}

// Returns false for a code that is not this view's, for an entry that left no record bound, and
// for a point beyond the limit of shown points. In that last case the view is still laid out and
// counted.
bool GeneralIOObjectView::ReadIfRecordCode(CStdioFileEx& file, int code)
{
    if (!AcceptsTagCode(code))
        return false;
    ReadFromConfig(file);
    if (!m_pDbase)
        return false;
    LayoutForType();
    // A point that another view shows already costs nothing more.
    const bool shown = m_pDbase->GetViewCount() > 0 || ShownGeneralIOCount() < kMaxShownPoints;
    // Counted after the test, since the view's own count would otherwise make every point look as
    // if it were shown already. It is counted even when the answer is false, because the
    // destructor takes one view off in any case.
    m_pDbase->AddView();
    return shown;
}

void GeneralIOObjectView::RecalcLayout()
{
    if (m_pDbase)
        LayoutForType();
}

// Sizes the view for its type and places every element. An unknown type leaves the former layout
// and m_laidOutType as they are.
void GeneralIOObjectView::LayoutForType()
{
    const GeneralIOObjectDbase* point = Point();
    if (!point || !m_pSizeInfo || !IsKnownType(point->m_type))
        return;
    const int type = point->m_type;
    m_laidOutType = type;
    const QSize cell = m_pSizeInfo->GetBaseCellSize();
    // Multiplying before dividing keeps the integer rounding to the last step.
    QSize size(cell.width() * kWidthUnits / SizeInfo::kBaseCellWidth,
        cell.height() * (FactsOf(type).tall ? kTallUnits : kShortUnits) / SizeInfo::kBaseCellHeight);
    m_pSizeInfo->ToDeviceSize(this, size);
    QPoint position = GetPosition();
    m_pSizeInfo->ToDevicePosition(this, position);
    setGeometry(QRect(position, size));

    // Taken after setGeometry, so that it belongs to the new size.
    const QRect inner = GetInnerClientRect();
    const int left = inner.left();
    const int top = inner.top();
    const int right = RightEdge(inner);
    const int bottom = BottomEdge(inner);
    const int width = inner.width();
    const int height = inner.height();
    // Clears the places of the former type. An element the new type lacks then has an empty
    // rectangle, in which ToolAt finds nothing.
    m_rects = {};
    m_rects[kInner] = inner;
    // Beside each other, the two inputs share the width less the 2 pixels between them.
    const auto splitInputs = [&] {
        QRect& first = m_rects[kFirstInput];
        // With an inner width of 100 the full strip is 96 wide and gives up (100 - 4) / 2 + 2 =
        // 50. The first input is then 46 wide and the second begins 48 further right.
        first = FromEdges(first.left(), first.top(), RightEdge(first) - ((width - 4) / 2 + 2), BottomEdge(first));
        m_rects[kSecondInput] = first.translated(first.width() + 2, 0);
    };
    if (!FactsOf(type).tall) {
        // The title is the top quarter; an output button or the inputs fill the rest.
        m_rects[kNameStrip] = FromEdges(left, top, right, bottom - 3 * height / 4);
        m_rects[kTitle] = m_rects[kNameStrip];
        const int titleBottom = BottomEdge(m_rects[kTitle]);
        if (HasOutputButton(type)) {
            m_rects[kOutputButton] = FromEdges(left + 2, titleBottom + 1, right - 2, bottom - 2);
        } else {
            m_rects[kFirstInput] = FromEdges(left + 2, titleBottom + 4, right - 2, bottom - 4);
            // Type 6 is the only low view with two inputs; types 4 and 5 give the whole strip to
            // one.
            if (type == 6)
                splitInputs();
        }
    } else {
        // The button takes the lower part (the lower half with two inputs), the inputs the strip
        // between it and the title, which ends at a quarter of the inner height taken as a
        // coordinate, as the layout always had it.
        const int buttonTop = top + (type == 2 || type == 3 ? 10 : 12) * height / 24;
        m_rects[kOutputButton] = FromEdges(left + 2, buttonTop, right - 2, bottom - 2);
        m_rects[kNameStrip] = FromEdges(left, top, right, 6 * height / 24);
        m_rects[kTitle] = m_rects[kNameStrip];
        m_rects[kFirstInput] = FromEdges(left + 2, BottomEdge(m_rects[kTitle]) + 1, right - 2, buttonTop - 1);
        // Type 9 is split too although it has one input: its indicator takes the left half and the
        // right half stays hidden.
        if (type != 2 && type != 3)
            splitInputs();
    }
    // Only the places change here. Whether the button and the indicators are visible is decided by
    // the update methods from the slots.
    if (m_pButton)
        m_pButton->setGeometry(m_rects[kOutputButton]);
    m_indicators[0]->setGeometry(m_rects[kFirstInput]);
    m_indicators[1]->setGeometry(m_rects[kSecondInput]);
}

// Each kind refreshes only its own part. A change of type takes the longest way: it drops the old
// tooltips, makes the new layout and then refreshes everything.
void GeneralIOObjectView::Update(int updateKind)
{
    switch (updateKind) {
    case kUpdateFirstInput:
        UpdateFirstInput();
        return;
    case kUpdateSecondInput:
        UpdateSecondInput();
        return;
    case kUpdateTitle:
        TakeRecordNameAsLabel(m_pButton);
        update(m_rects[kTitle]);
        return;
    case kUpdateName:
        TakeRecordNameAsLabel(m_pButton);
        update(m_rects[kNameStrip]);
        return;
    case kUpdateOutput:
        UpdateOutputImage();
        return;
    case kUpdateType:
        ResetTooltips();
        RecalcLayout();
        // The layout already matches the type by now, so the test under kUpdateAll does not make
        // it a second time.
        Update(kUpdateAll);
        return;
    case kUpdateAll:
        // A point whose type changed since the layout was made gets the layout of its new type,
        // so that its inputs and button have their places.
        if (Point() && IsKnownType(Point()->m_type) && Point()->m_type != m_laidOutType) {
            ResetTooltips();
            RecalcLayout();
        }
        TakeRecordNameAsLabel(m_pButton);
        UpdateOutputImage();
        UpdateFirstInput();
        UpdateSecondInput();
        update();
        return;
    default:
        return;
    }
}

// Hides the button for a type without an output. An unbound view is left as it is.
void GeneralIOObjectView::UpdateOutputImage()
{
    const GeneralIOObjectDbase* point = Point();
    if (!point || !m_pButton)
        return;
    const int slot = OutputSlot(*point);
    if (slot == kHidden) {
        m_pButton->hide();
        return;
    }
    // Set before the button is shown, so that one coming back does not appear with its former
    // picture.
    m_pButton->SetMetafile(StoredPicture(slot));
    m_pButton->show();
}

void GeneralIOObjectView::UpdateFirstInput()
{
    if (const GeneralIOObjectDbase* point = Point())
        ShowIndicatorPicture(*m_indicators[0], FirstInputSlot(*point));
}

void GeneralIOObjectView::UpdateSecondInput()
{
    if (const GeneralIOObjectDbase* point = Point())
        ShowIndicatorPicture(*m_indicators[1], SecondInputSlot(*point));
}

// Clearing the flag makes the next pointer event choose the texts again. The button's text is
// emptied as well, since the new type may have no button to replace it.
void GeneralIOObjectView::ResetTooltips()
{
    m_tools = {};
    m_bToolsSet = false;
    if (m_pButton)
        m_pButton->SetTooltipText(QString(), false);
}

// Runs on each pointer event that gets through the filter. The ids are chosen once per type, but
// the setting that turns the tooltips on is applied every time.
void GeneralIOObjectView::SetUpTooltips()
{
    const GeneralIOObjectDbase* point = Point();
    if (!point || !IsKnownType(point->m_type))
        return;
    const TypeFacts facts = FactsOf(point->m_type);
    if (!m_bToolsSet) {
        // The order title, first input, second input must match the `areas` list in ToolAt.
        m_tools = {facts.title, facts.firstInput, facts.secondInput};
        m_bToolsSet = true;
        if (m_pButton && facts.button != 0)
            m_pButton->SetTooltipTextId(facts.button, CMiscVariables::m_bShowTooltips);
    }
    // The button's tip follows the setting as it is now.
    if (m_pButton && !m_pButton->TooltipText().isEmpty())
        m_pButton->SetTooltipText(m_pButton->TooltipText(), CMiscVariables::m_bShowTooltips);
}

// The first tool under the pointer wins. Between two inputs, or over an element the type lacks,
// the text and the rectangle are both empty.
QString GeneralIOObjectView::ToolAt(const QPoint& point, QRect& rect) const
{
    // The tools lie over the title, the first input and the second input.
    const int areas[] = {kTitle, kFirstInput, kSecondInput};
    for (std::size_t tool = 0; tool < m_tools.size(); ++tool) {
        const QRect& area = m_rects[static_cast<std::size_t>(areas[tool])];
        if (m_tools[tool] != 0 && area.contains(point)) {
            rect = area;
            return ViewText(m_tools[tool]);
        }
    }
    rect = QRect();
    return {};
}

// Sends nothing for an unbound view, an index outside the table of control numbers or a point
// without an output.
void GeneralIOObjectView::SendOutputCommand(bool released) const
{
    const int index = GetDbIndex();
    if (!m_pDbase || index < 0 || static_cast<std::size_t>(index) >= GeneralIOControlNumbers_G.size())
        return;
    const std::uint16_t id = GeneralIOControlNumbers_G[static_cast<std::size_t>(index)];
    if (id == kNoOutputId)
        return;
    // High byte first, then low byte, then 0 for a press or 1 for a release: pressing the output
    // with number 0x0123 sends 01 23 00.
    const std::uint8_t payload[] = {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id & 0xFF),
                                    static_cast<std::uint8_t>(released ? 1 : 0)};
    Msg(kOutputMessage, payload, sizeof payload).Send();
}

// The button's messages carry its id in WParam and, for a press, the kind of press in LParam. They
// end here; everything else goes to the base.
bool GeneralIOObjectView::event(QEvent* event)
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

void GeneralIOObjectView::OnChildButtonDown(unsigned id, int pressKind)
{
    if (id != kButtonId)
        return;
    // A failed output is not switched, though the button is held as any other.
    if (!IsOutputFailed())
        SendOutputCommand(false);
    // The kind is kept in a global that all views share, and OnChildButtonUp sets it back to 0.
    HeldButtonType_G = pressKind;
    m_bOutputHeld = true;
}

void GeneralIOObjectView::OnChildButtonUp(unsigned id)
{
    // A release without a press is ignored. That lets the destructor call this at any time, and a
    // second release sends no second command.
    if (id != kButtonId || !m_bOutputHeld)
        return;
    // Cleared before the command goes out, so that a release arriving meanwhile would be ignored.
    m_bOutputHeld = false;
    HeldButtonType_G = 0;
    if (!IsOutputFailed())
        SendOutputCommand(true);
}

void GeneralIOObjectView::OnMainButtonSpaceDown()
{
    // An input-only point has no button to press; while the button's lock runs the key is
    // swallowed.
    if (!m_pButton || m_pButton->isHidden() || !m_pButton->IsReady())
        return;
    m_pButton->PressFromKeyboard();
}

// Makes none of the tests of the press, so a button that was hidden or locked in the meantime is
// still let go.
void GeneralIOObjectView::OnMainButtonSpaceUp()
{
    if (m_pButton)
        m_pButton->ReleaseFromKeyboard();
}

// Passes the focus on only when the view itself has it, so it does not take the focus from another
// widget.
void GeneralIOObjectView::FocusMainButton()
{
    if (m_pButton && !m_pButton->isHidden() && QApplication::focusWidget() == this)
        m_pButton->setFocus(Qt::OtherFocusReason);
}

int GeneralIOObjectView::OnChildButtonKillFocus(unsigned id, long lparam)
{
    const int result = QuvPageObject::OnChildButtonKillFocus(id, lparam);
    // A held output never stays on once the focus has left its button.
    if (id == kButtonId && m_bOutputHeld && m_pButton)
        m_pButton->ReleaseFromKeyboard();
    return result;
}

bool GeneralIOObjectView::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsPointerMessage(event->type()))
        return QuvPageObject::eventFilter(watched, event);
    // The messages that get past a held button set up the tooltips first.
    if (QuvPageObject::eventFilter(watched, event))
        return true;
    // Done before the event reaches its target, so the tooltip question that follows a rest of the
    // pointer finds the texts ready. The false lets the event go on.
    SetUpTooltips();
    return false;
}

void GeneralIOObjectView::paintEvent(QPaintEvent* /*event*/)
{
    // The order matters: the background goes first, the title colour over it and the name on top.
    QPainter painter(this);
    DrawBackground(painter);
    FillTitleArea(painter);
    DrawName(painter);
}

void GeneralIOObjectView::DrawBackground(QPainter& painter)
{
    DrawFaceAndBackground(painter, m_rects[kInner], CMiscVariables::m_crGenioBackground, m_indicators);
}

void GeneralIOObjectView::FillTitleArea(QPainter& painter)
{
    painter.fillRect(m_rects[kTitle], ToQColor(CMiscVariables::m_crGenioTitle));
}

// Reads the name from the record at each painting and draws nothing when there is none.
void GeneralIOObjectView::DrawName(QPainter& painter)
{
    std::string name;
    if (GetDbName(name))
        DrawStripText(*this, painter, m_rects[kNameStrip], QString::fromStdString(name), CMiscVariables::m_crGenioText);
}
