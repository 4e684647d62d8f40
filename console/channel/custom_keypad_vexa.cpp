// The private-call window of the Vexa trunked radios: an ID field typed on the dial pad, edited
// with Clear and Edit/Back, checked as it changes (a refused character is taken back with a beep
// and a balloon saying the ID's form), the directory's aliases of the ID, and OK to call.
#include "console/channel/custom_keypad_dialog.h"

#include "console/resources/channel_object_dbase.h"
#include "console/services/console_services.h"
#include "console/shell/key_codes.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/programstrings.h"
#include "support/widgets/windowmessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Kind = DialogControlKind;

// Numbers of the program strings used for the Edit/Back caption and the balloon's title and texts.
constexpr unsigned kEditText = 1018;
constexpr unsigned kBackText = 1019;
constexpr unsigned kVktsFormText = 1020;
constexpr unsigned kBalloonTitle = 1021;
constexpr unsigned kXqnrFormText = 1022;
// The unit ID format that gets '*' on the dial pad, the XQNR form text and the XQNR directory
// type; every other format, and a window without a channel, is treated as VKTS.
constexpr int kXqnr = 6;
constexpr int kBalloonWidth = 150;
constexpr int kBalloonTip = 10;  // the height of the balloon's tip

// The results of the ID check.
enum IdCheck {
    // ValidateIdText gives these codes branches of their own; a code not listed here counts as a
    // refused character, which is taken back in edit mode.
    kIdValid = 0,
    kIdEmpty = 1,
    kIdTooFewParts = 6,
    kIdEmptyPart = 8,
    kIdUnknownType = 11,
};

}  // namespace

// The balloon.

KeypadBalloon::KeypadBalloon(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), m_title(new QLabel(this)), m_text(new QLabel(this))
{
    // The balloon must not take activation or focus, so that typing goes on in the ID field while
    // it is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    // The left margin of 28 leaves room for the error icon painted at 6 to 22, and the bottom
    // margin for the tip painted below the body.
    layout->setContentsMargins(8 + 20, 6, 8, 6 + kBalloonTip);
    layout->setSpacing(3);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text->setWordWrap(true);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    setMaximumWidth(kBalloonWidth);
    hide();
}

void KeypadBalloon::SetContent(const QString& title, const QString& text)
{
    m_title->setText(title);
    m_text->setText(text);
}

QString KeypadBalloon::Title() const
{
    return m_title->text();
}

QString KeypadBalloon::Text() const
{
    return m_text->text();
}

void KeypadBalloon::ShowAt(QPoint tip)
{
    m_tip = tip;
    // Sized before the move, which subtracts the height: for the point (200, 300) and a height of
    // 60 the window goes to (190, 240), so the tip painted at x 10 on the bottom edge meets the
    // point. heightForWidth is not positive when the layout has no such height, and the size hint
    // serves then.
    resize(kBalloonWidth, heightForWidth(kBalloonWidth) > 0 ? heightForWidth(kBalloonWidth) : sizeHint().height());
    // The balloon stands above the point, its tip at its bottom left.
    move(tip.x() - kBalloonTip, tip.y() - height());
    show();
    raise();
}

void KeypadBalloon::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline inside the window. At a height of 60 the
    // body ends at 49.5 and the rest belongs to the tip.
    const QRectF body(0.5, 0.5, width() - 1.0, height() - 1.0 - kBalloonTip);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPainterPath tip;
    // The tip starts one pixel inside the body so that the union gives a single outline with no
    // line between the two.
    tip.moveTo(kBalloonTip, body.bottom() - 1);
    tip.lineTo(kBalloonTip, height() - 0.5);
    tip.lineTo(2 * kBalloonTip + 4, body.bottom() - 1);
    tip.closeSubpath();
    path = path.united(tip);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.setBrush(palette().color(QPalette::ToolTipBase));
    painter.drawPath(path);
    const QIcon error = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    error.paint(&painter, QRect(6, 6, 16, 16));
}

// The window.

CustomKeypadDialogVexa::CustomKeypadDialogVexa(ChannelObjectDbase* channel, QPoint position, const QRect& ownerRect,
                                               bool firstPlacement, QWidget* owner)
    : CustomKeypadDialogBase(channel, position, ownerRect, firstPlacement, owner, IDC_KEYPAD, true, true)
{
}

