/*
 * Draws and lays out one channel's control on a page: text rows at the top, a grid of indicator
 * places below them and an elliptical group of buttons at the bottom. Construct makes the Transmit
 * and Mute buttons and attaches the record; Layout then reads the record's current interface
 * settings and sizes the widget. LayoutRects fills m_rects, from which the tooltip areas,
 * indicator windows and button shapes are taken, so it has to run before them. LayoutUpDownButtons
 * comes before the tooltips and shapes, which act on whichever buttons exist. Without a channel
 * record or size info, Layout does nothing.
 */
#include "console/channel/channel_object_view.h"

#include "console/channel/channel_colors.h"
#include "console/channel/channel_features_dlg.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/channel_strings.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "support/widgets/controlid.h"
#include "support/widgets/drawhelpers.h"
#include "support/widgets/programstrings.h"
#include "support/widgets/touchwindow.h"
#include "support/widgets/widgetcolors.h"

#include <QEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <climits>

namespace {

const char* const kTagFormat = "[DB_CHANNEL_0 - %i]\n";
constexpr unsigned kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr int kButtonBorder = 2;
// COLORREF bytes run blue, green, red, so this is red 0x9C, green 0xAF, blue 0xC2: a muted blue.
constexpr COLORREF kPressedFace = 0xC2AF9C;
constexpr int kPlaceId = 0xFFFF;

// Picture slots of the buttons.
constexpr int kTransmitSlot = 286;
constexpr int kMuteSlot = 266;
constexpr int kUpDownSlot = 304;
// Press lock times (ms): Transmit's is the lock every shared button uses.
constexpr int kTransmitLockTime = 300;
constexpr int kOwnLockTime = 200;

// Sizes in page millimetres.
constexpr int kWidthMm = 40;
// Indexed by layout size. The 8 mm steps make room for one more indicator row: five columns across
// 40 mm give cells of about 8 mm.
constexpr int kHeightMm[] = {40, 48, 56};
// The option adds 4 mm to the control but 6 mm to the text area (14 to 20), so the button row,
// which gets the remaining height, shrinks by about 2 mm.
constexpr int kOptionExtraMm = 4;
constexpr int kTextAreaMm = 14;
constexpr int kOptionTextAreaMm = 20;
// Unlike the sizes above, this is in device pixels: LayoutRects applies it to the client rectangle
// without converting it.
constexpr int kFrame = 3;

// The last place of each layout size's grid.
constexpr int kLastPlace[] = {2, 7, 12};

// Rectangles given by their edges, right and bottom outside, as the layout reckons them.
QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}
// QRect::right() is the last column inside the rectangle; this is one past it, the edge that
// Edges() expects.
int Right(const QRect& rect)
{
    return rect.left() + rect.width();
}
int Bottom(const QRect& rect)
{
    return rect.top() + rect.height();
}

// The upper and lower halves of a text row; they overlap by two pixels.
QRect UpperHalf(const QRect& row)
{
    return Edges(row.left(), row.top(), Right(row), row.top() + row.height() / 2 + 1);
}
QRect LowerHalf(const QRect& row)
{
    return Edges(row.left(), row.top() + row.height() / 2 - 1, Right(row), Bottom(row));
}

// Layout sizes other than 1 and 2 lay out as the smallest.
int LayoutSizeOf(int value)
{
    return value == 1 || value == 2 ? value : 0;
}

struct UpDownTips {
    int mode;
    unsigned up;
    unsigned down;
};
// Program string ids by Up/Down mode. Mode 0 needs no entry because it has no buttons;
// LayoutTooltips sets no text for a mode that is not listed.
constexpr UpDownTips kUpDownTips[] = {
    {1, 411, 416}, {4, 409, 414}, {5, 410, 415}, {6, 229, 230}, {7, 463, 464}, {8, 465, 466}, {9, 494, 495},
};
// The scroll keys of radio model 4 are its channel keys.
constexpr int kChannelKeysMode = 6;
constexpr int kChannelKeysModel = 4;
constexpr unsigned kChannelUpTip = 1028;
constexpr unsigned kChannelDownTip = 1029;

QString ProgramText(unsigned id)
{
    QString text;
    LoadProgramString(id, text);
    return text;
}

}  // namespace

