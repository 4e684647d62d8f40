/*
 * Edits which peripherals and I/O modules belong to a console, working on its own copies of the
 * console records and of the resource tree. Choosing a console in the list runs ReadControls for
 * the one being left and ShowConsole for the new one, while the shelf menu and the I/O check boxes
 * change the selected record together with the tree. m_bGuard keeps the handlers quiet while
 * controls are being filled. LogChanges compares the selected console with the document and leaves
 * change codes behind; SendLiveUpdate saves the copies and turns those codes into regions, so it
 * depends on an earlier LogChanges.
 */
#include "zorm/editors/fview_cons_peri.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/windowmessage.h"
#include "zorm/dbase/db_line.h"
#include "zorm/editors/common/console_list.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/common/resource_copy.h"
#include "zorm/editors/dlg_prphrl_vik_circuits.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/main_frame.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cstdio>

namespace {

// Row 0 is the central processor and rows 1 to 3 hold peripheral slots in reverse order, so slot =
// kShelfRows - row throughout: row 1 is slot 3 and row 3 is slot 1.
constexpr int kShelfRows = 4;
constexpr int kZurRow = 0;
// The row data of the central processor's row.
constexpr std::int32_t kZurRowData = 1;

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

// The shelf: Enter and the left button's release on a highlighted row as calls.
class PeripheralShelf : public ExCMSFlexGridShelf {
public:
    using ExCMSFlexGridShelf::ExCMSFlexGridShelf;
    // Left empty until BuildForm sets it; both event handlers test it before calling.
    std::function<void(const QPoint& global)> onMenu;

    // The centre of a row in screen coordinates: the client area cut into four equal rows.
    QPoint RowCentre(int row) const
    {
        const QRect client = viewport()->rect();
        // Integer division drops any remainder. With a client area 200 high each row is 50, so row
        // 2 has its centre at 2 * 50 + 25 = 125.
        const int height = client.height() / kShelfRows;
        return viewport()->mapToGlobal(QPoint(client.width() / 2, row * height + height / 2));
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The base class handles the key first, so the slot read below is the selection as it
        // stands after the key.
        ExCMSFlexGridShelf::keyPressEvent(event);
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && GetSelectedSlot() >= 0 && onMenu)
            onMenu(RowCentre(GetSelectedSlot()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ExCMSFlexGridShelf::mouseReleaseEvent(event);
        // The menu opens at the pointer here, whereas Enter, which has no pointer position, uses
        // the centre of the row.
        if (event->button() == Qt::LeftButton && GetSelectedSlot() >= 0 && onMenu)
            onMenu(event->globalPosition().toPoint());
    }
};

// The list and the shelf are made by factories, because BuildForm looks them up as EntryListGrid
// and PeripheralShelf and sets callbacks that exist only on those classes.
DialogTemplate Form310()
{
    DialogTemplate form;
    form.size = QSize(400, 200);
    form.controls = {
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("Select a console:"), QRect(7, 7, 80, 8)},
        {FViewConsPeri::IDC_CONSOLE_LIST, DialogControlKind::LText, QString(), QRect(7, 18, 80, 175), true, true,
         [](QWidget* parent) { return new EntryListGrid(parent); }},
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Peripherals of the Selected Console"),
         QRect(95, 7, 298, 186)},
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("Select a peripheral slot to set:"),
         QRect(103, 20, 150, 8)},
        {FViewConsPeri::IDC_SHELF, DialogControlKind::LText, QString(), QRect(125, 32, 100, 56), true, true,
         [](QWidget* parent) { return new PeripheralShelf(parent); }},
        {FViewConsPeri::IDC_DUAL_CO_LINES, DialogControlKind::CheckBox, QStringLiteral("Dual CO Lines Module"),
         QRect(240, 58, 100, 10)},
        {IDC_STATIC, DialogControlKind::GroupBox,
         QStringLiteral("Click on any square to select the I/O module(s) for this console"),
         QRect(103, 110, 282, 76)},
        {FViewConsPeri::IDC_IO_MODULE_LABEL, DialogControlKind::LText, QStringLiteral("I/O Module"),
         QRect(110, 126, 40, 8)},
        {FViewConsPeri::IDC_IO_BOX_LABEL, DialogControlKind::LText, QStringLiteral("I/O Box"), QRect(110, 144, 40, 8)},
        {FViewConsPeri::IDC_IO_SHELF_LABEL, DialogControlKind::LText, QStringLiteral("I/O Shelf"),
         QRect(110, 162, 40, 8)},
    };
    // Labels and both rows of boxes share one column step of 14, so address index 3 starts at x =
    // 152 + 42 = 194 in all three. The control ids are the first id plus the index, so
    // kIoAddresses consecutive ids must stay reserved for each of the three groups.
    for (int a = 0; a < kIoAddresses; ++a) {
        const int x = 152 + a * 14;
        form.controls.push_back({FViewConsPeri::IDC_FIRST_ADDRESS_LABEL + a, DialogControlKind::LText,
                                 QString::fromLatin1(IoAddressLabel(a)), QRect(x - 1, 126, 14, 8)});
    }
    for (int a = 0; a < kIoAddresses; ++a)
        form.controls.push_back({FViewConsPeri::IDC_FIRST_IO_BOX + a, DialogControlKind::CheckBox, QString(),
                                 QRect(152 + a * 14, 143, 10, 10)});
    for (int a = 0; a < kIoAddresses; ++a)
        form.controls.push_back({FViewConsPeri::IDC_FIRST_IO_SHELF + a, DialogControlKind::CheckBox, QString(),
                                 QRect(152 + a * 14, 161, 10, 10)});
    return form;
}

