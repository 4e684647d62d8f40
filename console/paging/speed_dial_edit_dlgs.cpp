#include "console/paging/speed_dial_edit_dlgs.h"

#include "console/paging/paging_strings.h"
#include "console/paging/speed_dial_rules.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/shell_service.h"
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/qtmessagetarget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {

using Kind = DialogControlKind;

constexpr int kTelephoneLines = 72;
constexpr unsigned kTabEditHelp = 103, kTabInsertHelp = 99, kEntryEditHelp = 101, kEntryInsertHelp = 97;

QString QText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

// Everything but "&", at most `length` characters.
void NoAmpersand(QLineEdit& edit, int length)
{
    edit.setMaxLength(length);
    edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^&]*")), &edit));
}

}  // namespace

SpdDialTabDlg::SpdDialTabDlg(bool inserting, const std::string& title, QWidget* parent)
    : HelpDialog(inserting ? kTabInsertHelp : kTabEditHelp, parent)
{
    DialogTemplate t;
    t.id = IDD;
    t.size = QSize(186, 50);
    t.caption = inserting ? QText(paging_strings::kInsertTab) : QStringLiteral("Edit Tab");
    t.controls = {
        {IDC_STATIC, Kind::LText, QStringLiteral("Tab Title:"), QRect(7, 9, 40, 8)},
        {IDC_TITLE, Kind::Edit, QString(), QRect(50, 7, 129, 13)},
        {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(75, 29, 50, 14)},
        {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(129, 29, 50, 14)},
    };
    BuildDialog(*this, t);
    LinkLabelsToTheirControls(*this);
    RegisterWhileShown(ProgramDialog::SpdDialTabDlg);
    m_title = FindControl<QLineEdit>(*this, IDC_TITLE);
    m_ok = FindControl<QPushButton>(*this, IDOK);
    NoAmpersand(*m_title, 32);
    m_title->setText(QString::fromStdString(title));
    const auto update = [this] { m_ok->setEnabled(!m_title->text().isEmpty()); };
    connect(m_title, &QLineEdit::textChanged, this, update);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
    update();
}

std::string SpdDialTabDlg::Title() const
{
    return m_title->text().toStdString();
}

SpdDialEntryDlg::SpdDialEntryDlg(bool inserting, const SpeedDialEntry& entry, std::function<int()> freeButton,
                                 QWidget* parent)
    : HelpDialog(inserting ? kEntryInsertHelp : kEntryEditHelp, parent), m_entry(entry),
      m_freeButton(std::move(freeButton))
{
    DialogTemplate t;
    t.id = IDD;
    t.size = QSize(220, 156);
    t.caption = inserting ? QText(paging_strings::kInsertEntry) : QStringLiteral("Edit Entry");
    t.controls = {
        {IDC_STATIC, Kind::LText, QStringLiteral("&Name:"), QRect(7, 9, 45, 8)},
        {IDC_NAME, Kind::Edit, QString(), QRect(55, 7, 158, 13)},
        {IDC_STATIC, Kind::LText, QStringLiteral("N&umber:"), QRect(7, 26, 45, 8)},
        {IDC_NUMBER, Kind::Edit, QString(), QRect(55, 24, 158, 13)},
        {IDC_STATIC, Kind::LText, QStringLiteral("A&ddress:"), QRect(7, 43, 45, 8)},
        {IDC_ADDRESS, Kind::Edit, QString(), QRect(55, 41, 158, 13)},
        {IDC_STATIC, Kind::GroupBox, QStringLiteral("Circuit"), QRect(7, 58, 206, 34)},
        {IDC_STATIC, Kind::LText, QStringLiteral("&Type:"), QRect(13, 72, 22, 8)},
        {IDC_TYPE, Kind::ComboBox, QString(), QRect(37, 70, 62, 14)},
        {IDC_STATIC, Kind::LText, QStringLiteral("&Selection:"), QRect(104, 72, 36, 8)},
        {IDC_SELECTION, Kind::ComboBox, QString(), QRect(142, 70, 65, 14)},
        {IDC_BUTTON, Kind::CheckBox, QStringLiteral("Speed Dial &Button"), QRect(7, 100, 80, 10)},
        {IDC_STATIC, Kind::LText, QStringLiteral("&Alias:"), QRect(95, 101, 25, 8)},
        {IDC_ALIAS, Kind::Edit, QString(), QRect(122, 99, 91, 13)},
        {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(109, 135, 50, 14)},
        {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(163, 135, 50, 14)},
    };
    BuildDialog(*this, t);
    LinkLabelsToTheirControls(*this);
    RegisterWhileShown(ProgramDialog::SpdDialEntryDlg);
    m_name = FindControl<QLineEdit>(*this, IDC_NAME);
    m_number = FindControl<QLineEdit>(*this, IDC_NUMBER);
    m_address = FindControl<QLineEdit>(*this, IDC_ADDRESS);
    m_type = FindControl<QComboBox>(*this, IDC_TYPE);
    m_selection = FindControl<QComboBox>(*this, IDC_SELECTION);
    m_box = FindControl<QCheckBox>(*this, IDC_BUTTON);
    m_alias = FindControl<QLineEdit>(*this, IDC_ALIAS);
    m_ok = FindControl<QPushButton>(*this, IDOK);
    NoAmpersand(*m_name, 20);
    NoAmpersand(*m_address, 50);
    NoAmpersand(*m_alias, 12);
    m_number->setMaxLength(32);
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9*#,]*")), m_number));

    m_name->setText(QString::fromStdString(entry.name));
    m_number->setText(QString::fromStdString(entry.number));
    m_address->setText(QString::fromStdString(entry.address));

    // Rule 1: the types offered, the entry's type and selection when they are offered.
    m_type->addItem(QText(paging_strings::kCircuitSelected), 0);
    if (IsAnyTelephoneLineShown()) {
        m_type->addItem(QText(paging_strings::kCircuitSpecific), 1);
        if (SysResDb_G.HasLinePool())
            m_type->addItem(QText(paging_strings::kCircuitLinePool), 2);
    }
    int typeItem = m_type->findData(entry.circuitType);
    if (typeItem < 0)
        typeItem = 0;
    m_type->setCurrentIndex(typeItem);
    FillSelections(m_type->currentData().toInt());
    if (m_type->currentData().toInt() != 0) {
        const int selectionItem = m_selection->findData(entry.circuitSelection);
        if (selectionItem >= 0) {
            m_selection->setCurrentIndex(selectionItem);
        } else {
            m_type->setCurrentIndex(0);
            FillSelections(0);
        }
    }

    const bool hasButton = entry.button >= 0 && entry.button < kSpeedDialButtons;
    m_box->setChecked(hasButton);
    m_alias->setText(hasButton ? QString::fromStdString(entry.alias) : QString());
    m_alias->setEnabled(hasButton);
    if (!hasButton) {
        m_entry.button = -1;
        if (!m_freeButton || m_freeButton() < 0)
            m_box->setEnabled(false);
    }

    connect(m_type, &QComboBox::currentIndexChanged, this, &SpdDialEntryDlg::OnTypeChange);
    connect(m_box, &QCheckBox::toggled, this, &SpdDialEntryDlg::OnButtonBox);
    for (QLineEdit* edit : {m_name, m_number, m_alias})
        connect(edit, &QLineEdit::textChanged, this, &SpdDialEntryDlg::UpdateOk);
    connect(m_selection, &QComboBox::currentIndexChanged, this, &SpdDialEntryDlg::UpdateOk);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
    UpdateOk();
}