// ---- the button --------------------------------------------------------------------------------

ChannelObjectView::ChannelUniButton::ChannelUniButton(bool ownState) : CUniButton(ownState) {}

// Asked of the parent view at each call, so the look follows the record's current mode. A button
// whose parent is not a channel view gets the Up/Down look.
bool ChannelObjectView::ChannelUniButton::HasUpDownLook() const
{
    const auto* view = qobject_cast<const ChannelObjectView*>(parentWidget());
    return view == nullptr || view->HasUpDownLook();
}

// Builds a bevel for a region of any shape from one-sided strips. Later steps paint over earlier
// ones, so their order matters: the wide highlight goes down first and the {1, 1} step then covers
// its outermost pixels. When pressed, light and dark roles change places and the button looks
// sunken.
void ChannelObjectView::ChannelUniButton::DrawRegionBorder(QPainter& painter, const QRegion& region, bool pressed)
{
    struct Step {
        QPoint offset;
        QPalette::ColorRole up;
        QPalette::ColorRole down;
    };
    // Highlight, 3D light, shadow and dark shadow.
    constexpr auto H = QPalette::Light;
    constexpr auto L = QPalette::Midlight;
    constexpr auto S = QPalette::Dark;
    constexpr auto D = QPalette::Shadow;
    static const Step withUpDown[] = {{{1, 2}, H, D}, {{-1, -2}, S, L}, {{1, 1}, L, S}, {{0, -1}, D, H}};
    static const Step withoutUpDown[] = {{{2, 2}, H, D}, {{-2, -2}, S, L}, {{1, 1}, L, S}, {{0, -1}, D, H}, {{-1, -1}, D, H}};
    const auto draw = [&](const auto& steps) {
        for (const Step& step : steps) {
            // Taking away the shifted copy leaves the side the shift moved away from: {1, 2}
            // leaves 1 pixel along left edges and 2 along top edges.
            const QRegion edge = region.subtracted(region.translated(step.offset));
            painter.save();
            painter.setClipRegion(edge);
            painter.fillRect(edge.boundingRect(), SysColor(pressed ? step.down : step.up));
            painter.restore();
        }
    };
    if (HasUpDownLook())
        draw(withUpDown);
    else
        draw(withoutUpDown);
}

// Insets the picture so that it sits within the visible part of a button that is not rectangular.
// All fractions are of the original size: for Transmit with Up/Down, 100 by 60 loses 20 left, 20
// right, 20 at the top and 15 at the bottom, leaving 60 by 25. Other control ids keep their
// rectangle.
void ChannelObjectView::ChannelUniButton::AdjustPictureRect(QRect& rect)
{
    const int w = rect.width();
    const int h = rect.height();
    int left = rect.left();
    int top = rect.top();
    int right = Right(rect);
    int bottom = Bottom(rect);
    const bool upDownLook = HasUpDownLook();
    switch (ControlId(*this)) {
    case kTransmitId:
        if (upDownLook) {
            left += w / 5;
            right -= w / 5;
            top += h / 3;
            bottom -= h / 4;
        } else {
            left += w / 10;
            right -= w / 6;
            top += h / 5;
            bottom -= h / 3;
        }
        break;
    case kMuteId:
        if (upDownLook) {
            top += h / 6;
            bottom -= h / 6;
            right -= w / 4;
        } else {
            top += h / 7;
            bottom -= h / 7;
            left += w / 8;
        }
        break;
    case kUpId:
        left += w / 3;
        right -= w / 3 + 3;
        bottom -= h / 4;
        break;
    case kDownId:
        left += w / 3;
        right -= w / 3 + 3;
        top += h / 4;
        break;
    default:
        return;
    }
    rect = Edges(left, top, right, bottom);
}

// ---- the control -------------------------------------------------------------------------------

ChannelObjectView::ChannelObjectView(QWidget* page, SizeInfo* sizeInfo)
    : QuvPageObject(sizeInfo, page), m_popupX(INT_MAX), m_popupY(INT_MAX)
{
    Construct(page, nullptr);
}

