/*
 * Shows the aliases of one channel site and one alias kind at a time, and lets the operator edit
 * them in place. Choosing another channel row or tab leads to RefreshAliases, which ends an open
 * edit, saves the old labels into the sheet's working copy and refills the list. Typed text passes
 * from the delegate through OnEndEdit and CleanAlias to the label, then through SaveAliases to the
 * working copy; OnApply hands that copy on to the channels. The selected row lives in the sheet,
 * while m_currentRow and m_currentTab name what the alias list holds now, so they may change only
 * after that list is saved.
 */
#include "console/channel/channel_alias_page.h"

#include "console/channel/channel_alias_rules.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTreeWidget>

using namespace channel_aliases;

namespace {

using Kind = DialogControlKind;

constexpr unsigned kAliasColumn = 626; // "Alias"
constexpr unsigned kDefaultNameColumn = 627; // "Default Name"
constexpr unsigned kCharactersRemoved = 1013;
constexpr std::uint32_t kCharactersRemovedStyle = 0x101;
// The tabs' texts, in the order of the alias kinds.
constexpr unsigned kTabTexts[kTabCount] = {1247, 1250, 769, 573, 1249, 477};
// The alias takes 60 % of the list's width, the default name the rest.
constexpr int kAliasColumnPercent = 60;

QString ProgramText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

const DialogTemplate& Template()
{
    // Built on the first call and shared by later ones; the lambdas inside create new widgets for
    // each dialog.
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = ChannelAliasPage::IDD;
        t.size = QSize(358, 287);
        t.caption = QStringLiteral("Aliases");
        t.controls = {
            {ChannelAliasPage::IDC_CHANNELS_GROUP, Kind::GroupBox, QStringLiteral("C&hannels"), QRect(7, 7, 344, 128)},
            {ChannelAliasPage::IDC_CHANNEL_LIST, Kind::LText, QString(), QRect(14, 19, 330, 109), true, true,
                [](QWidget* parent) { return new QTreeWidget(parent); }},
            {ChannelAliasPage::IDC_ALIAS_TABS, Kind::LText, QString(), QRect(7, 142, 344, 14), true, true,
                [](QWidget* parent) {
                    auto* tabs = new QTabBar(parent);
                    tabs->setExpanding(false);
                    return tabs;
                }},
            {ChannelAliasPage::IDC_ALIAS_LIST, Kind::LText, QString(), QRect(7, 156, 344, 124), true, true,
                [](QWidget* parent) { return new QTreeWidget(parent); }},
        };
        return t;
    }();
    return dialogTemplate;
}

} // namespace