void SpdDialEntryDlg::FillSelections(int type)
{
    const QSignalBlocker quiet(m_selection);
    m_selection->clear();
    if (type == 1) {
        for (int line = 0; line < kTelephoneLines; ++line)
            if (IsTelephoneLineShown(line))
                m_selection->addItem(QString::fromStdString(FindResourceRecord(KIND_TELEPHONE, line)->GetName()), line);
    } else if (type == 2) {
        for (int pool = 0; pool < Sysresdb::kLinePools; ++pool)
            if (IsLinePoolDefined(pool))
                m_selection->addItem(QString::fromStdString(SysResDb_G.GetLinePoolName(pool)), pool);
    }
    m_selection->setEnabled(type != 0);
    // The item with data 0, when there is one; else nothing is chosen until the operator chooses.
    m_selection->setCurrentIndex(m_selection->findData(0));
}

void SpdDialEntryDlg::OnTypeChange()
{
    FillSelections(m_type->currentData().toInt());
    UpdateOk();
}

void SpdDialEntryDlg::OnButtonBox()
{
    if (m_box->isChecked()) {
        if (m_entry.button < 0 || m_entry.button >= kSpeedDialButtons)
            m_entry.button = m_freeButton ? m_freeButton() : -1;
        m_alias->setEnabled(true);
        m_alias->setText(QString::fromStdString(ProposeSpeedDialAlias(m_name->text().toStdString())));
    } else {
        m_alias->clear();
        m_alias->setEnabled(false);
    }
    UpdateOk();
}

void SpdDialEntryDlg::UpdateOk()
{
    m_ok->setEnabled(SpeedDialEntryComplete(m_name->text().toStdString(), m_number->text().toStdString(),
                                            m_box->isChecked(), m_alias->text().toStdString(),
                                            m_type->currentData().toInt(), m_selection->currentIndex() >= 0));
}

SpeedDialEntry SpdDialEntryDlg::Entry() const
{
    SpeedDialEntry entry = m_entry;
    entry.used = 1;
    entry.circuitType = m_type->currentData().toInt();
    entry.circuitSelection = entry.circuitType == 0 ? 255 : m_selection->currentData().toInt();
    entry.address = m_address->text().toStdString();
    entry.name = m_name->text().toStdString();
    entry.alias = m_box->isChecked() ? m_alias->text().toStdString() : std::string();
    entry.number = m_number->text().toStdString();
    return entry;
}

bool SpdDialEntryDlg::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        const std::uint32_t id = message->Id();
        if (id == WM_USER_LIVE_UPDATE_ADDED) {
            AskLiveUpdateQuestion(*this, m_ok->isEnabled());
            return true;
        }
    }
    return HelpDialog::event(event);
}
