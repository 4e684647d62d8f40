/*
 * Builds and runs the popup window with a channel's volume slider and feature rows. Create makes
 * the fixed controls, then OnInitDialog creates the buttons the feature tables allow, measures
 * their captions, lays out the rows and shows the window; the sizes depend on that order. Clicks,
 * menu choices, and presses and releases arrive through signals, event and eventFilter, and end in
 * OnFeatureCommand, OnChildButtonDown and OnChildButtonUp. The methods share m_buttons, indexed by
 * feature, where null means the channel has no such button. While m_pressSource is nonzero a
 * button is held, which blocks other input and delays closing.
 */
#include "console/channel/channel_features_dlg.h"

#include "console/channel/channel_colors.h"
#include "console/channel/popup_placement.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/help_request.h"
#include "support/syserrx.h"
#include "support/widgets/bitmapresource.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "support/widgets/coolmenu.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/menuresource.h"
#include "support/widgets/programstrings.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

using namespace channel_features;

namespace {

constexpr unsigned kTabStopStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// Used for list and status rows, which are disabled and so are no tab stops.
constexpr unsigned kPlainStyle = WS_CHILD | WS_VISIBLE;
constexpr COLORREF kTransparent = 0xFF00FF;
constexpr int kTitleButtonSize = 27;
constexpr int kButtonLockTime = 200;
constexpr int kMargin = 3;
constexpr int kSliderGap = 6;
constexpr int kSeparatorRise = 4;
// The top of the slider's range; volume levels run from 0 to 15.
constexpr int kHighestVolume = 15;
// The string of the message box for an interface type the window does not know.
constexpr unsigned kUnknownSignalling = 392;
// Tooltips of the title-bar buttons.
constexpr unsigned kCloseTip = 553;
constexpr unsigned kDefaultPositionTip = 554;
constexpr unsigned kFullKeypadTip = 620;
constexpr unsigned kKeypadTip = 1015;
constexpr int kDravixModel = 4;

int Right(const QRect& rect)
{
    // One past the last pixel, where QRect::right() gives the last pixel itself: left 3 and width
    // 100 give 103 here and 102 there. The layout code relies on this to put rectangles edge to
    // edge.
    return rect.left() + rect.width();
}
int Bottom(const QRect& rect)
{
    // One past the last line, for the same reason as Right; take away 1 before handing it to
    // setBottom or moveBottom.
    return rect.top() + rect.height();
}

DialogTemplate FeaturesTemplate()
{
    using Kind = DialogControlKind;
    DialogTemplate t;
    t.id = ChannelFeaturesDlg::IDD;
    t.size = QSize(102, 54);
    t.controls = {
        {ChannelFeaturesDlg::IDC_TITLE, Kind::LText, QStringLiteral("Static"), QRect(2, 4, 77, 8)},
        {ChannelFeaturesDlg::IDC_VOLUME_LABEL, Kind::LText, QStringLiteral("Vol&ume"), QRect(2, 21, 24, 8)},
        {ChannelFeaturesDlg::IDC_VOLUME_SLIDER, Kind::LText, QString(), QRect(13, 31, 87, 17), true, true,
         [](QWidget* parent) -> QWidget* {
             auto* slider = new QSlider(Qt::Horizontal, parent);
             slider->setTickPosition(QSlider::NoTicks);
             // Strong focus lets the slider take the keyboard by Tab and by click; OnInitDialog
             // gives it the first focus.
             slider->setFocusPolicy(Qt::StrongFocus);
             return slider;
         }},
        {ChannelFeaturesDlg::IDC_VOLUME_TEXT, Kind::CText, QStringLiteral("15"), QRect(2, 34, 10, 8)},
        {ChannelFeaturesDlg::IDC_ROW_SCROLLBAR, Kind::LText, QString(), QRect(90, 12, 10, 40), false, true,
         [](QWidget* parent) -> QWidget* { return new QScrollBar(Qt::Vertical, parent); }},
    };
    return t;
}

bool IsToggleRefreshedAtOnce(int feature)
{
    // Features whose check mark, picture or caption depends on the channel's state, so that they
    // are refreshed while being created, before their caption is measured.
    return (feature >= 8 && feature <= 20) || (feature >= 53 && feature <= 57) || (feature >= 60 && feature <= 62) ||
           feature == kMarkerTone;
}

}  // namespace

