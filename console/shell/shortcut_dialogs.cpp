/*
 * Lets the user give commands keyboard shortcuts and take them away again. SECShortcutDlgEx lists
 * the commands and, for the selected one, its entries in the accelerator table; creating a
 * shortcut opens SECAssignKeyDlgEx, whose HotKeyCapture turns a key press into a hot key. The
 * accepted entry goes through AssignShortcut, which keeps a combination from belonging to two
 * commands. The items of the assigned list carry positions in the table, so that list is filled
 * again after each change to it.
 */
#include "console/shell/shortcut_dialogs.h"

#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/shell/help_request.h"
#include "console/shell/key_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

using Kind = DialogControlKind;

constexpr unsigned kSelectShortcutFirst = 20526;
constexpr unsigned kSelectCommandFirst = 20527;
constexpr unsigned kReservedCombination = 20530;
constexpr unsigned kReservedShortcut = 999;
constexpr std::uint32_t kWarningStyle = MBD_OK | MBD_ICONWARNING;

// The flag bits that make two entries the same combination; the comparison ignores other bits in
// the flags.
constexpr std::uint8_t kCombinationFlags = FVIRTKEY | FSHIFT | FCONTROL | FALT;

void Warn(unsigned stringId)
{
    ConsoleServices::Shell().MessageBox(ConsoleString(stringId), std::string(), kWarningStyle);
}

QListWidget* MakeList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

}  // namespace

// Takes the combination from whichever command had it and appends the entry, so the new one ends
// up last, which OnCreate relies on to select it. The entry must not be an element of the table
// itself, because erasing moves elements while the comparison still reads it.
void AssignShortcut(AccelTable& table, const AccelEntry& entry)
{
    const auto sameCombination = [&entry](const AccelEntry& other) {
        return other.key == entry.key && (other.flags & kCombinationFlags) == (entry.flags & kCombinationFlags);
    };
    std::erase_if(table, sameCombination);
    table.push_back(entry);
}

// ---------------------------------------------------------------------------------------------

HotKeyCapture::HotKeyCapture(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The key names are typed by the control, never by an input method.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void HotKeyCapture::SetKey(const std::optional<HotKey>& key)
{
    // An unchanged key returns early, so keyChanged is emitted only for a real change.
    if (key == m_key)
        return;
    m_key = key;
    // Command 0 is a filler: only the name of the combination is wanted here, and
    // SECAssignKeyDlgEx::accept builds the entry with the real command.
    setText(m_key ? QString::fromStdString(ShortcutName(AccelEntryFromHotKey(*m_key, 0))) : QString());
    emit keyChanged();
}

// Shift is masked out because Qt reports Shift+Tab as Key_Backtab with the Shift modifier. Tab and
// Shift+Tab therefore move the focus, while Ctrl+Tab goes to Capture.
bool HotKeyCapture::MovesFocus(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::ShiftModifier;
    return (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) && modifiers == Qt::NoModifier;
}

bool HotKeyCapture::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Every key is the control's while it captures: no button mnemonic or shortcut fires.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!MovesFocus(*key) && !IsHelpKey(*key)) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which the
            // next case handles.
            key->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (MovesFocus(*key))
            return QLineEdit::event(event);
        if (IsHelpKey(*key)) {
            key->ignore();  // on to the dialog
            return false;
        }
        Capture(*key);
        key->accept();  // neither the default button nor Escape's cancel sees it
        return true;
    }
    case QEvent::KeyRelease:
        event->accept();
        return true;
    default:
        return QLineEdit::event(event);
    }
}

void HotKeyCapture::Capture(const QKeyEvent& event)
{
    // A press that yields no hot key leaves the previous one in place.
    const std::optional<HotKey> pressed = HotKeyOf(event.keyCombination());
    if (!pressed)
        return;
    // Qt cannot ask for the Num Lock state on every platform. A navigation key that comes from
    // the keypad is the keypad's own key (Num Lock is off, or it would have been a digit); any
    // other is taken as the separate navigation block's, as with Num Lock off.
    const bool fromKeypad = event.modifiers() & Qt::KeypadModifier;
    SetKey(WithNavigationBlock(*pressed, fromKeypad));
}