// "VIK  1": the label of peripheral entry i in the change log.
std::string VikLabel(int entry)
{
    // snprintf cuts a label that is too long for the buffer, so a longer text in the string table
    // shortens the log entry and does not overrun.
    char label[32];
    std::snprintf(label, sizeof label, "%s %2d", Text(FViewConsPeri::kVikLabelId).c_str(), entry);
    return label;
}

std::string ModelName(int model)
{
    switch (model) {
    case DbPeripheral::kModelAnalog:
        return Text(FViewConsPeri::kModelAnalogTextId);
    case DbPeripheral::kModelDigital:
        return Text(FViewConsPeri::kModelDigitalTextId);
    case DbPeripheral::kModelMobile:
        return Text(FViewConsPeri::kModelMobileTextId);
    case DbPeripheral::kModelNone:
        return Text(FViewConsPeri::kModelNoneTextId);
    case DbPeripheral::kModelVexa:
        return Text(FViewConsPeri::kModelVexaTextId);
    // A model without a text of its own is logged as its number, so the change still appears in
    // the log.
    default:
        return std::to_string(model);
    }
}

// Takes the row as an int because the same values serve as IoRow and as the stored m_byForm.
// Whatever is not kIoShelf counts as an I/O box.
std::string RowName(int row)
{
    return row == kIoShelf ? "I/O Shelf" : "I/O Box";
}

// The record stores the absolute bus address while the labels are indexed from zero, hence the
// subtraction. Call it for a module in use: a released entry has address 255, which is not a label
// index.
std::string ModuleLabel(const DbOprModule& module)
{
    return RowName(module.m_byForm) + " " + IoAddressLabel(module.m_byAddress - kFirstIoAddress);
}

}  // namespace

FViewConsPeri::FViewConsPeri() : FViewGeneric("FViewConsPeri", IDD)
{
    BuildForm();
}

FViewConsPeri::~FViewConsPeri() = default;

void FViewConsPeri::BuildForm()
{
    QWidget& content = *ContentArea();
    BuildFixedForm(content, Form310());
    auto* grid = FindControl<EntryListGrid>(content, IDC_CONSOLE_LIST);
    auto* shelf = FindControl<PeripheralShelf>(content, IDC_SHELF);
    m_grdConsoles = grid;
    m_shelf = shelf;
    m_chkDualCoLines = FindControl<QCheckBox>(content, IDC_DUAL_CO_LINES);
    // Each connection captures the address index by value, since the loop variable is gone by the
    // time a box is clicked.
    for (int a = 0; a < kIoAddresses; ++a) {
        const auto i = static_cast<std::size_t>(a);
        m_chkBox[i] = FindControl<QCheckBox>(content, IDC_FIRST_IO_BOX + a);
        m_chkShelf[i] = FindControl<QCheckBox>(content, IDC_FIRST_IO_SHELF + a);
        connect(m_chkBox[i], &QCheckBox::clicked, this, [this, a] { OnIoClicked(a, kIoBox); });
        connect(m_chkShelf[i], &QCheckBox::clicked, this, [this, a] { OnIoClicked(a, kIoShelf); });
    }
    // Leaving a cell stores the controls into the console still selected, and the selection change
    // then shows the new one. Swapping these two jobs would write one console's values into
    // another.
    grid->onLeaveCell = [this] { ReadControls(); };
    grid->onSelChange = [this] { ShowConsole(); };
    shelf->onMenu = [this](const QPoint& global) { OpenShelfMenu(global); };
    connect(m_chkDualCoLines, &QCheckBox::clicked, this, [this] { OnDualCoLines(); });
    // The shelf asks its parent for the descriptions of the VIK slots.
    if (QWidget* owner = shelf->parentWidget())
        owner->installEventFilter(this);
}

void FViewConsPeri::InitControls()
{
    SetupConsoleList(*m_grdConsoles);
    m_shelf->PreSubclassWindow();
    m_shelf->EnableTooltips();
    m_shelf->SetContextHelpId(kHelpTopic);
}

void FViewConsPeri::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    InitControls();
    {
        // Holding the guard across this call is how LoadData learns that the view is opening and
        // that the list has to be filled. It also holds back ShowConsole, which is therefore
        // called once the guard is released.
        FlagGuard guard(m_bGuard);
        LoadData(true);
    }
    ShowConsole();
    SetCaption(EditorCaption(ClassName()));
}

int FViewConsPeri::SelectedConsole() const
{
    return ::SelectedConsole(*m_grdConsoles);
}

int FViewConsPeri::SelectedShelfRow() const
{
    return m_shelf->GetSelectedSlot();
}

QCheckBox& FViewConsPeri::IoBox(int address, IoRow row) const
{
    const auto i = static_cast<std::size_t>(address);
    return row == kIoShelf ? *m_chkShelf.at(i) : *m_chkBox.at(i);
}

// Gives a pointer into the view's own copy, so writing through it edits the unsaved data. The
// callers check for null, which covers the case of no usable selection.
DbConsole* FViewConsPeri::SelectedRecord()
{
    return DefinedConsole(m_pConsoles.get(), SelectedConsole());
}

std::string FViewConsPeri::SelectedName() const
{
    return ConsoleName(m_pConsoles.get(), SelectedConsole());
}

void FViewConsPeri::MarkConsoleModified()
{
    MarkModified(true, SelectedName());
}