QString ChannelFeaturesDlg::LiteralCaption(const QString& caption)
{
    // A single "&" in a button text would be taken as a mnemonic mark, so "A&B" becomes "A&&B",
    // which is drawn as "A&B".
    QString text = caption;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

ChannelFeaturesDlg::ChannelFeaturesDlg(ChannelObjectDbase* pChanDb, QPoint position, QPoint ownerCorner, bool firstPlacement,
                                       QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      m_pChanObjDbase(pChanDb),
      m_frame(*this, owner, position, ownerCorner, firstPlacement)
{
    // A missing channel is only reported here; the object still exists and Create then returns
    // false.
    if (!pChanDb)
        SYSERR_PRINT(4, "Assertion failure: %s", "pChanDb");
    // Closing leaves the object alive, so whoever holds it must delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

ChannelFeaturesDlg::~ChannelFeaturesDlg()
{
    // Deleting a child widget takes it out of its parent's list, so QWidget's destructor does not
    // delete the buttons again. Each entry is set to null so that later lookups find no deleted
    // button.
    for (int feature = kFeatureCount - 1; feature >= 0; --feature) {
        delete m_buttons[static_cast<std::size_t>(feature)];
        m_buttons[static_cast<std::size_t>(feature)] = nullptr;
    }
    m_pChanObjDbase = nullptr;
}

bool ChannelFeaturesDlg::Create(int templateId, QWidget* owner)
{
    // Without a channel or with another template id nothing is built.
    if (!m_pChanObjDbase || templateId != IDD)
        return false;
    m_frame.SetOwner(owner);
    BuildDialog(*this, FeaturesTemplate());
    LinkLabelsToTheirControls(*this);
    // These pointers must be set before OnInitDialog, which uses them without checking.
    m_title = FindControl<QLabel>(*this, IDC_TITLE);
    m_volumeText = FindControl<QLabel>(*this, IDC_VOLUME_TEXT);
    m_slider = FindControl<QSlider>(*this, IDC_VOLUME_SLIDER);
    m_scrollBar = FindControl<QScrollBar>(*this, IDC_ROW_SCROLLBAR);
    OnInitDialog();
    return true;
}

ChannelObjectDbase* ChannelFeaturesDlg::Channel() const
{
    return m_pChanObjDbase;
}

int ChannelFeaturesDlg::GetChannelIndex() const
{
    // Gives -1 when there is no channel.
    return m_pChanObjDbase ? m_pChanObjDbase->GetIndex() : -1;
}

CButtonST* ChannelFeaturesDlg::FeatureButton(int feature) const
{
    // Null stands both for a number out of range, such as kNoFeature, and for a feature the
    // channel has no button for.
    if (feature < 0 || feature >= kFeatureCount)
        return nullptr;
    return m_buttons[static_cast<std::size_t>(feature)];
}

QString ChannelFeaturesDlg::VolumeText() const
{
    return m_volumeText ? m_volumeText->text() : QString();
}

QString ChannelFeaturesDlg::TitleText() const
{
    return m_title ? m_title->text() : QString();
}

QSize ChannelFeaturesDlg::FeatureImageSize() const
{
    // The unit-ID row's picture stands for all rows when their height and width are worked out. If
    // it cannot be loaded, 26 x 28 is used, which makes rows 32 high.
    QImage image;
    if (m_pChanObjDbase &&
        LoadBitmapResource(GetFeatureImageId(*m_pChanObjDbase, kUnitIdQueue, CMiscVariables::m_iMenuItemSize).in, image))
        return image.size();
    return QSize(26, 28);
}

void ChannelFeaturesDlg::OnInitDialog()
{
    if (!SYSERR_VERIFY(m_pChanObjDbase))
        return;
    // Must run before the first picture or menu of a row is looked up.
    InitFeatureResources();
    m_menuManager = std::make_unique<CoolMenuManager>();
    m_menuManager->InstallOnWindow(this);
    m_menuManager->Refresh(true);

    // Title and volume.
    m_slider->setRange(0, kHighestVolume);
    m_title->setText(QString::fromStdString(m_pChanObjDbase->GetName()));
    // Sets the slider before its signals are connected, so opening the window does not send the
    // channel its own volume back.
    UpdateVolume();
    connect(m_slider, &QSlider::valueChanged, this, &ChannelFeaturesDlg::OnVolumeChanged);
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, &ChannelFeaturesDlg::OnVScroll);
    connect(m_scrollBar, &QScrollBar::sliderReleased, this, &ChannelFeaturesDlg::OnScrollThumbReleased);
    // Passes the scroll bar's events through the same filter as the buttons, so it is blocked
    // during a hold and its wheel events go to RouteWheel.
    m_scrollBar->installEventFilter(this);
    // Sends the level once at the end of a drag; OnVolumeChanged holds back while the thumb is
    // down.
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        if (m_pChanObjDbase)
            m_pChanObjDbase->SetVolume(m_slider->value());
    });

    const FeatureTables tables = FillFeatureTables(*m_pChanObjDbase);
    if (tables.unknownInterfaceType) {
        // Posted, not shown directly, so the window goes on opening with the common features.
        // Without a main window no message appears.
        if (platform::MessageTarget* mainWindow = ConsoleServices::Shell().MainWindow())
            mainWindow->Post(WM_USER_MESSAGEBOX, 0, kUnknownSignalling);
    }

    // The title's width sets the least row width.
    const QFontMetrics metrics(font());
    // The extra W leaves some room after the name.
    const int titleWidth = metrics.horizontalAdvance(m_title->text() + QStringLiteral("W"));
    m_title->resize(titleWidth, m_title->height());
    // The rows are at least as wide as the title with the two title-bar buttons on its right, so
    // that the buttons never cover the title or each other.
    m_minRowWidth = titleWidth + m_title->x() - kMargin + 2 * kTitleButtonSize;

    int widest = 0;
    CreateFeatureButtons(tables, widest);
    CreateLists();
    const QFontMetrics rowMetrics(font());
    // The captions of the two list rows are empty, so their widest entries are counted here
    // instead.
    for (const QString& list : {m_widestFrequency, m_widestTalkgroup})
        widest = std::max(widest, rowMetrics.horizontalAdvance(list));

    bool otherFeatures = false;
    for (int feature = 0; feature < kCloseButton; ++feature) {
        // Looks for a row other than the unit-ID queue and the display size; the title-bar buttons
        // from 67 up are left out.
        if (feature != kUnitIdQueue && feature != kDisplaySize && m_buttons[static_cast<std::size_t>(feature)])
            otherFeatures = true;
    }
    QRect row = ComputeRowRect(widest);
    LayoutFeatureRows(row, otherFeatures);
    // The layout moves row down to the last line it used, so its bottom is now the end of all
    // rows. The 1 is taken off because QRect's bottom is the last line inside.
    m_featureArea.setBottom(Bottom(row) - 1);
    resize(Right(row) + kMargin, Bottom(row) + kMargin);
    ApplyHeightLimit();

    // From here on the final window width is needed, so these steps must follow the resize.
    PlaceTitleButtons(true);
    m_slider->resize(width() - 8 - m_slider->x(), m_slider->height());
    SetButtonColors(false);
    m_frame.Place(false);
    m_frame.Fade(true);
    show();
    activateWindow();
    m_slider->setFocus(Qt::OtherFocusReason);
}

