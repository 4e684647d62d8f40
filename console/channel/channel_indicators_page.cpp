/*
 * Runs the Indicators page: a channel list picks the row, and the row's layout fills a preview of
 * 13 places and a list of the indicators left over. Edits go into the layouts in m_data, which run
 * parallel to m_rows, and OnOK writes them to the channel records. A drag passes from the press
 * through BeginPendingDrag and RunPendingDrag to Drop and DropIndicator, with the events of the
 * places and of the list's viewport caught by the event filter. After a move or paste
 * FillIndicators rebuilds list and places together; LayoutPreview copies size and title option
 * from the controls into the selected layout.
 */
#include "console/channel/channel_indicators_page.h"

#include "console/channel/channel_feature_table.h"
#include "console/channel/channel_indicator_catalogue.h"
#include "console/channel/channel_indicators_edit.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/document/console_doc.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/page_object_dbase.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "console/shell/picture_play.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/widgets/bitmapresource.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

using Kind = DialogControlKind;
using Page = ChannelIndicatorsPage;
using channel_indicators::InterfaceFamily;

constexpr int kPlaceCount = ChannelIndicatorsData::kPlaceCount;
constexpr int kNone = ChannelIndicatorsData::kNone;
// Places 0 and 1 lie below this limit: OnInitDialog does not make them drop targets, and
// OnPlaceClicked ignores presses on them.
constexpr int kFirstClickablePlace = 2;

constexpr unsigned kDisplayChannelName = 130;  // "&Display Channel Name"
constexpr unsigned kThirdRowTitleBar = 131;    // "Thir&d Row Title Bar"
constexpr unsigned kCopyFromText = 208;        // "Copy from: %s"
constexpr int kDragCursor = 168;
constexpr int kFullUpdate = 255;

// The list's selection colour and the item's picture column.
const QColor kSelectedItem(0, 128, 255);
constexpr int kTextLeft = 35;
constexpr int kPictureRight = 30;
constexpr int kPictureInset = 2;

QCursor DragCursor()
{
    return QCursor(QPixmap(QStringLiteral(":/cursors/%1").arg(kDragCursor)), 1, 1);
}

QString ProgramText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

// A static showing one of the program's bitmaps stretched over its rectangle.
class BitmapStatic : public QWidget {
public:
    BitmapStatic(QWidget* parent, int bitmap) : QWidget(parent), m_bitmap(bitmap) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The drawing is rendered again only when the static's size changed.
        if (m_image.size() != size() && !LoadBitmapResource(m_bitmap, m_image, size()))
            return;
        QPainter painter(this);
        painter.drawImage(rect(), m_image);
    }

private:
    int m_bitmap;
    QImage m_image;
};