void FViewConsPeri::LoadData(bool reload)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    // Fresh copies are taken only on a reload with a document present; otherwise the existing
    // copies, with their unsaved edits, stay in use. Consoles and resource tree are replaced
    // together so that they describe the same configuration.
    if (reload && doc) {
        m_pConsoles = doc->GetConsoles(1);
        m_pResources = TakeResourceCopy(doc, m_bOwnResources);
    }
    // Without a console copy there is nothing to list or select, so the controls stay as they are.
    if (!m_pConsoles)
        return;
    {
        // Moving the selection here takes nothing from the controls into the fresh copies.
        const bool opening = m_bGuard;
        FlagGuard guard(m_bGuard);
        int console = SelectedConsole();
        // On opening, the list is built and no earlier selection is carried over (-1). On a later
        // load the list stays and the console that was selected is chosen again.
        if (opening) {
            FillConsoleList();
            console = -1;
        }
        RestoreConsoleSelection(*m_grdConsoles, *m_pConsoles, console);
    }
    ShowConsole();
}

void FViewConsPeri::FillConsoleList()
{
    ListDefinedConsoles(*m_grdConsoles, *m_pConsoles);
    // The central processor's row is the same for all consoles, so it is set once here and
    // ShowConsole fills just the three rows below it.
    m_shelf->SetSlot(kZurRow, QString::fromStdString(Text(kZurTextId)), kZurRowData, true);
    EnableEditing(true);
}

void FViewConsPeri::ShowConsole()
{
    // A selection change raised while controls are being filled ends here, which prevents
    // recursion and redrawing from half-loaded data.
    if (m_bGuard)
        return;
    FlagGuard guard(m_bGuard);
    ExCMSFlexGrid& grid = *m_grdConsoles;
    ReselectCurrentRow(grid);
    DbConsole* console = SelectedRecord();
    if (!console) {
        update();
        return;
    }
    // Slot 1 goes to row 3, slot 2 to row 2 and slot 3 to row 1. The type is stored as the row
    // data because ReadControls later copies the row data back into the record's type.
    for (int slot = 1; slot < kShelfRows; ++slot) {
        const DbPeripheral& peripheral = console->m_PeripheralAr[static_cast<std::uint32_t>(slot)];
        const bool vik = peripheral.m_nType == DbPeripheral::kTypeVik;
        m_vikInRow[static_cast<std::size_t>(kShelfRows - slot)] = vik;
        const std::string text = vik ? Text(peripheral.m_bDual == 1 ? kDualVikTextId : kVikTextId) : std::string();
        m_shelf->SetSlot(kShelfRows - slot, QString::fromStdString(text), peripheral.m_nType, true);
    }
    m_chkDualCoLines->setChecked(console->m_bDualCOLines);

    // The placement map and the module count are rebuilt from the record each time, as they
    // describe only the console on display.
    m_io = {};
    m_nIoModules = 0;
    for (std::uint32_t i = 0; i < DbConsole::kNumOprModules && i < console->m_OprModuleAr.GetNumOfObjs(); ++i) {
        const DbOprModule& module = console->m_OprModuleAr[i];
        const int address = module.m_byAddress - kFirstIoAddress;
        // An entry that is not in use, or whose address lies outside the displayed columns, is
        // neither shown nor counted. The range test also protects the array index below.
        if (module.m_bUsed != 1 || address < 0 || address >= kIoAddresses)
            continue;
        (module.m_byForm == kIoShelf ? m_io.shelf : m_io.box)[static_cast<std::size_t>(address)] = true;
        ++m_nIoModules;
    }
    for (int a = 0; a < kIoAddresses; ++a) {
        // setChecked does not emit clicked, so filling the boxes does not run OnIoClicked and does
        // not mark the view as modified.
        IoBox(a, kIoBox).setChecked(m_io.box[static_cast<std::size_t>(a)]);
        IoBox(a, kIoShelf).setChecked(m_io.shelf[static_cast<std::size_t>(a)]);
    }
    ApplyIoEnables();
    // This test must follow ApplyIoEnables, which computes the connector count. The guard is still
    // held while the message is open, so events arriving meanwhile do not edit the record.
    if (m_numOfConnectorsUsed > kMaxIoConnectors)
        ZormFrame::Services().ShowMessageBox(FormatWithText(Text(kCableCapacityId), SelectedName()),
                                             MB_OK | MB_ICONEXCLAMATION, IDOK);
    update();
}

// Derives the state of every box from m_io alone, so it must run after each change of placement.
// The connector count is refreshed in the same pass to keep the two in step.
void FViewConsPeri::ApplyIoEnables()
{
    const IoEnables enables = IoBoxEnables(m_io);
    for (int a = 0; a < kIoAddresses; ++a) {
        const auto i = static_cast<std::size_t>(a);
        m_chkBox[i]->setEnabled(enables.box[i]);
        m_chkShelf[i]->setEnabled(enables.shelf[i]);
    }
    m_numOfConnectorsUsed = IoConnectorsUsed(m_io);
}

