/*
 * Lets the user choose the summary list's channels by moving lines from a list of all channels to
 * a list of members. OnInitDialog builds the controls and fills both lists; afterwards the member
 * list widget itself holds the edited state, and OnOK reads it back to apply it. Buttons and
 * keyboard shortcuts share the same add and remove routines. Copy and paste work through marks
 * kept on the lines of the channel list, not through the system clipboard. Lines are matched by
 * the channel index stored in them, not by text or row.
 */
#include "console/channel/channel_summary_list_page.h"

#include "console/channel/channel_summary_members.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

using Kind = DialogControlKind;

constexpr unsigned kChannelsColumn = 225; // "Channels"
constexpr unsigned kSignallingColumn = 226; // "Signaling"
// A line's channel index, and whether it is marked for pasting.
constexpr int kChannelRole = Qt::UserRole;
constexpr int kMarkRole = Qt::UserRole + 1;

QString ProgramText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

QTreeWidget* MakeList(QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({ProgramText(kChannelsColumn), ProgramText(kSignallingColumn)});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With sorting on, a new line moves to its sorted place, so a row number must not be kept
    // across insertions.
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    return list;
}

const DialogTemplate& Template()
{
    // Built once, on the first call, and then shared by later pages.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = ChannelSummaryListPage::IDD;
        // The width adds up as 7 margin, 155 group, 7 gap, 20 buttons, 7 gap, 155 group and 7
        // margin, 358 in all; widening one part means moving those to its right.
        t.size = QSize(358, 290);
        t.caption = QStringLiteral("Summary List");
        t.controls = {
            {ChannelSummaryListPage::IDC_CHANNELS_GROUP, Kind::GroupBox, QStringLiteral("C&hannels"),
                QRect(7, 7, 155, 276)},
            {ChannelSummaryListPage::IDC_CHANNEL_LIST, Kind::LText, QString(), QRect(14, 19, 141, 257), true, true,
                MakeList},
            {ChannelSummaryListPage::IDC_ADD, Kind::PushButton, QStringLiteral("-&>"), QRect(169, 124, 20, 14)},
            {ChannelSummaryListPage::IDC_REMOVE, Kind::PushButton, QStringLiteral("&<-"), QRect(169, 144, 20, 14)},
            {ChannelSummaryListPage::IDC_MEMBERS_GROUP, Kind::GroupBox, QStringLiteral("Summary List &Members"),
                QRect(196, 7, 155, 276)},
            {ChannelSummaryListPage::IDC_MEMBER_LIST, Kind::LText, QString(), QRect(203, 19, 141, 257), true, true,
                MakeList},
        };
        return t;
    }();
    return dialogTemplate;
}

int ChannelOf(const QTreeWidgetItem& line)
{
    return line.data(0, kChannelRole).toInt();
}

QTreeWidgetItem* Line(const QString& name, const QString& signalling, int channel)
{
    // The line has no parent yet; the list it is added to takes ownership.
    auto* line = new QTreeWidgetItem({name, signalling});
    line->setData(0, kChannelRole, channel);
    return line;
}

void SizeColumns(QTreeWidget& list)
{
    ChannelConfigSheet::AutoSizeColumn(list, 0);
    list.header()->setStretchLastSection(true);
}

// A snapshot of the lines in their shown order, so a caller can change lines without walking the
// live list. The pointers are valid only until a line is deleted.
std::vector<QTreeWidgetItem*> Lines(const QTreeWidget& list)
{
    std::vector<QTreeWidgetItem*> lines;
    for (int at = 0; at < list.topLevelItemCount(); ++at)
        lines.push_back(list.topLevelItem(at));
    return lines;
}

} // namespace

ChannelSummaryListPage::ChannelSummaryListPage() : ChannelConfigPage(QStringLiteral("Summary List"))
{
}

ChannelSummaryListPage::~ChannelSummaryListPage() = default;