void ChannelFeaturesDlg::CreateFeatureButtons(const FeatureTables& tables, int& widest)
{
    const QFontMetrics metrics(font());
    for (int feature = 0; feature < kFeatureCount; ++feature) {
        if (!HasButton(tables, feature))
            continue;
        CButtonST* button = CreateFeatureButton(feature);
        if (!button)
            continue;
        // Stored before the refresh, since RefreshFeature finds the button through this array.
        m_buttons[static_cast<std::size_t>(feature)] = button;
        if (IsToggleRefreshedAtOnce(feature))
            RefreshFeature(feature);
        // Measured after the refresh, which may have changed the caption.
        widest = std::max(widest, metrics.horizontalAdvance(button->text()));
    }
}

CButtonST* ChannelFeaturesDlg::CreateFeatureButton(int feature)
{
    const FeatureSlot& slot = Slot(feature);
    // Owned here until the end, so a failed Create deletes the button and leaves the feature's
    // entry null.
    auto button = std::make_unique<CButtonST>(true);
    unsigned style = kTabStopStyle;
    switch (slot.kind) {
    case FeatureKind::kToggle:
        style |= BS_CHECKBOX;
        break;
    case FeatureKind::kListRow:
    case FeatureKind::kStatus:
        style = kPlainStyle;
        break;
    default:
        break;
    }
    // Rows start with an empty rectangle and get their place from LayoutFeatureRows; title-bar
    // buttons have a fixed size and are only moved later.
    const QRect rect = slot.kind == FeatureKind::kTitle ? QRect(0, 0, kTitleButtonSize, kTitleButtonSize) : QRect();
    if (!button->Create(QString(), style, rect, this, slot.controlId))
        return nullptr;
    switch (slot.kind) {
    case FeatureKind::kMenu:
        button->SetButtonMenu(GetFeatureMenuId(feature), this, false);
        button->SetDropArrow(true, false);
        // The menu is brought up to date on every opening, so its items need not follow the
        // channel in between.
        if (QMenu* popup = button->PopupMenu())
            connect(popup, &QMenu::aboutToShow, this, [this, popup] { PrepareFeatureMenu(*popup); });
        break;
    case FeatureKind::kToggle:
    case FeatureKind::kPush:
        // Hold rows are not connected here. They need both the press and the release, which reach
        // them through the button messages and the event filter.
        connect(button.get(), &QAbstractButton::clicked, this, [this, id = slot.controlId] { OnFeatureCommand(id); });
        break;
    case FeatureKind::kListRow:
    case FeatureKind::kStatus:
        button->setEnabled(false);
        button->SetIgnoreDisabled(true, false);
        break;
    case FeatureKind::kTitle: {
        unsigned tip = feature == kCloseButton ? kCloseTip : kDefaultPositionTip;
        if (feature == kKeypadViewButton) {
            const auto& site = m_pChanObjDbase->CurrentInterface();
            tip = site.m_interfaceType == INTERFACE_MOBILE && site.m_radioModel == kDravixModel ? kFullKeypadTip : kKeypadTip;
            // The keypad button stands directly after the title, so the window must grow by one
            // more title button.
            m_minRowWidth += kTitleButtonSize;
        }
        button->SetTooltipTextId(tip);
        break;
    }
    default:
        break;
    }
    // RefreshMarkerTone may disable this row, so it gets the same setting as the rows that are
    // disabled from the start.
    if (feature == kMarkerTone)
        button->SetIgnoreDisabled(true, false);
    const FeatureImages images = GetFeatureImageId(*m_pChanObjDbase, feature, CMiscVariables::m_iMenuItemSize);
    if (images.in != 0)
        button->LoadBitmaps(images.in, kTransparent, images.out, kTransparent);
    button->setFont(font());
    button->setText(LiteralCaption(GetFeatureCaption(*m_pChanObjDbase, feature)));
    button->SetTextLeftAligned(true, false);
    button->SetLockTime(kButtonLockTime);
    button->installEventFilter(this);
    if (slot.kind == FeatureKind::kTitle) {
        // Title-bar buttons act on the window and not on the channel, so they bypass
        // OnFeatureCommand. For the keypad the flag is set before the close is posted.
        connect(button.get(), &QAbstractButton::clicked, this, [this, feature] {
            if (feature == kCloseButton) {
                m_frame.PostClose();
            } else if (feature == kDefaultPositionButton) {
                m_frame.BackToDefaultPosition();
            } else {
                m_frame.AddCloseFlags(kPopupSwitchToKeypad);
                m_frame.PostClose();
            }
        });
    }
    // m_buttons keeps the plain pointer and the destructor deletes it.
    return button.release();
}