void FViewConsPeri::EnableDetails(bool enable, bool clear)
{
    // Enabling is not a blanket switch: which boxes may be clicked depends on the modules already
    // placed, so that rule is applied again. Disabling closes all of them.
    if (enable) {
        ApplyIoEnables();
    } else {
        for (int a = 0; a < kIoAddresses; ++a) {
            IoBox(a, kIoBox).setEnabled(false);
            IoBox(a, kIoShelf).setEnabled(false);
        }
    }
    m_shelf->setEnabled(enable);
    m_chkDualCoLines->setEnabled(enable);
    if (clear) {
        FlagGuard guard(m_bGuard);
        for (int row = 0; row < kShelfRows; ++row)
            m_shelf->SetSlot(row, QString(), 0, true);
        m_chkDualCoLines->setChecked(false);
        for (int a = 0; a < kIoAddresses; ++a) {
            IoBox(a, kIoBox).setChecked(false);
            IoBox(a, kIoShelf).setChecked(false);
        }
    }
}

// Disabling the list while changes are pending holds the selection on the edited console.
// LogChanges and SendLiveUpdate rely on this, as both handle only the selected one.
void FViewConsPeri::EnableEditing(bool enable)
{
    ExCMSFlexGrid& grid = *m_grdConsoles;
    if (enable) {
        grid.setEnabled(true);
        return;
    }
    const int row = grid.Row();
    // The selected row is scrolled into view first, because a disabled grid no longer takes the
    // user's scrolling.
    if (row >= grid.FixedRows() && row < grid.Rows() && !grid.RowIsVisible(row))
        grid.SetTopRow(row);
    EnableControls({&grid}, false, {FindControl(*this, IDCANCEL), FindControl(*this, IDC_DISCARD_CHANGES), this});
}

void FViewConsPeri::OnIoClicked(int address, IoRow row)
{
    if (m_bGuard)
        return;
    const auto i = static_cast<std::size_t>(address);
    // The decision rests on the recorded placement and not on the check box, which Qt has already
    // toggled by the time clicked arrives.
    bool& placed = (row == kIoShelf ? m_io.shelf : m_io.box)[i];
    if (placed) {
        if (RemoveIoModule(address)) {
            placed = false;
            MarkConsoleModified();
        } else {
            // A refused change leaves the box showing the user's click, so it is set back to match
            // the record. The same is done below for a refused addition.
            IoBox(address, row).setChecked(true);
        }
    } else if (AddIoModule(address, row)) {
        placed = true;
        MarkConsoleModified();
    } else {
        IoBox(address, row).setChecked(false);
    }
    // Placing or removing one module can change which other boxes are allowed, so the enables are
    // worked out again after either outcome.
    ApplyIoEnables();
}

// Places a module in the first free entry of the record and in the resource tree. False means that
// neither was changed: no console, no fit at that address and row, the module limit reached, no
// free entry, or a refusal by the tree.
bool FViewConsPeri::AddIoModule(int address, IoRow row)
{
    DbConsole* console = SelectedRecord();
    if (!console || !IoModuleFits(m_io, address, row) || m_nIoModules >= kMaxIoModules)
        return false;
    DbOprModule* free = nullptr;
    for (std::uint32_t i = 0; i < DbConsole::kNumOprModules && i < console->m_OprModuleAr.GetNumOfObjs(); ++i) {
        if (console->m_OprModuleAr[i].m_bUsed == 0) {
            free = &console->m_OprModuleAr[i];
            break;
        }
    }
    // The tree is changed only when the entry can follow.
    if (!free || !m_pResources->AddIOModule(SelectedConsole(), kFirstIoAddress + address))
        return false;
    ++m_nIoModules;
    free->m_bUsed = 1;
    free->m_byAddress = static_cast<std::uint8_t>(kFirstIoAddress + address);
    free->m_byForm = static_cast<std::uint8_t>(row);
    return true;
}

// The resource tree is asked first, and its refusal leaves record and count untouched. The row is
// not needed, since an address identifies the module.
bool FViewConsPeri::RemoveIoModule(int address)
{
    DbConsole* console = SelectedRecord();
    if (!console || !m_pResources->CanDeleteIOModule(SelectedConsole(), kFirstIoAddress + address))
        return false;
    --m_nIoModules;
    for (std::uint32_t i = 0; i < DbConsole::kNumOprModules && i < console->m_OprModuleAr.GetNumOfObjs(); ++i) {
        DbOprModule& module = console->m_OprModuleAr[i];
        if (module.m_bUsed != 0 && module.m_byAddress == kFirstIoAddress + address) {
            // The entry is released in place and the others do not move up, so their indices stay
            // valid for the entry-by-entry comparison in LogChanges. AddIoModule can take the gap
            // again.
            module.m_bUsed = 0;
            module.m_byAddress = 255;
            module.m_byForm = DbOprModule::kFormBox;
            break;
        }
    }
    return true;
}

// Looks at the phone lines of the document, as this view holds no copy of them. Without a document
// or lines the answer is false, and the dual module may then be removed.
bool FViewConsPeri::PhoneLineOnConsole(int console) const
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    const std::unique_ptr<DbRArray<DbLine>> lines = doc ? doc->GetLines(1) : nullptr;
    if (!lines)
        return false;
    for (std::uint32_t i = 0; i < lines->GetNumOfObjs(); ++i)
        if ((*lines)[i].m_bIsDefined && (*lines)[i].m_byConsole == console)
            return true;
    return false;
}

// Only marks the change or refuses it; the record itself gets the new value in ReadControls or
// OnSlotView. Until then the record holds the old value, which is what the comparisons here use.
void FViewConsPeri::OnDualCoLines()
{
    DbConsole* console = SelectedRecord();
    if (m_bGuard || !console)
        return;
    if (m_chkDualCoLines->isChecked()) {
        if (!console->m_bDualCOLines)
            MarkConsoleModified();
        return;
    }
    if (!console->m_bDualCOLines)
        return;
    // The dual module cannot be taken away while a defined phone line is assigned to this console,
    // so the box is checked again and the user is told why.
    if (PhoneLineOnConsole(SelectedConsole())) {
        m_chkDualCoLines->setChecked(true);
        ZormFrame::Services().ShowMessageBoxFromId(kPhoneLineOnConsoleId, MB_OK | MB_ICONEXCLAMATION, IDOK);
        return;
    }
    MarkConsoleModified();
}

