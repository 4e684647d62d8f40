/*
 * Lets the user pick a relay and its idle state for one function of a console's audio box, with a
 * derived dialog that reuses the form for a second function. The constructor builds the form and
 * fixes the console number; FillControls then loads the lists from the record. From there the
 * controls alone hold the choice: Choice reads them, HasChanges compares them with the record, and
 * WriteBack passes them through Apply. Record looks the console up on each use, so no pointer into
 * the table is kept between calls.
 */
#include "zorm/editors/dlg_yem_relay_config.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/fview_cons_yem.h"

#include <QPushButton>

namespace {

DialogTemplate Dialog541()
{
    DialogTemplate dialog;
    dialog.id = DlgYEMLocalPttRelayConfig::IDD;
    dialog.size = QSize(170, 80);
    dialog.caption = QStringLiteral("YEM Local PTT Relay Configuration");
    dialog.controls = {
        {IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Relay Settings"), QRect(7, 7, 156, 46)},
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("Port:"), QRect(14, 21, 40, 8)},
        ComboControl(DlgYEMLocalPttRelayConfig::IDC_PORT, QRect(60, 19, 40, 12), false),
        {IDC_STATIC, DialogControlKind::LText, QStringLiteral("Idle State:"), QRect(14, 37, 40, 8)},
        ComboControl(DlgYEMLocalPttRelayConfig::IDC_IDLE_STATE, QRect(60, 35, 40, 12), false),
        {DlgYEMLocalPttRelayConfig::IDC_DELETE, DialogControlKind::PushButton, QStringLiteral("Delete"),
         QRect(110, 26, 46, 14)},
        {IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(30, 60, 50, 14)},
        {IDCANCEL, DialogControlKind::PushButton, QStringLiteral("Cancel"), QRect(90, 60, 50, 14)},
    };
    return dialog;
}

// The lists keep their items in alphabetical order.
void InsertAlphabetical(ExCComboBox& combo, const QString& text, std::uint32_t key)
{
    // Equal texts go after those already there, because the loop also steps over a comparison
    // result of 0.
    int index = 0;
    while (index < combo.count() && QString::localeAwareCompare(combo.itemText(index), text) <= 0)
        ++index;
    combo.insertItem(index, text, QVariant::fromValue(key));
}

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

}  // namespace

// The protected constructor leaves the lists empty on purpose: a virtual call made during base
// construction would not reach a derived FillControls. A public constructor therefore fills the
// controls itself as its last step.
DlgYEMLocalPttRelayConfig::DlgYEMLocalPttRelayConfig(FViewConsYEM* view)
    : DlgYEMLocalPttRelayConfig(view, DbYEMRelay::kFunctionLocalPtt, kLocalPttHelpTopic)
{
    FillControls();
}