void ChannelSummaryListPage::OnInitDialog()
{
    // The controls exist only after this call, so the lookups below must follow it.
    BuildDialog(*this, Template());
    m_channelList = FindControl<QTreeWidget>(*this, IDC_CHANNEL_LIST);
    m_memberList = FindControl<QTreeWidget>(*this, IDC_MEMBER_LIST);
    m_add = FindControl<QPushButton>(*this, IDC_ADD);
    m_remove = FindControl<QPushButton>(*this, IDC_REMOVE);

    // One line a channel: the lists leave the further sites out.
    const auto* summary = dynamic_cast<const SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, 0));
    for (const ChannelListRow& row : BuildChannelRows()) {
        if (row.site != 0)
            continue;
        const int channel = row.channel->GetIndex();
        const QString signalling = QString::fromStdString(row.channel->GetInterfaceTypeText(0));
        m_channelList->addTopLevelItem(Line(row.name, signalling, channel));
        // Without a summary record the member list simply starts empty.
        if (summary && summary->ContainsChannel(channel))
            m_memberList->addTopLevelItem(Line(row.name, signalling, channel));
    }
    SizeColumns(*m_channelList);
    SizeColumns(*m_memberList);
    m_channelList->setFocus();
    if (QTreeWidgetItem* first = m_memberList->topLevelItem(0)) {
        // NoUpdate makes the first member current for the keyboard without selecting it, so Remove
        // or Delete does not take it by accident.
        m_memberList->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
        m_memberList->scrollToItem(first);
    }
    // Set once, because the channel list does not change after this point.
    m_add->setEnabled(m_channelList->topLevelItemCount() > 0);
    UpdateRemoveButton();

    connect(m_add, &QPushButton::clicked, this, &ChannelSummaryListPage::OnAdd);
    connect(m_remove, &QPushButton::clicked, this, &ChannelSummaryListPage::OnRemove);
    m_channelList->installEventFilter(this);
    m_memberList->installEventFilter(this);
}

// Relies on OnInitDialog having set the list pointer.
void ChannelSummaryListPage::OnSetActive()
{
    m_channelList->setFocus();
}

// A line never marked has no value in this role, which reads as false.
bool ChannelSummaryListPage::IsMarked(const QTreeWidgetItem& item)
{
    return item.data(0, kMarkRole).toBool();
}

bool ChannelSummaryListPage::IsMember(int channel) const
{
    const std::vector<QTreeWidgetItem*> members = Lines(*m_memberList);
    return std::any_of(
        members.begin(), members.end(), [channel](const QTreeWidgetItem* line) { return ChannelOf(*line) == channel; });
}

// Returns how many lines were really added, which the paste key uses to decide whether it did
// anything.
int ChannelSummaryListPage::AddToMembers(const std::vector<QTreeWidgetItem*>& lines)
{
    int added = 0;
    // Painting is held back so that the list redraws once, not after each line; it must be turned
    // on again before returning.
    m_memberList->setUpdatesEnabled(false);
    for (const QTreeWidgetItem* line : lines) {
        const int channel = ChannelOf(*line);
        // Looks at the live member list on each pass, so a channel that occurs twice in the input
        // is also added only once.
        if (IsMember(channel))
            continue;
        // A new line is made because a tree item can belong to only one list, and the channel list
        // keeps its own.
        QTreeWidgetItem* member = Line(line->text(0), line->text(1), channel);
        m_memberList->addTopLevelItem(member);
        member->setSelected(true);
        // Select adds to the selection, so after several additions all the new members remain
        // selected; the default would leave only the last.
        m_memberList->setCurrentItem(member, 0, QItemSelectionModel::Select);
        m_memberList->scrollToItem(member);
        ++added;
    }
    m_memberList->setUpdatesEnabled(true);
    return added;
}

void ChannelSummaryListPage::OnAdd()
{
    const QList<QTreeWidgetItem*> selected = m_channelList->selectedItems();
    AddToMembers(std::vector<QTreeWidgetItem*>(selected.begin(), selected.end()));
    UpdateRemoveButton();
}

void ChannelSummaryListPage::OnRemove()
{
    m_memberList->setUpdatesEnabled(false);
    // Deleting an item also takes it out of its list. The selection is returned as a separate list
    // of pointers, so the deletions do not disturb the loop.
    qDeleteAll(m_memberList->selectedItems());
    m_memberList->setUpdatesEnabled(true);
    UpdateRemoveButton();
}