void FViewConsPeri::OpenShelfMenu(const QPoint& global)
{
    // Row and console are checked before a menu is built, since every command in it acts on the
    // selected slot of the selected console.
    const int row = SelectedShelfRow();
    if (row < 0 || row >= kShelfRows || SelectedConsole() < 0)
        return;
    if (m_menu)
        m_menu->deleteLater();
    auto* menu = new QMenu(window());
    menu->setObjectName(QString::number(kShelfMenuId));
    m_menu = menu;
    const auto add = [&](int command, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setData(command);
        // The menu is not modal: popup returns at once and the command arrives later, so
        // OnShelfCommand reads and checks the selection anew.
        connect(action, &QAction::triggered, this, [this, command] { OnShelfCommand(command); });
        return action;
    };
    QAction* none = add(ID_SLOT_NONE, QStringLiteral("&None"));
    QAction* genI = add(ID_SLOT_VIK_GEN_I, QStringLiteral("&VIK Gen I..."));
    QAction* genII = add(ID_SLOT_VIK_GEN_II, QStringLiteral("VIK &Gen II..."));
    menu->addSeparator();
    QAction* view = add(ID_SLOT_VIEW, QStringLiteral("&View..."));
    // The central processor can only be viewed. A first-generation VIK offers an upgrade in place
    // of the Gen II text, a second-generation one cannot go back to Gen I, and an empty slot has
    // nothing to view.
    if (row == kZurRow) {
        none->setEnabled(false);
        genI->setEnabled(false);
        genII->setEnabled(false);
    } else if (m_vikInRow[static_cast<std::size_t>(row)]) {
        const std::unique_ptr<DbPeripheral> peripheral = GetSelectedPeripheral();
        if (peripheral->m_bGen2 == 0)
            genII->setText(QString::fromStdString(Text(kUpgradeCommandTextId)));
        else
            genI->setEnabled(false);
    } else {
        view->setEnabled(false);
    }
    // deleteLater postpones the deletion until control is back in the event loop, so an action
    // chosen as the menu closes can still be delivered.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(global);
}

void FViewConsPeri::OnShelfCommand(int command)
{
    const int row = SelectedShelfRow();
    if (row < 0 || row >= kShelfRows || SelectedConsole() < 0)
        return;
    switch (command) {
    case ID_SLOT_NONE:
        OnSlotNone(row);
        break;
    case ID_SLOT_VIK_GEN_I:
        OnVikGeneration(row, 0);
        break;
    case ID_SLOT_VIK_GEN_II:
        OnVikGeneration(row, 1);
        break;
    case ID_SLOT_VIEW:
        OnSlotView(row);
        break;
    default:
        return;
    }
    // The highlight changes only after the command has run, because GetSelectedPeripheral and
    // SetSelectedPeripheral find their slot through the selected row.
    m_shelf->SelectSlot(row, false);
}

void FViewConsPeri::OnSlotNone(int row)
{
    DbConsole* console = SelectedRecord();
    if (row == kZurRow || !console)
        return;
    const int slot = kShelfRows - row;
    if (m_vikInRow[static_cast<std::size_t>(row)]) {
        // The tree has the last word: when it refuses, for example, to give up slot 2, the record
        // and row 2 keep their VIK.
        if (!m_pResources->CanDeleteVik(SelectedConsole(), slot))
            return;
        console->m_PeripheralAr[static_cast<std::uint32_t>(slot)] = DbPeripheral();
        MarkConsoleModified();
    }
    m_vikInRow[static_cast<std::size_t>(row)] = false;
    // The row data must become kTypeEmpty along with the text, or the next ReadControls would
    // write the old type back into the cleared record.
    m_shelf->SetSlot(row, QString(), DbPeripheral::kTypeEmpty, true);
}

void FViewConsPeri::OnVikGeneration(int row, int generation)
{
    DbConsole* console = SelectedRecord();
    if (row == kZurRow || !console)
        return;
    const int slot = kShelfRows - row;
    DbPeripheral& peripheral = console->m_PeripheralAr[static_cast<std::uint32_t>(slot)];
    // Only an existing first-generation VIK needs the question. A Yes is stored and marked at
    // once, before the dialog opens, so the upgrade stands even if the dialog is then cancelled.
    if (generation == 1 && m_vikInRow[static_cast<std::size_t>(row)] && peripheral.m_bGen2 == 0) {
        if (ZormFrame::Services().ShowMessageBoxFromId(kUpgradeQuestionId, MB_YESNO | MB_ICONQUESTION, IDNO) != IDYES)
            return;
        peripheral.m_bGen2 = 1;
        MarkConsoleModified();
    }
    if (OpenVikDialog(generation, SelectedConsole(), slot)) {
        // The record is looked up again because a modal dialog has run in between. The generation
        // is written last, over whatever the dialog left in that field.
        DbConsole* after = SelectedRecord();
        if (after)
            after->m_PeripheralAr[static_cast<std::uint32_t>(slot)].m_bGen2 = generation;
    }
}