ChannelObjectView::ChannelObjectView(QWidget* page, ChannelObjectDbase* record, SizeInfo* sizeInfo)
    : QuvPageObject(sizeInfo, page), m_popupX(INT_MAX), m_popupY(INT_MAX)
{
    Construct(page, record);
}

// Deleting a child widget removes it from its parent, so the base destructor does not delete these
// buttons again. Up and Down may be null here. RemoveView pairs with the AddView in Construct.
ChannelObjectView::~ChannelObjectView()
{
    delete m_pFeatures;
    delete m_pKeypad;
    delete m_pTransmit;
    delete m_pMute;
    delete m_pUp;
    delete m_pDown;
    if (m_pDbase)
        m_pDbase->RemoveView();
}

// Shared by both constructors; the record may be null. Transmit and Mute are made once and live as
// long as the control, whereas Up and Down come and go with the mode in LayoutUpDownButtons.
void ChannelObjectView::Construct(QWidget* page, ChannelObjectDbase* record)
{
    SetControlId(*this, 1);
    register_touch_window(this);
    InstallButtonInputFilter();
    m_pTransmit = MakeButton(false, channel_strings::kTransmitCaption, kTransmitId, kTransmitSlot, kTransmitLockTime);
    m_pMute = MakeButton(true, channel_strings::kMuteCaption, kMuteId, kMuteSlot, kOwnLockTime);
    SetKindAndTag(kKindCode, kTagFormat, kTagCode);
    if (record) {
        SetDbase(record);
        record->AddView();
    }
    if (auto* resourcePage = qobject_cast<ResourcePage*>(page))
        SetPageName(resourcePage->GetName());
    else
        UpdateWindowText();
    show();
}

// Returns null when the window cannot be created, which is why the layout steps test the button
// pointers. The caller owns the result. The picture slot is not range-checked, and without an
// image store the button gets no picture.
ChannelObjectView::ChannelUniButton* ChannelObjectView::MakeButton(bool ownState, unsigned textId, int id,
                                                                    int pictureSlot, int lockTime)
{
    auto* button = new ChannelUniButton(ownState);
    const std::array<COLORREF, 4> colors = ButtonColors();
    // Position and region are empty at first; LayoutShapes supplies the real region.
    if (!button->Create(ProgramText(textId), kButtonStyle, 0, 0, QRegion(), this, id, kButtonBorder, colors[0], colors[1],
                        colors[2], colors[3])) {
        delete button;
        return nullptr;
    }
    const EmfImageStore* store = GetEmfImageStore();
    button->SetMetafile(store ? store->m_pRenderer[static_cast<std::size_t>(pictureSlot)] : nullptr);
    button->SetTrackWhenInactive(true);
    button->SetLockTime(lockTime);
    InstallButtonInputFilter(button);
    return button;
}

// The order is the one Create and SetColors take. Apart from the fixed pressed colour, the values
// come from the current palette, so they must be fetched again when it changes.
std::array<COLORREF, 4> ChannelObjectView::ButtonColors()
{
    const COLORREF face = SystemColor(QPalette::Button);
    return {face, kPressedFace, ChannelHoverFace(face), face};
}

ChannelObjectDbase* ChannelObjectView::Channel() const
{
    return dynamic_cast<ChannelObjectDbase*>(m_pDbase);
}

// Goes by the record's mode, not by whether the Up and Down buttons exist; with no channel
// attached the answer is true.
bool ChannelObjectView::HasUpDownLook() const
{
    const ChannelObjectDbase* channel = Channel();
    return channel == nullptr || channel->CurrentInterface().m_upDownMode != 0;
}

ChannelObjectView::ChannelUniButton* ChannelObjectView::Button(int id) const
{
    switch (id) {
    case kTransmitId:
        return m_pTransmit;
    case kMuteId:
        return m_pMute;
    case kUpId:
        return m_pUp;
    case kDownId:
        return m_pDown;
    default:
        return nullptr;
    }
}

bool ChannelObjectView::ReadIfRecordCode(CStdioFileEx& file, int code)
{
    if (code != kTagCode)
        return false;
    return QuvPageObject::ReadIfRecordCode(file, code);
}

void ChannelObjectView::RecalcLayout()
{
    Layout(false);
}

