/*
 * Runs the editors for a group page and for a tab title, and provides the name filter they use.
 * The group editor works on m_work, its own copy of the group, and only accept writes back to the
 * caller's object, so Cancel leaves that group as it was. The left list shows the chosen tab's
 * single pages that are not yet members, the right one shows the members in group order. Handlers
 * change m_work first, then bring the lists into line and finish with UpdateControls.
 */
#include "console/paging/page_list_edit_dlgs.h"

#include "console/paging/page_list_dlg.h"
#include "console/paging/page_list_edit_rules.h"
#include "console/paging/page_list_model.h"
#include "console/paging/page_list_validation.h"
#include "console/paging/paging_strings.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "support/widgets/messageboxdlg.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QValidator>

#include <algorithm>

PageListEditGroupDlg* pDlg_PageListEditGroupDlg_G = nullptr;
PageListEditTabDlg* pDlg_PageListEditTabDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;
using Group = PageListEditGroupDlg;
using Tab = PageListEditTabDlg;

constexpr unsigned kGroupInsertHelp = 79;
constexpr unsigned kGroupEditHelp = 83;
constexpr unsigned kTabInsertHelp = 76;
constexpr unsigned kTabEditHelp = 74;
constexpr int kLongestLabel = 12;
constexpr int kLongestTitle = 32;
// The error icon and OK.
constexpr std::uint32_t kMixedPagesStyle = MBD_ICONERROR;

QString QText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

// Leaves the refused characters out of whatever reaches the control, typed or pasted.
class RefusedCharactersValidator : public QValidator {
public:
    RefusedCharactersValidator(const QString& refused, QObject* parent) : QValidator(parent), m_refused(refused) {}

    // Strips the refused characters in place and moves the cursor back by the number removed
    // before it. With "&" and "," refused, "a&b,c" and the cursor at 4 become "abc" and 2, so the
    // cursor still stands just before the c.
    State validate(QString& input, int& position) const override
    {
        QString kept;
        kept.reserve(input.size());
        int removedBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (!m_refused.contains(input[i]))
                kept.append(input[i]);
            else if (i < position)
                ++removedBeforeCursor;
        }
        input = kept;
        position = std::max(0, position - removedBeforeCursor);
        // The cleaned text is always acceptable. Returning Invalid would make the edit drop the
        // whole input, for instance a long pasted name with one refused character.
        return Acceptable;
    }

private:
    QString m_refused;
};

QString EntryText(const CPageData& entry)
{
    QString text = QString::fromStdString(entry.m_csPageName);
    // The asterisk marks a page that is bound to a page button. It is display text only, so code
    // must not take a page's name from a list item.
    if (entry.IsBound())
        text += QLatin1Char('*');
    return text;
}