// Runs the circuit dialog and then brings the resource tree into line with the record. The slot
// must be the one selected on the shelf, as the state before the dialog is read through the
// selection. False means cancelled, selection changed or refused by the tree.
bool FViewConsPeri::OpenVikDialog(int generation, int console, int slot)
{
    // A full copy, not a reference: it serves both for detecting what changed and for restoring
    // the slot when the tree refuses.
    const DbPeripheral before = *GetSelectedPeripheral();
    const bool hadVik = before.m_nType == DbPeripheral::kTypeVik;
    {
        DlgPrphrlVIKCircuits dialog(generation, this);
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
    }
    DbConsole* record = SelectedRecord();
    if (!record || SelectedConsole() != console)
        return false;
    // The result is read from the record, so the dialog must have stored its peripheral there
    // before it was accepted.
    DbPeripheral& now = record->m_PeripheralAr[static_cast<std::uint32_t>(slot)];
    const bool dual = now.m_bDual == 1;
    // The tree changes its shape first; when it refuses, the slot keeps what it had.
    bool shaped = true;
    // Three cases change the tree's shape: a new VIK is added with two or four circuits, single to
    // dual adds circuits 3 and 4, and dual to single needs only the slot. If the dual state is
    // unchanged the tree is left alone here.
    if (!hadVik)
        shaped = dual ? m_pResources->AddVik(console, slot, 1, now.m_nCircuit1, now.m_nCircuit2, now.m_nCircuit3,
                                             now.m_nCircuit4)
                      : m_pResources->AddVik(console, slot, 0, now.m_nCircuit1, now.m_nCircuit2, 0, 0);
    else if (dual && before.m_bDual != 1)
        shaped = m_pResources->MakeVikDual(console, slot, now.m_nCircuit3, now.m_nCircuit4);
    else if (!dual && before.m_bDual == 1)
        shaped = m_pResources->MakeVikSingle(console, slot);
    if (!shaped) {
        now = before;
        return false;
    }
    // The circuits the tree already had change their kind; those just added came with theirs.
    const std::array<int, 4> was{before.m_nCircuit1, before.m_nCircuit2, before.m_nCircuit3, before.m_nCircuit4};
    const std::array<int*, 4> kinds{&now.m_nCircuit1, &now.m_nCircuit2, &now.m_nCircuit3, &now.m_nCircuit4};
    // A new VIK gives 0, dual before and after gives 4, and the rest give 2. When a single VIK
    // becomes dual, circuits 3 and 4 were just created with their kinds, so only 1 and 2 are
    // compared.
    const int existing = !hadVik ? 0 : (dual && before.m_bDual == 1) ? 4 : 2;
    for (int k = 0; k < existing; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Circuits are numbered from 1 in the tree, hence k + 1. A refusal puts back the old kind
        // of that one circuit and leaves the others as edited.
        if (*kinds[i] != was[i] && !m_pResources->ChangeVikCircuit(console, slot, k + 1, *kinds[i]))
            *kinds[i] = was[i];
    }
    // Compared after the circuit loop so that refused kinds, already restored, do not count.
    // Accepting the dialog without an effective change leaves the view unmodified.
    if (now != before)
        MarkConsoleModified();
    const int row = kShelfRows - slot;
    m_shelf->SetSlot(row, QString::fromStdString(Text(dual ? kDualVikTextId : kVikTextId)), now.m_nType, true);
    m_vikInRow[static_cast<std::size_t>(row)] = true;
    return true;
}

void FViewConsPeri::OnSlotView(int row)
{
    DbConsole* console = SelectedRecord();
    if (!console)
        return;
    // The displays below work on the view's copies, so the check box is stored first; otherwise a
    // dual module just ticked would be missing from them.
    console->m_bDualCOLines = m_chkDualCoLines->isChecked();
    // Posted rather than sent, so the main window handles the switch after this handler has
    // returned.
    if (platform::MessageTarget* main = ZormFrame::Services().MainWindow())
        main->Post(WM_COMMAND, kCmdConfigurationView, 0);
    if (row == kZurRow)
        Diagnostics().ShowConsoleOf(*m_pConsoles, *m_pResources, SelectedConsole());
    else
        Diagnostics().ShowVikOf(*m_pConsoles, *m_pResources, SelectedConsole(), kShelfRows - row);
}

// Returns a copy that the caller owns, so changing it does not touch the record;
// SetSelectedPeripheral writes one back. Without a selected console or row the result is a default
// peripheral and not null.
std::unique_ptr<DbPeripheral> FViewConsPeri::GetSelectedPeripheral() const
{
    const int console = SelectedConsole();
    const int row = SelectedShelfRow();
    if (console < 0 || row < 0 || row >= kShelfRows || !m_pConsoles)
        return std::make_unique<DbPeripheral>();
    const DbConsole& record = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
    return std::make_unique<DbPeripheral>(record.m_PeripheralAr[static_cast<std::uint32_t>(kShelfRows - row)]);
}

// Replaces the whole entry without marking the view as modified or touching the resource tree.
// OpenVikDialog takes care of both by comparing the record before and after.
void FViewConsPeri::SetSelectedPeripheral(const DbPeripheral& peripheral)
{
    DbConsole* console = SelectedRecord();
    const int row = SelectedShelfRow();
    if (!console || row < 0 || row >= kShelfRows)
        return;
    console->m_PeripheralAr[static_cast<std::uint32_t>(kShelfRows - row)] = peripheral;
}