QRect ChannelFeaturesDlg::ComputeRowRect(int widest) const
{
    const QSize image = FeatureImageSize();
    const int arrow = m_pChanObjDbase && HasMenuFeatures(*m_pChanObjDbase)
                          ? style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this)
                          : 0;
    const QRect slider = m_slider ? m_slider->geometry() : QRect();
    // The rectangle stands one row above the first real row, because the layout moves down before
    // placing each one. With the slider ending at 80 and rows 32 high it covers 54 to 86, so the
    // first row starts at 86, 6 below the slider.
    QRect row(0, 0, 0, image.height() + 4);
    row.moveBottom(Bottom(slider) + kSliderGap - 1);
    const int left = kMargin;
    // A widest caption of 100, a picture of 26 and an arrow of 12 give 168. The title's minimum
    // may raise this, and so may the width two half rows need, here 2 * 38 + 20 = 96.
    int rowWidth = widest + image.width() + arrow + 30;
    if (rowWidth < m_minRowWidth)
        rowWidth = m_minRowWidth;
    rowWidth = std::max(rowWidth, 2 * (image.width() + arrow) + 20);
    // setLeft keeps the right edge and so changes the width; the width must be set after it.
    row.setLeft(left);
    row.setWidth(rowWidth);
    return row;
}