CustomKeypadDialogVexa::~CustomKeypadDialogVexa() = default;

// The cast is unchecked and relies on the record being the ChannelObjectDbase given to the
// constructor. Callers test the result for null.
ChannelObjectDbase* CustomKeypadDialogVexa::Channel() const
{
    return static_cast<ChannelObjectDbase*>(Record());
}

int CustomKeypadDialogVexa::UnitIdFormat() const
{
    const ChannelObjectDbase* channel = Channel();
    return channel ? channel->CurrentInterface().m_unitIdFormat : 0;
}

DialogTemplate CustomKeypadDialogVexa::Template() const
{
    DialogTemplate t;
    t.id = IDD;
    t.size = QSize(141, 141);
    t.controls = {
        {IDC_OK, Kind::DefPushButton, QStringLiteral("OK"), QRect(6, 122, 99, 14)},
        {IDC_TITLE, Kind::LText, QStringLiteral("Title bar text"), QRect(1, 4, 68, 8)},
        {-1, Kind::GroupBox, QStringLiteral("Private ID"), QRect(1, 22, 108, 44)},
        {IDC_ID, Kind::Edit, QString(), QRect(6, 34, 99, 14), true, true,
         [](QWidget* parent) -> QWidget* {
             // OnInitDialog looks this control up as a CustomKeypadEditBox, and SetEditMode needs
             // its SetWhiteBackground, so a plain edit would not do.
             auto* box = new CustomKeypadEditBox(parent);
             box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
             return box;
         }},
        {IDC_CLEAR, Kind::PushButton, QStringLiteral("&Clear"), QRect(6, 49, 50, 14)},
        {IDC_EDIT_BACK, Kind::PushButton, QStringLiteral("Edit/Back"), QRect(55, 49, 50, 14)},
        {IDC_ALIAS_GROUP, Kind::GroupBox, QStringLiteral("Alias (Selected = Matching)"), QRect(1, 70, 108, 50)},
        {IDC_ALIASES, Kind::LText, QString(), QRect(6, 80, 99, 37), true, true,
         [](QWidget* parent) -> QWidget* {
             auto* list = new QListWidget(parent);
             // Sorting makes a row differ from its place in m_results, which is why SearchAliases
             // stores the index in each item.
             list->setSortingEnabled(true);
             list->setSelectionMode(QAbstractItemView::SingleSelection);
             return list;
         }},
        KeypadControl(IDC_KEYPAD, QRect(113, 22, 24, 22)),
    };
    return t;
}

void CustomKeypadDialogVexa::OnInitDialog()
{
    // Taken before the keypad is attached below; AfterArrange compares it with the final height to
    // learn how much the keypad added.
    m_heightBefore = height();
    m_id = FindControl<CustomKeypadEditBox>(*this, IDC_ID);
    m_aliases = FindControl<QListWidget>(*this, IDC_ALIASES);
    m_ok = FindControl<QPushButton>(*this, IDC_OK);
    m_clear = FindControl<QPushButton>(*this, IDC_CLEAR);
    m_editBack = FindControl<QPushButton>(*this, IDC_EDIT_BACK);
    // OnIdChanged restarts this timer at each typed change, so a quick run of digits leads to one
    // search, kSearchDelayMs after the last of them.
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchDelayMs);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { SearchAliases(); });
    m_balloonTimer = new QTimer(this);
    m_balloonTimer->setSingleShot(true);
    m_balloonTimer->setInterval(kBalloonTimeMs);
    connect(m_balloonTimer, &QTimer::timeout, this, [this] { HideBalloon(); });
    if (m_ok)
        connect(m_ok, &QPushButton::clicked, this, [this] { OnOk(); });
    if (m_clear)
        connect(m_clear, &QPushButton::clicked, this, [this] { OnClear(); });
    if (m_editBack)
        connect(m_editBack, &QPushButton::clicked, this, [this] { OnEditBack(); });
    if (m_aliases)
        connect(m_aliases, &QListWidget::itemSelectionChanged, this, [this] { OnAliasChosen(); });

    // The window starts outside edit mode, so the first dialled character replaces the channel's
    // ID instead of extending it.
    SetEditMode(false);
    // The pad hands its characters to this window as WM_USER_KEYPAD_CHAR, which event() passes to
    // OnCharacter.
    if (CustomKeypadCtrl* keypad = MainKeypad())
        m_pad.AttachKeypad(KeypadItemSize(), CUSTOM_KEYPAD_USING_METAFILEBUTTON, keypad, GetRecordIndex(),
                           UnitIdFormat() == kXqnr, this);
}