// The label editor of the alias list: an edit box limited as the tab wants,
// whose text goes through the page's cleaning rather than straight into the
// label.
class ChannelAliasPage::AliasDelegate : public QStyledItemDelegate {
public:
    explicit AliasDelegate(ChannelAliasPage& page) : QStyledItemDelegate(&page), m_page(page)
    {
        // Forgetting the editor once it closes keeps a later FinishEdit from committing it a
        // second time.
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this] { m_editor = nullptr; });
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const override
    {
        // The items are flagged editable as a whole, so this refusal is what keeps the default
        // name in column 1 read-only.
        if (index.column() != 0)
            return nullptr;
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(m_page.EditLimit());
        m_editor = edit;
        return edit;
    }

    // Nothing is written to the model here: OnEndEdit decides whether the label changes. The index
    // row can be used as the top-level position because the alias list is flat.
    void setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = m_page.m_aliasList->topLevelItem(index.row());
        if (edit && item)
            m_page.OnEndEdit(*item, edit->text());
    }

    // An edit still open ends as if the user had left the box.
    void FinishEdit()
    {
        if (QLineEdit* editor = m_editor.data()) {
            // The commit comes first, while the editor still holds its text; closing then clears
            // m_editor through the connection made in the constructor.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

private:
    ChannelAliasPage& m_page;
    // Mutable because createEditor is const. The QPointer turns null by itself if the view
    // destroys the editor.
    mutable QPointer<QLineEdit> m_editor;
};

ChannelAliasPage::ChannelAliasPage(ChannelConfigSheet& sheet)
    : ChannelConfigPage(QStringLiteral("Aliases")), m_sheet(sheet)
{
}

ChannelAliasPage::~ChannelAliasPage() = default;

// Builds the controls, fills the channel list, prepares the alias list and restores the sheet's
// selected row. The delegate has to exist before RefreshAliases runs, since that method uses it
// without a check.
void ChannelAliasPage::OnInitDialog()
{
    BuildDialog(*this, Template());
    m_channelList = FindControl<QTreeWidget>(*this, IDC_CHANNEL_LIST);
    m_tabs = FindControl<QTabBar>(*this, IDC_ALIAS_TABS);
    m_aliasList = FindControl<QTreeWidget>(*this, IDC_ALIAS_LIST);

    for (unsigned text : kTabTexts)
        m_tabs->addTab(ProgramText(text));

    const std::vector<ChannelListRow> rows = BuildChannelRows();
    m_rows.clear();
    // m_rows keeps the order of BuildChannelRows. The number FillChannelList stores in each item
    // is an index into it, so it stays valid however the list is sorted.
    for (const ChannelListRow& row : rows)
        m_rows.push_back({row.channel->GetIndex(), row.site});
    FillChannelList(*m_channelList, rows);

    m_aliasList->setColumnCount(2);
    m_aliasList->setHeaderLabels({ProgramText(kAliasColumn), ProgramText(kDefaultNameColumn)});
    m_aliasList->setRootIsDecorated(false);
    m_aliasList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_aliasList->setEditTriggers(QAbstractItemView::SelectedClicked);
    // The page is the delegate's parent and so its owner; setItemDelegate does not take ownership.
    m_delegate = new AliasDelegate(*this);
    m_aliasList->setItemDelegate(m_delegate);
    QHeaderView* header = m_aliasList->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Only the display order changes: the default name appears on the left, but the alias is still
    // logical column 0, which the editing and saving code relies on.
    header->moveSection(1, 0);
    // The frame is taken off both sides, and the second column gets the remainder so that rounding
    // leaves no gap. With 501 pixels inside, the alias gets 300 and the default name 201.
    const int width = m_aliasList->width() - 2 * m_aliasList->frameWidth();
    m_aliasList->setColumnWidth(0, width * kAliasColumnPercent / 100);
    m_aliasList->setColumnWidth(1, width - m_aliasList->columnWidth(0));
    m_aliasList->installEventFilter(this);

    // Connected only now because adding the first tab already changes the current one, which would
    // call RefreshAliases before the lists and the delegate are ready.
    connect(m_channelList, &QTreeWidget::itemSelectionChanged, this, &ChannelAliasPage::RefreshAliases);
    connect(m_tabs, &QTabBar::currentChanged, this, &ChannelAliasPage::RefreshAliases);

    m_currentRow = m_sheet.m_selectedRow;
    if (m_currentRow != -1)
        SelectRow(m_currentRow);
    RefreshAliases();
    m_channelList->setFocus();
}

// Reads the row number stored in the item, not its place on screen, because the channel list is
// sorted by name.
int ChannelAliasPage::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_channelList->selectedItems();
    return selected.isEmpty() ? -1 : selected.front()->data(0, Qt::UserRole).toInt();
}

// Signals are blocked, so selecting a row here does not refresh the aliases; the caller does that
// afterwards. A row that is not in the list leaves the selection as it was.
void ChannelAliasPage::SelectRow(int row)
{
    const QSignalBlocker quiet(m_channelList);
    for (int at = 0; at < m_channelList->topLevelItemCount(); ++at) {
        QTreeWidgetItem* item = m_channelList->topLevelItem(at);
        if (item->data(0, Qt::UserRole).toInt() == row) {
            m_channelList->setCurrentItem(item);
            m_channelList->scrollToItem(item);
            return;
        }
    }
}

void ChannelAliasPage::RefreshAliases()
{
    // An open edit has to end before anything changes, because its text is cleaned by the rules of
    // m_currentTab and lands in a label that is about to be saved.
    m_delegate->FinishEdit();
    const int row = SelectedRow();
    m_sheet.m_selectedRow = row;
    // The labels still belong to the old m_currentRow and m_currentTab. When the user goes from
    // tab 0 to tab 3, they are saved under 0 here, and only then does m_currentTab become 3.
    if (m_aliasList->topLevelItemCount() > 0) {
        SaveAliases();
        m_aliasList->clear();
    }
    m_currentRow = row;
    // Without a valid row the list stays empty and both controls are disabled, so a later
    // SaveAliases finds no labels to write.
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) {
        m_tabs->setEnabled(false);
        m_aliasList->setEnabled(false);
        m_entryCount = 0;
        return;
    }
    const Row& shown = m_rows[static_cast<std::size_t>(row)];
    m_currentTab = m_tabs->currentIndex();
    const ChanAliasEditManager& aliases = m_sheet.Aliases();
    m_entryCount = aliases.GetAliasCount(shown.channel, shown.site, m_currentTab);
    m_tabs->setEnabled(true);
    m_aliasList->setEnabled(
        IsAliasListEnabled(m_currentTab, m_entryCount, aliases.GetDigitalKeyMask(shown.channel, shown.site)));
    FillAliases();
}