// hasFocus() is about the control itself, so focus already on one of its buttons is left where it
// is.
void ChannelObjectView::FocusMainButton()
{
    if (hasFocus() && m_pTransmit)
        m_pTransmit->setFocus(Qt::OtherFocusReason);
}

// Pass true for remakePlaces when the record's element positions or layout size may have changed;
// false moves the existing indicator windows but creates none.
void ChannelObjectView::Layout(bool remakePlaces)
{
    const ChannelObjectDbase* channel = Channel();
    if (!channel || !m_pSizeInfo)
        return;
    const ChannelObjectDbase::ChannelDbaseInterfaceSpecificData& site = channel->CurrentInterface();
    const int layoutSize = LayoutSizeOf(site.m_layoutVariant);
    const bool option = site.m_indicatorOption != 0;

    QSize size(kWidthMm, kHeightMm[layoutSize] + (option ? kOptionExtraMm : 0));
    m_pSizeInfo->ToDeviceSize(this, size);
    QPoint position = GetPosition();
    m_pSizeInfo->ToDevicePosition(this, position);
    // Has to precede LayoutRects, which measures the client rectangle of the resized widget.
    setGeometry(QRect(position, size));
    update();

    LayoutRects(layoutSize, option);
    LayoutUpDownButtons(site.m_upDownMode);
    LayoutTooltips(site.m_upDownMode, site.m_radioModel);
    LayoutPlaces(remakePlaces, layoutSize);
    LayoutShapes();
}

void ChannelObjectView::LayoutRects(int layoutSize, bool option)
{
    // Entries this layout does not fill, such as the third text row or places beyond the layout
    // size, must end up empty rather than keep old values.
    m_rects.fill(QRect());
    m_drawnArea.reset();
    QSize textArea(kWidthMm, option ? kOptionTextAreaMm : kTextAreaMm);
    m_pSizeInfo->ToDeviceSize(this, textArea);

    const QRect inner = GetInnerClientRect();
    const QRect content = inner.adjusted(kFrame, kFrame, -kFrame, -kFrame);
    const QRect text = Edges(content.left(), content.top(), Right(content), content.top() + textArea.height());
    m_rects[kInner] = inner;
    m_rects[kContent] = content;
    m_rects[kTextArea] = text;

    // Text rows.
    const int rowHeight = text.height() / (option ? 3 : 2);
    const QRect row1 = Edges(text.left(), text.top(), Right(text), text.top() + rowHeight);
    const QRect row2 = Edges(text.left(), Bottom(row1), Right(text), Bottom(row1) + rowHeight);
    // Fills three consecutive entries (whole row, upper half, lower half), so the row constants
    // must stay spaced for that.
    const auto setRow = [this](int first, const QRect& row) {
        m_rects[static_cast<std::size_t>(first)] = row;
        m_rects[static_cast<std::size_t>(first + 1)] = UpperHalf(row);
        m_rects[static_cast<std::size_t>(first + 2)] = LowerHalf(row);
    };
    setRow(kTextRow1, row1);
    setRow(kTextRow2, row2);
    // The third row runs to the bottom of the text area and takes the rounding remainder: a height
    // of 62 gives rows of 20, 20 and 22.
    if (option)
        setRow(kTextRow3, Edges(text.left(), Bottom(row2), Right(text), Bottom(text)));

    // The indicator grid: five columns of cells s pixels square, the fifth ending at the content's
    // right edge.
    const double q = content.width() / 5.0;
    int s = static_cast<int>(q);
    if (q - s >= 0.5)
        ++s;
    const int x0 = content.left();
    // The small corrections keep the columns adjoining while the last one absorbs the rounding. A
    // content width of 154 gives q = 30.8 and s = 31, so the columns start at 0, 31, 61, 92 and
    // 122 and are 31, 30, 31, 30 and 32 wide.
    const int lefts[5] = {x0, x0 + s, x0 + 2 * s - 1, x0 + 3 * s - 1, x0 + 4 * s - 2};
    const int rights[5] = {x0 + s, x0 + 2 * s - 1, x0 + 3 * s - 1, x0 + 4 * s - 2, Right(content)};
    const int rowTop = Bottom(text) + 1;
    const auto cell = [&](int column, int top) { return Edges(lefts[column], top, rights[column], top + s); };
    // The first row holds three places, not five: place 0 spans two columns on the left, place 2
    // is the middle cell and place 1 spans two columns on the right.
    m_rects[kPlace0] = Edges(lefts[0], rowTop, rights[1], rowTop + s);
    m_rects[kPlace2] = cell(2, rowTop);
    m_rects[kPlace1] = Edges(lefts[3], rowTop, rights[4], rowTop + s);
    // Further rows are one pixel apart and hold five places each, so row 1 is places 3 to 7 and
    // row 2 places 8 to 12, matching kLastPlace.
    for (int row = 1; row <= layoutSize; ++row) {
        for (int column = 0; column < 5; ++column)
            m_rects[static_cast<std::size_t>(kPlace3 + (row - 1) * 5 + column)] = cell(column, rowTop + row * (s + 1));
    }

    // The button row, in two halves.
    const int buttonsTop = rowTop + layoutSize * (s + 1) + s + 1;
    // With an odd width the left half gets the extra pixel: 155 splits into 78 and 77.
    const QRect left = Edges(content.left(), buttonsTop, Right(content) - content.width() / 2, Bottom(content));
    m_rects[kButtonLeft] = left;
    m_rects[kButtonRight] = Edges(Right(left), left.top(), Right(content), Bottom(content));
}