// Answers with 1 when the description was filled in and 0 when there is no console or the slot is
// outside 1 to 3. The argument is already a slot number, so it is not converted from a row.
std::intptr_t FViewConsPeri::OnGetSlotInfo(int slot)
{
    const DbConsole* console = SelectedRecord();
    if (!console || slot < 1 || slot >= kShelfRows)
        return 0;
    const DbPeripheral& peripheral = console->m_PeripheralAr[static_cast<std::uint32_t>(slot)];
    m_slotInfo.generation = peripheral.m_bGen2;
    m_slotInfo.firstKind = peripheral.m_nModel;
    m_slotInfo.secondKind = peripheral.m_nDualModel;
    m_slotInfo.module = peripheral.m_bDual;
    m_slotInfo.config[0] = peripheral.m_nCircuit1;
    m_slotInfo.config[1] = peripheral.m_nCircuit2;
    m_slotInfo.config[2] = peripheral.m_nCircuit3;
    m_slotInfo.config[3] = peripheral.m_nCircuit4;
    // The shelf is given a pointer, so the description lives in a member and not on the stack;
    // each request overwrites the previous one.
    m_shelf->SetSlotInfo(&m_slotInfo);
    return 1;
}

bool FViewConsPeri::eventFilter(QObject* watched, QEvent* event)
{
    // Only the slot request addressed to the shelf's parent is answered and consumed here.
    // Everything else goes on to the base class.
    if (WindowMessageEvent* message = WindowMessageEvent::From(event);
        message && message->Message() == WM_USER_GET_SLOT_INFO && watched == m_shelf->parentWidget()) {
        message->SetResult(OnGetSlotInfo(static_cast<int>(message->WParam())));
        return true;
    }
    return FViewGeneric::eventFilter(watched, event);
}

void FViewConsPeri::ReadControls()
{
    DbConsole* console = SelectedRecord();
    if (m_bGuard || !console)
        return;
    // Only the type comes from the shelf; models, circuits and generation were written to the
    // record when they were edited. Row 0 is left out because its row data marks the central
    // processor and is no peripheral type.
    for (int slot = 1; slot < kShelfRows; ++slot) {
        DbPeripheral& peripheral = console->m_PeripheralAr[static_cast<std::uint32_t>(slot)];
        const int kind = m_shelf->RowData(kShelfRows - slot);
        if (peripheral.m_nType != kind)
            peripheral.m_nType = kind;
    }
    console->m_bDualCOLines = m_chkDualCoLines->isChecked();
}

// Logs one slot and returns its live update code: entry + 2 for a change, + 5 for an addition, + 8
// for a removal. Slots 1 to 3 thus give 3 to 5, 6 to 8 and 9 to 11, and slot 2 newly fitted gives
// 7.
int FViewConsPeri::LogPeripheralChanges(int entry, const DbPeripheral& view, const DbPeripheral& app)
{
    const std::string label = VikLabel(entry);
    if (view.m_nType != app.m_nType) {
        m_bEntityChanged = true;
        // An addition or removal is logged as a whole and returns at once, since the separate
        // fields have no counterpart to be compared with.
        if (app.m_nType == DbPeripheral::kTypeEmpty) {
            LogPartAdded(label);
            return entry + 5;
        }
        LogPartRemoved(label);
        return entry + 8;
    }
    const auto part = [&](unsigned id, int number) {
        char text[64];
        // The text from the string table is used as the format, so it must hold exactly one
        // integer conversion, which receives the number.
        std::snprintf(text, sizeof text, Text(id).c_str(), number);
        return label + " - " + text;
    };
    const bool dualChanged = view.m_bDual != app.m_bDual;
    if (view.m_bGen2 != app.m_bGen2) {
        LogChange(label, Text(view.m_bGen2 == 1 ? kVikGenIITextId : kVikGenITextId));
        m_bEntityChanged = true;
    }
    if (view.m_nModel != app.m_nModel)
        LogChange(part(kVikModelLabelId, 1), ModelName(view.m_nModel));
    // The second model appears and disappears with the dual module, so it gets an entry of its own
    // only when the dual state is the same on both sides.
    if (!dualChanged && view.m_nDualModel != app.m_nDualModel)
        LogChange(part(kVikModelLabelId, 2), ModelName(view.m_nDualModel));
    if (dualChanged) {
        LogChange(label, Text(view.m_bDual == 1 ? kDualTextId : kSingleTextId));
        m_bEntityChanged = true;
    }
    const std::array<std::pair<int, int>, 4> circuits{{{view.m_nCircuit1, app.m_nCircuit1},
                                                       {view.m_nCircuit2, app.m_nCircuit2},
                                                       {view.m_nCircuit3, app.m_nCircuit3},
                                                       {view.m_nCircuit4, app.m_nCircuit4}}};
    // After a switch between single and dual, circuits 3 and 4 have just come or gone and the dual
    // entry covers them, so only the first two are compared.
    for (int k = 0; k < (dualChanged ? 2 : 4); ++k) {
        const auto [now, was] = circuits[static_cast<std::size_t>(k)];
        if (now != was)
            LogChange(part(kCircuitLabelId, k + 1), std::to_string(now));
    }
    return entry + 2;
}

