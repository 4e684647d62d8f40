/*
 * Lets the user pick a console, one of its modules, a processor, a memory, an access and an
 * address, and opens a display or a dump for that target. A new console empties the choices, a
 * module fills them, and later picks refine them. The ZUR and the YEM fill the combos at once,
 * while a VIK waits for the board presence answer, which arrives in event() as a posted message.
 * The functions at the end route messages to the open dialog through its global pointer, which
 * OpenToolsDisplayMemory sets around exec().
 */
#include "zorm/diagnostics/tools_display_mem_dlg.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/diagnostics/guarded_handler.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/windowmessage.h"
#include "zorm/diagnostics/core/swu_dialog_rules.h"
#include "zorm/diagnostics/display_memory_dlg.h"
#include "zorm/diagnostics/mem_save_file_dlg.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/zorm_dialogs.h"
#include "zorm/shell/zorm_help.h"
#include "zorm/diagnostics/zorm_diagnostics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>


ToolsDisplayMemDlg* pToolsDisplayMemDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;

// The board presence question is message 112 with the two bytes [0, console], so console 2 is
// asked for with 0, 2. The answer comes back through OnBoardPresence.
constexpr std::uint8_t kPresenceRequest = 112;
constexpr std::uint8_t kAskBoards = 0;

// Wraps a constructor call so that the static template can name a widget class without creating a
// widget. The parent passed in owns the new control.
template <class Control>
DialogControl::Factory Make()
{
    return [](QWidget* parent) { return new Control(parent); };
}