void ChannelFeaturesDlg::LayoutFeatureRows(QRect& row, bool otherFeatures)
{
    m_separators.clear();
    m_separators.push_back({Bottom(row) - kSeparatorRise, kFixedSeparator});
    const auto has = [this](int feature) { return m_buttons[static_cast<std::size_t>(feature)] != nullptr; };
    bool first = true;
    const auto* site = m_pChanObjDbase ? &m_pChanObjDbase->CurrentInterface() : nullptr;
    // Tests bits 4 to 16 of the menu item mask; if one is set on this radio model, a separator
    // follows feature 38.
    const bool dravixSoftKeys =
        site && site->m_interfaceType == INTERFACE_MOBILE && site->m_radioModel == kDravixModel && (site->m_menuItemMask & 0x1FFF0) != 0;
    // Rows are stacked in the order of the feature numbers, and features without a button take no
    // space.
    for (int feature = 0; feature <= kPatch; ++feature) {
        CButtonST* button = m_buttons[static_cast<std::size_t>(feature)];
        if (!button)
            continue;
        if (feature == 41 && has(39) && has(40))
            continue;  // placed beside Left
        if ((feature == kFrequencyRow && m_frequencyList) || (feature == kTalkgroupRow && m_talkgroupList)) {
            row.translate(0, row.height());
            PlaceListOnRow(feature, row);
        } else if ((feature == kPatch && otherFeatures) || (feature == 34 && (has(3) || has(31)))) {
            // Leaves 6 extra pixels above the row and draws the separator inside that gap, 4 above
            // the row's top.
            row.translate(0, row.height() + kSliderGap);
            m_separators.push_back({row.top() - kSeparatorRise, kRowSeparator});
            button->setGeometry(row);
        } else {
            row.translate(0, row.height());
            if (feature == 40 && has(39)) {
                // Features 40 and 41 share a line when 39 exists. A row from 3 to 104 is split at
                // 53 into widths of 50 and 51, so no pixel is left over. Without 39 each gets a
                // full row.
                const int middle = (row.left() + Right(row)) / 2;
                button->setGeometry(QRect(row.left(), row.top(), middle - row.left(), row.height()));
                if (CButtonST* right = m_buttons[41])
                    right->setGeometry(QRect(middle, row.top(), Right(row) - middle, row.height()));
            } else {
                button->setGeometry(row);
            }
        }
        if (first) {
            // The area starts as the first row; OnInitDialog stretches it down to the last one.
            m_featureArea = row;
            first = false;
        }
        if (feature == kUnitIdQueue || feature == kDisplaySize || (feature == 38 && dravixSoftKeys)) {
            // Moves the rectangle on by the gap as well, so that the next row starts below the
            // separator.
            row.translate(0, kSliderGap);
            m_separators.push_back({Bottom(row) - kSeparatorRise, kRowSeparator});
        }
    }
    // With no rows the area is empty and lies right under the slider.
    if (first)
        m_featureArea = QRect(row.left(), Bottom(row), row.width(), 0);
}