void CustomKeypadDialogVexa::AfterArrange()
{
    // The aliases take the height the keypad gave the window, and OK stays under them.
    const int gained = height() - m_heightBefore;
    if (gained > 0) {
        if (QWidget* group = FindControl(*this, IDC_ALIAS_GROUP))
            group->resize(group->width(), group->height() + gained);
        if (m_aliases)
            m_aliases->resize(m_aliases->width(), m_aliases->height() + gained);
        if (m_ok)
            m_ok->move(m_ok->x(), m_ok->y() + gained);
    }
    m_balloon = new KeypadBalloon(this);
    m_balloon->SetContent(ProgramString(kBalloonTitle), ProgramString(UnitIdFormat() == kXqnr ? kXqnrFormText : kVktsFormText));
    if (m_id) {
        // Connected before the text is set, so the channel's ID goes through the same check and
        // alias search as a typed one. Setting an empty text on an empty field emits no signal,
        // hence the direct call below.
        connect(m_id, &QLineEdit::textChanged, this, [this] { OnIdChanged(); });
        const ChannelObjectDbase* channel = Channel();
        m_id->setText(channel ? QString::fromStdString(channel->GetPrivateCallId()) : QString());
        if (m_id->text().isEmpty())
            OnIdChanged();  // an empty ID is checked as well
    }
}

// Edit mode decides whether a dialled character extends the ID or replaces it, whether Edit/Back
// removes a character, and whether a refused character is taken back.
void CustomKeypadDialogVexa::SetEditMode(bool edit)
{
    if (edit == m_editMode)
        return;
    m_editMode = edit;
    if (m_editBack)
        m_editBack->setText(ProgramString(edit ? kBackText : kEditText));
    if (m_id)
        m_id->SetWhiteBackground(edit);
}

// With "1234" shown outside edit mode, dialling 5 clears the field and leaves "5"; a following 6
// gives "56". Setting the text runs OnIdChanged, which may take the character back at once.
void CustomKeypadDialogVexa::OnCharacter(char character)
{
    if (!m_id)
        return;
    if (!m_editMode)
        OnClear();
    m_id->setText(m_id->text() + QChar::fromLatin1(character));
}

void CustomKeypadDialogVexa::OnClear()
{
    if (m_id)
        m_id->clear();
    SetEditMode(true);
}

// The first press only enters edit mode and keeps the text; later presses remove the last
// character. "123" stays "123", then becomes "12". ValidateIdText also uses this to undo a refused
// character.
void CustomKeypadDialogVexa::OnEditBack()
{
    if (!m_editMode) {
        SetEditMode(true);
        return;
    }
    if (m_id && !m_id->text().isEmpty())
        m_id->setText(m_id->text().chopped(1));
}

void CustomKeypadDialogVexa::OnIdChanged()
{
    const bool hasText = m_id && !m_id->text().isEmpty();
    for (QPushButton* button : {m_editBack, m_clear}) {
        if (!button)
            continue;
        // Focus moves to the ID field before the button is disabled; otherwise Qt would hand it to
        // the next widget in the tab order.
        if (!hasText && button->hasFocus() && m_id)
            m_id->setFocus(Qt::OtherFocusReason);
        button->setEnabled(hasText);
    }
    // The check can shorten the text and so run this method again from within. The buttons are set
    // before it, so the state the inner run gives them for the shorter text stands.
    ValidateIdText();
    // While OnAliasChosen sets the ID, the list stays as it is; clearing it would remove the alias
    // just picked.
    if (m_aliasSelected)
        return;
    if (m_aliases) {
        const QSignalBlocker quiet(m_aliases);
        m_aliases->clear();
    }
    // Emptied together with the list, whose items hold indexes into it.
    m_results.clear();
    m_searchTimer->start();
}