// Appends to the list without clearing it, so the caller empties it first. It relies on
// m_currentRow, m_currentTab and m_entryCount being up to date.
void ChannelAliasPage::FillAliases()
{
    if (m_currentRow < 0 || static_cast<std::size_t>(m_currentRow) >= m_rows.size())
        return;
    const Row& shown = m_rows[static_cast<std::size_t>(m_currentRow)];
    if (!FindResourceRecord(KIND_CHANNEL, shown.channel))
        return;
    const ChanAliasEditManager& aliases = m_sheet.Aliases();
    const int model = aliases.GetMobileRadioModel(shown.channel, shown.site);
    const int keyMask = aliases.GetDigitalKeyMask(shown.channel, shown.site);
    const int siteMode = aliases.GetSiteMode(shown.channel);
    for (int index = 0; index < m_entryCount; ++index) {
        if (!IsAliasListed(m_currentTab, index, keyMask))
            continue;
        auto* item = new QTreeWidgetItem(
            {QString::fromStdString(m_sheet.GetAliasText(shown.channel, shown.site, m_currentTab, index)),
                QString::fromStdString(DefaultAliasName(m_currentTab, index, model, siteMode))});
        item->setData(0, Qt::UserRole, index);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        m_aliasList->addTopLevelItem(item);
    }
}

// Writes each label to the working copy under m_currentRow and m_currentTab, not under the present
// selection, which may already have moved on.
void ChannelAliasPage::SaveAliases()
{
    if (m_currentRow < 0 || static_cast<std::size_t>(m_currentRow) >= m_rows.size())
        return;
    const Row& shown = m_rows[static_cast<std::size_t>(m_currentRow)];
    // Each line names its entry, so an entry the list leaves out (a key the
    // site's mask does not offer) keeps its alias.
    for (int at = 0; at < m_aliasList->topLevelItemCount(); ++at) {
        const QTreeWidgetItem* item = m_aliasList->topLevelItem(at);
        m_sheet.SetAliasText(
            shown.channel, shown.site, m_currentTab, item->data(0, Qt::UserRole).toInt(), item->text(0).toStdString());
    }
}

int ChannelAliasPage::EditLimit() const
{
    return AliasEditLimit(m_currentTab);
}

// A text that is not accepted leaves the old label in place. Typing "A&B" gives "AB" and a
// message; typing "&" alone leaves nothing, so the label stays, but the message still appears.
void ChannelAliasPage::OnEndEdit(QTreeWidgetItem& item, const QString& typed)
{
    const CleanedAlias cleaned = CleanAlias(typed, m_currentTab);
    if (cleaned.accepted)
        item.setText(0, cleaned.text);
    if (cleaned.removed)
        ConsoleServices::Shell().MessageBox(
            StringTable::Program().Get(kCharactersRemoved), std::string(), kCharactersRemovedStyle);
}

void ChannelAliasPage::OnAliasKeyDown(int key)
{
    if (key != Qt::Key_Insert)
        return;
    const QList<QTreeWidgetItem*> selected = m_aliasList->selectedItems();
    // Starts the edit in column 0, the only one for which the delegate creates an editor.
    if (!selected.isEmpty())
        m_aliasList->editItem(selected.front(), 0);
}

bool ChannelAliasPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_aliasList && event->type() == QEvent::KeyPress)
        OnAliasKeyDown(static_cast<QKeyEvent*>(event)->key());
    // The event goes on to the base class, so the list still handles its own keys.
    return ChannelConfigPage::eventFilter(watched, event);
}

// Leaving the page commits an open edit and saves the labels, and is never refused.
bool ChannelAliasPage::OnKillActive()
{
    m_delegate->FinishEdit();
    SaveAliases();
    return true;
}

void ChannelAliasPage::OnSetActive()
{
    // The selected row is kept in the sheet and may have changed while this page was hidden.
    if (m_sheet.m_selectedRow != -1)
        SelectRow(m_sheet.m_selectedRow);
    // m_currentRow still names the old row at this point, so labels left in the list are saved
    // there before the newly selected row is shown.
    RefreshAliases();
}

// Labels are not collected here: an edit counts only after SaveAliases has put it into the working
// copy, as OnKillActive and RefreshAliases do. With no channels listed, nothing is applied.
void ChannelAliasPage::OnApply(bool /*closing*/)
{
    if (m_channelList->topLevelItemCount() > 0)
        m_sheet.Aliases().ApplyToChannels();
}
