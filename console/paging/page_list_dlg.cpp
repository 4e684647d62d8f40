/*
 * Runs the dialog in which pages are picked, stacked and sent, and in which the list itself is
 * edited. In page mode the rows selected in the name list feed the stack, and a paging run reports
 * its progress back through RunView. Edit mode widens the window by one column, uses the same list
 * with a single selection, and saves when it is left. Rows are sorted by name, so each carries its
 * entry's position in the tab. Handlers change the state first and then call UpdateControls, which
 * works out afresh what may be used.
 */
#include "console/paging/page_list_dlg.h"

#include "console/code/dialog_work_area.h"
#include "console/paging/manual_page_dlg.h"
#include "console/paging/page_list_box.h"
#include "console/paging/page_list_rules.h"
#include "console/paging/page_list_validation.h"
#include "console/paging/paging_strings.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/dialog_placement.h"
#include "console/shell/main_frame.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/messageboxdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMoveEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

// The dialog as other code reaches it, among it the list box when it draws a row. Set near the end
// of the constructor and null again once that dialog is gone.
PageListDlg* pDlg_PageListDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;
using Dlg = PageListDlg;

// The error icon and the OK button.
constexpr std::uint32_t kWriteFailedStyle = MBD_ICONERROR;
// OK and Cancel with the warning icon, Cancel the default.
constexpr std::uint32_t kDeleteQuestionStyle = MBD_OKCANCEL | MBD_ICONWARNING | MBD_DEFBUTTON2;
// The text a new dialog starts with. UpdateControls compares the line with exactly these 32
// spaces, so a line emptied with QString() does not count as blank.
const QString kBlankStatus(32, QLatin1Char(' '));
// The paging indicator's pictures, those of the manual paging dialog.
constexpr int kTransmitPicture = 194;
constexpr int kTalkPicture = 195;

