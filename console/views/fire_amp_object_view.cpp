/*
 * Draws a fire amplifier from the status values its record holds and turns clicks into a selection
 * request. Update is the entry for changes: its kind picks one indicator, the title or the whole
 * view, and kind 255 also runs RecalcLayout, which fills the rectangles that painting and the
 * indicators use. The view keeps no selection of its own; OnObjectClicked only sends the wanted
 * state, and what is shown follows the record's status. A view without a record ignores layout,
 * updates and clicks.
 */
#include "console/views/fire_amp_object_view.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/link/msg.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "support/widgets/widgetcolors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <optional>

namespace {

const char* const kTagFormat = "[DB_FIRE_AMP_0 - %i]\n";
constexpr std::uint8_t kSelectMessage = 73;
// The view's size in logical units.
constexpr int kWidth = 40;
constexpr int kHeight = 20;
constexpr int kNoIndicator = -1;

// Slots of the image store.
constexpr int kCallBusySlot = 0;
constexpr int kCallIndicatorSlot = 1;
constexpr int kTransmitBusySlot = 285;
constexpr int kTransmitSlot = 289;

// Where the values of the amplifier's status lie: the first, third and second indicator, the
// selection and the availability.
constexpr int kFirstValue = 0;
constexpr int kThirdValue = 1;
constexpr int kSelectedValue = 2;
constexpr int kSecondValue = 3;
constexpr int kAvailableValue = 4;

// Moves all four edges inward, so width and height shrink by twice the amount: 40 x 20 deflated by
// 3 becomes 34 x 14.
QRect Deflated(const QRect& rect, int by)
{
    return rect.adjusted(by, by, -by, -by);
}

// The picture slot an indicator shows for its value; kNoIndicator hides it, and a value it does
// not know leaves it as it is (nullopt).
std::optional<int> IndicatorSlot(int which, int value)
{
    // Zero hides whichever indicator is asked for, which is also how an unavailable amplifier
    // loses its pictures.
    if (value == 0)
        return kNoIndicator;
    switch (which) {
    case 0:
        if (value == 1)
            return kCallIndicatorSlot;
        if (value == 2)
            return kCallBusySlot;
        return std::nullopt;
    case 1:
        if (value == 1)
            return kCallBusySlot;
        return std::nullopt;
    default:
        if (value == 1)
            return kTransmitSlot;
        if (value == 2)
            return kTransmitBusySlot;
        return std::nullopt;
    }
}

}  // namespace

FireAmpObjectView::FireAmpObjectView(QWidget* page, SizeInfo* sizeInfo) : QuvPageObject(sizeInfo, page)
{
    Construct(page);
}

FireAmpObjectView::FireAmpObjectView(QWidget* page, FireAmpObjectDbase* record, SizeInfo* sizeInfo)
    : QuvPageObject(sizeInfo, page)
{
    Construct(page);
    // A null record leaves the view unbound, as the other constructor does. The count taken here
    // is given back in the destructor.
    if (record) {
        SetDbase(record);
        record->AddView();
    }
}

FireAmpObjectView::~FireAmpObjectView()
{
    if (m_pDbase)
        m_pDbase->RemoveView();
}

void FireAmpObjectView::Construct(QWidget* page)
{
    setObjectName(QStringLiteral("1"));
    SetKindAndTag(kKindCode, kTagFormat, kTagCode);
    for (PictureStatic*& indicator : m_indicators) {
        indicator = new PictureStatic(this, true);
        indicator->setObjectName(QStringLiteral("65535"));
        indicator->hide();
    }
    // A page that is no ResourcePage gives a null cast and so no name to take over; then just the
    // window text is refreshed.
    if (auto* resourcePage = qobject_cast<ResourcePage*>(page))
        SetPageName(resourcePage->GetName());
    else
        UpdateWindowText();
    show();
}

FireAmpObjectDbase* FireAmpObjectView::Amplifier() const
{
    // The cast is unchecked, so a record bound to this view must be a FireAmpObjectDbase; null
    // stays null, and IsAvailable tests for it.
    return static_cast<FireAmpObjectDbase*>(m_pDbase);
}

bool FireAmpObjectView::IsAvailable() const
{
    return Amplifier() && Amplifier()->m_status[kAvailableValue] == 1;
}

bool FireAmpObjectView::IsSelected() const
{
    // A selection flag left at 1 does not count while the amplifier is unavailable, so the title
    // then takes the unselected colours.
    return IsAvailable() && Amplifier()->m_status[kSelectedValue] == 1;
}