void ChannelFeaturesDlg::PlaceTitleButtons(bool addSeparator)
{
    CButtonST* close = m_buttons[kCloseButton];
    CButtonST* back = m_buttons[kDefaultPositionButton];
    CButtonST* keypad = m_buttons[kKeypadViewButton];
    if (close) {
        close->move(width() - kMargin - kTitleButtonSize, 0);
        // Each call with the flag set inserts another separator, so it is meant for one call per
        // layout.
        if (addSeparator)
            m_separators.insert(m_separators.begin(), {kTitleButtonSize + 1, kFixedSeparator});
    }
    // Stands left of the close button, or takes the right-hand place when there is none.
    if (back)
        back->move((close ? close->x() : width() - kMargin) - kTitleButtonSize, 0);
    if (keypad)
        keypad->move(m_title->x() + m_title->width(), 0);
}

void ChannelFeaturesDlg::SetButtonColors(bool reset)
{
    for (int feature = kFeatureCount - 1; feature >= 0; --feature) {
        if (CButtonST* button = m_buttons[static_cast<std::size_t>(feature)])
            ChannelPopupFrame::SetButtonColors(*button, reset);
    }
}

void ChannelFeaturesDlg::UpdateVolume()
{
    if (!m_pChanObjDbase)
        return;
    const int level = m_pChanObjDbase->m_volume;
    // Set directly as well, because the slider sends no signal when its value does not change.
    m_volumeText->setText(QString::number(static_cast<unsigned>(level)));
    // setValue calls OnVolumeChanged at once; the flag keeps that call from sending the channel's
    // own level back to it.
    m_bSettingVolume = true;
    m_slider->setValue(level);
    m_bSettingVolume = false;
}

void ChannelFeaturesDlg::OnVolumeChanged(int level)
{
    // The number follows the thumb even during a drag, when nothing is sent yet.
    m_volumeText->setText(QString::number(level));
    if (m_bSettingVolume || m_slider->isSliderDown())
        return;  // the record's own level, or a drag that sends when the thumb is let go
    if (m_pChanObjDbase)
        m_pChanObjDbase->SetVolume(level);
}

void ChannelFeaturesDlg::OnChildButtonKillFocus(int id)
{
    // Only the loss of focus by the held button matters; the second test keeps an id of 0 from
    // matching when nothing is held.
    if (id != m_heldButton || m_heldButton == 0)
        return;
    // A button held with the space bar would not see the key come up once the focus is gone, so
    // the hold is ended here.
    if (auto* button = qobject_cast<gen_cbutton*>(FindControl(*this, id)))
        button->ReleaseFromKeyboard();
    // Carries out the close that event put off while the button was held.
    if (m_bClosePending)
        m_frame.PostClose();
}

CButtonST* ChannelFeaturesDlg::FocusedFeatureButton() const
{
    QWidget* focused = QApplication::focusWidget();
    for (CButtonST* button : m_buttons) {
        // Null when the focus is elsewhere, for example on the slider, so a space bar press there
        // starts no hold.
        if (button && button == focused)
            return button;
    }
    return nullptr;
}

