/*
 * Shows the PAs in a list and lets the selected one be renamed, working on a copy of the
 * document's array held in m_pas. Typing changes that copy alone, and the document gets it when
 * the data is saved or a live update is sent. LogChanges finds a rename by comparing the copy with
 * what the document holds, so it sees one only until the copy is stored.
 */
#include "pa_editor_fixture.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/generic_view_state.h"
#include "zorm/shell/core/live_update.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

CZORMWinDoc& Doc()
{
    // The document must exist before an editor is made, since the constructor already loads from
    // it.
    return *ZormFrame::State().m_pDoc;
}

std::string Trimmed(const String& text)
{
    return TrimTrailingBlanks(text.GetCString());
}

}  // namespace

PaEditor::PaEditor() : FViewGeneric("FViewPA", 335)
{
    setWindowTitle(QStringLiteral("PA"));
    m_list = new QListWidget(ContentArea());
    SetControlId(*m_list, IDC_PA_LIST);
    m_list->setFixedSize(160, 90);
    auto* label = new QLabel(QStringLiteral("PA Name:"), ContentArea());
    SetControlId(*label, IDC_PA_NAME_LABEL);
    m_name = new QLineEdit(ContentArea());
    SetControlId(*m_name, IDC_PA_NAME);
    m_name->setMaxLength(DbPA::kNameWidth);
    auto* details = new QFormLayout;
    details->addRow(label, m_name);
    auto* layout = new QHBoxLayout(ContentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    layout->addLayout(details);

    QObject::connect(m_list, &QListWidget::currentRowChanged, m_list, [this] { ShowDetails(); });
    // textEdited comes from the user's typing and not from setText or clear, so filling the field
    // for another row never marks a change.
    QObject::connect(m_name, &QLineEdit::textEdited, m_name, [this](const QString& text) { OnNameEdited(text); });
    LoadData(true);
    m_list->setCurrentRow(0);
}

QPushButton& PaEditor::Button(int id) const
{
    return *FindControl<QPushButton>(*this, id);
}

void PaEditor::LoadData(bool reload)
{
    if (reload) {
        ++reloads;
        m_pas = Doc().GetPAs(1);
        // The row is read before clear() drops the selection; with no selection yet, -1 becomes 0.
        const int row = std::max(m_list->currentRow(), 0);
        // Without the blocker, clearing and refilling would run ShowDetails on passing rows; the
        // call at the end does it once.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (std::uint32_t i = 0; i < m_pas->GetNumOfObjs(); ++i)
            m_list->addItem(QString::fromStdString(Trimmed((*m_pas)[i].m_strName)));
        m_list->setCurrentRow(row);
    }
    ShowDetails();
}

void PaEditor::EnableDetails(bool enable, bool clear)
{
    m_name->setEnabled(enable);
    if (clear)
        m_name->clear();
}

void PaEditor::EnableEditing(bool enable)
{
    m_list->setEnabled(enable);
}

void PaEditor::SendLiveUpdate()
{
    const int n = GetCurrentIndex();
    Doc().SetPAs(*m_pas);
    const int schema = Doc().m_nSysSchema;
    // The region's offset depends on the schema and the PA's index, its size on the schema alone.
    QueueLiveUpdate({kRegionPA, static_cast<std::uint16_t>(n), 0,
                     static_cast<int>(DbPA::GetSchemaOffset(static_cast<std::uint32_t>(schema), n)),
                     static_cast<int>(DbPA::GetSchemaSize(static_cast<std::uint32_t>(schema)))});
    RebuildAndSend();
}

void PaEditor::SaveData()
{
    Doc().SetPAs(*m_pas);
}

void PaEditor::OnEntityDeleted()
{
    ++deleted;
    m_pas->RemoveAt(static_cast<std::uint32_t>(m_list->currentRow()));
    // The item stays in the list with an empty text, so the rows after it keep their numbers.
    m_list->currentItem()->setText({});
}

int PaEditor::LogChanges()
{
    const int n = GetCurrentIndex();
    if (n < 0) {
        SYSERR_PRINT(4, "Check failed [%s].", "nCurrentIndex >= 0");
        return 0;
    }
    const auto stored = Doc().GetPAs(1);
    const std::string name = Trimmed((*m_pas)[static_cast<std::uint32_t>(n)].m_strName);
    // Trailing blanks don't count: "PA 1  " against "PA 1" returns 1, unchanged.
    if (name == Trimmed((*stored)[static_cast<std::uint32_t>(n)].m_strName))
        return 1;
    LogTextChange(IDC_PA_NAME_LABEL, name);
    return 2;
}

void PaEditor::ShowDetails()
{
    const int row = m_list->currentRow();
    m_name->setText(row < 0 ? QString() : QString::fromStdString(Trimmed((*m_pas)[static_cast<std::uint32_t>(row)].m_strName)));
}

void PaEditor::OnNameEdited(const QString& text)
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // Taken before the new text overwrites it, so MarkModified gets the name from before this
    // edit.
    const std::string entity = Trimmed((*m_pas)[static_cast<std::uint32_t>(row)].m_strName);
    SetCurrentIndex(static_cast<std::int16_t>(row));
    (*m_pas)[static_cast<std::uint32_t>(row)].m_strName = text.toStdString();
    MarkModified(true, entity);
    SetEditable(!text.trimmed().isEmpty());
}