QString QText(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

const DialogTemplate& Template()
{
    // Built at the first call and shared by later dialogs.
    static const DialogTemplate dialogTemplate = [] {
        const auto tabs = [](QWidget* parent) -> QWidget* {
            auto* bar = new QTabBar(parent);
            bar->setExpanding(false);
            bar->setUsesScrollButtons(true);
            return bar;
        };
        const auto names = [](QWidget* parent) -> QWidget* {
            auto* list = new PageListBox(parent);
            // Sorting makes a row's number differ from its entry's position in the tab, which is
            // why FillEntryList stores the position in the item.
            list->setSortingEnabled(true);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            return list;
        };
        const auto stack = [](QWidget* parent) -> QWidget* {
            auto* list = new QListWidget(parent);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            return list;
        };
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(404, 196);
        t.caption = QStringLiteral("Paging Facility");
        // The controls from x = 326 on are the editing column; the constructor narrows the window
        // so that they lie outside it until edit mode.
        t.controls = {
            {Dlg::IDC_TABS, Kind::LText, QString(), QRect(7, 5, 176, 14), true, true, tabs},
            {Dlg::IDC_NAMES, Kind::LText, QString(), QRect(7, 20, 176, 112), true, true, names},
            {IDC_STATIC, Kind::LText, QStringLiteral("Page Stack"), QRect(190, 9, 100, 8)},
            {Dlg::IDC_PAGESTACK, Kind::LText, QString(), QRect(190, 20, 104, 112), true, true, stack},
            {Dlg::IDC_STACK_UP, Kind::PushButton, QString(), QRect(298, 44, 18, 16)},
            {Dlg::IDC_STACK_DEL, Kind::PushButton, QString(), QRect(298, 64, 18, 16)},
            {Dlg::IDC_STACK_DOWN, Kind::PushButton, QString(), QRect(298, 84, 18, 16)},
            {Dlg::IDC_SEND, Kind::DefPushButton, QStringLiteral("&Send"), QRect(7, 137, 50, 14)},
            {Dlg::IDC_ABORT, Kind::PushButton, QStringLiteral("A&bort"), QRect(61, 137, 50, 14)},
            {Dlg::IDC_CLEAR_STACK, Kind::PushButton, QStringLiteral("C&lear Stack"), QRect(115, 137, 60, 14)},
            {Dlg::IDC_EDIT_MODE, Kind::PushButton, QStringLiteral("Edit Mode"), QRect(190, 137, 64, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("&Close"), QRect(266, 137, 50, 14)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Status"), QRect(7, 154, 310, 26)},
            {Dlg::IDC_INDICATOR, Kind::Icon, QString(), QRect(13, 164, 12, 11), false},
            {Dlg::IDC_STATUS, Kind::Edit, QString(), QRect(29, 163, 236, 13)},
            {Dlg::IDC_CLEAR_STATUS, Kind::PushButton, QStringLiteral("Cle&ar"), QRect(269, 163, 44, 13)},
            {Dlg::IDC_TAB_GROUP, Kind::GroupBox, QStringLiteral("Tab"), QRect(326, 4, 70, 62)},
            {Dlg::IDC_TAB_INSERT, Kind::PushButton, QStringLiteral("I&nsert"), QRect(333, 15, 56, 14)},
            {Dlg::IDC_TAB_EDIT, Kind::PushButton, QStringLiteral("&Edit"), QRect(333, 31, 56, 14)},
            {Dlg::IDC_TAB_DELETE, Kind::PushButton, QStringLiteral("Dele&te"), QRect(333, 47, 56, 14)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Entry"), QRect(326, 68, 70, 78)},
            {Dlg::IDC_INSERT_SINGLE, Kind::PushButton, QStringLiteral("Inse&rt Single"), QRect(333, 79, 56, 14)},
            {Dlg::IDC_INSERT_GROUP, Kind::PushButton, QStringLiteral("Insert &Group"), QRect(333, 95, 56, 14)},
            {Dlg::IDC_ENTRY_EDIT, Kind::PushButton, QStringLiteral("Ed&it"), QRect(333, 111, 56, 14)},
            {Dlg::IDC_ENTRY_DELETE, Kind::PushButton, QStringLiteral("&Delete"), QRect(333, 127, 56, 14)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("&Mode"), QRect(326, 148, 70, 26)},
            {Dlg::IDC_MODE, Kind::ComboBox, QString(), QRect(333, 158, 56, 12)},
            {Dlg::IDC_SAVE, Kind::PushButton, QStringLiteral("Sa&ve"), QRect(333, 177, 56, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

// The pictures of the stack buttons: an arrow up or down, or a cross; grey when disabled.
enum class StackPicture { kUp, kDown, kRemove };

QPixmap DrawStackPicture(StackPicture picture, int size, const QColor& colour)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    if (picture == StackPicture::kRemove) {
        painter.setPen(QPen(colour, s / 6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        painter.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
        return pixmap;
    }
    QPainterPath arrow;
    const bool up = picture == StackPicture::kUp;
    // The down arrow mirrors the up arrow, each height being 1 minus the other's. At size 20 the
    // up arrow has its tip at 3, the base of its head at 11 and its end at 17; the down arrow has
    // them at 17, 9 and 3.
    const qreal tip = up ? s * 0.15 : s * 0.85;
    const qreal base = up ? s * 0.55 : s * 0.45;
    const qreal end = up ? s * 0.85 : s * 0.15;
    arrow.moveTo(s * 0.5, tip);
    arrow.lineTo(s * 0.85, base);
    arrow.lineTo(s * 0.62, base);
    arrow.lineTo(s * 0.62, end);
    arrow.lineTo(s * 0.38, end);
    arrow.lineTo(s * 0.38, base);
    arrow.lineTo(s * 0.15, base);
    arrow.closeSubpath();
    painter.fillPath(arrow, colour);
    return pixmap;
}

// The disabled picture is drawn explicitly in the palette's colour for disabled text, so Qt need
// not derive one from the coloured picture.
QIcon StackIcon(StackPicture picture, int size, const QPalette& palette)
{
    QIcon icon;
    icon.addPixmap(DrawStackPicture(picture, size, picture == StackPicture::kRemove ? QColor(0xC0, 0, 0)
                                                                                   : QColor(0, 0x50, 0xA0)),
                   QIcon::Normal);
    icon.addPixmap(DrawStackPicture(picture, size, palette.color(QPalette::Disabled, QPalette::ButtonText)),
                   QIcon::Disabled);
    return icon;
}

}  // namespace

void SetStackButtonPicture(QPushButton& button, int id)
{
    const StackPicture picture = id == PageListDlg::IDC_STACK_UP     ? StackPicture::kUp
                                 : id == PageListDlg::IDC_STACK_DOWN ? StackPicture::kDown
                                                                     : StackPicture::kRemove;
    // Leaves 3 pixels on each side of the shorter edge but never goes below 8: a 27 by 26 button
    // gets a picture of 20, one only 12 high gets 8.
    const int side = std::max(8, std::min(button.width(), button.height()) - 6);
    button.setIcon(StackIcon(picture, side, button.palette()));
    button.setIconSize(QSize(side, side));
}

std::string PageListFilePath()
{
    return GetConsoleDataFolder(4) + "/" + StringTable::Program().Get(paging_strings::kPageListFileName);
}

PageListDlg::PageListDlg(QWidget* parent) : HelpDialog(kHelpTopic, parent)
{
    // Has to come first: the lookups below find the controls it makes, and their results are used
    // without a check.
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    m_PageListTabs = FindControl<QTabBar>(*this, IDC_TABS);
    m_NameList = FindControl<PageListBox>(*this, IDC_NAMES);
    m_StackList = FindControl<QListWidget>(*this, IDC_PAGESTACK);
    m_status = FindControl<QLineEdit>(*this, IDC_STATUS);
    m_mode = FindControl<QComboBox>(*this, IDC_MODE);
    m_close = FindControl<QPushButton>(*this, IDCANCEL);
    m_indicator = FindControl<QLabel>(*this, IDC_INDICATOR);
    // The shorter side, so that the square pictures fit the label.
    const int pictureSide = std::min(m_indicator->width(), m_indicator->height());
    m_cTxBitmap = CManualPageDlg::StatusPicture(kTransmitPicture, pictureSide);
    m_cTalkBitmap = CManualPageDlg::StatusPicture(kTalkPicture, pictureSide);
    m_status->setReadOnly(true);
    m_mode->addItem(QStringLiteral("Without De-Key"));
    m_mode->addItem(QStringLiteral("Sequential"));
    m_NameList->setSelectionMode(QAbstractItemView::MultiSelection);

    for (const int id : {IDC_STACK_UP, IDC_STACK_DOWN, IDC_STACK_DEL})
        SetStackButtonPicture(*FindControl<QPushButton>(*this, id), id);

    connect(m_PageListTabs, &QTabBar::currentChanged, this, [this] { OnTabChange(); });
    connect(m_NameList, &QListWidget::itemSelectionChanged, this, &PageListDlg::UpdateStackFromSelection);
    connect(m_StackList, &QListWidget::itemSelectionChanged, this, &PageListDlg::UpdateControls);
    // Qt sends activated only for a choice by the user, so showing the mode from code does not
    // come back as a change.
    connect(m_mode, &QComboBox::activated, this, &PageListDlg::OnModeChange);
    const auto button = [this](int id, void (PageListDlg::*handler)()) {
        connect(FindControl<QPushButton>(*this, id), &QPushButton::clicked, this, handler);
    };
    button(IDC_STACK_DEL, &PageListDlg::OnStackRemove);
    button(IDC_STACK_UP, &PageListDlg::OnStackUp);
    button(IDC_STACK_DOWN, &PageListDlg::OnStackDown);
    button(IDC_CLEAR_STACK, &PageListDlg::ClearStack);
    button(IDC_EDIT_MODE, &PageListDlg::ToggleEditMode);
    button(IDC_TAB_DELETE, &PageListDlg::OnTabDelete);
    button(IDC_ENTRY_DELETE, &PageListDlg::OnEntryDelete);
    button(IDC_SAVE, &PageListDlg::OnSave);
    button(IDC_TAB_INSERT, &PageListDlg::OnTabInsert);
    button(IDC_TAB_EDIT, &PageListDlg::OnTabEdit);
    button(IDC_INSERT_SINGLE, &PageListDlg::OnInsertSingle);
    button(IDC_INSERT_GROUP, &PageListDlg::OnInsertGroup);
    button(IDC_ENTRY_EDIT, &PageListDlg::OnEntryEdit);
    button(IDC_CLEAR_STATUS, &PageListDlg::OnClearStatus);
    button(IDC_SEND, &PageListDlg::OnSend);
    button(IDC_ABORT, &PageListDlg::OnAbort);
    connect(m_close, &QPushButton::clicked, this, &PageListDlg::reject);

    // Page mode: the right-hand column lies outside the window.
    m_editColumn = EditColumnWidth(FindControl(*this, IDC_TAB_GROUP)->width());
    resize(width() - m_editColumn, height());
    if (pMainFrame_G)
        pMainFrame_G->update();
    pDlg_PageListDlg_G = this;
    RebuildTabs(-1);
    ShowPagingMode();
    SetStatusText(kBlankStatus);
    UpdateControls();
    UpdatePagingIndicators();
}

PageListDlg::~PageListDlg()
{
    // Only the registered dialog clears the pointer; the end of an older one must not unregister
    // its successor.
    if (pDlg_PageListDlg_G == this)
        pDlg_PageListDlg_G = nullptr;
}

// The file.

void PageListDlg::LoadPageList()
{
    // Stack items hold positions in the list and pointers to members owned by its entries, so they
    // have to go before the file is read.
    EmptyStack();
    const ReadResult read = ReadFile(PageListFilePath());
    if (!read.opened)
        SetStatusText(QText(paging_strings::kPageListReadFailed));
    RefreshEntries();
    RebuildTabs(-1);
    ShowPagingMode();
    UpdateControls();
    // A file in the older form is written back at once in the present one; if that fails,
    // SavePageList shows its box.
    if (read.olderFormat)
        SavePageList();
}

// Returns false only after the user has closed the error box, which is modal; the controls are
// updated on both ways out.
bool PageListDlg::SavePageList()
{
    if (!WriteFile(PageListFilePath())) {
        MessageBoxDlgGuard box(CreateMessageBoxFromIds(paging_strings::kErrorTitle,
                                                       paging_strings::kPageListWriteFailed, QString(),
                                                       kWriteFailedStyle, 0, this));
        if (box.Get())
            box.Get()->DoModal();
        UpdateControls();
        return false;
    }
    RefreshEntries();
    UpdateControls();
    return true;
}

void PageListDlg::RefreshEntries()
{
    // The qualified name reaches the base's version; a plain call would call this method again
    // without end.
    PageListModel::RefreshEntries();
}

bool PageListDlg::IsPageButtonEntryValid(int button) const
{
    return PageListModel::IsPageButtonEntryValid(button);
}

// Showing and placing.

void PageListDlg::ShowDialog()
{
    RefreshEntries();
    CentreOnOwner(*this);
    show();
    raise();
}

// Unlike closing with the button, this also resets the paging run, the stack and the status line.
void PageListDlg::Dismiss()
{
    ResetDialog();
    hide();
}

void PageListDlg::MoveIntoWorkArea()
{
    CManualPageDlg::MoveIntoWorkArea(*this);
}

// Closing only hides the dialog, and nothing here resets the run, so it can go on unseen. Edit
// mode is left, which saves the list; as the window is hidden first, it is not seen shrinking.
void PageListDlg::reject()
{
    hide();
    if (IsEditMode())
        ToggleEditMode();
    UpdateControls();
}

void PageListDlg::moveEvent(QMoveEvent* event)
{
    HelpDialog::moveEvent(event);
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Only a separate window with an owner is held in place; there is no main window to measure
    // against otherwise.
    if (!owner || !isWindow())
        return;
    const QRect main = owner->frameGeometry();
    const QPoint at = frameGeometry().topLeft();
    // QRect's right and bottom name the last pixel inside, while the edges passed here lie one
    // past it: a frame at 100 that is 800 wide has right() 899 and gives 900.
    const QPoint allowed = KeepReachableOverMainWindow(at, ScreenRect{main.left(), main.top(), main.right() + 1,
                                                                      main.bottom() + 1});
    // The move brings another moveEvent; the comparison ends this once the position is an allowed
    // one.
    if (allowed != at)
        move(allowed);
}

bool PageListDlg::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        switch (message->Id()) {
        case WM_PAGE_LIST_START_PAGE:
            OnSendPageButton(static_cast<int>(message->WParam()));
            return true;
        case WM_USER_LIVE_UPDATE_ADDED:
        case WM_USER_LIVE_UPDATE_DELETED:
        case WM_USER_LIVE_UPDATE_CHANGED:
            // The entries are refreshed before the stack is checked, so that the check sees their
            // new state.
            RefreshEntries();
            CheckStackAfterLiveUpdate();
            if (isVisible())
                update();
            return true;
        default:
            break;
        }
    }
    return HelpDialog::event(event);
}

// Modes.

void PageListDlg::SetPagingState(int state)
{
    m_run.SetPagingState(state);
    UpdateControls();
}

void PageListDlg::SetWide(bool wide)
{
    // The change is relative to the present width, so calls must alternate between true and false,
    // beginning with true after the constructor. Two calls with true would widen the window twice.
    resize(width() + (wide ? m_editColumn : -m_editColumn), height());
}

void PageListDlg::ToggleEditMode()
{
    if (IsEditMode()) {
        SetWide(false);
        m_NameList->setSelectionMode(QAbstractItemView::MultiSelection);
        // Cleared before the list is filled, because FillEntryList selects the stacked entries
        // again only in page mode.
        m_bEditMode = 0;
        FillEntryList();
        // The result is not used: after a failed write the user has seen the box, and edit mode
        // stays off.
        SavePageList();
    } else if (LayoutReconfigMode_G && GetPagingState() == kPageListIdle) {
        // Editing can delete entries and shift positions, which stack items rely on, so the stack
        // is emptied before edit mode begins. It begins only in layout mode with no paging run
        // under way.
        ClearStack();
        SetWide(true);
        m_NameList->setSelectionMode(QAbstractItemView::SingleSelection);
        m_bEditMode = 1;
        FillEntryList();
        if (pMainFrame_G)
            pMainFrame_G->update();
    }
    UpdateControls();
}

void PageListDlg::OnLayoutReconfigChanged()
{
    // Edit mode cannot outlast layout mode; leaving it here also saves the list.
    if (IsEditMode() && !LayoutReconfigMode_G)
        ToggleEditMode();
    UpdateControls();
}

void PageListDlg::ResetDialog()
{
    // Edit mode goes first, so its changes are saved and the window is narrow again before the run
    // and the stack are reset.
    if (IsEditMode())
        ToggleEditMode();
    m_run.Reset();
    ClearStack();
    SetStatusText(QString());
    RebuildTabs(-1);
    UpdatePagingIndicators();
    UpdateControls();
}

// Tabs and entries.

int PageListDlg::SelectedTab() const
{
    const int index = m_PageListTabs->currentIndex();
    // With no current tab Qt gives -1, which becomes 0. That index may not exist, so callers still
    // have to compare it with the number of tabs, as SelectedTabData does.
    return index < 0 ? 0 : index;
}

CPageTabData* PageListDlg::SelectedTabData() const
{
    const int index = SelectedTab();
    return index < static_cast<int>(m_Tabs.size()) ? m_Tabs[static_cast<std::size_t>(index)].get() : nullptr;
}

CPageData* PageListDlg::EntryOfRow(int row) const
{
    const CPageTabData* tab = SelectedTabData();
    const QListWidgetItem* item = m_NameList->item(row);
    if (!tab || !item)
        return nullptr;
    // The row leads to the entry through the stored position. With "West" at position 0 and "East"
    // at 1, row 0 shows "East" and holds 1. The range check covers rows left over from before an
    // entry was erased, until the list is filled again.
    const int position = item->data(Qt::UserRole).toInt();
    if (position < 0 || position >= static_cast<int>(tab->m_PageList.size()))
        return nullptr;
    return tab->m_PageList[static_cast<std::size_t>(position)].get();
}

QString PageListDlg::EntryText(const CPageData& entry)
{
    QString text = QString::fromStdString(entry.m_csPageName);
    // The star marks an entry bound to one of the page buttons.
    if (entry.IsBound())
        text += QLatin1Char('*');
    return text;
}

// Shows the tabs anew and picks the one asked for, else the one shown before, else the first. If
// the last of three tabs was current and is deleted, the previous index 2 no longer fits the two
// left, and tab 0 is taken.
void PageListDlg::RebuildTabs(int selection)
{
    const int previous = m_PageListTabs->currentIndex();
    {
        // Removing and adding tabs would otherwise run OnTabChange on a half-built bar; the
        // entries are filled once, after the block.
        const QSignalBlocker quiet(m_PageListTabs);
        while (m_PageListTabs->count() > 0)
            m_PageListTabs->removeTab(0);
        for (const auto& tab : m_Tabs)
            m_PageListTabs->addTab(QString::fromStdString(tab->m_csPageTabName));
        const int count = m_PageListTabs->count();
        if (selection >= 0 && selection < count)
            m_PageListTabs->setCurrentIndex(selection);
        else if (previous >= 0 && previous < count)
            m_PageListTabs->setCurrentIndex(previous);
        else if (count > 0)
            m_PageListTabs->setCurrentIndex(0);
    }
    FillEntryList();
}

void PageListDlg::FillEntryList()
{
    // Clearing the list and selecting rows would otherwise call UpdateStackFromSelection, and a
    // half-filled list would change the stack.
    const QSignalBlocker quiet(m_NameList);
    m_NameList->clear();
    const CPageTabData* tab = SelectedTabData();
    if (!tab)
        return;
    for (std::size_t position = 0; position < tab->m_PageList.size(); ++position) {
        const CPageData& entry = *tab->m_PageList[position];
        auto* item = new QListWidgetItem(EntryText(entry));
        item->setData(Qt::UserRole, static_cast<int>(position));
        item->setToolTip(item->text());
        m_NameList->addItem(item);
        // Done after addItem, since an item that is in no list cannot be selected.
        if (!IsEditMode() && entry.m_bInStack)
            item->setSelected(true);
    }
    // Gives the edit and delete buttons an entry to work on from the start: the first by name, not
    // by position.
    if (IsEditMode() && m_NameList->count() > 0)
        m_NameList->setCurrentRow(0);
}

void PageListDlg::OnTabChange()
{
    FillEntryList();
    UpdateControls();
}

// The status line.

QString PageListDlg::StatusText() const
{
    return m_status->text();
}

void PageListDlg::SetStatusText(const QString& text)
{
    m_status->setText(text);
}

void PageListDlg::Report(unsigned stringId)
{
    SetStatusText(QText(stringId));
    // Counts the reports, as the beep itself leaves no trace.
    ++m_beeps;
    QApplication::beep();
}

void PageListDlg::OnClearStatus()
{
    // During a run the line belongs to the run, which writes its progress there through RunView,
    // so it is cleared only when idle.
    if (GetPagingState() == kPageListIdle)
        SetStatusText(QString());
    UpdateControls();
}

void PageListDlg::OnModeChange(int index)
{
    if (index >= 0)
        SetPagingMode(static_cast<unsigned>(index));
    UpdateControls();
}

void PageListDlg::ShowPagingMode()
{
    const QSignalBlocker quiet(m_mode);
    // Any mode other than the sequential one shows the first item.
    m_mode->setCurrentIndex(GetPagingMode() == kPagingSequential ? 1 : 0);
}

void PageListDlg::OnSave()
{
    if (IsEditMode())
        SavePageList();
    UpdateControls();
}

// Edit mode's deletions.

bool PageListDlg::ConfirmDeletion(unsigned textId, const std::string& name)
{
    MessageBoxDlgGuard box(CreateMessageBox(QText(textId) + QString::fromStdString(name),
                                            QText(paging_strings::kEditWarningTitle), kDeleteQuestionStyle, 0, this));
    // A box that could not be made counts as a refusal, so nothing is deleted without an OK.
    return box.Get() && box.Get()->DoModal() == IDOK;
}

void PageListDlg::OnTabDelete()
{
    CPageTabData* tab = SelectedTabData();
    // Only an empty tab can be deleted; its entries have to go first.
    if (IsEditMode() && tab && tab->m_PageList.empty() &&
        ConfirmDeletion(paging_strings::kDeletingTab, tab->m_csPageTabName)) {
        // The box may have let other work run: the tab is looked for again.
        const auto found = std::find_if(m_Tabs.begin(), m_Tabs.end(), [tab](const auto& t) { return t.get() == tab; });
        if (found != m_Tabs.end() && (*found)->m_PageList.empty()) {
            m_Tabs.erase(found);
            RebuildTabs(-1);
        }
    }
    UpdateControls();
}

void PageListDlg::OnEntryDelete()
{
    CPageTabData* tab = SelectedTabData();
    const int row = m_NameList->currentRow();
    // Without a current row the first one is meant; in an empty list EntryOfRow gives null and
    // nothing happens.
    CPageData* entry = EntryOfRow(row < 0 ? 0 : row);
    if (IsEditMode() && tab && entry && ConfirmDeletion(paging_strings::kDeletingEntry, entry->m_csPageName)) {
        const auto found = std::find_if(tab->m_PageList.begin(), tab->m_PageList.end(),
                                        [entry](const auto& e) { return e.get() == entry; });
        if (found != tab->m_PageList.end()) {
            // Kept aside because the erase destroys the entry, while the groups are cleared of it
            // afterwards.
            const bool single = entry->m_bSinglePage != 0;
            const int pageId = entry->m_iPageID;
            // Needs the entry itself, so it comes before the erase.
            SetPageButtonData(false, 0, *entry, tab->m_iTabID);
            tab->m_PageList.erase(found);
            // Group members name single pages by tab and page id, so only a single page can have
            // left references in groups.
            if (single)
                RemoveFromGroups(tab->m_iTabID, pageId);
            FillEntryList();
        }
    }
    UpdateControls();
}

// The controls.

void PageListDlg::EnableControl(int id, bool enabled)
{
    QWidget* control = FindControl(*this, id);
    if (!control)
        return;
    control->setEnabled(enabled);
}

// Collects the state in one structure, lets DecidePageListControls judge it and applies the
// answer. A new rule belongs in that function, and a new input has to be filled in here, or the
// rule will not see it.
void PageListDlg::UpdateControls()
{
    PageListControlInputs in;
    in.editMode = IsEditMode();
    in.layoutMode = LayoutReconfigMode_G;
    in.pagingState = GetPagingState();
    // Without a manual paging dialog the field keeps its initial value.
    if (ManualPageDialogService* manual = ConsoleServices::Paging().ManualPage())
        in.manualPagingState = manual->GetPagingState();
    in.pagingMode = GetPagingMode();
    in.formatClass = m_iStackFormatClass;
    in.tabCount = static_cast<int>(m_Tabs.size());
    in.entryRows = m_NameList->count();
    in.stackItems = static_cast<int>(m_PageStack.size());
    // A current row need not be selected; only one that is both counts, and -1 stands for none.
    in.stackSelection = m_StackList->currentItem() && m_StackList->currentItem()->isSelected() ? m_StackList->currentRow() : -1;
    in.statusBlank = StatusText() == kBlankStatus;
    const PageListControls out = DecidePageListControls(in);

    EnableControl(IDC_TAB_INSERT, out.tabInsert);
    EnableControl(IDC_TAB_EDIT, out.tabEdit);
    EnableControl(IDC_TAB_DELETE, out.tabDelete);
    EnableControl(IDC_INSERT_SINGLE, out.insertSingle);
    EnableControl(IDC_INSERT_GROUP, out.insertGroup);
    EnableControl(IDC_ENTRY_EDIT, out.entryEdit);
    EnableControl(IDC_ENTRY_DELETE, out.entryDelete);
    EnableControl(IDC_SAVE, out.save);
    EnableControl(IDC_STACK_DEL, out.stackRemove);
    EnableControl(IDC_STACK_UP, out.stackUp);
    EnableControl(IDC_STACK_DOWN, out.stackDown);
    EnableControl(IDC_PAGESTACK, out.stackList);
    EnableControl(IDC_SEND, out.send);
    EnableControl(IDC_ABORT, out.abort);
    EnableControl(IDC_CLEAR_STACK, out.clearStack);
    EnableControl(IDC_NAMES, out.entryList);
    EnableControl(IDC_TABS, out.tabs);
    EnableControl(IDC_CLEAR_STATUS, out.clearStatus);
    auto* editMode = FindControl<QPushButton>(*this, IDC_EDIT_MODE);
    editMode->setText(QText(out.editModeText));
    editMode->setVisible(out.editModeShown);
    editMode->setEnabled(out.editModeEnabled);
    const QWidget* focus = focusWidget();
    // A control just disabled or hidden must not keep the keyboard, so Close takes it. isVisibleTo
    // asks whether the control would show along with the dialog, so the test also works while the
    // dialog is hidden.
    if (!focus || !focus->isEnabled() || !focus->isVisibleTo(this))
        m_close->setFocus();
}

// Sending.

void PageListDlg::RunView::SelectStackItem(int row)
{
    QListWidget* list = m_dialog.m_StackList;
    // A row outside the list is ignored. A changed selection signals UpdateControls, so the stack
    // buttons follow the run.
    if (row >= 0 && row < list->count()) {
        list->setCurrentRow(row);
        list->item(row)->setSelected(true);
    }
}

void PageListDlg::RunView::SetStatusLine(const std::string& text)
{
    m_dialog.SetStatusText(QString::fromStdString(text));
}

const PageFormatTables* PageListDlg::RunView::FormatTables() const
{
    return CurrentPageFormatTables();
}

void PageListDlg::ShowPagingIndicator(int pagingState)
{
    // Picture 0 means that there is nothing to show; any picture but the transmit one is shown as
    // talk.
    m_indicatorPicture = PagingStatusIcon(pagingState);
    if (m_indicatorPicture == 0) {
        m_indicator->hide();
        return;
    }
    m_indicator->setPixmap(m_indicatorPicture == kTransmitPicture ? m_cTxBitmap : m_cTalkBitmap);
    m_indicator->show();
}

void PageListDlg::OnSendPageButton(int slot)
{
    // Slots run from 0 to 511; PageButton is not asked for any other.
    if (slot < 0 || slot >= kPageButtonSlots)
        return;
    if (isVisible())
        MoveIntoWorkArea();
    if (IsEditMode()) {
        if (!isVisible())
            show();
        SetPageButtonIndex(kNoPageButtonIndex);
        ConsoleServices::Shell().SetMessageText(StringTable::Program().Get(paging_strings::kNoPageInEditMode));
    }
    // What the user had stacked goes, so that the button's own entry is what is sent.
    ClearStack();
    SelectPageButtonEntry(PageButton(slot));
    // The selection was made with the list's signals blocked, so the stack has to be brought up to
    // date by hand.
    UpdateStackFromSelection();
    OnSend();
    // Nothing could be sent (the entry is gone or cannot be sent): the page button is free again,
    // or it would keep every page button from starting a page.
    if (GetPagingState() == kPageListIdle)
        SetPageButtonIndex(kNoPageButtonIndex);
}

// Looks up the tab and the entry by their ids, which stay true when positions shift. If the tab is
// gone nothing changes; if only the entry is gone, its tab is shown but no row is picked here.
void PageListDlg::SelectPageButtonEntry(const CPageButtonData& button)
{
    const auto tab = std::find_if(m_Tabs.begin(), m_Tabs.end(),
                                  [&button](const auto& t) { return t->m_iTabID == button.m_iTabID; });
    if (tab == m_Tabs.end())
        return;
    {
        // The tab's signal is held back, and the two calls below do the work of OnTabChange
        // exactly once.
        const QSignalBlocker quiet(m_PageListTabs);
        m_PageListTabs->setCurrentIndex(static_cast<int>(tab - m_Tabs.begin()));
    }
    FillEntryList();
    UpdateControls();
    const auto& entries = (*tab)->m_PageList;
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&button](const auto& e) { return e->m_iPageID == button.m_iPageID; });
    if (entry == entries.end())
        return;
    const int position = static_cast<int>(entry - entries.begin());
    const QSignalBlocker quiet(m_NameList);
    // The rows are in name order, so the one wanted is found by its stored position, not by its
    // number.
    for (int row = 0; row < m_NameList->count(); ++row) {
        QListWidgetItem* item = m_NameList->item(row);
        if (item->data(Qt::UserRole).toInt() == position) {
            // NoUpdate moves only the current row and leaves the selection alone; the next line
            // then selects the row outright, whatever the list's selection mode would have made of
            // the move.
            m_NameList->setCurrentItem(item, QItemSelectionModel::NoUpdate);
            item->setSelected(true);
            break;
        }
    }
}