DlgYEMLocalPttRelayConfig::DlgYEMLocalPttRelayConfig(FViewConsYEM* view, int use, int helpTopic)
    : EditorDialog(view, ZormDialog::YemRelay, helpTopic), m_use(use), m_pView(view)
{
    // The form has to exist before FindControl can look up its widgets by id.
    BuildFixedForm(*this, Dialog541());
    m_cbPort = FindControl<ExCComboBox>(*this, IDC_PORT);
    m_cbIdle = FindControl<ExCComboBox>(*this, IDC_IDLE_STATE);
    m_btnDelete = FindControl<QPushButton>(*this, IDC_DELETE);
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { accept(); });
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, [this] { reject(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    if (view)
        m_console = view->SelectedConsole();
}

DbYEM* DlgYEMLocalPttRelayConfig::Record() const
{
    // A negative console number must be caught before the cast, which would turn it into a huge
    // unsigned index.
    if (!m_pView || m_console < 0 || !m_pView->Consoles() ||
        static_cast<std::uint32_t>(m_console) >= m_pView->Consoles()->GetNumOfObjs())
        return nullptr;
    return &(*m_pView->Consoles())[static_cast<std::uint32_t>(m_console)].m_YEM;
}

void DlgYEMLocalPttRelayConfig::FillControls()
{
    m_cbPort->clear();
    m_cbIdle->clear();
    const DbYEM* yem = Record();
    // Without a record both lists stay empty and Delete is disabled, so there is nothing to
    // choose.
    if (!yem) {
        m_btnDelete->setEnabled(false);
        return;
    }
    // Ports are shown counted from 1 but keyed from 0: relay 0 appears as "1" and comes back from
    // Choice as port 0.
    for (const int port : OfferedRelayPorts(*yem, m_use))
        InsertAlphabetical(*m_cbPort, QString::number(port + 1), static_cast<std::uint32_t>(port));
    const int current = RelayWithUse(*yem, m_use);
    if (current >= 0)
        m_cbPort->SelectItem(static_cast<std::uint32_t>(current), true);
    else if (m_cbPort->count() > 0)
        m_cbPort->setCurrentIndex(0);
    InsertAlphabetical(*m_cbIdle, Text(kRelayOpenTextId), 0);
    InsertAlphabetical(*m_cbIdle, Text(kRelayClosedTextId), 1);
    // When no relay has this use yet, the idle state shown is that of the preselected port, and
    // Delete stays disabled.
    const int shown = current >= 0 ? current : m_cbPort->GetSelectedItem(true);
    if (shown >= 0 && static_cast<std::uint32_t>(shown) < yem->m_RelayAr.GetNumOfObjs())
        m_cbIdle->SelectItem(static_cast<std::uint32_t>(yem->m_RelayAr[static_cast<std::uint32_t>(shown)].m_nIdleState),
                             true);
    m_btnDelete->setEnabled(current >= 0);
}

RelayChoice DlgYEMLocalPttRelayConfig::Choice() const
{
    RelayChoice choice;
    // The disabled port list is the mark of a deletion. OnDelete sets it, and no separate flag
    // exists.
    choice.deleted = !m_cbPort->isEnabled();
    choice.port = m_cbPort->currentIndex() >= 0 ? m_cbPort->GetSelectedItem(true) : -1;
    choice.idle = m_cbIdle->currentIndex() >= 0 ? m_cbIdle->GetSelectedItem(true) : -1;
    return choice;
}

bool DlgYEMLocalPttRelayConfig::HasChanges() const
{
    const DbYEM* yem = Record();
    return yem && RelayChoiceChanges(*yem, m_use, Choice());
}

bool DlgYEMLocalPttRelayConfig::Apply()
{
    DbYEM* yem = Record();
    return yem && m_pView && ApplyRelayChoice(*yem, m_pView->Resources(), m_console, m_use, Choice());
}

void DlgYEMLocalPttRelayConfig::WriteBack()
{
    // The view is marked modified only when Apply reports a change. That result also proves that
    // Record found the console, so the table can be indexed here.
    if (Apply() && m_pView) {
        const DbRArray<DbConsole>& consoles = *m_pView->Consoles();
        m_pView->MarkModified(true, TrimmedName(consoles[static_cast<std::uint32_t>(m_console)].m_strName.GetCString()));
    }
}

void DlgYEMLocalPttRelayConfig::OnDelete()
{
    // The record is left alone until WriteBack, so Cancel after Delete keeps the relay.
    m_cbPort->setCurrentIndex(-1);
    m_cbIdle->setCurrentIndex(-1);
    m_cbPort->setEnabled(false);
    m_cbIdle->setEnabled(false);
}

DlgYEMSelActivityRelayConfig::DlgYEMSelActivityRelayConfig(FViewConsYEM* view)
    : DlgYEMLocalPttRelayConfig(view, DbYEMRelay::kFunctionSelectedActivity, kSelActivityHelpTopic)
{
    FillControls();
}

void DlgYEMSelActivityRelayConfig::FillControls()
{
    // The shared template carries the Local PTT caption, which is replaced here before the base
    // fills the lists.
    setWindowTitle(Text(kSelActivityUseTextId));
    DlgYEMLocalPttRelayConfig::FillControls();
}