// Logs one module entry and returns its code: entry + 1 for a change, + 9 for an addition, + 17
// for a removal. Entry 2 gives 3, 11 or 19. The steps of 8 keep the three groups apart for up to
// eight entries.
int FViewConsPeri::LogModuleChanges(const DbOprModule& view, const DbOprModule& app, int entry)
{
    if (view.m_bUsed != app.m_bUsed) {
        if (view.m_bUsed == 0) {
            // The label comes from the side where the module is in use: the document's entry for a
            // removal and the view's for an addition. The other side may hold the released address
            // 255.
            LogPartRemoved(ModuleLabel(app));
            return entry + 17;
        }
        LogPartAdded(ModuleLabel(view));
        return entry + 9;
    }
    // A different address in the same entry means one module was taken out and another put in, so
    // two log lines are written under a single change code.
    if (view.m_byAddress != app.m_byAddress) {
        LogPartRemoved(ModuleLabel(app));
        LogPartAdded(ModuleLabel(view));
    } else {
        LogChange(std::string("I/O Module ") + IoAddressLabel(view.m_byAddress - kFirstIoAddress), RowName(view.m_byForm));
    }
    return entry + 1;
}

int FViewConsPeri::LogChanges()
{
    // Codes from an earlier run are cleared before any early return, so SendLiveUpdate cannot send
    // regions for changes that no longer exist.
    m_peripheralChange.fill(0);
    m_consoleChange = 0;
    m_moduleChange.fill(0);
    m_bEntityChanged = false;
    // The check box and row data reach the record only here, so the comparison below would miss
    // them without this call.
    ReadControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const int selected = SelectedConsole();
    if (!doc || selected < 0 || !m_pConsoles)
        return 0;
    const std::unique_ptr<DbConsole> app = doc->GetConsole(selected);
    if (!app)
        return 0;
    const DbConsole& view = (*m_pConsoles)[static_cast<std::uint32_t>(selected)];
    // The results differ: 0 means that nothing could be compared, 1 that the console equals the
    // document's and 2 that differences were logged.
    if (view == *app)
        return 1;
    if (view.m_bDualCOLines != app->m_bDualCOLines) {
        const std::string label = GetDlgItemLabel(IDC_DUAL_CO_LINES);
        if (view.m_bDualCOLines) {
            LogPartAdded(label);
            m_consoleChange = 1;
        } else {
            LogPartRemoved(label);
            m_consoleChange = 2;
        }
        m_bEntityChanged = true;
    }
    // The loop is bounded by both arrays, as each entry is read from the view and from the
    // document. The position of a code in m_peripheralChange is the slot number that
    // SendLiveUpdate uses.
    for (std::uint32_t i = 0; i < 4 && i < view.m_PeripheralAr.GetNumOfObjs() && i < app->m_PeripheralAr.GetNumOfObjs();
         ++i)
        if (view.m_PeripheralAr[i] != app->m_PeripheralAr[i])
            m_peripheralChange[i] =
                LogPeripheralChanges(static_cast<int>(i), view.m_PeripheralAr[i], app->m_PeripheralAr[i]);
    for (std::uint32_t i = 0; i < DbConsole::kNumOprModules && i < view.m_OprModuleAr.GetNumOfObjs() &&
                              i < app->m_OprModuleAr.GetNumOfObjs();
         ++i)
        if (view.m_OprModuleAr[i] != app->m_OprModuleAr[i])
            m_moduleChange[i] = LogModuleChanges(view.m_OprModuleAr[i], app->m_OprModuleAr[i], static_cast<int>(i));
    return 2;
}

void FViewConsPeri::SaveData()
{
    ReadControls();
    CZORMWinDoc* doc = ZormFrame::Doc();
    // The controls are read first, but nothing is written unless the view is marked as modified,
    // so closing an untouched form leaves the document alone.
    if (!IsModified() || !SYSERR_VERIFY(doc) || !m_pConsoles)
        return;
    doc->SetConsoles(*m_pConsoles);
    // The tree goes back only when TakeResourceCopy set the flag; otherwise the document keeps its
    // own resource information.
    if (m_bOwnResources && m_pResources)
        doc->SetResourceInfo(*m_pResources);
}

void FViewConsPeri::SendLiveUpdate()
{
    const int selected = SelectedConsole();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (selected < 0 || !doc)
        return;
    if (!IsModified()) {
        LogLiveUpdateNotInitialised();
        return;
    }
    // The document receives the new records before any region is queued: the region calls below
    // pass indices, a change code and the schema, but no values.
    SaveData();
    const auto schema = static_cast<std::uint32_t>(doc->m_nSysSchema);
    for (int i = 0; i < 4; ++i)
        if (const int change = m_peripheralChange[static_cast<std::size_t>(i)]; change > 0)
            QueueLiveUpdate(PeripheralRegion(selected, i, change, schema));
    if (m_consoleChange > 0)
        QueueLiveUpdate(ConsoleRecordRegion(selected, m_consoleChange, schema));
    for (int i = 0; i < static_cast<int>(DbConsole::kNumOprModules); ++i)
        if (const int change = m_moduleChange[static_cast<std::size_t>(i)]; change > 0)
            QueueLiveUpdate(OprModuleRegion(selected, i, change, schema));
    RebuildAndSend();
}

int FViewConsPeri::OnLiveUpdateResult(std::uintptr_t success)
{
    // Status views are closed only after a confirmed update that altered the equipment, such as a
    // VIK added or a dual module removed. A changed circuit kind alone does not set the flag.
    if (success == 1 && m_bEntityChanged) {
        if (auto* frame = dynamic_cast<CMainFrame*>(&ZormFrame::Services()))
            frame->CloseStatusViews(false);
    }
    // Cleared after a failure too, so that a later result is not judged by this update's changes.
    m_bEntityChanged = false;
    return FViewGeneric::OnLiveUpdateResult(success);
}