void CustomKeypadDialogVexa::ValidateIdText()
{
    if (!m_id)
        return;
    const std::string text = m_id->text().toStdString();
    const int result = ConsoleServices::CallerId().ValidatePrivateIdText(Channel() ? UnitIdFormat() : 0, text);
    if (m_ok) {
        if (result != kIdValid && m_ok->hasFocus())
            m_id->setFocus(Qt::OtherFocusReason);
        m_ok->setEnabled(result == kIdValid);
    }
    switch (result) {
    // An empty or unfinished ID is a normal step in typing: OK is disabled, but nothing is taken
    // back.
    case kIdValid:
    case kIdEmpty:
    case kIdTooFewParts:
        HideBalloon();
        return;
    case kIdEmptyPart:
    case kIdUnknownType:
        SYSERR_PRINT(4, "%s", "");
        return;
    default:
        // Outside edit mode the text came from the channel or the directory, so it is left whole
        // with OK disabled.
        if (!m_editMode)
            return;
        // Removing the character runs this check again for the shorter text, and that inner run
        // hides the balloon if the text is accepted. The balloon and its timer must therefore come
        // afterwards. If the shorter text is refused too, the inner runs go on removing
        // characters, at the latest until the field is empty.
        OnEditBack();
        QApplication::beep();
        ShowBalloon();
        m_balloonTimer->start();
        return;
    }
}

void CustomKeypadDialogVexa::ShowBalloon()
{
    if (!m_balloon || !m_id)
        return;
    // Points at the middle of the field's right edge, in screen coordinates because the balloon is
    // a window of its own.
    m_balloon->ShowAt(m_id->mapToGlobal(QPoint(m_id->width(), m_id->height() / 2)));
}

void CustomKeypadDialogVexa::HideBalloon()
{
    if (m_balloon)
        m_balloon->hide();
    if (m_balloonTimer)
        m_balloonTimer->stop();
}

void CustomKeypadDialogVexa::SearchAliases()
{
    CallerIdDirectoryService* directory = ConsoleServices::CallerId().Directory();
    if (!directory || !m_id || !m_aliases)
        return;
    CallerIDRecord filter;
    filter.type = UnitIdFormat() == kXqnr ? "Vexa XQNR" : "Vexa VKTS";
    filter.id = m_id->text().toStdString();
    filter.channel = GetRecordIndex();
    // Cleared once for both lookups, which share the vector: first the records of this channel,
    // then those stored for any channel.
    m_results.clear();
    directory->FindRecords(filter, m_results, false);
    filter.channel = CallerIDRecord::kAnyChannel;
    directory->FindRecords(filter, m_results, false);
    {
        const QSignalBlocker quiet(m_aliases);
        m_aliases->clear();
        for (std::size_t at = 0; at < m_results.size(); ++at) {
            auto* item = new QListWidgetItem(QString::fromStdString(m_results[at].alias));
            // The index survives sorting: results "Zulu", "Alpha" show Alpha in row 0, but its
            // item holds 1.
            item->setData(Qt::UserRole, static_cast<qulonglong>(at));
            m_aliases->addItem(item);
        }
    }
    SelectMatchingAlias();
}