bool ChannelFeaturesDlg::event(QEvent* event)
{
    // The frame gets first look at each event, and what it handles goes no further.
    if (m_frame.HandleCloseEvent(*event, GetChannelIndex()))
        return true;
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
        switch (posted->Id()) {
        case WM_USER_CHILDBTNDOWN:
            // The message carries the control id first and the kind of press second.
            OnChildButtonDown(static_cast<int>(posted->WParam()), static_cast<int>(posted->LParam()));
            return true;
        case WM_USER_CHILDBTNUP:
            OnChildButtonUp(static_cast<int>(posted->WParam()));
            return true;
        case WM_USER_CHILDBTNKILLFOCUS:
            OnChildButtonKillFocus(static_cast<int>(posted->WParam()));
            return true;
        default:
            break;
        }
    }
    if (event->type() == MenuCommandEvent::EventType()) {
        OnFeatureCommand(static_cast<MenuCommandEvent*>(event)->CommandId());
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate && m_frame.MayCloseOnDeactivation()) {
        // A held row closes the window when it lets go.
        if (m_pressSource != 0)
            m_bClosePending = true;
        else
            m_frame.PostClose();
    }
    return QWidget::event(event);
}

bool ChannelFeaturesDlg::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::KeyPress: {
        // While a button is held, every further key press is swallowed, including the repeats of
        // the space bar that holds it.
        if (m_pressSource != 0)
            return true;
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A space press is recorded as the start of a hold but still passed on, so the button also
        // reacts to it.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            if (CButtonST* button = FocusedFeatureButton())
                OnChildButtonDown(ControlId(*button), kPressKindKeyboard);
        }
        return false;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Key repeat arrives as pairs of release and press; letting those releases through would
        // end a hold while the key is still down. Key releases during a mouse hold are swallowed
        // too.
        if (m_pressSource == kPressKindMouse || (key->key() == Qt::Key_Space && key->isAutoRepeat()))
            return true;
        if (key->key() == Qt::Key_Space) {
            if (CButtonST* button = FocusedFeatureButton())
                OnChildButtonUp(ControlId(*button));
        }
        return false;
    }
    case QEvent::Wheel:
        RouteWheel(static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // No second press can start while a button is held by mouse or keyboard.
        return m_pressSource != 0;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // The left release must get through during a mouse hold, or the hold would not end; during
        // a keyboard hold it is swallowed. Other mouse buttons are blocked in both cases.
        if (mouse->button() == Qt::LeftButton)
            return m_pressSource == kPressKindKeyboard;
        return m_pressSource != 0;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void ChannelFeaturesDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_frame.PostClose();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Outside an open list the key is swallowed, so Enter does not trigger anything.
        if (IsListDroppedDown())
            QWidget::keyPressEvent(event);
        return;  // no default button
    case Qt::Key_F1:
        PostHelpTopic(kHelpTopic);
        return;
    default:
        ScrollKey(event);
        QWidget::keyPressEvent(event);
    }
}

void ChannelFeaturesDlg::mousePressEvent(QMouseEvent* event)
{
    // During a hold the window cannot be dragged, because StartDrag is then not called at all.
    if (m_pressSource != 0 || !m_frame.StartDrag(*event))
        QWidget::mousePressEvent(event);
}

void ChannelFeaturesDlg::wheelEvent(QWheelEvent* event)
{
    RouteWheel(event);
    // Accepted so that the wheel event does not travel on to the parent widget.
    event->accept();
}

void ChannelFeaturesDlg::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.Drag(*event);
    QWidget::mouseMoveEvent(event);
}

void ChannelFeaturesDlg::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.EndDrag();
    QWidget::mouseReleaseEvent(event);
}

void ChannelFeaturesDlg::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The background has to be painted first, as the separators are drawn on top of it.
    painter.fillRect(rect(), palette().window());
    PaintSeparators(painter);
}

void ChannelFeaturesDlg::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The buttons carry colours of their own, so a new palette has to be given to each of them.
    if (event->type() == QEvent::PaletteChange)
        SetButtonColors(true);
}