// Follows the number of members, not the selection, and so must be called after each addition or
// removal. Pressing Remove with nothing selected deletes nothing.
void ChannelSummaryListPage::UpdateRemoveButton()
{
    m_remove->setEnabled(m_memberList->topLevelItemCount() > 0);
}

std::vector<int> ChannelSummaryListPage::SelectedMembers() const
{
    std::vector<int> channels;
    for (const QTreeWidgetItem* line : m_memberList->selectedItems())
        channels.push_back(ChannelOf(*line));
    return channels;
}

// Rewrites every line, so a new copy replaces the earlier marks: after marking 2 and 5, marking 7
// leaves only 7 marked.
void ChannelSummaryListPage::MarkChannels(const std::vector<int>& channels)
{
    const QBrush marked = m_channelList->palette().brush(QPalette::Disabled, QPalette::Text);
    for (QTreeWidgetItem* line : Lines(*m_channelList)) {
        const bool mark = std::find(channels.begin(), channels.end(), ChannelOf(*line)) != channels.end();
        line->setData(0, kMarkRole, mark);
        // A marked channel looks cut, as in a file list.
        for (int column = 0; column < line->columnCount(); ++column)
            line->setData(column, Qt::ForegroundRole, mark ? QVariant(marked) : QVariant());
    }
}

// Returns true when the key is used up; on false the list still gets it for its own handling.
bool ChannelSummaryListPage::PreTranslateKey(const QTreeWidget& list, int key, Qt::KeyboardModifiers modifiers)
{
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    // Delete is handled before the Ctrl test, so it works with or without modifiers, and it is
    // consumed even when nothing is selected.
    if (&list == m_memberList && key == Qt::Key_Delete) {
        OnRemove();
        return true;
    }
    if (!control)
        return false;
    if (&list == m_channelList && key == Qt::Key_C) {
        const QList<QTreeWidgetItem*> selected = m_channelList->selectedItems();
        // With nothing selected the earlier marks stay, so a stray Ctrl+C does not lose what was
        // copied.
        if (selected.isEmpty())
            return false;
        std::vector<int> channels;
        for (const QTreeWidgetItem* line : selected)
            channels.push_back(ChannelOf(*line));
        MarkChannels(channels);
        return true;
    }
    // Only copying applies to the channel list; cutting and pasting are for the members.
    if (&list != m_memberList)
        return false;
    if (key == Qt::Key_C || key == Qt::Key_X) {
        // The channel indices are read before a cut deletes the lines that hold them. The marks go
        // on the matching lines of the channel list, which survive the cut and can be pasted back.
        const std::vector<int> channels = SelectedMembers();
        if (channels.empty())
            return false;
        MarkChannels(channels);
        if (key == Qt::Key_X)
            OnRemove();
        return true;
    }
    if (key == Qt::Key_V) {
        std::vector<QTreeWidgetItem*> marked;
        for (QTreeWidgetItem* line : Lines(*m_channelList)) {
            if (IsMarked(*line))
                marked.push_back(line);
        }
        // Channels that are already members are skipped, so a paste of nothing new returns false
        // and the key goes on to the list.
        const int added = AddToMembers(marked);
        UpdateRemoveButton();
        return added > 0;
    }
    return false;
}

bool ChannelSummaryListPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_channelList || watched == m_memberList)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The cast relies on the test above, which lets through only the two lists.
        if (PreTranslateKey(*static_cast<QTreeWidget*>(watched), key->key(), key->modifiers()))
            return true;
    }
    return ChannelConfigPage::eventFilter(watched, event);
}

void ChannelSummaryListPage::OnOK()
{
    // Indices are gathered in the order the lines are shown, so the user's column sorting decides
    // the order passed on. An emptied list is passed on as an empty vector.
    std::vector<int> members;
    for (const QTreeWidgetItem* line : Lines(*m_memberList))
        members.push_back(ChannelOf(*line));
    ApplySummaryListMembers(members);
}

// Applies the members in the same way whether or not the sheet is closing.
void ChannelSummaryListPage::OnApply(bool /*closing*/)
{
    OnOK();
}