// Brings the buttons in line with the mode. Existing ones are kept when one mode replaces another,
// and a failed creation is tried again at the next layout. The tab order becomes Transmit, Down,
// Mute, Up.
void ChannelObjectView::LayoutUpDownButtons(int upDownMode)
{
    if (upDownMode == 0) {
        delete m_pUp;
        m_pUp = nullptr;
        delete m_pDown;
        m_pDown = nullptr;
        return;
    }
    if (!m_pUp && m_pMute) {
        m_pUp = MakeButton(true, channel_strings::kUpCaption, kUpId, kUpDownSlot, kOwnLockTime);
        if (m_pUp)
            QWidget::setTabOrder(m_pMute, m_pUp);
    }
    if (!m_pDown && m_pTransmit) {
        m_pDown = MakeButton(true, channel_strings::kDownCaption, kDownId, kUpDownSlot, kOwnLockTime);
        if (m_pDown)
            QWidget::setTabOrder(m_pTransmit, m_pDown);
    }
}

// The select area is the text area and the open area is everything below it, out to the inner
// edge; the thin frame beside and above the text belongs to neither, so ToolAt finds nothing
// there.
void ChannelObjectView::LayoutTooltips(int upDownMode, int radioModel)
{
    const QRect& text = m_rects[kTextArea];
    const QRect& inner = m_rects[kInner];
    m_selectTool = text;
    m_openTool = Edges(inner.left(), Bottom(text), Right(inner), Bottom(inner));

    const bool active = CMiscVariables::m_bShowTooltips;
    if (m_pMute)
        m_pMute->SetTooltipTextId(channel_strings::kMuteTooltip, active);
    if (m_pTransmit)
        m_pTransmit->SetTooltipTextId(channel_strings::kTransmitTooltip, active);
    // Mode 6 normally takes texts 229 and 230, but on radio model 4 it takes 1028 and 1029.
    for (const UpDownTips& tips : kUpDownTips) {
        if (tips.mode != upDownMode)
            continue;
        const bool channelKeys = upDownMode == kChannelKeysMode && radioModel == kChannelKeysModel;
        if (m_pUp)
            m_pUp->SetTooltipTextId(channelKeys ? kChannelUpTip : tips.up, active);
        if (m_pDown)
            m_pDown->SetTooltipTextId(channelKeys ? kChannelDownTip : tips.down, active);
    }
}