// ---------------------------------------------------------------------------------------------

namespace {

const DialogTemplate& AssignKeyTemplate()
{
    // Built on first use and shared by later dialogs, which works because its factory captures
    // nothing and makes a new control for the parent it is given.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = SECAssignKeyDlgEx::IDD;
        t.size = QSize(186, 62);
        t.caption = QStringLiteral("Assign Shortcut");
        t.controls = {
            {IDC_STATIC, Kind::LText, QStringLiteral("Press the new shortcut &key:"), QRect(7, 7, 172, 8)},
            {SECAssignKeyDlgEx::IDC_HOTKEY, Kind::Edit, QString(), QRect(7, 18, 172, 14), true, true,
             [](QWidget* parent) { return new HotKeyCapture(parent); }},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(73, 41, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(129, 41, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

SECAssignKeyDlgEx::SECAssignKeyDlgEx(std::uint16_t command, QWidget* parent)
    : HelpDialog(kHelpTopic, parent), m_command(command)
{
    BuildDialog(*this, AssignKeyTemplate());
    LinkLabelsToTheirControls(*this);
    m_capture = FindControl<HotKeyCapture>(*this, IDC_HOTKEY);
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, &SECAssignKeyDlgEx::accept);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &SECAssignKeyDlgEx::reject);
    m_capture->setFocus();
}

void SECAssignKeyDlgEx::accept()
{
    // With no key captured, OK does nothing and the dialog stays open.
    if (!m_capture->Key())
        return;
    const AccelEntry entry = AccelEntryFromHotKey(*m_capture->Key(), m_command);
    // A reserved combination is refused before m_entry is set, and the focus returns to the
    // capture so that another key can be pressed at once.
    if (IsReservedCombination(entry)) {
        Warn(kReservedCombination);
        m_capture->setFocus();
        return;
    }
    m_entry = entry;
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------

namespace {

// Returned by value and not kept static, because the factories hold references to the caller's two
// pointers: a shared template would go on writing to those of the first dialog. The pointers are
// set only when the factories run, so they must still be alive at that time.
DialogTemplate ShortcutTemplate(QListWidget*& commands, QListWidget*& assigned)
{
    DialogTemplate t;
    t.id = SECShortcutDlgEx::IDD;
    t.size = QSize(262, 170);
    t.caption = QStringLiteral("Shortcut Keys");
    t.controls = {
        {IDC_STATIC, Kind::LText, QStringLiteral("&Commands:"), QRect(7, 7, 122, 8)},
        {IDC_STATIC, Kind::LText, QString(), QRect(7, 18, 122, 145), true, true,
         [&commands](QWidget* parent) { return commands = MakeList(parent); }},
        {IDC_STATIC, Kind::LText, QStringLiteral("C&urrent keys:"), QRect(136, 7, 119, 8)},
        {IDC_STATIC, Kind::LText, QString(), QRect(136, 18, 119, 68), true, true,
         [&assigned](QWidget* parent) { return assigned = MakeList(parent); }},
        {SECShortcutDlgEx::IDC_CREATE_SHORTCUT, Kind::PushButton, QStringLiteral("&Create Shortcut"),
         QRect(136, 92, 64, 14)},
        {SECShortcutDlgEx::IDC_REMOVE_SHORTCUT, Kind::PushButton, QStringLiteral("&Remove"), QRect(205, 92, 50, 14)},
        {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(149, 149, 50, 14)},
        {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(205, 149, 50, 14)},
    };
    return t;
}

}  // namespace

SECShortcutDlgEx::SECShortcutDlgEx(AccelTable& table, std::vector<FrameCommand> commands, QWidget* parent)
    : HelpDialog(kHelpTopic, parent), m_table(table), m_commandChoices(std::move(commands))
{
    BuildDialog(*this, ShortcutTemplate(m_commands, m_assigned));
    LinkLabelsToTheirControls(*this);
    for (const FrameCommand& command : m_commandChoices) {
        auto* item = new QListWidgetItem(QString::fromStdString(CommandName(command.text)), m_commands);
        item->setData(Qt::UserRole, command.id);
    }
    // Connected before the first row is selected below, so that this selection already fills the
    // list of current keys.
    connect(m_commands, &QListWidget::itemSelectionChanged, this, &SECShortcutDlgEx::FillAssigned);
    connect(FindControl<QPushButton>(*this, IDC_CREATE_SHORTCUT), &QPushButton::clicked, this,
            &SECShortcutDlgEx::OnCreate);
    connect(FindControl<QPushButton>(*this, IDC_REMOVE_SHORTCUT), &QPushButton::clicked, this,
            &SECShortcutDlgEx::OnRemove);
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, &QDialog::accept);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
    if (m_commands->count() > 0)
        m_commands->setCurrentRow(0);
    m_commands->setFocus();
}

std::optional<std::uint16_t> SECShortcutDlgEx::SelectedCommand() const
{
    const QList<QListWidgetItem*> selected = m_commands->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return static_cast<std::uint16_t>(selected.front()->data(Qt::UserRole).toUInt());
}

// Each item stores its entry's position in the table, since rows and positions differ: if the
// entries belong to commands 5, 9 and 5, selecting command 5 gives rows 0 and 1 with positions 0
// and 2. A change to the table makes stored positions stale, so it must be followed by a new call.
void SECShortcutDlgEx::FillAssigned()
{
    m_assigned->clear();
    const std::optional<std::uint16_t> command = SelectedCommand();
    if (!command)
        return;
    for (std::size_t index = 0; index < m_table.size(); ++index) {
        if (m_table[index].command != *command)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(ShortcutName(m_table[index])), m_assigned);
        item->setData(Qt::UserRole, static_cast<qulonglong>(index));
    }
}

// Looks for the stored position, not the row number; the position of another command's entry
// matches no row and leaves the selection alone.
void SECShortcutDlgEx::SelectAssigned(std::size_t index)
{
    for (int row = 0; row < m_assigned->count(); ++row) {
        if (m_assigned->item(row)->data(Qt::UserRole).toULongLong() == index)
            m_assigned->setCurrentRow(row);
    }
}

void SECShortcutDlgEx::OnRemove()
{
    const QList<QListWidgetItem*> selected = m_assigned->selectedItems();
    if (selected.isEmpty()) {
        Warn(kSelectShortcutFirst);
        return;
    }
    const auto index = static_cast<std::size_t>(selected.front()->data(Qt::UserRole).toULongLong());
    if (index >= m_table.size())
        return;
    // A refusal leaves both the table and m_changed as they were.
    if (IsRemovalRefused(m_table[index])) {
        Warn(kReservedShortcut);
        return;
    }
    m_table.erase(m_table.begin() + static_cast<std::ptrdiff_t>(index));
    m_changed = true;
    FillAssigned();
}

void SECShortcutDlgEx::OnCreate()
{
    const std::optional<std::uint16_t> command = SelectedCommand();
    if (!command) {
        Warn(kSelectCommandFirst);
        return;
    }
    SECAssignKeyDlgEx assign(*command, this);
    // Cancel returns before the table is touched, so m_changed keeps its value.
    if (assign.DoModal() != IDOK)
        return;
    AssignShortcut(m_table, assign.Entry());
    m_changed = true;
    FillAssigned();
    // The new entry is last even when AssignShortcut removed another first: replacing one of 4
    // entries leaves 3, then 4 again, and position 3 is selected.
    SelectAssigned(m_table.size() - 1);
}