void FireAmpObjectView::RecalcLayout()
{
    if (!m_pDbase || !m_pSizeInfo)
        return;
    // The size starts from the logical constants on each call, so repeated layouts do not scale an
    // already scaled size.
    QSize size(kWidth, kHeight);
    m_pSizeInfo->ToDeviceSize(this, size);
    QPoint position = GetPosition();
    m_pSizeInfo->ToDevicePosition(this, position);
    setGeometry(QRect(position, size));
    update();

    const QRect inner = GetInnerClientRect();
    m_rects[kInner] = inner;
    // The title ends at half the inner height taken as a coordinate, as the layout always had it.
    const int titleBottom = inner.height() / 2;
    m_rects[kTitle] = Deflated(FromEdges(inner.left(), inner.top(), inner.left() + inner.width(), titleBottom), 3);
    // Measured from the deflated title, so the gap between title and row is the row's own 3, not
    // 6.
    const int rowTop = m_rects[kTitle].top() + m_rects[kTitle].height();
    const QRect row = Deflated(FromEdges(inner.left(), rowTop, inner.left() + inner.width(), inner.top() + inner.height()), 3);
    // The division drops the remainder, and the last indicator takes it by ending at rowRight: a
    // row 100 wide splits into 33, 33 and 34.
    const int third = row.width() / 3;
    const int rowRight = row.left() + row.width();
    m_rects[kIndicator0] = FromEdges(row.left(), row.top(), row.left() + third, row.top() + row.height());
    m_rects[kIndicator1] = FromEdges(row.left() + third, row.top(), row.left() + 2 * third, row.top() + row.height());
    m_rects[kIndicator2] = FromEdges(row.left() + 2 * third, row.top(), rowRight, row.top() + row.height());
    for (int which = 0; which < 3; ++which)
        m_indicators[static_cast<std::size_t>(which)]->setGeometry(m_rects[static_cast<std::size_t>(which)]);
}

void FireAmpObjectView::UpdateIndicator(int which)
{
    PictureStatic* indicator = m_indicators[static_cast<std::size_t>(which)];
    if (!indicator)
        return;
    // Screen order differs from status order: indicator 1 reads status value 3 and indicator 2
    // reads value 1.
    const int values[] = {kFirstValue, kSecondValue, kThirdValue};
    const int value = IsAvailable() ? Amplifier()->m_status[values[which]] : 0;
    const std::optional<int> slot = IndicatorSlot(which, value);
    if (!slot)
        return;
    if (*slot == kNoIndicator) {
        indicator->hide();
        return;
    }
    indicator->SetPicture(StoredPicture(*slot));
    indicator->show();
}

void FireAmpObjectView::Update(int updateKind)
{
    if (!m_pDbase)
        return;
    switch (updateKind) {
    case 0:
    case 1:
    case 2:
        UpdateIndicator(updateKind);
        return;
    case 3:
        m_csLabels[0] = QString::fromStdString(m_pDbase->GetName());
        UpdateWindowText();
        update(m_rects[kTitle]);
        return;
    case 255:
        // Layout comes first so that the indicators have their places before UpdateIndicator shows
        // them.
        RecalcLayout();
        m_csLabels[0] = QString::fromStdString(m_pDbase->GetName());
        UpdateWindowText();
        for (int which = 0; which < 3; ++which)
            UpdateIndicator(which);
        update();
        return;
    default:
        return;
    }
}

void FireAmpObjectView::OnObjectClicked()
{
    if (!IsAvailable())
        return;
    // The last byte is the wanted state, the opposite of the present one: 0 for a selected
    // amplifier, 1 for an unselected one. The index travels in a single byte.
    const std::uint8_t payload[] = {0, static_cast<std::uint8_t>(m_pDbase->GetIndex()),
                                    static_cast<std::uint8_t>(IsSelected() ? 0 : 1)};
    Msg(kSelectMessage, payload, sizeof payload).Send();
}

void FireAmpObjectView::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is left out, since a held key would otherwise toggle the selection over and
    // over.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat())
        OnObjectClicked();
    QuvPageObject::keyPressEvent(event);
}

void FireAmpObjectView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    DrawFaceAndBackground(painter, m_rects[kInner], CMiscVariables::m_crFireAmpBackground, m_indicators);
    DrawTitle(painter);
}

void FireAmpObjectView::DrawTitle(QPainter& painter)
{
    std::string name;
    // Without a name neither the title nor the cross below is drawn.
    if (!GetDbName(name))
        return;
    const bool selected = IsSelected();
    const QRect& title = m_rects[kTitle];
    painter.fillRect(title, ToQColor(selected ? CMiscVariables::m_crFireAmpTitleSel : CMiscVariables::m_crFireAmpTitleUnsel));
    const QString text = QString::fromStdString(name);
    painter.setFont(CreateLabelFont(title, text));
    painter.setPen(ToQColor(selected ? CMiscVariables::m_crFireAmpTextSel : CMiscVariables::m_crFireAmpTextUnsel));
    // Centred on the middle of the title area, from its top, spilling over both sides if need be.
    const QRect band(title.center().x() - 2000, title.top(), 4000, title.height());
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
    if (IsAvailable())
        return;
    // Drawn last so that it lies over the title.
    DrawCross(painter, Deflated(m_rects[kInner], 3), RGB(255, 0, 0));
}
