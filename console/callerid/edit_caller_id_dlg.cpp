/*
 * Builds the caller-ID search dialog from a fixed template, fills its type and channel lists and
 * turns the controls into a CallerIDRecord of criteria. Each change of a control runs UpdateOk,
 * which reads the criteria afresh and enables OK when at least one is given. OK stores the
 * criteria before the dialog closes, so the caller reads Result after the modal run. The lists
 * take their texts from the string table and the system resource database as the dialog is
 * constructed, so both must be loaded by then.
 */
#include "console/callerid/edit_caller_id_dlg.h"

#include "console/callerid/caller_id_types.h"
#include "console/callerid/callerid_strings.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "ibpp/caller_id_recordset.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"

#include <QLineEdit>
#include <QPushButton>

EditCallerIDDlg* pEditCallerIDDlg_G = nullptr;

namespace {

constexpr int kChannelCount = 128;
// The item data of "All", passed on as the criterion's channel. It must differ from every channel
// number and from kNoChannel, which means that nothing is chosen.
constexpr int kAllItem = -1;

// The type codes in the order the list offers them.
constexpr int kTypeOrder[] = {2, 1, 3, 5, 4, 6, 7, 8, 9, 12, 13, 14};

// The template is built at the first call and shared by all later dialogs, so it must not depend
// on a particular dialog.
const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        using Dlg = EditCallerIDDlg;
        using Kind = DialogControlKind;
        // The type list needs this class because the dialog uses its InsertSorted and Key to tie
        // each text to a type code.
        const auto types = [](QWidget* parent) -> QWidget* { return new ExCComboBox(parent); };
        // The drop-down lists have the height of their field; their lists open as long as needed.
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(145, 178);
        t.controls = {
            {Dlg::IDC_ALIAS_LABEL, Kind::LText, QStringLiteral("&Alias"), QRect(17, 18, 23, 8)},
            {Dlg::IDC_ALIAS, Kind::Edit, QString(), QRect(70, 16, 68, 12)},
            {Dlg::IDC_TYPE_LABEL, Kind::LText, QStringLiteral("&Type"), QRect(17, 50, 23, 8)},
            {Dlg::IDC_TYPE, Kind::ComboBox, QString(), QRect(70, 48, 68, 12), true, true, types},
            {Dlg::IDC_ID_LABEL, Kind::LText, QStringLiteral("&ID"), QRect(17, 82, 23, 8)},
            {Dlg::IDC_ID, Kind::Edit, QString(), QRect(70, 80, 68, 12)},
            {Dlg::IDC_CHANNEL_LABEL, Kind::LText, QStringLiteral("&Channel"), QRect(17, 114, 31, 8)},
            {Dlg::IDC_CHANNEL, Kind::ComboBox, QString(), QRect(70, 112, 68, 12)},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(28, 157, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(88, 157, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

// The order matters: the controls must exist before they are looked up, and the lists are filled
// before the signals are connected, so that filling them doesn't run UpdateOk. The one call at the
// end gives OK its first state.
EditCallerIDDlg::EditCallerIDDlg(QWidget* parent) : HelpDialog(kHelpTopic, parent)
{
    RegisterWhileShown(ProgramDialog::EditCallerIDDlg);
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    m_alias = FindControl<QLineEdit>(*this, IDC_ALIAS);
    m_type = FindControl<ExCComboBox>(*this, IDC_TYPE);
    m_id = FindControl<QLineEdit>(*this, IDC_ID);
    m_channel = FindControl<QComboBox>(*this, IDC_CHANNEL);
    m_ok = FindControl<QPushButton>(*this, IDOK);
    m_alias->setMaxLength(kCallerIdAliasWidth);
    FillTypes();
    FillChannels();
    setWindowTitle(QString::fromStdString(CallerIdText(callerid_strings::kSearchCaption)));

    connect(m_alias, &QLineEdit::textChanged, this, &EditCallerIDDlg::UpdateOk);
    connect(m_id, &QLineEdit::textChanged, this, &EditCallerIDDlg::UpdateOk);
    connect(m_type, &QComboBox::currentIndexChanged, this, &EditCallerIDDlg::UpdateOk);
    connect(m_channel, &QComboBox::currentIndexChanged, this, &EditCallerIDDlg::UpdateOk);
    connect(m_ok, &QPushButton::clicked, this, &EditCallerIDDlg::accept);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
    UpdateOk();
    pEditCallerIDDlg_G = this;
}

EditCallerIDDlg::~EditCallerIDDlg()
{
    // The test keeps a dialog that is destroyed late from clearing the pointer of another one
    // created after it.
    if (pEditCallerIDDlg_G == this)
        pEditCallerIDDlg_G = nullptr;
}

void EditCallerIDDlg::FillTypes()
{
    m_type->SetSortByData(false);
    for (const int code : kTypeOrder)
        m_type->InsertSorted(QString::fromStdString(CallerIDTypeCodeToDisplayText(code)), static_cast<std::uint32_t>(code));
    // Qt makes the first item put into an empty combo box current. Without this reset a type would
    // be chosen from the start and OK enabled.
    m_type->setCurrentIndex(-1);
}

void EditCallerIDDlg::FillChannels()
{
    m_channel->addItem(QString::fromStdString(CallerIdText(callerid_strings::kSearchAllChannels)), kAllItem);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const PageObjectDbase* record = SysResDb_G.FindRecord(KIND_CHANNEL, channel);
        // Skipped channels make list positions differ from channel numbers, hence the number as
        // item data: with only channels 0 and 5 enabled, 5 is at index 2, after "All".
        if (record && record->IsDefined() && record->IsEnabled())
            m_channel->addItem(QString::fromStdString(record->GetName()), channel);
    }
    m_channel->setCurrentIndex(-1);
}

CallerIDRecord EditCallerIDDlg::Criteria() const
{
    CallerIDRecord criteria;
    criteria.alias = m_alias->text().toStdString();
    if (m_type->currentIndex() >= 0)
        criteria.type = CallerIDTypeCodeToText(static_cast<int>(m_type->Key(m_type->currentIndex())));
    criteria.id = m_id->text().toStdString();
    // No choice gives kNoChannel, "All" gives -1 and a channel its number. "All" therefore counts
    // as a criterion and is enough to enable OK.
    criteria.channel = m_channel->currentIndex() >= 0 ? m_channel->currentData().toInt() : CallerIDRecord::kNoChannel;
    return criteria;
}

void EditCallerIDDlg::UpdateOk()
{
    const CallerIDRecord criteria = Criteria();
    m_ok->setEnabled(!criteria.alias.empty() || !criteria.type.empty() || !criteria.id.empty() ||
                     criteria.channel != CallerIDRecord::kNoChannel);
}

void EditCallerIDDlg::accept()
{
    // Cancel doesn't come through here, so after it Result still holds the default record.
    m_result = Criteria();
    HelpDialog::accept();
}