// Selects the first row, in sorted order, whose ID equals the field exactly. Signals are blocked
// so that this selection is not taken for the user's choice by OnAliasChosen.
void CustomKeypadDialogVexa::SelectMatchingAlias()
{
    if (!m_aliases || !m_id)
        return;
    const std::string id = m_id->text().toStdString();
    const QSignalBlocker quiet(m_aliases);
    m_aliases->clearSelection();
    for (int row = 0; row < m_aliases->count(); ++row) {
        QListWidgetItem* item = m_aliases->item(row);
        const auto at = item->data(Qt::UserRole).toULongLong();
        if (at < m_results.size() && m_results[at].id == id) {
            m_aliases->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

void CustomKeypadDialogVexa::OnAliasChosen()
{
    if (!m_aliases || !m_id)
        return;
    const QList<QListWidgetItem*> chosen = m_aliases->selectedItems();
    if (chosen.isEmpty())
        return;
    const auto at = chosen.front()->data(Qt::UserRole).toULongLong();
    if (at >= m_results.size())
        return;
    const QString id = QString::fromStdString(m_results[at].id);
    // Choosing an alias of the ID already shown changes nothing and leaves edit mode as it was.
    if (id == m_id->text())
        return;
    // setText runs OnIdChanged before it returns, so the flag covers just that call. Edit mode is
    // left first, so that a directory ID the check refuses is not shortened.
    m_aliasSelected = true;
    SetEditMode(false);
    m_id->setText(id);
    m_aliasSelected = false;
}

void CustomKeypadDialogVexa::OnOk()
{
    ChannelObjectDbase* channel = Channel();
    if (!channel || !m_id || (m_ok && !m_ok->isEnabled()))
        return;
    const std::string id = m_id->text().toStdString();
    // The ID is sent only when it differs from the channel's present one; the window closes either
    // way.
    if (id != channel->GetPrivateCallId())
        channel->SendPrivateCall(id);
    m_frame.PostClose();
}

CustomKeypadCtrl* CustomKeypadDialogVexa::KeypadForKey(int virtualKey, QObject* target) const
{
    // Dial keys pressed in the alias list stay with the list instead of reaching the keypad.
    return IsDialKey(virtualKey) && target != m_aliases ? MainKeypad() : nullptr;
}

bool CustomKeypadDialogVexa::StaysOpenOnDeactivation() const
{
    // The balloon never takes the activation; a tool tip that does leaves the window open.
    const QWidget* active = QApplication::activeWindow();
    // The window type is compared as a whole because Qt::ToolTip shares bits with other types such
    // as Popup. No active window gives false.
    return active && (active == m_balloon || (active->windowFlags() & Qt::WindowType_Mask) == Qt::ToolTip);
}

// Returns true when the key is used up. Keys with Shift, Control or Alt are passed on.
bool CustomKeypadDialogVexa::OnOwnKey(QKeyEvent& key)
{
    const std::optional<HotKey> hotKey = HotKeyOf(key.keyCombination());
    if (!hotKey || hotKey->shift || hotKey->control || hotKey->alt)
        return false;
    const bool hasText = m_id && !m_id->text().isEmpty();
    switch (hotKey->vk) {
    // Outside edit mode OnEditBack would merely switch the mode, so Backspace beeps instead. It is
    // used up in both cases.
    case kVkBack:
        if (m_editMode && hasText)
            OnEditBack();
        else
            QApplication::beep();
        return true;
    case kVkInsert:
        // Here OnEditBack enters edit mode and removes nothing.
        if (!m_editMode) {
            OnEditBack();
            return true;
        }
        QApplication::beep();
        return false;
    case kVkDelete:
        // Delete empties the whole field, wherever the cursor stands.
        if (hasText) {
            OnClear();
            return true;
        }
        QApplication::beep();
        return false;
    default:
        return false;
    }
}

bool CustomKeypadDialogVexa::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // A press that a widget ignores travels on to its parents; acting on it there too would,
        // for example, beep twice for Insert in edit mode.
        if (watched == QApplication::focusWidget()) {
            HideBalloon();
            if (OnOwnKey(*static_cast<QKeyEvent*>(event)))
                return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The first click while the balloon is up just dismisses it. Edit/Back and Clear still get
        // theirs, so correcting the ID takes one click.
        if (m_balloon && !m_balloon->isHidden()) {
            HideBalloon();
            return watched != m_editBack && watched != m_clear;
        }
        break;
    default:
        break;
    }
    return CustomKeypadDialogBase::eventFilter(watched, event);
}

void CustomKeypadDialogVexa::mousePressEvent(QMouseEvent* event)
{
    if (m_balloon && !m_balloon->isHidden()) {
        HideBalloon();
        return;
    }
    CustomKeypadDialogBase::mousePressEvent(event);
}

void CustomKeypadDialogVexa::keyPressEvent(QKeyEvent* event)
{
    // Covers the own keys when no child widget has the focus; with a focused child, eventFilter
    // deals with them.
    if (QApplication::focusWidget() == nullptr || QApplication::focusWidget() == this) {
        HideBalloon();
        if (OnOwnKey(*event))
            return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_ok && m_ok->isEnabled()) {
        OnOk();
        return;
    }
    CustomKeypadDialogBase::keyPressEvent(event);
}

bool CustomKeypadDialogVexa::event(QEvent* event)
{
    if (WindowMessageEvent* message = WindowMessageEvent::From(event); message && message->Message() == WM_USER_KEYPAD_CHAR) {
        OnCharacter(static_cast<char>(message->WParam()));
        // Tells the sending dial pad that the character was taken.
        message->SetResult(1);
        return true;
    }
    return CustomKeypadDialogBase::event(event);
}