// Needs a channel, which Layout has checked. A place number indexes both m_places and m_rects, so
// the place rectangles must remain the first entries of m_rects.
void ChannelObjectView::LayoutPlaces(bool remakePlaces, int layoutSize)
{
    if (!remakePlaces) {
        for (std::size_t place = 0; place < m_places.size(); ++place) {
            if (m_places[place])
                m_places[place]->setGeometry(m_rects[place]);
        }
        return;
    }
    for (PictureStatic*& place : m_places) {
        delete place;
        place = nullptr;
    }
    const auto& positions = Channel()->CurrentInterface().m_elementPositions;
    for (const ChanElementsPosAndSizesEnum position : positions) {
        const int place = position;
        // Skips places the layout size lacks and repeated ones: positions 1, 3, 3, 9 at layout
        // size 1 (last place 7) give windows for 1 and 3 only.
        if (place > kLastPlace[layoutSize] || m_places[static_cast<std::size_t>(place)])
            continue;
        auto* picture = new PictureStatic(this, true);
        SetControlId(*picture, kPlaceId);
        picture->setGeometry(m_rects[static_cast<std::size_t>(place)]);
        picture->hide();
        register_touch_window(picture);
        m_places[static_cast<std::size_t>(place)] = picture;
    }
}

void ChannelObjectView::LayoutShapes()
{
    const QRect& content = m_rects[kContent];
    const QRect& left = m_rects[kButtonLeft];
    const QRect& right = m_rects[kButtonRight];
    const QRect box = Edges(left.left(), left.top(), Right(content), Bottom(left));
    const QRegion ellipse(box, QRegion::Ellipse);
    const QRegion whole(box);
    const auto shape = [](ChannelUniButton* button, const QRegion& region) {
        if (button)
            button->SetRegion(region);
    };
    if (!m_pUp || !m_pDown) {
        // Cuts the ellipse in two by subtracting a shifted copy of its box: moved right by the
        // left half's width it leaves the left part for Mute, moved left by the right half's width
        // it leaves the right part for Transmit. A lone Up or Down button gets an empty region.
        shape(m_pMute, ellipse.subtracted(whole.translated(left.width(), 0)));
        shape(m_pTransmit, ellipse.subtracted(whole.translated(-right.width(), 0)));
        shape(m_pUp, QRegion());
        shape(m_pDown, QRegion());
        return;
    }
    // Two triangles meeting in an hourglass between the two halves.
    const int width = content.width();
    // Despite its name, this is the x of the figure's right edge before the shift, not its narrow
    // point. At a width of 200 it is 150, and the shift of 25 moves it to 175, which roughly
    // centres the hourglass.
    const int waist = width * 75 / 100;
    const QPolygon hourglass({QPoint(left.left(), left.top()), QPoint(waist, Bottom(left)), QPoint(left.left(), Bottom(left)),
                              QPoint(waist, left.top())});
    const QRegion middle = QRegion(hourglass.translated(width * 125 / 1000, 0)).intersected(ellipse);
    const int halfHeight = left.height() / 2;
    // Up gets the upper triangle and Down the lower one. With an odd height the two regions share
    // the middle row: at 61, Up covers rows 0 to 30 and Down 30 to 60.
    shape(m_pUp, middle.intersected(whole.translated(0, -halfHeight)));
    shape(m_pDown, middle.intersected(whole.translated(0, halfHeight)));
    // The hourglass was already clipped to the ellipse, so the exclusive-or simply removes it and
    // leaves the two side pieces.
    const QRegion sides = ellipse.xored(middle);
    shape(m_pMute, sides.intersected(whole.translated(-(right.width() + 3), 0)));
    shape(m_pTransmit, sides.intersected(whole.translated(left.width() - 3, 0)));
}

// Sets rect in all cases; a point in neither area yields an empty rectangle and an empty text.
QString ChannelObjectView::ToolAt(const QPoint& point, QRect& rect) const
{
    if (m_selectTool.contains(point)) {
        rect = m_selectTool;
        return ProgramText(channel_strings::kSelectTooltip);
    }
    if (m_openTool.contains(point)) {
        rect = m_openTool;
        return ProgramText(channel_strings::kOpenTooltip);
    }
    rect = QRect();
    return {};
}

void ChannelObjectView::changeEvent(QEvent* event)
{
    QuvPageObject::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // The buttons were given their colours at creation, so a new palette has to be passed on to
    // them; Up and Down may be null.
    const std::array<COLORREF, 4> colors = ButtonColors();
    for (ChannelUniButton* button : {m_pTransmit, m_pMute, m_pUp, m_pDown}) {
        if (button)
            button->SetColors(colors[0], colors[1], colors[2], colors[3]);
    }
}