// The focus rectangle that blinks over the window a drag would drop on.
class BlinkRect : public QWidget {
public:
    explicit BlinkRect(QWidget* parent) : QWidget(parent)
    {
        // The frame lies on top of the window under the pointer. Without this attribute Qt would
        // find the frame there instead of the place or page beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Leaves the inside of the frame unpainted, so the picture below stays visible while it
        // blinks.
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
};

PictureStatic* MakePlace(QWidget* parent)
{
    return new PictureStatic(parent);
}

const DialogTemplate& Template()
{
    // Built on the first call and shared from then on; whoever needs a variation has to change a
    // copy, as OnInitDialog does.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = Page::IDD;
        t.size = QSize(358, 351);
        t.caption = QStringLiteral("Indicators");
        // The preview stacks without gaps: top bitmap from 140, rows from 160, 180 and 200, bottom
        // bitmap from 220. LayoutPreview counts on rows of equal height, since it hides a row by
        // moving the bottom up by one row height. The places' ids must run on from
        // IDC_FIRST_PLACE, because place numbers are computed from them by subtraction.
        t.controls = {
            {Page::IDC_CHANNELS_GROUP, Kind::GroupBox, QStringLiteral("C&hannels"), QRect(7, 7, 344, 118)},
            {Page::IDC_CHANNEL_LIST, Kind::LText, QString(), QRect(14, 19, 268, 99), true, true,
             [](QWidget* parent) { return new QTreeWidget(parent); }},
            {Page::IDC_COPY, Kind::PushButton, QStringLiteral("&Copy"), QRect(290, 19, 54, 14)},
            {Page::IDC_PASTE, Kind::PushButton, QStringLiteral("P&aste"), QRect(290, 37, 54, 14), true, false},
            {Page::IDC_COPY_FROM, Kind::LText, QStringLiteral("Copy from:"), QRect(290, 56, 56, 60), false},
            {Page::IDC_PREVIEW_FRAME, Kind::LText, QString(), QRect(7, 132, 124, 120), true, true,
             [](QWidget* parent) {
                 auto* frame = new QFrame(parent);
                 frame->setFrameStyle(QFrame::Box | QFrame::Plain);
                 return frame;
             }},
            {Page::IDC_PREVIEW_TOP, Kind::LText, QString(), QRect(19, 140, 100, 20), true, true,
             [](QWidget* parent) { return new BitmapStatic(parent, 226); }},
            {Page::IDC_PREVIEW_BOTTOM, Kind::LText, QString(), QRect(19, 220, 100, 24), true, true,
             [](QWidget* parent) { return new BitmapStatic(parent, 227); }},
            // Row 1: the wide places 0 and 1 at the ends, place 2 between them.
            {Page::IDC_FIRST_PLACE + 0, Kind::LText, QString(), QRect(19, 160, 40, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 1, Kind::LText, QString(), QRect(79, 160, 40, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 2, Kind::LText, QString(), QRect(59, 160, 20, 20), true, true, MakePlace},
            // Rows 2 and 3: five places each.
            {Page::IDC_FIRST_PLACE + 3, Kind::LText, QString(), QRect(19, 180, 20, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 4, Kind::LText, QString(), QRect(39, 180, 20, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 5, Kind::LText, QString(), QRect(59, 180, 20, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 6, Kind::LText, QString(), QRect(79, 180, 20, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 7, Kind::LText, QString(), QRect(99, 180, 20, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 8, Kind::LText, QString(), QRect(19, 200, 20, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 9, Kind::LText, QString(), QRect(39, 200, 20, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 10, Kind::LText, QString(), QRect(59, 200, 20, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 11, Kind::LText, QString(), QRect(79, 200, 20, 20), true, true, MakePlace},
            {Page::IDC_FIRST_PLACE + 12, Kind::LText, QString(), QRect(99, 200, 20, 20), true, true, MakePlace},
            {Page::IDC_SIZE_GROUP, Kind::GroupBox, QStringLiteral("&Initial channel size:"), QRect(138, 132, 108, 32)},
            {Page::IDC_SIZE, Kind::ComboBox, QString(), QRect(145, 145, 94, 13)},
            {Page::IDC_OPTION_GROUP, Kind::GroupBox, QString(), QRect(251, 132, 100, 32)},
            {Page::IDC_TITLE_OPTION, Kind::CheckBox, QStringLiteral("Thir&d Row Title Bar"), QRect(258, 146, 88, 10)},
            {Page::IDC_AVAILABLE_GROUP, Kind::GroupBox, QStringLiteral("A&vailable indicators"),
             QRect(138, 170, 213, 174)},
            {Page::IDC_AVAILABLE, Kind::LText, QString(), QRect(145, 182, 199, 155)},
        };
        return t;
    }();
    return dialogTemplate;
}

QRect Geometry(const QWidget* widget)
{
    return widget ? widget->geometry() : QRect();
}

// Draws the available indicators: the picture left, the name right of it, the selection in the
// page's blue.
class IndicatorItemDelegate : public QStyledItemDelegate {
public:
    explicit IndicatorItemDelegate(const ChannelIndicatorsPage& page, const ChannelConfigSheet& sheet, QObject* parent)
        : QStyledItemDelegate(parent), m_page(page), m_sheet(sheet)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The fixed height is what allows the list to treat its items as uniform in size, and it
        // matches the focus rectangle drawn in an empty list.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), Page::kItemHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // An indicator's picture depends on the channel site, so the layout of the selected row is
        // fetched at each painting instead of being kept in the items.
        const ChannelIndicatorsData* row = m_page.Data(m_page.SelectedRow());
        if (!row)
            return;
        const QRect item = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        painter->fillRect(item, selected ? kSelectedItem : option.palette.color(QPalette::Base));

        const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // The picture column is 30 pixels wide and the text starts at 35, which leaves a gap of 5
        // between them.
        const QRect text = item.adjusted(kTextLeft, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs,
                          index.data(Qt::DisplayRole).toString());

        const int indicator = index.data(Qt::UserRole).toInt();
        if (const QPicture* picture = channel_indicators::GetIndicatorPicture(*row, indicator, m_sheet.Aliases())) {
            const QRect target(item.left(), item.top() + kPictureInset, kPictureRight,
                               item.height() - 2 * kPictureInset);
            PlayPicture(*painter, *picture, target);
        }
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Takes over only the common part of the item's option, such as palette, state and
            // direction; the rectangle is then set to the whole item.
            focus.QStyleOption::operator=(option);
            focus.rect = item;
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
        }
    }

private:
    const ChannelIndicatorsPage& m_page;
    const ChannelConfigSheet& m_sheet;
};

}  // namespace

// --- The list of available indicators ------------------------------------------------------------

ChannelIndicatorsPage::IndicatorsListBox::IndicatorsListBox(ChannelIndicatorsPage& page, QWidget* parent)
    : QListWidget(parent), m_page(page)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // Scrolled by pixels, so the tall items glide rather than jump.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt reports moves only while a button is held, and the drag cursor would
    // not appear when the pointer merely passes over an item.
    viewport()->setMouseTracking(true);
}

void ChannelIndicatorsPage::IndicatorsListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // An empty list still shows where its focus is: a focus rectangle one item high.
    if (count() == 0 && hasFocus() && m_page.SelectedRow() >= 0) {
        QPainter painter(viewport());
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(0, 0, viewport()->width(), kItemHeight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// The whole viewport is repainted on a change of focus, because the rectangle of an empty list
// belongs to no item that the base class would refresh.
void ChannelIndicatorsPage::IndicatorsListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void ChannelIndicatorsPage::IndicatorsListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

// --- The page ------------------------------------------------------------------------------------

ChannelIndicatorsPage::ChannelIndicatorsPage(ChannelConfigSheet& sheet)
    : ChannelConfigPage(QStringLiteral("Indicators")), m_sheet(sheet)
{
    // A press does not drag at once. The single-shot timer starts the drag after kDragDelay,
    // unless the pointer leaves the start rectangle sooner or the button is released first.
    m_dragDelay.setSingleShot(true);
    m_dragDelay.setInterval(kDragDelay);
    connect(&m_dragDelay, &QTimer::timeout, this, &ChannelIndicatorsPage::RunPendingDrag);
    m_blinkTimer.setInterval(kBlinkInterval);
    connect(&m_blinkTimer, &QTimer::timeout, this, &ChannelIndicatorsPage::OnBlink);
}

ChannelIndicatorsPage::~ChannelIndicatorsPage() = default;

void ChannelIndicatorsPage::OnInitDialog()
{
    channel_features::InitFeatureResources();
    // Drawn once: the pointer shows it over every indicator that can be dragged.
    m_dragCursor = DragCursor();
    // The list of available indicators is a class of our own; the template leaves its place.
    DialogTemplate withList = Template();
    // The replacement is made in the copy: the lambda holds this page, while the shared template
    // outlives it.
    for (DialogControl& control : withList.controls) {
        if (control.id == IDC_AVAILABLE)
            control.create = [this](QWidget* parent) { return new IndicatorsListBox(*this, parent); };
    }
    BuildDialog(*this, withList);

    m_list = FindControl<QTreeWidget>(*this, IDC_CHANNEL_LIST);
    // The cast holds because the create function set above is what builds the control with this
    // id; changing that function means changing this line.
    m_indicators = static_cast<IndicatorsListBox*>(FindControl<QListWidget>(*this, IDC_AVAILABLE));
    m_size = FindControl<QComboBox>(*this, IDC_SIZE);
    m_title = FindControl<QCheckBox>(*this, IDC_TITLE_OPTION);
    m_copy = FindControl<QPushButton>(*this, IDC_COPY);
    m_paste = FindControl<QPushButton>(*this, IDC_PASTE);
    m_copyFrom = FindControl<QLabel>(*this, IDC_COPY_FROM);
    m_frame = FindControl<QWidget>(*this, IDC_PREVIEW_FRAME);
    m_top = FindControl<QWidget>(*this, IDC_PREVIEW_TOP);
    m_bottom = FindControl<QWidget>(*this, IDC_PREVIEW_BOTTOM);
    for (int place = 0; place < kPlaceCount; ++place)
        m_places[static_cast<std::size_t>(place)] = FindControl<PictureStatic>(*this, IDC_FIRST_PLACE + place);

    // The order is part of the data: the index of an entry is the value stored as m_initialSize, 0
    // for one row up to 2 for three rows.
    m_size->addItems({QStringLiteral("Small size      (1 row)"), QStringLiteral("Medium size  (2 rows)"),
                      QStringLiteral("Full size         (3 rows)")});
    m_indicators->setItemDelegate(new IndicatorItemDelegate(*this, m_sheet, m_indicators));

    // 1. The preview's geometry as laid out.
    m_frameRect = Geometry(m_frame);
    m_topRect = Geometry(m_top);
    m_bottomRect = Geometry(m_bottom);
    for (int place = 0; place < kPlaceCount; ++place)
        m_placeRects[static_cast<std::size_t>(place)] = Geometry(Place(place));
    // Place 8 is the first of row 3. Its height as laid out is the unit by which LayoutPreview
    // grows and shrinks the control, so it is read before anything is moved.
    m_rowHeight = m_placeRects[8].height();

    // 2. The rows and their layouts.
    m_rows = BuildChannelRows();
    FillChannelList(*m_list, m_rows);
    // One layout per row, in the same order, so that a row number serves as index into both m_rows
    // and m_data. The list items carry that number in their user data, which SelectedRow reads
    // back.
    m_data.clear();
    for (const ChannelListRow& row : m_rows)
        m_data.push_back(std::make_unique<ChannelIndicatorsData>(ChannelIndicatorsData::FromSite(*row.channel, row.site)));

    // 3. The drop targets: the places that notify clicks and the page; the drags start from the
    // list and from those places.
    setAcceptDrops(true);
    for (int place = 0; place < kPlaceCount; ++place) {
        PictureStatic* static_ = Place(place);
        if (place >= kFirstClickablePlace)
            static_->setAcceptDrops(true);
        // The filter goes on places 0 and 1 as well; their presses reach OnPlaceClicked, which
        // turns them away.
        static_->installEventFilter(this);
    }
    // An item view receives its mouse events at the viewport, not at the list widget itself, so
    // the filter has to sit there.
    m_indicators->viewport()->installEventFilter(this);
    m_blinkFrame = new BlinkRect(this);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &ChannelIndicatorsPage::RefreshSelection);
    connect(m_copy, &QPushButton::clicked, this, &ChannelIndicatorsPage::OnCopy);
    connect(m_paste, &QPushButton::clicked, this, &ChannelIndicatorsPage::OnPaste);
    // Only the user's choices: setting the controls from a row changes nothing.
    connect(m_size, &QComboBox::activated, this, &ChannelIndicatorsPage::OnSizeOrTitleChanged);
    connect(m_title, &QCheckBox::clicked, this, &ChannelIndicatorsPage::OnSizeOrTitleChanged);

    // 4. The sheet's row selected and in view (the list sized its columns).
    if (m_sheet.m_selectedRow >= 0) {
        for (int at = 0; at < m_list->topLevelItemCount(); ++at) {
            QTreeWidgetItem* item = m_list->topLevelItem(at);
            if (item->data(0, Qt::UserRole).toInt() == m_sheet.m_selectedRow) {
                // Keeps the selection signal from running RefreshSelection in the middle of the
                // search; the call after the loop does it once.
                const QSignalBlocker blocker(m_list);
                m_list->setCurrentItem(item);
                m_list->scrollToItem(item);
            }
        }
    }
    // Needed even when no row was found: with nothing selected it disables the controls, empties
    // the places and sets the sheet's row to -1.
    RefreshSelection();
    m_list->setFocus(Qt::OtherFocusReason);
}

// Applying and closing do the same. The layouts stay in m_data, so a later Apply compares them
// with the records again and writes just the new differences.
void ChannelIndicatorsPage::OnApply(bool /*closing*/)
{
    OnOK();
}

void ChannelIndicatorsPage::OnSetActive()
{
    // Coming back to the page asks for the site's family and its offered indicators anew, and
    // makes this page's selected row the sheet's row again.
    RefreshSelection();
}

PictureStatic* ChannelIndicatorsPage::Place(int place) const
{
    if (place < 0 || place >= kPlaceCount)
        return nullptr;
    return m_places[static_cast<std::size_t>(place)];
}

ChannelIndicatorsData* ChannelIndicatorsPage::Data(int row) const
{
    // Callers pass SelectedRow() straight in, so its -1 for no selection has to end in null here
    // and not in an index.
    if (row < 0 || row >= static_cast<int>(m_data.size()))
        return nullptr;
    return m_data[static_cast<std::size_t>(row)].get();
}

int ChannelIndicatorsPage::SelectedRow() const
{
    if (!m_list)
        return -1;
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : selected.front()->data(0, Qt::UserRole).toInt();
}

void ChannelIndicatorsPage::RefreshSelection()
{
    if (!m_list)
        return;
    const int row = SelectedRow();
    m_sheet.m_selectedRow = row;
    ChannelIndicatorsData* data = Data(row);
    // Without a layout or a channel there is nothing to edit. The controls are cleared as well as
    // disabled, since they would otherwise go on showing the row selected before.
    if (!data || !data->m_pChannel) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_copy, m_paste, m_size, m_title, m_indicators})
            control->setEnabled(false);
        m_copyFrom->hide();
        m_indicators->clear();
        ShowEmptyPlaces();
        return;
    }
    m_size->setEnabled(true);
    m_indicators->setEnabled(true);
    m_copy->setEnabled(true);
    // A pending copy outlives a change of selection; this is how the user copies at one row and
    // pastes at another.
    m_paste->setEnabled(m_copyPending);
    m_copyFrom->setVisible(m_copyPending);

    const InterfaceFamily family = channel_indicators::GetSiteFamily(*data->m_pChannel, data->m_siteIndex).family;
    m_title->setText(ProgramText(family == InterfaceFamily::kMobile ? kDisplayChannelName : kThirdRowTitleBar));
    // The option is open to two families, mobile and conventional digital. Others get the box
    // disabled, with the third-row wording, but it still shows the stored value.
    m_title->setEnabled(family == InterfaceFamily::kMobile || family == InterfaceFamily::kConventionalDigital);

    FillIndicators(row);
    // Size and title have to be set before LayoutPreview runs, because it reads both controls back
    // into the layout; run earlier, it would store the previous row's choices in this row. A
    // stored size outside 0 to 2 selects no entry, and LayoutPreview then returns without
    // overwriting it.
    m_size->setCurrentIndex(data->m_initialSize >= 0 && data->m_initialSize < m_size->count() ? data->m_initialSize : -1);
    m_title->setChecked(data->m_titleBarOption != 0);
    LayoutPreview();
}

void ChannelIndicatorsPage::FillIndicators(int row)
{
    ChannelIndicatorsData* data = Data(row);
    if (!data || !m_indicators)
        return;
    // Painting is held back until list and places are filled again, so the emptied list does not
    // flash up in between.
    m_indicators->setUpdatesEnabled(false);
    m_indicators->clear();
    // This call also resets the indicator of each place in the layout, which the loop over the
    // places below and UpdateCursors rely on.
    const std::vector<int> available = channel_indicators::FillPlaces(*data);
    for (int indicator : available) {
        auto* item = new QListWidgetItem(
            QString::fromStdString(channel_indicators::GetIndicatorText(*data, indicator, m_sheet.Aliases())));
        // The number travels with the item: the delegate finds the picture by it, and
        // DropIndicator learns from it what is being dropped.
        item->setData(Qt::UserRole, indicator);
        m_indicators->addItem(item);
    }
    for (int place = 0; place < kPlaceCount; ++place) {
        const int indicator = data->m_eWhichIndicatorForChannelCStatic[static_cast<std::size_t>(place)];
        Place(place)->SetPicture(channel_indicators::GetIndicatorPicture(*data, indicator, m_sheet.Aliases()));
    }
    m_indicators->setUpdatesEnabled(true);
    UpdateCursors();
}

void ChannelIndicatorsPage::ShowEmptyPlaces()
{
    const QPicture* empty = StoredPicture(channel_indicators::kEmptyPlaceImage);
    for (PictureStatic* place : m_places)
        place->SetPicture(empty);
    UpdateCursors();
}

void ChannelIndicatorsPage::UpdateCursors()
{
    const QCursor& drag = m_dragCursor;
    for (int place = 0; place < kPlaceCount; ++place) {
        // Reads the places as FillPlaces left them, so it has to run after each refill. With no
        // row selected IndicatorAtPlace answers 255 and the places go back to the ordinary cursor.
        if (IndicatorAtPlace(place) != kNone)
            Place(place)->setCursor(drag);
        else
            Place(place)->unsetCursor();
    }
}

void ChannelIndicatorsPage::LayoutPreview()
{
    ChannelIndicatorsData* data = Data(SelectedRow());
    if (!data || m_size->currentIndex() < 0)
        return;
    // The controls are the source here and the layout the target. This is also how a user's choice
    // of size or title gets into the data.
    data->m_initialSize = m_size->currentIndex();
    data->m_titleBarOption = m_title->isChecked() ? 1 : 0;

    // The title adds a row on top, and each hidden row takes one off the bottom. With rows 40
    // pixels high, small size and the title on: title is 40, hiddenRows is 2 and shift is 40 - 80
    // = -40. The places move down by 40, while the bottom bitmap moves up and the frame gets
    // shorter by 40.
    const int title = data->m_titleBarOption ? m_rowHeight : 0;
    const int hiddenRows = 2 - data->m_initialSize;
    const int shift = title - hiddenRows * m_rowHeight;
    // The rectangles saved in OnInitDialog are the base of each calculation. Starting from the
    // current geometry would add up the shifts from call to call.
    m_top->setGeometry(m_topRect.adjusted(0, 0, 0, title));
    m_bottom->setGeometry(m_bottomRect.translated(0, shift));
    m_frame->setGeometry(m_frameRect.adjusted(0, 0, 0, shift));
    // Row 1 holds places 0 to 2, row 2 places 3 to 7, row 3 places 8 to 12.
    const int visiblePlaces = data->m_initialSize == 0 ? 3 : data->m_initialSize == 1 ? 8 : kPlaceCount;
    for (int place = 0; place < kPlaceCount; ++place) {
        PictureStatic* static_ = Place(place);
        static_->setGeometry(m_placeRects[static_cast<std::size_t>(place)].translated(0, title));
        // Places are numbered row by row, so a simple limit hides whole rows. An indicator on a
        // hidden place keeps it in the layout and shows again when the size grows.
        static_->setVisible(place < visiblePlaces);
    }
}

// --- Drag and drop ------------------------------------------------------------------------------

int ChannelIndicatorsPage::PlaceOf(const QObject* window) const
{
    for (int place = 0; place < kPlaceCount; ++place) {
        // A null window must match no place, not even an entry of m_places that is still null.
        if (window && m_places[static_cast<std::size_t>(place)] == window)
            return place;
    }
    return -1;
}

int ChannelIndicatorsPage::IndicatorAtPlace(int place) const
{
    const ChannelIndicatorsData* data = Data(SelectedRow());
    if (!data || place < 0 || place >= kPlaceCount)
        return kNone;
    // Gives the state of the last FillPlaces. After MoveIndicator it is out of date until
    // FillIndicators has run, so DropIndicator asks before it moves anything.
    return data->m_eWhichIndicatorForChannelCStatic[static_cast<std::size_t>(place)];
}

std::optional<int> ChannelIndicatorsPage::DragSourceId(const QObject* source) const
{
    // Qt reports no source for a drag that comes from another program. The empty result makes
    // CanDropOn refuse it, as it does a drag from any other widget.
    if (!source)
        return std::nullopt;
    if (m_indicators && (source == m_indicators || source == m_indicators->viewport()))
        return kListSource;
    if (const int place = PlaceOf(source); place >= 0)
        return IDC_FIRST_PLACE + place;
    return std::nullopt;
}

bool ChannelIndicatorsPage::CanStartDrag(const QWidget* window, const QPoint& globalPos) const
{
    if (SelectedRow() < 0 || !window)
        return false;
    if (const int place = PlaceOf(window); place >= 0)
        return IndicatorAtPlace(place) != kNone;
    if (m_indicators && (window == m_indicators || window == m_indicators->viewport())) {
        // itemAt and visualItemRect work in the viewport's coordinates, while the callers pass
        // positions on the screen.
        const QPoint at = m_indicators->viewport()->mapFromGlobal(globalPos);
        const QListWidgetItem* item = m_indicators->itemAt(at);
        return item && m_indicators->visualItemRect(item).contains(at);
    }
    return false;
}

bool ChannelIndicatorsPage::CanDropOn(const QWidget* target, const QObject* source) const
{
    const std::optional<int> from = DragSourceId(source);
    if (!from || SelectedRow() < 0)
        return false;
    // The page itself stands for "off the control". An indicator from the list has no place to
    // give up, so only drags from a place are accepted there.
    if (target == this)
        return *from != kListSource;  // dropping a placed indicator off the control
    const int place = PlaceOf(target);
    // An occupied place refuses the drop, and so an indicator cannot be dropped back on the place
    // it came from: it still occupies it.
    return place >= 0 && channel_indicators::CanDropOnPlace(*Data(SelectedRow()), place);
}

bool ChannelIndicatorsPage::DragEnter(QWidget* target, const QObject* source)
{
    if (!CanDropOn(target, source))
        return false;
    // The frame is hidden here and first appears when the timer fires, so a target the pointer
    // merely crosses does not light up.
    m_blinkWindow = target;
    m_blinkFrame->hide();
    m_blinkTimer.start();
    return true;
}

void ChannelIndicatorsPage::DragLeave()
{
    m_blinkTimer.stop();
    m_blinkFrame->hide();
    m_blinkWindow = nullptr;
}

bool ChannelIndicatorsPage::Drop(QWidget* target, const QObject* source)
{
    // Blinking ends whether or not the drop is accepted. The source and target are then tested
    // once more, since this is the step that changes the layout.
    DragLeave();
    if (!CanDropOn(target, source))
        return false;
    DropIndicator(target, source);
    return true;
}

void ChannelIndicatorsPage::OnBlink()
{
    if (!m_blinkWindow) {
        DragLeave();
        return;
    }
    if (m_blinkFrame->isHidden()) {
        const QWidget* window = m_blinkWindow;
        // The frame is a child of the page, so a place's rectangle has to be mapped into the
        // page's coordinates; for the page itself its own rectangle will do.
        m_blinkFrame->setGeometry(window == this ? rect() : QRect(window->mapTo(this, QPoint(0, 0)), window->size()));
        m_blinkFrame->raise();
        m_blinkFrame->show();
    } else {
        m_blinkFrame->hide();
    }
}

void ChannelIndicatorsPage::DropIndicator(QWidget* target, const QObject* source)
{
    const int row = SelectedRow();
    ChannelIndicatorsData* data = Data(row);
    const std::optional<int> from = DragSourceId(source);
    if (!data || !from)
        return;
    // DragSourceId gives a place as its control id. For IDC_FIRST_PLACE + 4 this yields 4, and -1
    // stands for the list.
    const int sourcePlace = *from == kListSource ? -1 : *from - IDC_FIRST_PLACE;
    if (target == this) {
        if (sourcePlace >= 0)
            channel_indicators::MoveIndicator(*data, IndicatorAtPlace(sourcePlace), kNone);
    } else if (const int place = PlaceOf(target); place >= 0) {
        int indicator = kNone;
        if (sourcePlace >= 0) {
            // The dragged indicator is looked up now, at the drop, because the drag carries no
            // data. From the list it is the selected item, which HandleListPress made sure of
            // before the drag began.
            indicator = IndicatorAtPlace(sourcePlace);
        } else if (const QListWidgetItem* item = m_indicators->currentItem(); item && item->isSelected()) {
            indicator = item->data(Qt::UserRole).toInt();
        }
        if (indicator != kNone)
            channel_indicators::MoveIndicator(*data, indicator, place);
    }
    // MoveIndicator changed just the stored places; this brings the shown places, the list and the
    // cursors into line with them.
    FillIndicators(row);
    // Copying notes the row, not its contents. Once the source row changes, a paste would deliver
    // something other than what was copied, so the pending copy is dropped.
    if (m_copyPending && m_copySource == row)
        CancelCopy();
}

bool ChannelIndicatorsPage::HandleDragEvent(QWidget* target, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // A move only repeats the test. Going through DragEnter each time would hide the frame and
        // restart the timer, and it would never blink while the pointer moves.
        const bool accepted = event->type() == QEvent::DragEnter ? DragEnter(target, drag->source())
                                                                 : CanDropOn(target, drag->source());
        if (accepted) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Drag events count as handled even when refused, so the event filter does not pass them
        // on to the place.
        return true;
    }
    case QEvent::DragLeave:
        DragLeave();
        event->accept();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (Drop(target, drop->source())) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}

void ChannelIndicatorsPage::dragEnterEvent(QDragEnterEvent* event)
{
    // The page gets its own drag events through these four handlers; those of the places come
    // through eventFilter. Both end in HandleDragEvent, with the target as the difference.
    HandleDragEvent(this, event);
}

void ChannelIndicatorsPage::dragMoveEvent(QDragMoveEvent* event)
{
    HandleDragEvent(this, event);
}

void ChannelIndicatorsPage::dragLeaveEvent(QDragLeaveEvent* event)
{
    HandleDragEvent(this, event);
}

void ChannelIndicatorsPage::dropEvent(QDropEvent* event)
{
    HandleDragEvent(this, event);
}

void ChannelIndicatorsPage::OnPlaceClicked(int id)
{
    const int place = id - IDC_FIRST_PLACE;
    if (place < kFirstClickablePlace || place >= kPlaceCount)
        return;
    PictureStatic* static_ = Place(place);
    if (!CanStartDrag(static_, QCursor::pos()))
        return;
    // The start rectangle is kept in screen coordinates, because eventFilter compares it with the
    // global mouse position.
    BeginPendingDrag(static_, QRect(static_->mapToGlobal(QPoint(0, 0)), static_->size()));
}

bool ChannelIndicatorsPage::HandleListPress(QMouseEvent* event)
{
    // The list selects the pressed item first; a press on the selected item then starts its drag.
    static bool passing = false;
    // Sending the copy below brings it back through the event filter into this method. The flag
    // lets that second pass through to the list; without it the method would call itself
    // endlessly.
    if (passing)
        return false;
    passing = true;
    QMouseEvent copy(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                     event->button(), event->buttons(), event->modifiers());
    QCoreApplication::sendEvent(m_indicators->viewport(), &copy);
    passing = false;
    const QListWidgetItem* item = m_indicators->currentItem();
    // The original press has been replaced by the copy, so it is reported as handled from here on;
    // otherwise the list would process the same press twice.
    if (SelectedRow() < 0 || !item || !item->isSelected())
        return true;
    const QRect rect = m_indicators->visualItemRect(item);
    // A press on the empty area below the items can leave an item selected. The test keeps such a
    // press from dragging it.
    if (rect.contains(event->position().toPoint()))
        BeginPendingDrag(m_indicators, QRect(m_indicators->viewport()->mapToGlobal(rect.topLeft()), rect.size()));
    return true;
}

void ChannelIndicatorsPage::BeginPendingDrag(QWidget* source, const QRect& startRect)
{
    m_pendingDrag = PendingDrag{source, startRect};
    // Starting a running timer restarts it, so a new press gets the full delay and replaces the
    // pending drag before it.
    m_dragDelay.start();
}

void ChannelIndicatorsPage::RunPendingDrag()
{
    m_dragDelay.stop();
    // Reached from the timer or from a mouse move, whichever comes first. exec below runs its own
    // event loop, in which either could call again; m_dragging turns that call away.
    if (!m_pendingDrag || m_dragging)
        return;
    QWidget* source = m_pendingDrag->source;
    m_pendingDrag.reset();
    // The drag carries nothing: the page knows its source and its selected row.
    m_dragging = true;
    auto* drag = new QDrag(source);
    // Qt needs a data object to start a drag, even an empty one. The drag takes ownership of it,
    // and Qt deletes the drag itself after exec.
    drag->setMimeData(new QMimeData);
    // The layout is changed inside this call, by the drop handlers; the result is therefore not
    // needed.
    drag->exec(Qt::MoveAction);
    m_dragging = false;
}

bool ChannelIndicatorsPage::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* widget = qobject_cast<QWidget*>(watched);
    const int place = PlaceOf(watched);
    // Drag events come first and concern the places alone. The mouse handling below is shared by
    // the places and the list's viewport.
    if (place >= 0 && HandleDragEvent(widget, event))
        return true;
    const bool onList = m_indicators && watched == m_indicators->viewport();
    if (place < 0 && !onList)
        return ChannelConfigPage::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (onList)
            return HandleListPress(mouse);
        OnPlaceClicked(IDC_FIRST_PLACE + place);
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (onList) {
            // In the list the cursor depends on the item under the pointer, so it is set at each
            // move; the places get theirs from UpdateCursors.
            if (CanStartDrag(m_indicators, mouse->globalPosition().toPoint()))
                m_indicators->viewport()->setCursor(m_dragCursor);
            else
                m_indicators->viewport()->unsetCursor();
        }
        // Leaving the pressed item or place with the button down starts the drag at once, without
        // waiting for the delay.
        if (m_pendingDrag && (mouse->buttons() & Qt::LeftButton) &&
            !m_pendingDrag->startRect.contains(mouse->globalPosition().toPoint())) {
            RunPendingDrag();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Released before the delay ran out and inside the start rectangle, the press was a plain
        // click, and its drag must not start afterwards.
        if (m_pendingDrag) {
            m_pendingDrag.reset();
            m_dragDelay.stop();
        }
        break;
    default:
        break;
    }
    return ChannelConfigPage::eventFilter(watched, event);
}

// --- Copy and paste ------------------------------------------------------------------------------

void ChannelIndicatorsPage::CancelCopy()
{
    // Leaves m_copySource as it was; it has no meaning while m_copyPending is false, and the next
    // copy sets it again.
    m_copyPending = false;
    m_paste->setEnabled(false);
    m_copyFrom->hide();
}

void ChannelIndicatorsPage::OnCopy()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_copySource = row;
    m_copyPending = true;
    m_paste->setEnabled(true);
    const std::string text = FormatWithText(StringTable::Program().Get(kCopyFromText),
                                            m_rows[static_cast<std::size_t>(row)].name.toStdString());
    m_copyFrom->setText(QString::fromStdString(text));
    m_copyFrom->show();
}

void ChannelIndicatorsPage::OnSizeOrTitleChanged()
{
    LayoutPreview();
    if (m_copyPending && m_copySource == SelectedRow())
        CancelCopy();
}

void ChannelIndicatorsPage::OnPaste()
{
    const int row = SelectedRow();
    const ChannelIndicatorsData* destination = Data(row);
    const ChannelIndicatorsData* source = m_copyPending ? Data(m_copySource) : nullptr;
    // Pasting a row onto itself would change nothing, and both rows need a channel, since
    // FilterPaste is given the two layouts to compare.
    if (row == m_copySource || !destination || !source || !destination->m_pChannel || !source->m_pChannel)
        return;
    const std::optional<channel_indicators::PastedLayout> pasted = channel_indicators::FilterPaste(*destination, *source);
    if (!pasted) {
        m_sheet.ShowCopyRefused();
        return;
    }
    // Any answer but No goes ahead. Up to this point the destination is unchanged, so returning
    // early needs no undoing. The copy stays pending after a paste and can be pasted to further
    // rows.
    if (pasted->incompatible && m_sheet.AskPasteAnyway() == IDNO)
        return;
    ApplyPaste(row, pasted->layout);
}

// Replaces the whole layout, its channel and site included. The layout passed in must therefore
// already name this row's channel and site, because OnOK writes to the ones it finds there.
void ChannelIndicatorsPage::ApplyPaste(int row, const ChannelIndicatorsData& layout)
{
    ChannelIndicatorsData* data = Data(row);
    if (!data)
        return;
    *data = layout;
    FillIndicators(row);
    // The size and title controls belong to the selected row; setting them for another would make
    // LayoutPreview store its values in the wrong layout.
    if (row != SelectedRow())
        return;
    m_size->setCurrentIndex(data->m_initialSize >= 0 && data->m_initialSize < m_size->count() ? data->m_initialSize : -1);
    m_title->setChecked(data->m_titleBarOption != 0);
    LayoutPreview();
}

// --- Apply ---------------------------------------------------------------------------------------

void ChannelIndicatorsPage::OnOK()
{
    // A page that was never opened has no layouts to write back.
    if (!IsInitialised() || m_rows.empty())
        return;
    for (const std::unique_ptr<ChannelIndicatorsData>& data : m_data) {
        ChannelObjectDbase* channel = data ? data->m_pChannel : nullptr;
        // A site beyond the channel's present count is left out, so its layout is not written and
        // causes no update.
        if (!channel || data->m_siteIndex >= channel->GetSiteCount())
            continue;
        // Rows without a difference end here, so pressing OK with nothing changed neither marks
        // the configuration as modified nor refreshes the channel.
        if (!channel_indicators::WriteLayout(*data))
            continue;
        if (pDocument_G)
            pDocument_G->SetConfigurationModified(true);
        // Runs per changed row, so a channel with two changed sites is updated twice.
        ConsoleServices::Shell().UpdatePageObjects(channel->GetIndex(), KIND_CHANNEL, kFullUpdate);
    }
}