const DialogTemplate& Template()
{
    // Built on the first call and shared by later dialogs, so nothing in it may depend on the
    // state of one dialog.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = ToolsDisplayMemDlg::IDD;
        t.size = QSize(292, 155);
        t.caption = QStringLiteral("Tools - Display Memory");
        // An entry with a factory comes up as that class whatever kind it lists. The constructor
        // looks the controls up by id and class, so a change to either has to be made in both
        // places.
        t.controls = {
            {IDC_STATIC, Kind::LText, QStringLiteral("Select a console:"), QRect(7, 7, 90, 8)},
            {ToolsDisplayMemDlg::IDC_CONSOLES, Kind::LText, QString(), QRect(7, 17, 90, 110), true, true,
             Make<ExCMSFlexGrid>()},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Select a peripheral"), QRect(103, 7, 84, 120)},
            {ToolsDisplayMemDlg::IDC_SHELF, Kind::LText, QString(), QRect(110, 19, 70, 68), true, true,
             Make<ExCMSFlexGridShelf>()},
            {ToolsDisplayMemDlg::IDC_YEM, Kind::LText, QString(), QRect(110, 95, 70, 20), true, true,
             Make<ExCMSFlexGridShelf>()},
            {IDC_STATIC, Kind::LText, QStringLiteral("Processor:"), QRect(193, 7, 92, 8)},
            {ToolsDisplayMemDlg::IDC_PROCESSOR, Kind::ComboBox, QString(), QRect(193, 17, 92, 12), true, true,
             Make<ExCComboBox>()},
            {IDC_STATIC, Kind::LText, QStringLiteral("Memory:"), QRect(193, 33, 92, 8)},
            {ToolsDisplayMemDlg::IDC_MEMORY, Kind::ComboBox, QString(), QRect(193, 43, 92, 12), true, true,
             Make<ExCComboBox>()},
            {IDC_STATIC, Kind::LText, QStringLiteral("Access:"), QRect(193, 59, 92, 8)},
            {ToolsDisplayMemDlg::IDC_ACCESS, Kind::ComboBox, QString(), QRect(193, 69, 92, 12), true, true,
             Make<ExCComboBox>()},
            {IDC_STATIC, Kind::LText, QStringLiteral("Address:"), QRect(193, 85, 92, 8)},
            {ToolsDisplayMemDlg::IDC_ADDRESS, Kind::Edit, QString(), QRect(193, 95, 92, 12), true, true,
             Make<ExCEditNumUnsigned>()},
            {ToolsDisplayMemDlg::IDC_DISPLAY, Kind::PushButton, QStringLiteral("Display"), QRect(7, 134, 60, 14)},
            {ToolsDisplayMemDlg::IDC_SAVE_TO_FILE, Kind::PushButton, QStringLiteral("Save To File"),
             QRect(73, 134, 60, 14)},
            {ToolsDisplayMemDlg::IDC_DONE, Kind::PushButton, QStringLiteral("Done"), QRect(225, 134, 60, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

template <class Work>
void Guarded(const char* what, Work work)
{
    RunGuarded("memory tool dialog", what, work);
}

// An empty combo has the current index -1 and gives the key -1, as after EmptyChoices. Otherwise
// the key is the id that FillCombo stored with the text.
int SelectedKey(const ExCComboBox& combo)
{
    return combo.currentIndex() >= 0 ? static_cast<int>(combo.Key(combo.currentIndex())) : -1;
}

}  // namespace

ToolsDisplayMemDlg::ToolsDisplayMemDlg(QWidget* parent) : QDialog(parent)
{
    LoadMemoryToolStrings();
    BuildDialog(*this, Template());
    m_consoleGrid = FindControl<ExCMSFlexGrid>(*this, IDC_CONSOLES);
    m_shelf = FindControl<ExCMSFlexGridShelf>(*this, IDC_SHELF);
    m_yem = FindControl<ExCMSFlexGridShelf>(*this, IDC_YEM);
    m_processor = FindControl<ExCComboBox>(*this, IDC_PROCESSOR);
    m_access = FindControl<ExCComboBox>(*this, IDC_ACCESS);
    m_memory = FindControl<ExCComboBox>(*this, IDC_MEMORY);
    m_address = FindControl<ExCEditNumUnsigned>(*this, IDC_ADDRESS);
    m_display = FindControl<QPushButton>(*this, IDC_DISPLAY);
    m_saveToFile = FindControl<QPushButton>(*this, IDC_SAVE_TO_FILE);
    m_done = FindControl<QPushButton>(*this, IDC_DONE);
    // Qt makes the push buttons of a dialog auto-default, so Enter in the address field would
    // press one of them. Both flags are taken off to prevent that.
    for (QPushButton* button : {m_display, m_saveToFile, m_done}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    m_address->EnableHexMode();
    // The choices stay in the order they are offered.
    for (ExCComboBox* combo : {m_processor, m_access, m_memory})
        combo->SetSortByData(false);

    // The table has to be in place before OnInitDialog runs below, which takes a null m_consoles
    // as the sign to disable the grids.
    if (CZORMWinDoc* doc = ZormFrame::Doc(); doc && doc->IsSysDbaseLoaded())
        m_consoles = doc->GetConsoles(0);

    // The grid's mouse events arrive at its viewport, so the filter sits there and not on the grid
    // itself.
    m_consoleGrid->viewport()->installEventFilter(this);
    // `activated` is emitted for a user's choice and not for a change made by code, so FillCombo
    // can clear and select without calling these handlers back.
    connect(m_processor, &QComboBox::activated, this, [this] { Guarded("processor", [this] { OnProcessorChanged(); }); });
    connect(m_memory, &QComboBox::activated, this, [this] { Guarded("memory", [this] { OnMemoryChanged(); }); });
    connect(m_display, &QPushButton::clicked, this, [this] { Guarded("Display", [this] { OnDisplay(); }); });
    connect(m_saveToFile, &QPushButton::clicked, this, [this] { Guarded("Save To File", [this] { OnSaveToFile(); }); });
    connect(m_done, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    OnInitDialog();
}

ToolsDisplayMemDlg::~ToolsDisplayMemDlg()
{
    // A pointer that already names another dialog is left alone.
    if (pToolsDisplayMemDlg_G == this)
        pToolsDisplayMemDlg_G = nullptr;
}

void ToolsDisplayMemDlg::OnInitDialog()
{
    m_consoleGrid->SetCols(1);
    m_consoleGrid->SetFixedCols(0);
    m_consoleGrid->SetFixedRows(0);
    m_consoleGrid->SetRows(0);
    m_consoleGrid->PreSubclassWindow();
    // A selection is the whole row.
    m_consoleGrid->SetSelectionMode(CMSFlexGrid::kSelectionByRow);
    m_shelf->PreSubclassWindow();
    m_yem->PreSubclassWindow();
    m_yem->ShowYemShelf();
    m_shelf->ShowZurShelf(true);
    // Nothing is chosen yet, so the buttons start disabled and stay so on the early return below.
    EmptyChoices();
    m_address->setEnabled(false);
    if (!m_consoles) {
        m_shelf->SetRows(0);
        m_yem->SetRows(0);
        for (QWidget* grid : {static_cast<QWidget*>(m_consoleGrid), static_cast<QWidget*>(m_shelf),
                              static_cast<QWidget*>(m_yem)})
            grid->setEnabled(false);
        return;
    }
    int first = -1;
    for (int index = 0; index < DbConsole::MAX_NUM_CONSOLES; ++index) {
        const DbConsole& console = (*m_consoles)[static_cast<std::uint32_t>(index)];
        if (!console.m_bIsDefined)
            continue;
        // The console's index goes in with the row because undefined consoles leave gaps: with
        // consoles 0, 2 and 5 defined, the second row stands for console 2.
        m_consoleGrid->InsertRow(-1, index, {QString::fromStdString(ConsoleName(console))});
        if (first < 0)
            first = index;
    }
    // The first defined console is handled as if it had been clicked. With none defined,
    // m_nConsole stays -1 and Console() gives null.
    if (first >= 0) {
        m_consoleGrid->SelectRow(first, true);
        OnConsoleSelected(first);
    }
}

const DbConsole* ToolsDisplayMemDlg::Console() const
{
    // Covers both a missing table and no console picked yet (-1), so callers have a single null to
    // test.
    if (!m_consoles || m_nConsole < 0 || m_nConsole >= DbConsole::MAX_NUM_CONSOLES)
        return nullptr;
    return &(*m_consoles)[static_cast<std::uint32_t>(m_nConsole)];
}

void ToolsDisplayMemDlg::ShowConsoleShelf(int console)
{
    m_shelf->ShowZurShelf(true);
    if (m_consoles && console >= 0 && console < DbConsole::MAX_NUM_CONSOLES) {
        const DbConsole& record = (*m_consoles)[static_cast<std::uint32_t>(console)];
        // The slot number 1 to 3 is itself the index into the table. A slot that holds anything
        // but a VIK is cleared.
        for (int slot = 1; slot <= 3; ++slot) {
            const DbPeripheral& peripheral = record.m_PeripheralAr[static_cast<std::uint32_t>(slot)];
            if (peripheral.m_nType == DbPeripheral::kTypeVik)
                m_shelf->SetVikSlot(slot, peripheral.m_bDual == 1);
            else
                m_shelf->ClearVikSlot(slot);
        }
    }
    // One module at most is chosen across the two grids, so both are deselected and m_bYem
    // follows. SelectedSlot() and m_bYem together tell which module is meant.
    for (int row = 0; row < m_shelf->Rows(); ++row)
        m_shelf->SelectSlot(row, false);
    m_yem->SelectSlot(0, false);
    m_bYem = false;
}

void ToolsDisplayMemDlg::OnConsoleSelected(int console)
{
    if (console < 0 || console >= DbConsole::MAX_NUM_CONSOLES)
        return;
    m_nConsole = console;
    // The reported generations belong to the former console. They go back to 0xFF, leaving the
    // console table's flag for VikGeneration until an answer for the new console arrives.
    m_reported = {0xFF, 0xFF, 0xFF};
    ShowConsoleShelf(console);
    EmptyChoices();
}

// Run before a module's choices are filled, so that none of the former module's remain. ShowChoice
// is the one place that enables the buttons again.
void ToolsDisplayMemDlg::EmptyChoices()
{
    m_address->clear();
    m_processor->clear();
    m_access->clear();
    m_memory->clear();
    EnableActions(false);
}

void ToolsDisplayMemDlg::EnableActions(bool enabled)
{
    m_display->setEnabled(enabled);
    m_saveToFile->setEnabled(enabled);
}

int ToolsDisplayMemDlg::SelectedSlot() const
{
    return m_shelf->GetSelectedSlot(true);
}

void ToolsDisplayMemDlg::FillCombo(ExCComboBox& combo, const std::vector<int>& ids)
{
    // Each id serves twice, as the number of the text and as the key that SelectedKey reads back.
    // The first entry is selected, so the order of the list decides the default.
    combo.clear();
    for (const int id : ids)
        combo.InsertSorted(QString::fromStdString(MemoryToolText(static_cast<unsigned>(id))), static_cast<std::uint32_t>(id));
    if (combo.count() > 0)
        combo.setCurrentIndex(0);
}

void ToolsDisplayMemDlg::SetAddressRange(std::uint32_t limit, std::uint32_t value)
{
    // The range goes in before the value, which the caller has to keep within 0 to `limit`.
    m_nAddressLimit = limit;
    m_address->setEnabled(true);
    m_address->SetRange(0, limit, 0);
    m_address->SetDefaultValue(value);
}

// The buttons are enabled last, once the combos and the address are filled and ChosenTarget can
// read them.
void ToolsDisplayMemDlg::ShowChoice(const ModuleChoice& choice)
{
    FillCombo(*m_processor, choice.processors);
    FillCombo(*m_access, choice.accesses);
    FillCombo(*m_memory, choice.memories);
    SetAddressRange(choice.addressLimit, choice.address);
    EnableActions(true);
}

// The ZUR's choices are shown at once. For a VIK only the question is sent, because its choices
// depend on its generation: the combos stay empty and the buttons disabled until OnBoardPresence
// gets the answer. With no module selected the address field is disabled as well.
void ToolsDisplayMemDlg::OnSlotSelected()
{
    m_bYem = false;
    m_yem->SelectSlot(0, false);
    EmptyChoices();
    const int slot = SelectedSlot();
    if (slot == kMemoryZurSlot) {
        ShowChoice(ZurModuleChoice());
    } else if (slot >= 1 && slot <= 3) {
        const std::uint8_t payload[] = {kAskBoards, static_cast<std::uint8_t>(m_nConsole)};
        SendZurFrame(kPresenceRequest, sizeof payload, payload);
    } else {
        m_address->setEnabled(false);
    }
}

void ToolsDisplayMemDlg::OnYemSelected()
{
    // From here ChosenTarget gives slot 0 and OnProcessorChanged asks for the YEM's memories. The
    // shelf's rows are deselected so that a single module stays chosen.
    m_bYem = true;
    for (int row = 0; row < m_shelf->Rows(); ++row)
        m_shelf->SelectSlot(row, false);
    EmptyChoices();
    ShowChoice(YemModuleChoice());
}

void ToolsDisplayMemDlg::OnBoardPresence(int console, std::intptr_t boards)
{
    // An answer can arrive after the user has moved to another console. It is dropped, or its
    // generations would be taken for those of the console now shown.
    if (console != m_nConsole)
        return;
    // Byte n of the value is the generation of slot n. With 0xFF000003 the status 3 is skipped,
    // slots 1 and 2 get 0 and slot 3 gets 0xFF. The mask also drops any sign bits the shift brings
    // in.
    for (int slot = 1; slot <= 3; ++slot)
        m_reported[static_cast<std::size_t>(slot - 1)] = static_cast<int>((boards >> (8 * slot)) & 0xFF);
    const int slot = SelectedSlot();
    const DbConsole* record = Console();
    // The generations are kept whatever is selected, but the choices are filled only while a VIK
    // slot is. The user may have gone to the ZUR or the YEM since the question was sent.
    if (m_bYem || slot < 1 || slot > 3 || !record)
        return;
    const DbPeripheral& peripheral = record->m_PeripheralAr[static_cast<std::uint32_t>(slot)];
    ShowChoice(VikModuleChoice(static_cast<int>(VikGeneration(slot)), peripheral.m_bDual == 1));
}

std::intptr_t ToolsDisplayMemDlg::VikGeneration(int slot) const
{
    if (slot < 1 || slot > 3)
        return -1;
    // The console table's flag is the second source beside the reported byte, and counts as first
    // generation when there is no console. VikGenerationOf decides between the two.
    const DbConsole* record = Console();
    const int fromTable = record ? (record->m_PeripheralAr[static_cast<std::uint32_t>(slot)].m_bGen2 != 0 ? 1 : 0) : 0;
    return VikGenerationOf(m_reported[static_cast<std::size_t>(slot - 1)], fromTable);
}

void ToolsDisplayMemDlg::OnProcessorChanged()
{
    // The processor brings its own memories. It also brings its start address, unless that is 0,
    // in which case the address field keeps its value.
    const int processor = SelectedKey(*m_processor);
    FillCombo(*m_memory, MemoriesOf(processor, m_bYem));
    if (const std::uint32_t address = ProcessorStartAddress(processor); address != 0)
        m_address->SetDefaultValue(address);
}

void ToolsDisplayMemDlg::OnMemoryChanged()
{
    // Only for this processor does a change of memory also change the accesses and the address
    // limit.
    if (SelectedKey(*m_processor) != kProcTmsC5409)
        return;
    const int memory = SelectedKey(*m_memory);
    FillCombo(*m_access, AccessesOf(memory));
    // The target is read with the new memory already selected, so the limit belongs to it. An
    // address that still fits is kept: with a limit of FFFFh, 1234h stays and 10000h becomes 0.
    MemoryTarget target = ChosenTarget();
    const std::uint32_t limit = MemoryLimit(target);
    const std::uint32_t address = Address();
    SetAddressRange(limit, address > limit ? 0 : address);
}

MemoryTarget ToolsDisplayMemDlg::ChosenTarget() const
{
    MemoryTarget target;
    target.console = m_nConsole;
    target.yem = m_bYem;
    // The `yem` flag marks the YEM, not the slot, which is given as 0 for it.
    target.slot = m_bYem ? 0 : SelectedSlot();
    target.processor = SelectedKey(*m_processor);
    target.memory = SelectedKey(*m_memory);
    return target;
}

int ToolsDisplayMemDlg::Access() const
{
    return SelectedKey(*m_access);
}

std::uint32_t ToolsDisplayMemDlg::Address() const
{
    return m_address->GetValue();
}

void ToolsDisplayMemDlg::OnDisplay()
{
    // The target, access and address are read once, at the click. The pointer is set before exec()
    // because PostToMemoryDialogInFront finds the dialog by it while the modal loop runs, and it
    // is cleared before the delete so that no message goes to a deleted dialog.
    auto* dialog = new DisplayMemoryDlg(ChosenTarget(), Access(), Address(), this);
    pDisplayMemoryDlg_G = dialog;
    dialog->exec();
    pDisplayMemoryDlg_G = nullptr;
    delete dialog;
}

void ToolsDisplayMemDlg::OnSaveToFile()
{
    // The dump is given the target alone, without the access and address chosen here. Its pointer
    // follows the same order as in OnDisplay.
    auto* dialog = new MemSaveFileDlg(ChosenTarget(), this);
    pMemSaveFileDlg_G = dialog;
    dialog->exec();
    pMemSaveFileDlg_G = nullptr;
    delete dialog;
}

bool ToolsDisplayMemDlg::event(QEvent* event)
{
    // A window message carries a result back to its sender, while a posted message is handled
    // later and returns nothing.
    if (WindowMessageEvent* message = WindowMessageEvent::From(event)) {
        if (message->Message() == WM_USER_SLOT_SELECTED) {
            Guarded("slot", [this] { OnSlotSelected(); });
            message->SetResult(1);
            return true;
        }
        if (message->Message() == WM_USER_YEM_SLOT_SELECTED) {
            Guarded("YEM", [this] { OnYemSelected(); });
            message->SetResult(1);
            return true;
        }
        // The wparam is the slot, and one outside 1 to 3 gives -1.
        if (message->Message() == WM_APP_GET_VIK_GENERATION) {
            message->SetResult(VikGeneration(static_cast<int>(message->WParam())));
            return true;
        }
    }
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        // The console number is the low byte of the wparam. Posted messages with other ids end
        // here too and do not reach QDialog.
        if (message->Id() == WM_APP_BOARD_PRESENCE)
            Guarded("board presence",
                    [&] { OnBoardPresence(static_cast<int>(message->WParam() & 0xFF), message->LParam()); });
        return true;
    }
    return QDialog::event(event);
}

bool ToolsDisplayMemDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches for a left click on the grid. The event is then passed on to the
    // base class, as are those it has no interest in.
    if (watched == m_consoleGrid->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int console = m_consoleGrid->GetSelectedRow(true);
        Guarded("console", [&] { OnConsoleSelected(console); });
    }
    return QDialog::eventFilter(watched, event);
}

void ToolsDisplayMemDlg::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is ignored. F1 with Shift, Ctrl or Alt goes on to QDialog, as does Escape,
    // which closes the dialog.
    if (event->key() == Qt::Key_F1 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        PostHelpTopic(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void OpenToolsDisplayMemory()
{
    // The pointer and the registration are set once the dialog is fully built and taken back
    // before it is deleted, so messages find it only while it is whole.
    auto* dialog = new ToolsDisplayMemDlg(GetDialogParent());
    pToolsDisplayMemDlg_G = dialog;
    SetZormDialog(ZormDialog::MemoryDisplay, dialog);
    dialog->exec();
    SetZormDialog(ZormDialog::MemoryDisplay, nullptr);
    pToolsDisplayMemDlg_G = nullptr;
    delete dialog;
}

bool ZormDiagnostics::IsMemoryDisplayOpen()
{
    return pToolsDisplayMemDlg_G != nullptr;
}

bool ZormDiagnostics::PostToMemoryDisplay(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    // Returns false while the dialog is closed. Otherwise event() handles the message later, from
    // the event loop.
    return pToolsDisplayMemDlg_G && pToolsDisplayMemDlg_G->Messages().Post(message, wparam, lparam);
}

// Waits for the handler and returns its result. A closed dialog gives 0, which is also the answer
// for a first generation VIK, so IsMemoryDisplayOpen is needed to tell the two apart.
std::intptr_t ZormDiagnostics::SendToMemoryDisplay(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    if (!pToolsDisplayMemDlg_G)
        return 0;
    return SendWindowMessage(pToolsDisplayMemDlg_G, message, static_cast<platform::WPARAM>(wparam),
                             static_cast<platform::LPARAM>(lparam));
}

bool PostToMemoryDialogInFront(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    // The memory dialog in front: the dump or the display over the tool dialog, else the modal
    // window on top of the program.
    QWidget* front = nullptr;
    // The order matters: the tool dialog's pointer stays set while the dump or the display runs
    // over it, so testing it first would keep messages from the dialog on top.
    if (pMemSaveFileDlg_G)
        front = pMemSaveFileDlg_G;
    else if (pDisplayMemoryDlg_G)
        front = pDisplayMemoryDlg_G;
    else if (pToolsDisplayMemDlg_G)
        front = pToolsDisplayMemDlg_G;
    else
        front = QApplication::activeModalWidget();
    return front && QtMessageTarget::PostTo(front, message, static_cast<platform::WPARAM>(wparam),
                                            static_cast<platform::LPARAM>(lparam));
}