const DialogTemplate& GroupTemplate()
{
    static const DialogTemplate dialogTemplate = [] {
        const auto edit = [](QWidget* parent) -> QWidget* { return new ExCEdit(parent); };
        const auto combo = [](QWidget* parent) -> QWidget* { return new ExCComboBox(parent); };
        const auto pages = [](QWidget* parent) -> QWidget* {
            auto* list = new QListWidget(parent);
            // This list sorts itself by text, so its row numbers say nothing about the order in
            // the tab. Each item therefore carries its page ID.
            list->setSortingEnabled(true);
            return list;
        };
        // Left unsorted on purpose: row n must be member n of m_work, which OnRemove and
        // SwapMembers rely on.
        const auto members = [](QWidget* parent) -> QWidget* { return new QListWidget(parent); };
        DialogTemplate t;
        t.id = Group::IDD;
        t.size = QSize(292, 182);
        t.caption = QStringLiteral("Edit Group Page");
        t.controls = {
            {IDC_STATIC, Kind::LText, QStringLiteral("Group &Label:"), QRect(7, 9, 46, 8)},
            {Group::IDC_LABEL, Kind::Edit, QString(), QRect(56, 7, 80, 13), true, true, edit},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Tab:"), QRect(151, 9, 22, 8)},
            {Group::IDC_TAB, Kind::ComboBox, QString(), QRect(175, 7, 110, 14), true, true, combo},
            {Group::IDC_ASSIGN, Kind::CheckBox, QStringLiteral("&Assign Page Button"), QRect(7, 27, 100, 10)},
            {Group::IDC_SAFETY, Kind::CheckBox, QStringLiteral("&Safety Button Required"), QRect(120, 27, 110, 10)},
            {IDC_STATIC, Kind::LText, QStringLiteral("&List of Individual Pages"), QRect(7, 44, 110, 8)},
            {Group::IDC_PAGES, Kind::LText, QString(), QRect(7, 54, 110, 102), true, true, pages},
            {Group::IDC_ADD, Kind::PushButton, QStringLiteral("->"), QRect(122, 96, 24, 14)},
            {IDC_STATIC, Kind::LText, QStringLiteral("Group &Members"), QRect(151, 44, 110, 8)},
            {Group::IDC_MEMBERS, Kind::LText, QString(), QRect(151, 54, 110, 102), true, true, members},
            {Group::IDC_UP, Kind::PushButton, QString(), QRect(266, 72, 18, 16)},
            {Group::IDC_REMOVE, Kind::PushButton, QString(), QRect(266, 92, 18, 16)},
            {Group::IDC_DOWN, Kind::PushButton, QString(), QRect(266, 112, 18, 16)},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(180, 162, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(235, 162, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

const DialogTemplate& TabTemplate()
{
    static const DialogTemplate dialogTemplate = [] {
        const auto edit = [](QWidget* parent) -> QWidget* { return new ExCEdit(parent); };
        DialogTemplate t;
        t.id = Tab::IDD;
        t.size = QSize(186, 50);
        t.caption = QStringLiteral("Edit Page List Tab");
        t.controls = {
            {IDC_STATIC, Kind::LText, QStringLiteral("Tab &Title:"), QRect(7, 9, 40, 8)},
            {Tab::IDC_TITLE, Kind::Edit, QString(), QRect(50, 7, 129, 13), true, true, edit},
            {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(75, 29, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(129, 29, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

// Limits the length and filters the characters of a name field. Call it before the first setText,
// as the constructors here do, so that the loaded text meets the same limits.
void RefuseCharacters(ExCEdit& edit, const QString& characters, int length)
{
    edit.setMaxLength(length);
    edit.SetForbiddenChars(characters);
    // The edit is the validator's parent and deletes it along with itself.
    edit.setValidator(new RefusedCharactersValidator(characters, &edit));
}

// The group editor.

PageListEditGroupDlg::PageListEditGroupDlg(QWidget* parent, bool insert, CPageData& group, PageListModel& list)
    : HelpDialog(insert ? kGroupInsertHelp : kGroupEditHelp, parent), m_group(group), m_list(list),
      m_work(std::make_unique<CPageData>())
{
    pDlg_PageListEditGroupDlg_G = this;
    m_work->m_bSinglePage = 0;
    m_work->m_csPageName = group.m_csPageName;
    // A new group takes over only the name it is given and starts without members.
    if (!insert) {
        // Each member is copied into an object of its own, so changes made here cannot reach the
        // caller's group before accept.
        for (const auto& member : group.m_GroupMembers)
            m_work->m_GroupMembers.push_back(std::make_unique<CGroupPageData>(*member));
    }
    m_bPageButton = group.IsBound() ? 1 : 0;
    // Only the value 1 counts as set; any other value is taken as 0.
    m_bSafetyButton = group.m_bSafetyButton == 1 ? 1 : 0;

    BuildDialog(*this, GroupTemplate());
    LinkLabelsToTheirControls(*this);
    RegisterWhileShown(ProgramDialog::PageListEditGroupDlg);
    m_label = FindControl<ExCEdit>(*this, IDC_LABEL);
    m_tab = FindControl<ExCComboBox>(*this, IDC_TAB);
    m_pages = FindControl<QListWidget>(*this, IDC_PAGES);
    m_members = FindControl<QListWidget>(*this, IDC_MEMBERS);
    m_assign = FindControl<QCheckBox>(*this, IDC_ASSIGN);
    m_safety = FindControl<QCheckBox>(*this, IDC_SAFETY);
    m_ok = FindControl<QPushButton>(*this, IDOK);
    m_cancel = FindControl<QPushButton>(*this, IDCANCEL);
    for (const int id : {IDC_UP, IDC_DOWN, IDC_REMOVE})
        SetStackButtonPicture(*FindControl<QPushButton>(*this, id), id);
    // Tabs appear in the order in which the page list holds them, not sorted by their IDs.
    m_tab->SetSortByData(false);

    if (insert)
        setWindowTitle(QText(paging_strings::kInsertGroupPage));
    RefuseCharacters(*m_label, QString::fromLatin1(kGroupNameForbidden), kLongestLabel);
    m_label->setText(QString::fromStdString(m_work->m_csPageName));
    // A group that already has a button can still release it when no other button is free. With
    // neither, both boxes are locked.
    if (list.FindFreePageButton() != CPageData::kNoPageButton || m_bPageButton) {
        m_assign->setChecked(m_bPageButton != 0);
        OnAssign();
    } else {
        m_assign->setEnabled(false);
        m_safety->setEnabled(false);
    }
    for (const auto& tab : list.Tabs())
        m_tab->InsertSorted(QString::fromStdString(tab->m_csPageTabName), static_cast<std::uint32_t>(tab->m_iTabID));
    // FillPages reads the selected tab, so the selection has to be made first. With no tabs, the
    // index is -1 and the page list stays empty.
    m_tab->setCurrentIndex(m_tab->count() > 0 ? 0 : -1);
    FillPages();
    FillMembers();

    connect(m_label, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The name goes straight into m_work, which accept later copies from. UpdateControls
        // follows because an empty label blocks OK.
        m_work->m_csPageName = text.toStdString();
        UpdateControls();
    });
    connect(m_tab, &QComboBox::currentIndexChanged, this, &Group::OnTabChange);
    // Opening the list runs the same refresh as choosing another tab, so pages changed in the
    // meantime are picked up.
    connect(m_tab, &ExCComboBox::dropDown, this, &Group::OnTabChange);
    connect(m_members, &QListWidget::currentRowChanged, this, &Group::UpdateControls);
    connect(m_assign, &QCheckBox::clicked, this, &Group::OnAssign);
    const auto button = [this](int id, void (Group::*handler)()) {
        connect(FindControl<QPushButton>(*this, id), &QPushButton::clicked, this, handler);
    };
    button(IDC_ADD, &Group::OnAdd);
    button(IDC_REMOVE, &Group::OnRemove);
    button(IDC_UP, &Group::OnUp);
    button(IDC_DOWN, &Group::OnDown);
    connect(m_ok, &QPushButton::clicked, this, &Group::accept);
    connect(m_cancel, &QPushButton::clicked, this, &Group::reject);
    // The lists were filled with their signals blocked or not yet connected, so the first control
    // states have to be set by hand.
    UpdateControls();
}

PageListEditGroupDlg::~PageListEditGroupDlg()
{
    if (pDlg_PageListEditGroupDlg_G == this)
        pDlg_PageListEditGroupDlg_G = nullptr;
}

int PageListEditGroupDlg::SelectedTabId() const
{
    // Gives -1 when no tab is selected; FillPages then normally finds no tab, and OnAdd refuses to
    // act.
    const int index = m_tab->currentIndex();
    return index < 0 ? -1 : static_cast<int>(m_tab->Key(index));
}

void PageListEditGroupDlg::OnAssign()
{
    if (m_assign->isChecked()) {
        m_safety->setEnabled(true);
        // The mark comes from m_bSafetyButton, which stays untouched until accept. Clearing the
        // assignment and setting it again therefore restores the state the group was opened with.
        m_safety->setChecked(m_bSafetyButton != 0);
    } else {
        m_safety->setChecked(false);
        m_safety->setEnabled(false);
    }
}

// Rebuilds the left list from the chosen tab, leaving out group pages and pages that already
// belong to the group.
void PageListEditGroupDlg::FillPages()
{
    const QSignalBlocker quiet(m_pages);
    m_pages->clear();
    const int tabId = SelectedTabId();
    const auto& tabs = m_list.Tabs();
    const auto tab = std::find_if(tabs.begin(), tabs.end(), [tabId](const auto& t) { return t->m_iTabID == tabId; });
    if (tab == tabs.end())
        return;
    const auto& entries = (*tab)->m_PageList;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // Group pages are skipped, so a group cannot be made a member of another group.
        if (!(*entry)->m_bSinglePage)
            continue;
        const int pageId = (*entry)->m_iPageID;
        const auto& members = m_work->m_GroupMembers;
        // Both IDs must match, because a member is identified by its tab and page together. The
        // same page ID under another tab does not hide this page.
        const bool member = std::any_of(members.begin(), members.end(), [pageId, tabId](const auto& m) {
            return m->m_iPageID == pageId && m->m_iTabID == tabId;
        });
        if (member)
            continue;
        auto* item = new QListWidgetItem(EntryText(**entry));
        // OnAdd reads the ID back from here to find the page, whatever row sorting has given it.
        item->setData(Qt::UserRole, pageId);
        m_pages->addItem(item);
    }
    if (m_pages->count() > 0)
        m_pages->setCurrentRow(0);
}

// Rebuilds the right list and works out m_formatClass anew. Starting from kNoPageClass each time
// matters after a removal, since the page that set the class may be gone.
void PageListEditGroupDlg::FillMembers()
{
    const QSignalBlocker quiet(m_members);
    m_members->clear();
    m_formatClass = kNoPageClass;
    for (const auto& member : m_work->m_GroupMembers) {
        const CPageData* page = m_list.FindEntry(member->m_iTabID, member->m_iPageID);
        // A member whose page is not found still gets an empty row. Skipping it would shift the
        // rows below against m_GroupMembers, and Remove would take the wrong member. It adds
        // nothing to the format class.
        m_members->addItem(page ? EntryText(*page) : QString());
        if (page)
            m_formatClass = CombinePageFormatClass(page->m_byFormat, m_formatClass);
    }
    if (m_members->count() > 0)
        m_members->setCurrentRow(0);
}

void PageListEditGroupDlg::SelectRow(QListWidget& list, int row)
{
    const int count = list.count();
    if (count == 0)
        return;
    const QSignalBlocker quiet(&list);
    // Keeps the row if it still exists, else takes the last one: after row 4 of five items is
    // removed, four remain and row 3 is chosen. The signal is blocked, so the caller must run
    // UpdateControls.
    list.setCurrentRow(std::min(row, count - 1));
}

// Passes the present counts, selection and format class to DecideGroupEditorControls and applies
// the answer. Run it after the lists and m_formatClass are up to date, because it reads them as
// they stand.
void PageListEditGroupDlg::UpdateControls()
{
    GroupEditorInputs in;
    in.labelEmpty = m_label->text().isEmpty();
    in.pages = m_pages->count();
    in.members = static_cast<int>(m_work->m_GroupMembers.size());
    in.selectedMember = m_members->currentRow();
    in.formatClass = m_formatClass;
    const GroupEditorControls out = DecideGroupEditorControls(in);
    const std::pair<QWidget*, bool> states[] = {
        {m_pages, out.pageList},
        {m_members, out.memberList},
        {m_ok, out.ok},
        {FindControl(*this, IDC_ADD), out.add},
        {FindControl(*this, IDC_REMOVE), out.remove},
        {FindControl(*this, IDC_UP), out.up},
        {FindControl(*this, IDC_DOWN), out.down},
    };
    for (const auto& [control, enabled] : states)
        control->setEnabled(enabled);
    // A button can switch itself off, as Up does once the member reaches the top. If no usable
    // control has the focus afterwards, Cancel takes it.
    const QWidget* focus = focusWidget();
    if (!focus || !focus->isEnabled())
        m_cancel->setFocus();
}

void PageListEditGroupDlg::OnAdd()
{
    const int row = m_pages->currentRow();
    const int tabId = SelectedTabId();
    // The limit is checked here as well as on the button: with 49 members one more is accepted,
    // with 50 the call does nothing.
    if (row < 0 || tabId < 0 || static_cast<int>(m_work->m_GroupMembers.size()) >= kMostGroupMembers)
        return;
    const int pageId = m_pages->item(row)->data(Qt::UserRole).toInt();
    const CPageData* page = m_list.FindEntry(tabId, pageId);
    if (!page)
        return;
    // The new page is tested against the class of the present members before anything changes, so
    // a refused page stays in its list and the group remains as it was.
    if (CombinePageFormatClass(page->m_byFormat, m_formatClass) == kMixedPageClass) {
        MessageBoxDlgGuard box(CreateMessageBoxFromIds(paging_strings::kErrorTitle,
                                                       paging_strings::kUnitIdPagesNotMixed, QString(),
                                                       kMixedPagesStyle, 0, this));
        if (box.Get())
            box.Get()->DoModal();
        return;
    }
    {
        const QSignalBlocker quiet(m_pages);
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete m_pages->takeItem(row);
    }
    // The next page has moved up into this row, so pressing the button again adds the following
    // page. At the end of the list the new last row is taken.
    SelectRow(*m_pages, row);
    auto member = std::make_unique<CGroupPageData>();
    member->m_iPageID = pageId;
    member->m_iTabID = tabId;
    m_work->m_GroupMembers.push_back(std::move(member));
    // Also brings m_formatClass up to date, which the next OnAdd compares against.
    FillMembers();
    UpdateControls();
}

void PageListEditGroupDlg::OnRemove()
{
    const int row = m_members->currentRow();
    auto& members = m_work->m_GroupMembers;
    if (row < 0 || row >= static_cast<int>(members.size()))
        return;
    members.erase(members.begin() + row);
    // The order counts: FillMembers jumps to the first row, and SelectRow then returns to where
    // the member was removed. FillPages comes after the erase so that the page shows up again if
    // its tab is the chosen one.
    FillMembers();
    SelectRow(*m_members, row);
    FillPages();
    UpdateControls();
}

// Exchanges two members in m_work together with their row texts, so both stay aligned without a
// rebuild. A row outside the list, on either side, is ignored.
void PageListEditGroupDlg::SwapMembers(int row, int other)
{
    auto& members = m_work->m_GroupMembers;
    const int count = static_cast<int>(members.size());
    if (row < 0 || other < 0 || row >= count || other >= count)
        return;
    std::swap(members[static_cast<std::size_t>(row)], members[static_cast<std::size_t>(other)]);
    {
        const QSignalBlocker quiet(m_members);
        const QString text = m_members->item(row)->text();
        m_members->item(row)->setText(m_members->item(other)->text());
        m_members->item(other)->setText(text);
        // The selection follows the moved member, so repeated presses carry the same one along:
        // from row 2, Up leaves it selected in row 1.
        m_members->setCurrentRow(other);
    }
    UpdateControls();
}

void PageListEditGroupDlg::OnUp()
{
    const int row = m_members->currentRow();
    // At row 0 the other row is -1, and with no selection the row itself is, so SwapMembers
    // returns without a change.
    SwapMembers(row, row - 1);
}

void PageListEditGroupDlg::OnDown()
{
    const int row = m_members->currentRow();
    // On the last of three members this asks for rows 2 and 3, and the range check refuses it.
    SwapMembers(row, row + 1);
}

void PageListEditGroupDlg::OnTabChange()
{
    FillPages();
    // Members may come from several tabs, so the list does not depend on the tab chosen.
    // Rebuilding it refreshes their names and the format class.
    FillMembers();
    UpdateControls();
}

void PageListEditGroupDlg::accept()
{
    // The old members are dropped before the copies go in, so the group ends up with exactly the
    // order shown in the dialog.
    m_group.m_GroupMembers.clear();
    for (const auto& member : m_work->m_GroupMembers)
        m_group.m_GroupMembers.push_back(std::make_unique<CGroupPageData>(*member));
    m_group.m_csPageName = m_work->m_csPageName;
    m_group.m_bSinglePage = 0;
    // The two button choices stay in the dialog's own fields. The caller's group gets its name and
    // members here, but neither its button nor its safety mark is changed.
    m_bPageButton = m_assign->isChecked() ? 1 : 0;
    m_bSafetyButton = m_safety->isChecked() ? 1 : 0;
    HelpDialog::accept();
}

// The tab editor.

PageListEditTabDlg::PageListEditTabDlg(QWidget* parent, bool insert, const QString& title)
    : HelpDialog(insert ? kTabInsertHelp : kTabEditHelp, parent), m_csTitle(title)
{
    pDlg_PageListEditTabDlg_G = this;
    BuildDialog(*this, TabTemplate());
    LinkLabelsToTheirControls(*this);
    RegisterWhileShown(ProgramDialog::PageListEditTabDlg);
    m_title = FindControl<ExCEdit>(*this, IDC_TITLE);
    m_ok = FindControl<QPushButton>(*this, IDOK);
    RefuseCharacters(*m_title, QString::fromLatin1(kTabTitleForbidden), kLongestTitle);
    if (insert)
        setWindowTitle(QText(paging_strings::kInsertPageListTab));
    m_title->setText(title);
    // An empty title keeps OK off. The direct call below sets the first state, because the title
    // was filled in before this was connected.
    const auto update = [this] { m_ok->setEnabled(!m_title->text().isEmpty()); };
    connect(m_title, &QLineEdit::textChanged, this, update);
    connect(m_ok, &QPushButton::clicked, this, &Tab::accept);
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &Tab::reject);
    update();
    m_title->setFocus();
}

PageListEditTabDlg::~PageListEditTabDlg()
{
    if (pDlg_PageListEditTabDlg_G == this)
        pDlg_PageListEditTabDlg_G = nullptr;
}

void PageListEditTabDlg::accept()
{
    // Until this point m_csTitle holds the title passed in, so a cancelled dialog still has the
    // old one.
    m_csTitle = m_title->text();
    HelpDialog::accept();
}
