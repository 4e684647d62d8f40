/*
 * Lets the user pick a peripheral and one of its ports through a shelf grid and two lists that
 * follow each other. The caller supplies the peripherals and ports first, and exec then loads them
 * into the controls. The shelf's selected row is the authority on the position: choosing in the
 * peripheral list only moves the shelf selection, and a slot message arriving in event refills the
 * port list through OnShelfSelection. WriteBack reads the place back from the controls, while
 * OnDelete ends the dialog with a flag instead.
 */
#include "zorm/editors/channel/dlg_select_audio_port.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/windowmessage.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/editors/common/editor_controls.h"

#include <QPushButton>

#include <algorithm>

namespace {

using Dlg = DlgSelectAudioPort;

// Row 0 is the console's own outputs and rows 1 to 3 are positions 3 to 1, so row and position
// convert both ways as kShelfRows minus the other.
constexpr int kShelfRows = 4;

DialogTemplate Dialog382()
{
    DialogTemplate dialog;
    dialog.id = Dlg::IDD;
    dialog.size = QSize(214, 112);
    dialog.caption = QStringLiteral("Select Audio Port");
    std::vector<DialogControl>& c = dialog.controls;
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Console:"), QRect(7, 9, 48, 8)});
    c.push_back(ComboControl(Dlg::IDC_CONSOLE, QRect(58, 7, 48, 12)));
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Peripheral:"), QRect(7, 29, 48, 8)});
    c.push_back(ComboControl(Dlg::IDC_PERIPHERAL, QRect(58, 27, 48, 12)));
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Audio Port:"), QRect(7, 49, 48, 8)});
    c.push_back(ComboControl(Dlg::IDC_PORT, QRect(58, 47, 32, 12)));
    c.push_back({Dlg::IDC_SHELF_LABEL, DialogControlKind::LText, QStringLiteral("Select a peripheral:"),
                 QRect(118, 7, 88, 8)});
    // The last member is a factory that creates the grid widget for this entry; the constructor
    // later finds it by the same id as an ExCMSFlexGridShelf.
    c.push_back({Dlg::IDC_SHELF, DialogControlKind::LText, QString(), QRect(118, 18, 88, 68), true, true,
                 [](QWidget* parent) { return new ExCMSFlexGridShelf(parent); }});
    c.push_back({Dlg::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"), QRect(7, 92, 50, 14)});
    c.push_back({IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(100, 92, 50, 14)});
    c.push_back({IDCANCEL, DialogControlKind::PushButton, QStringLiteral("Cancel"), QRect(156, 92, 50, 14)});
    return dialog;
}

}  // namespace

DlgSelectAudioPort::DlgSelectAudioPort(FViewGeneric* view, QWidget* parent)
    : EditorDialog(view, ZormDialog::SelectAudioPort, kHelpTopic, parent)
{
    const DialogTemplate form = Dialog382();
    BuildFixedForm(*this, form);
    m_cbConsole = FindControl<ExCComboBox>(*this, IDC_CONSOLE);
    m_cbPeripheral = FindControl<ExCComboBox>(*this, IDC_PERIPHERAL);
    m_cbPort = FindControl<ExCComboBox>(*this, IDC_PORT);
    m_shelf = FindControl<ExCMSFlexGridShelf>(*this, IDC_SHELF);
    m_btnDelete = FindControl<QPushButton>(*this, IDC_DELETE);
    // Hidden until OnInitDialog applies the caller's ShowDelete choice.
    m_btnDelete->hide();
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { accept(); });
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, [this] { reject(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_cbPeripheral, &QComboBox::activated, this, [this] { OnPeripheralChange(); });
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so this records
    // only ports the user picked. OnShelfSelection has to record its own preselection itself.
    connect(m_cbPort, &QComboBox::activated, this, [this] {
        m_lastPosition = ShelfPosition();
        m_lastPort = SelectedPort();
    });
}

DlgSelectAudioPort::~DlgSelectAudioPort() = default;

void DlgSelectAudioPort::SetCurrent(int position, int port)
{
    m_position = position;
    m_port = port;
}

void DlgSelectAudioPort::SetInitial(int position, int port)
{
    m_initialPosition = position;
    m_initialPort = port;
}

// A second call for the same index replaces the name and the flag but keeps the ports already
// added.
void DlgSelectAudioPort::AddPeripheral(const QString& name, bool hasFreePorts, int index)
{
    if (index < 0 || index >= static_cast<int>(m_peripherals.size()))
        return;
    Peripheral& record = m_peripherals[static_cast<std::size_t>(index)];
    record.present = true;
    record.name = name;
    record.hasFreePorts = hasFreePorts;
}

const DlgSelectAudioPort::Peripheral* DlgSelectAudioPort::PresentAt(int position) const
{
    // A record's index is its position.
    if (position < 0 || position >= static_cast<int>(m_peripherals.size()))
        return nullptr;
    const Peripheral& record = m_peripherals[static_cast<std::size_t>(position)];
    return record.present ? &record : nullptr;
}

void DlgSelectAudioPort::AddPort(int position, int port)
{
    // A port for a position without a present peripheral is dropped, so AddPeripheral has to come
    // before AddPort. PresentAt returns a const record, hence the second lookup for the write.
    // Duplicates are not filtered.
    if (const Peripheral* record = PresentAt(position); record && static_cast<int>(record->ports.size()) < kMaxPorts)
        m_peripherals[static_cast<std::size_t>(position)].ports.push_back(port);
}

std::vector<int> DlgSelectAudioPort::OfferedPorts(int position) const
{
    const Peripheral* record = PresentAt(position);
    return record ? record->ports : std::vector<int>{};
}

int DlgSelectAudioPort::exec()
{
    // The controls are loaded here and not in the constructor, because the caller sets the data in
    // between. Each run starts again from that data.
    OnInitDialog();
    return EditorDialog::exec();
}

void DlgSelectAudioPort::OnInitDialog()
{
    m_cbConsole->clear();
    m_cbConsole->InsertSorted(QString::fromStdString(m_consoleName), 0);
    m_cbConsole->setCurrentIndex(0);
    m_cbConsole->setEnabled(false);
    m_cbPeripheral->clear();
    m_cbPort->clear();
    m_shelf->PreSubclassWindow();
    // The console's own outputs can be chosen as long as at least one of the two is not taken.
    const bool zurFree = !m_zurTaken[0] || !m_zurTaken[1];
    m_shelf->SetSlot(0, QString::fromStdString(StringTable::Program().Get(kZurSlotTextId)), 0, zurFree);
    if (zurFree)
        m_cbPeripheral->InsertSorted(QStringLiteral("ZUR"), kPeripheralZur);
    bool vikFree = false;
    for (int position = 1; position < kShelfRows; ++position) {
        const Peripheral& record = m_peripherals[static_cast<std::size_t>(position)];
        // An absent peripheral still gets its row, blank and with -1 in place of a position, so
        // the rows of the others do not shift.
        if (!record.present) {
            m_shelf->SetSlot(kShelfRows - position, QString(), -1, false);
            continue;
        }
        m_shelf->SetSlot(kShelfRows - position, record.name, position, record.hasFreePorts);
        vikFree = vikFree || record.hasFreePorts;
    }
    // The list names kinds, not single units, so one entry stands for up to three positions and is
    // added only if at least one of them has a free port.
    if (vikFree)
        m_cbPeripheral->InsertSorted(QStringLiteral("VIK"), kPeripheralVik);
    m_cbPeripheral->setEnabled(true);
    // Set before the shelf selection below, so that OnShelfSelection can match the caller's
    // current place and select its port again.
    m_lastPosition = m_position;
    m_lastPort = m_port;
    // Position 1 goes to row 3 and position 3 to row 1. Position 0 and anything out of range fall
    // back to row 0, and the peripheral list below uses the same test to stay in step.
    const int row = m_position >= 1 && m_position < kShelfRows ? kShelfRows - m_position : 0;
    m_shelf->SetRow(row);
    m_shelf->SelectSlot(row, true);
    m_cbPeripheral->SelectItem(m_position >= 1 && m_position < kShelfRows ? kPeripheralVik : kPeripheralZur, true);
    // Reset so that a dialog object run again does not report an earlier deletion.
    m_deleted = false;
    m_btnDelete->setVisible(m_showDelete);
    m_shelf->SetContextHelpId(kHelpTopic);
}

int DlgSelectAudioPort::ShelfPosition() const
{
    const int row = m_shelf->GetSelectedSlot();
    // Undoes the mapping of OnInitDialog: row 1 gives position 3. No selection gives 0 too, so
    // callers cannot tell it from the console's own outputs.
    return row >= 1 && row < kShelfRows ? kShelfRows - row : 0;
}

int DlgSelectAudioPort::SelectedPort() const
{
    // Returns the 0-based port stored with the entry, not the number shown, or -1 when the list
    // has no current entry.
    return m_cbPort->currentIndex() >= 0 ? m_cbPort->GetSelectedItem(true) : -1;
}

// Rebuilds the port list for the selected row, brings the peripheral list into line and then
// chooses a port.
void DlgSelectAudioPort::OnShelfSelection()
{
    const int position = ShelfPosition();
    m_cbPort->clear();
    if (position >= 1) {
        // Ports are shown 1-based but stored 0-based: port 0 appears as "1" and comes back from
        // SelectedPort as 0.
        for (const int port : m_peripherals[static_cast<std::size_t>(position)].ports)
            m_cbPort->InsertSorted(QString::number(port + 1), static_cast<std::uint32_t>(port));
        m_cbPeripheral->SelectItem(kPeripheralVik, true);
    } else {
        for (int port = 0; port < 2; ++port)
            if (!m_zurTaken[static_cast<std::size_t>(port)])
                m_cbPort->InsertSorted(QString::number(port + 1), static_cast<std::uint32_t>(port));
        m_cbPeripheral->SelectItem(kPeripheralZur, true);
    }
    // Coming back to the remembered position restores its port if it is still offered. Otherwise
    // the first entry is selected and becomes the new memory, so visiting another position that
    // has ports replaces the old one. With an empty list the memory stays untouched, and returning
    // from there still restores the earlier port.
    if (position == m_lastPosition && m_cbPort->FindItemData(static_cast<std::uint32_t>(m_lastPort)) >= 0) {
        m_cbPort->SelectItem(static_cast<std::uint32_t>(m_lastPort), true);
    } else if (m_cbPort->count() > 0) {
        m_cbPort->setCurrentIndex(0);
        m_lastPosition = position;
        m_lastPort = SelectedPort();
    }
}

void DlgSelectAudioPort::OnPeripheralChange()
{
    const int peripheral = m_cbPeripheral->currentIndex() >= 0 ? m_cbPeripheral->GetSelectedItem(true) : -1;
    if (peripheral == kPeripheralZur) {
        m_shelf->SetRow(0);
        m_shelf->SelectSlot(0, true);
        return;
    }
    // Counts down so that the shelf is searched from row 1 downwards. If position 3 has no free
    // port but position 2 has, row 2 is selected. If none qualifies, the selection stays where it
    // is.
    for (int position = kShelfRows - 1; position >= 1; --position) {
        const Peripheral& record = m_peripherals[static_cast<std::size_t>(position)];
        if (record.present && record.hasFreePorts) {
            m_shelf->SetRow(kShelfRows - position);
            m_shelf->SelectSlot(kShelfRows - position, true);
            return;
        }
    }
}

bool DlgSelectAudioPort::HasChanges() const
{
    const int port = SelectedPort();
    // Without a selected port there is no place to store, so that is not a change. For a new
    // location the earlier place is -1 and -1, so whichever port is selected counts as one.
    return port >= 0 && (ShelfPosition() != m_initialPosition || port != m_initialPort);
}

void DlgSelectAudioPort::WriteBack()
{
    m_position = ShelfPosition();
    m_port = SelectedPort();
}

void DlgSelectAudioPort::OnDelete()
{
    m_deleted = true;
    // Names QDialog's version directly, bypassing an accept further down the class chain. The
    // dialog ends as accepted, just as with OK, so the caller has to look at Deleted() before
    // using the chosen place.
    QDialog::accept();
}

bool DlgSelectAudioPort::event(QEvent* event)
{
    // Messages arrive wrapped in a Qt event, and From yields null for other events. A slot
    // selection is answered with result 1, a cancel command closes like the Cancel button, and the
    // rest goes on to the base class.
    if (WindowMessageEvent* message = WindowMessageEvent::From(event)) {
        if (message->Message() == WM_USER_SLOT_SELECTED) {
            message->SetResult(1);
            OnShelfSelection();
            return true;
        }
        if (message->Message() == WM_COMMAND && message->WParam() == static_cast<platform::WPARAM>(IDCANCEL)) {
            reject();
            return true;
        }
    }
    return EditorDialog::event(event);
}
