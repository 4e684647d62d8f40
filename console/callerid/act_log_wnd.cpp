/*
 * Shows the activity log in a dockable window: call lists on tabs, with a detail line, an icon and
 * three buttons that act on the selected row's channel. Call reports go to the matcher, and rows
 * are found again by channel index and serial and then changed or deleted. The selected row is
 * copied into a shared selection, which the buttons, the icon and the emergency commands read, so
 * it has to be refreshed before they are. The visible tab and the current sort decide which list
 * is kept in order. Create has to run before the row methods, because it makes the lists they
 * write to.
 */
#include "console/callerid/act_log_wnd.h"

#include "console/callerid/act_log_file.h"
#include "console/callerid/act_log_list.h"
#include "console/callerid/act_log_writer.h"
#include "console/callerid/vexa_private_id.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/code/clock_text.h"
#include "console/code/console_settings.h"
#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/shell/tab_window.h"
#include "support/data_management_tools.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/sortheaderctrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kOutputFolder = 6;
constexpr unsigned kFirstTabTitle = 430;  // "All Calls", then "Emergency", "Select", "Unselect"
constexpr unsigned kInstantTxTip = 435;
constexpr unsigned kAcoTip = 436;
constexpr unsigned kClrTip = 437;
constexpr unsigned kAcoText = 582;
constexpr unsigned kClrText = 583;
constexpr unsigned kButtonDown = 584;
constexpr unsigned kInstantTxEvent = 585;
constexpr unsigned kButtonUp = 586;
constexpr unsigned kAcoEvent = 587;
constexpr unsigned kClearEvent = 588;
constexpr int kButtonSize = 35;

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

QString QText(unsigned id)
{
    return QString::fromStdString(Text(id));
}

bool TwelveHour()
{
    // Format 1 is the 12-hour clock; any other value gives 24-hour times.
    return CMiscVariables::m_iTimeFormat == 1;
}

bool IsOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

ActLogWnd::ActLogWnd(QWidget* parent) : CslCmn::Docklet(kBarId, parent)
{
    m_fileWriting = sConsoleSettings.GetSaveActLogToFile();
    setAutoFillBackground(false);
}

// Destructors are noexcept by default, so an exception reaching the end of this one would
// terminate the program; it is logged instead.
ActLogWnd::~ActLogWnd()
{
    try {
        // The writer's last pass writes what is queued before the window goes.
        m_writer.reset();
    } catch (...) {
        SYSERR_PRINT(4, "Exception in ~ActLogWnd destructor.");
    }
}

// Makes the controls first, then fills the tabs, then starts the day-file writer if file writing
// is on. The result is false only when the writer does not start; the controls exist by then, but
// the final layout here is skipped.
bool ActLogWnd::Create()
{
    m_tabs = new SEC3DTabWndEx(this);
    SetControlId(*m_tabs, kTabWindowId);
    connect(m_tabs, &QTabWidget::currentChanged, this, &ActLogWnd::OnTabChanged);
    for (int list = 0; list < act_log::kListCount; ++list) {
        // The IDs run on from kFirstListId in list order, because OnListNotify subtracts it to get
        // back to the list index.
        auto* control = new ActLogCustomListCtrl(kFirstListId + list, this, m_tabs);
        control->hide();
        control->installEventFilter(this);
        m_lists[static_cast<std::size_t>(list)] = control;
    }
    m_instantTx = new MetafileButton(true, this);
    SetControlId(*m_instantTx, kInstantTxId);
    m_instantTx->setFocusPolicy(Qt::StrongFocus);
    m_instantTx->SetTooltipTextId(kInstantTxTip);
    m_aco = new QPushButton(QText(kAcoText), this);
    SetControlId(*m_aco, kAcoId);
    m_aco->setToolTip(QText(kAcoTip));
    connect(m_aco, &QPushButton::clicked, this, &ActLogWnd::OnAcknowledgeEmergency);
    m_clr = new QPushButton(QText(kClrText), this);
    SetControlId(*m_clr, kClrId);
    m_clr->setToolTip(QText(kClrTip));
    connect(m_clr, &QPushButton::clicked, this, &ActLogWnd::OnClearEmergency);
    m_detail = new QLabel(this);
    m_detail->setFixedSize(230, 16);
    m_channelIcon = new PictureStatic(this);
    m_channelIcon->hide();
    // The filter lets eventFilter see keys and clicks before these controls do, which the handling
    // of Space and of a held button depends on. The lists got theirs in the loop above.
    for (QWidget* control : std::initializer_list<QWidget*>{m_instantTx, m_aco, m_clr, m_tabs})
        control->installEventFilter(this);
    // Wherever the focus comes to the window, it lands on the Instant Tx button.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_instantTx);
    SetMinimumSizes(150, 175, 150, 150);
    SetTitleText(QString::fromStdString(Text(434)));

    ApplyTabSettings(kKeep);
    if (m_fileWriting) {
        m_writer = std::make_unique<ActLogWriterThread>(GetConsoleDataFolder(kOutputFolder), ConsoleServices::Shell().MainWindow());
        // Set before the thread starts, so that it begins with the right state. Phase 3 counts as
        // loaded.
        m_writer->SetConfigurationLoaded(CMiscVariables::m_iConfigPhase == 3);
        if (!m_writer->Start()) {
            m_writer.reset();
            return false;
        }
    }
    LayoutChildren();
    return true;
}

// --- Tabs, columns and sorting

int ActLogWnd::TabOfList(int list) const
{
    // Gives -1 both for an index out of range and for a list that has no tab under the current
    // settings.
    return list >= 0 && list < act_log::kListCount ? m_tabOfList[static_cast<std::size_t>(list)] : -1;
}

int ActLogWnd::ListIndexOf(const ActLogCustomListCtrl* list) const
{
    for (int index = 0; index < act_log::kListCount; ++index) {
        if (m_lists[static_cast<std::size_t>(index)] == list)
            return index;
    }
    return -1;
}

ActLogCustomListCtrl* ActLogWnd::GetCurrentList() const
{
    // Goes by m_visibleTab and not by the tab widget's own current index. OnTabChanged relies on
    // this: until it sets m_visibleTab, the list being left is still the one returned. The result
    // is null when no tab is shown, so callers have to check it.
    if (!m_tabs || m_tabCount == 0)
        return nullptr;
    return qobject_cast<ActLogCustomListCtrl*>(m_tabs->widget(m_visibleTab));
}

// Rebuilds the tabs from the settings. The lists themselves stay alive with their rows; only their
// place on the tabs changes. The selection is dropped first, since the visible list may become
// another one.
void ActLogWnd::ApplyTabSettings(int mode)
{
    if (!m_tabs)
        return;
    ClearSelection();
    // Removing, adding and choosing tabs makes Qt emit currentChanged. While this flag is false
    // OnTabChanged ignores it; otherwise it would save widths and move m_visibleTab halfway
    // through the rebuild.
    m_tabsReady = false;
    m_tabOfList.fill(-1);
    for (ActLogCustomListCtrl* list : m_lists)
        list->hide();
    // removeTab takes the page off the tab widget without deleting it, so the pointers in m_lists
    // remain valid.
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    // Tab numbers close up when lists are left out. If lists 0 and 2 are shown, m_tabOfList holds
    // 0 for list 0, -1 for list 1 and 1 for list 2, and the titles are strings 430 and 432.
    for (const int list : act_log::TabLists(CMiscVariables::m_wActLogTabs)) {
        m_tabOfList[static_cast<std::size_t>(list)] =
            m_tabs->addTab(m_lists[static_cast<std::size_t>(list)], QText(kFirstTabTitle + static_cast<unsigned>(list)));
    }
    m_tabCount = m_tabs->count();
    if (m_tabCount > 0) {
        m_tabs->show();
        m_tabs->setCurrentIndex(0);
        m_visibleTab = 0;
        // Has to follow m_tabCount and m_visibleTab, as the sort is applied to the list
        // GetCurrentList finds through them.
        ApplySort(mode);
    } else {
        m_tabs->hide();
    }
    ApplyColumnLayout();
    m_tabsReady = true;
    // Logout sets this to false; applying the settings with the configuration loaded sets it to
    // true again.
    if (m_writer)
        m_writer->SetConfigurationLoaded(CMiscVariables::m_iConfigPhase == 3);
    RefreshDetail();
}

// Every list gets the same widths and order, so a column changed on one tab looks the same on the
// others.
void ActLogWnd::ApplyColumnLayout()
{
    const std::uint16_t bits = CMiscVariables::m_wActLogTabs;
    const auto widths = act_log::ColumnWidths(bits, CMiscVariables::m_wActLogColumnWidths);
    const auto order = act_log::ColumnOrder(bits);
    for (ActLogCustomListCtrl* list : m_lists) {
        list->SetColumnWidths(widths);
        list->SetColumnOrder(order);
    }
}

void ActLogWnd::SaveColumnWidths()
{
    if (ActLogCustomListCtrl* list = GetCurrentList())
        SaveColumnWidths(*list);
}

void ActLogWnd::SaveColumnWidths(ActLogCustomListCtrl& list)
{
    for (int column = 0; column < act_log::kTitledColumns; ++column) {
        // A hidden column is skipped and so keeps its saved width for when it is shown again. A
        // visible one is stored as at least kLeastColumnWidth.
        if (act_log::IsColumnVisible(CMiscVariables::m_wActLogTabs, column))
            CMiscVariables::m_wActLogColumnWidths[static_cast<std::size_t>(column)] =
                static_cast<std::uint16_t>(std::max(list.ColumnWidth(column), act_log::kLeastColumnWidth));
    }
    ApplyColumnLayout();
}

// Chooses the sort by mode: the saved one, the default one, or for other modes the current one.
// VisibleSort then fits it to the columns shown. Only kKeepAndSave and kDefaultSort write the
// outcome back to m_savedSort, so a plain kKeep leaves the saved sort as it was.
void ActLogWnd::ApplySort(int mode)
{
    if (mode == kRestoreSaved)
        m_sort = m_savedSort;
    else if (mode == kDefaultSort)
        m_sort = act_log::kDefaultSort;
    m_sort = act_log::VisibleSort(CMiscVariables::m_wActLogTabs, m_sort);
    if (mode == kKeepAndSave || mode == kDefaultSort)
        m_savedSort = m_sort;
    ResortCurrentList();
}

void ActLogWnd::SortList(ActLogCustomListCtrl& list) const
{
    // Rows are compared by the column SortKeyColumn gives, while the header marks the column the
    // user sees. The header takes "ascending", hence the negated flag.
    list.KeepSortedBy(act_log::SortKeyColumn(m_sort.column), m_sort.descending);
    list.GetHeaderCtrl()->SetSortColumn(m_sort.column, !m_sort.descending);
}

// Only the visible list is sorted: it is kept in the order of the sort from now on, each row put in
// its place as it comes or changes, so it is sorted again only when the sort or the tab changes.
// The other lists keep their rows as they come until they are shown.
void ActLogWnd::ResortCurrentList()
{
    ActLogCustomListCtrl* current = GetCurrentList();
    for (ActLogCustomListCtrl* list : m_lists) {
        if (list != current)
            list->StopKeepingOrder();
    }
    if (current)
        SortList(*current);
}

void ActLogWnd::OnTabChanged(int index)
{
    // Qt sends -1 when no tab is left.
    if (!m_tabsReady || index < 0)
        return;
    // The widths have to be read before m_visibleTab changes, or those of the new list would be
    // saved. The refresh that follows also sorts the new list, through UpdateDetailText.
    if (ActLogCustomListCtrl* leaving = GetCurrentList())
        SaveColumnWidths(*leaving);
    m_visibleTab = index;
    RefreshDetail();
}

// --- Times

void ActLogWnd::ConvertTimes(bool twelveHour)
{
    // Rewrites only the two shown time columns; the time key columns are left alone. The length
    // tells the forms apart: eight characters, such as "13:05:09", is taken as 24-hour. Asked for
    // 12-hour, that text is converted, and a second call finds it longer and skips it. A 12-hour
    // form of exactly eight characters would break this test.
    for (ActLogCustomListCtrl* list : m_lists) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            for (const int column : {act_log::kTimeOnColumn, act_log::kTimeOffColumn}) {
                std::string time = list->GetItemText(row, column).toStdString();
                // A time already in the asked form stays as it is.
                const bool inTwentyFourHourForm = time.size() == 8;
                if (time.empty() || inTwentyFourHourForm != twelveHour)
                    continue;
                if (twelveHour)
                    ConvertTimeTo12Hour(time);
                else
                    ConvertTimeTo24Hour(time);
                list->SetItemText(row, column, QString::fromStdString(time));
            }
        }
    }
}

void ActLogWnd::ConvertTimesTo12Hour()
{
    ConvertTimes(true);
}

void ActLogWnd::ConvertTimesTo24Hour()
{
    ConvertTimes(false);
}

void ActLogWnd::UseTimeFormat(bool twentyFourHour)
{
    if (twentyFourHour)
        ConvertTimesTo24Hour();
    else
        ConvertTimesTo12Hour();
}

// --- Day files

void ActLogWnd::QueueForFile(const ActLogCallInfo& entry)
{
    // There is no writer when file writing is off or its start failed, and the entry is then not
    // queued. The clock format is the one in force at this moment.
    if (m_writer)
        m_writer->Queue(entry, TwelveHour());
}

void ActLogWnd::ResetFileFailureReport()
{
    if (m_writer)
        m_writer->ResetFileFailureReport();
}

void ActLogWnd::Logout(bool /*fullReset*/)
{
    ClearAll();
    // The configuration goes with the session: a failure is reported again after the next login.
    if (m_writer)
        m_writer->SetConfigurationLoaded(false);
    ResetFileFailureReport();
}

// --- Rows

void ActLogWnd::InsertCallOnRow(int list, const ActLogCallInfo& entry)
{
    // Adds a row with no caller, type or qualifier yet. The channel index and serial have to be
    // set here, since UpdateIdentityRow and UpdateTimeOffRows find the row by them.
    ActLogCustomListCtrl* control = List(list);
    QStringList texts(act_log::kColumnCount);
    texts[act_log::kChannelColumn] = QString::fromStdString(entry.m_channelName);
    texts[act_log::kTimeOnColumn] = QString::fromStdString(ActLogTimeText(entry.m_timeOn, TwelveHour()));
    texts[act_log::kTimeOnKeyColumn] = QString::fromStdString(act_log::TimeKey(entry.m_timeOn));
    texts[act_log::kChannelIndexColumn] = QString::fromStdString(entry.m_channelIndex);
    texts[act_log::kSerialColumn] = QString::fromStdString(entry.m_serial);
    // The row goes in at the top, and PlaceRow then moves it to where the sort wants it in a list
    // that is kept in order.
    control->PlaceRow(control->InsertItem(0, texts));
}

// Adds a complete row for one entry. Besides the shown texts it fills the columns that other
// methods search or read back: channel index, serial, call type, emergency number and the time
// keys.
void ActLogWnd::InsertEntryRow(int list, const ActLogCallInfo& entry)
{
    ActLogCustomListCtrl* control = List(list);
    QStringList texts(act_log::kColumnCount);
    const auto set = [&texts](int column, const std::string& text) { texts[column] = QString::fromStdString(text); };
    set(act_log::kChannelColumn, entry.m_channelName);
    set(act_log::kCallerIdColumn, entry.m_callerId);
    set(act_log::kTypeColumn, entry.m_type);
    set(act_log::kTimeOnColumn, ActLogTimeText(entry.m_timeOn, TwelveHour()));
    set(act_log::kQualifierColumn, entry.m_qualifier);
    set(act_log::kChannelIndexColumn, entry.m_channelIndex);
    set(act_log::kSerialColumn, entry.m_serial);
    set(act_log::kCallTypeColumn, entry.m_callType);
    set(act_log::kEmergencyNumberColumn, entry.m_emergencyNumber);
    set(act_log::kTimeOnKeyColumn, act_log::TimeKey(entry.m_timeOn));
    // A call still in progress leaves both time-off columns empty; UpdateTimeOffRows fills them
    // later.
    if (entry.HasTimeOff()) {
        set(act_log::kTimeOffColumn, ActLogTimeText(entry.m_timeOff, TwelveHour()));
        set(act_log::kTimeOffKeyColumn, act_log::TimeKey(entry.m_timeOff));
    }
    set(act_log::kPrivateIdColumn,
        act_log::PrivateIdColumnText(entry, act_log::FindChannelRecord(std::atoi(entry.m_channelIndex.c_str()))));
    // The unit ID is stored as the row's item data, from where UpdateDetailText takes it into the
    // selection.
    control->PlaceRow(control->InsertItem(0, texts, entry.m_unitId));
}

// Writes the caller and type into a row already in the list. Nothing happens when the list has no
// row for this channel and serial.
void ActLogWnd::UpdateIdentityRow(int list, const ActLogCallInfo& entry)
{
    ActLogCustomListCtrl* control = List(list);
    const int row = control->FindRow(entry.m_channelIndex, entry.m_serial);
    if (row < 0)
        return;
    const int callType = std::atoi(entry.m_callType.c_str());
    control->SetItemText(row, act_log::kCallerIdColumn, QString::fromStdString(entry.m_callerId));
    control->SetItemText(row, act_log::kTypeColumn, QString::fromStdString(entry.m_type));
    control->SetItemText(row, act_log::kCallTypeColumn, QString::fromStdString(entry.m_callType));
    control->SetItemData(row, entry.m_unitId);
    control->SetItemText(row, act_log::kPrivateIdColumn,
                         QString::fromStdString(act_log::PrivateIdColumnText(
                             entry, act_log::FindChannelRecord(std::atoi(entry.m_channelIndex.c_str())))));
    // A report of call type 41 leaves the row's emergency number as it was.
    if (callType != 41)
        control->SetItemText(row, act_log::kEmergencyNumberColumn, QString::fromStdString(entry.m_emergencyNumber));
    // The row may move here, so the index in row must not be used after this line.
    control->PlaceRow(row);
    const bool selected = m_selection.channel == std::atoi(entry.m_channelIndex.c_str()) &&
                          m_selection.serial == std::atoi(entry.m_serial.c_str());
    // The selection is a copy of the row, so a change to the selected call has to be repeated in
    // it; otherwise SendEmergencyCommand would send the earlier number. This is done for the
    // listed call types only.
    if (selected && IsOneOf(callType, {5, 12, 38, 39, 40})) {
        m_selection.number = static_cast<std::uint16_t>(std::atoi(entry.m_emergencyNumber.c_str()));
        m_selection.callType = callType;
    }
}

// Changes the type of one row, found by emergency number as well as by channel and serial. If that
// call is the selected one, the selection and possibly the focus follow.
void ActLogWnd::UpdateTypeRow(int list, const ActLogCallInfo& entry)
{
    ActLogCustomListCtrl* control = List(list);
    const int row = control->FindRow(entry.m_channelIndex, entry.m_serial, &entry.m_emergencyNumber);
    if (row < 0)
        return;
    const int callType = std::atoi(entry.m_callType.c_str());
    control->SetItemText(row, act_log::kTypeColumn, QString::fromStdString(entry.m_type));
    control->SetItemText(row, act_log::kCallTypeColumn, QString::fromStdString(entry.m_callType));
    control->PlaceRow(row);
    const bool selected = m_selection.channel == std::atoi(entry.m_channelIndex.c_str()) &&
                          m_selection.serial == std::atoi(entry.m_serial.c_str());
    if (!selected)
        return;
    const QWidget* focus = QApplication::focusWidget();
    // Types 4 and 11 take the focus away from ACO only; type 14 takes it from CLR as well.
    if (callType == 4 || callType == 11) {
        m_selection.callType = callType;
        if (focus == m_aco)
            m_instantTx->setFocus();
    } else if (callType == 14) {
        m_selection.callType = callType;
        if (focus == m_aco || focus == m_clr)
            m_instantTx->setFocus();
    }
    UpdateDetailText();
}

// Writes the end time into each list that can hold the call: All Calls, then Select or Unselect by
// the entry's flag, and Emergency for the listed call types. A selected call of type 5 therefore
// goes to All Calls, Select and Emergency. An entry without an end time empties both columns.
void ActLogWnd::UpdateTimeOffRows(const ActLogCallInfo& entry)
{
    std::vector<int> lists{act_log::kAllCalls, entry.m_selected ? act_log::kSelect : act_log::kUnselect};
    if (IsOneOf(std::atoi(entry.m_callType.c_str()), {4, 5, 10, 11, 12, 13, 14, 38, 39, 40}))
        lists.push_back(act_log::kEmergency);
    const QString off = entry.HasTimeOff() ? QString::fromStdString(ActLogTimeText(entry.m_timeOff, TwelveHour())) : QString();
    const QString key = entry.HasTimeOff() ? QString::fromStdString(act_log::TimeKey(entry.m_timeOff)) : QString();
    for (const int list : lists) {
        ActLogCustomListCtrl* control = List(list);
        const int row = control->FindRow(entry.m_channelIndex, entry.m_serial);
        // A row may be missing from one list and present in another, so the loop goes on.
        if (row < 0)
            continue;
        control->SetItemText(row, act_log::kTimeOffColumn, off);
        control->SetItemText(row, act_log::kTimeOffKeyColumn, key);
        control->PlaceRow(row);
    }
}

void ActLogWnd::DeleteEntryRow(int list, const std::string& channel, const std::string& serial)
{
    ActLogCustomListCtrl* control = List(list);
    const int row = control->FindRow(channel, serial);
    if (row < 0)
        return;
    // Has to be read before the delete, after which the same index stands for another row or for
    // none.
    const bool wasSelected = control->SelectedRow() == row;
    control->DeleteItem(row);
    if (wasSelected && TabOfList(list) == m_visibleTab && m_tabCount > 0) {
        // No other row takes its place in the detail area.
        control->clearSelection();
        ClearSelection();
        RefreshDetail();
    }
}

void ActLogWnd::DeleteChannelRows(int list, const std::string& channel)
{
    ActLogCustomListCtrl* control = List(list);
    const QString text = QString::fromStdString(channel);
    // Runs from the last row up, because a delete moves the later rows down by one. Going forward
    // with matches in rows 2 and 3, deleting row 2 would turn row 3 into row 2, and the loop would
    // step over it.
    for (int row = control->GetItemCount() - 1; row >= 0; --row) {
        if (control->GetItemText(row, act_log::kChannelIndexColumn) == text)
            control->DeleteItem(row);
    }
}

// Deletes the rows of one emergency, which may be several with different serials. Channel and
// number are compared as text, so "7" and "07" do not match.
void ActLogWnd::DeleteEmergencyRows(int list, const std::string& channel, const std::string& number)
{
    ActLogCustomListCtrl* control = List(list);
    const QString channelText = QString::fromStdString(channel);
    const QString numberText = QString::fromStdString(number);
    for (int row = control->GetItemCount() - 1; row >= 0; --row) {
        if (control->GetItemText(row, act_log::kChannelIndexColumn) == channelText &&
            control->GetItemText(row, act_log::kEmergencyNumberColumn) == numberText)
            control->DeleteItem(row);
    }
}

void ActLogWnd::SetEmergencyRowsType(int list, const std::string& channel, const std::string& number,
                                     const std::string& type, const std::string& callType)
{
    ActLogCustomListCtrl* control = List(list);
    const QString channelText = QString::fromStdString(channel);
    const QString numberText = QString::fromStdString(number);
    bool changed = false;
    for (int row = 0; row < control->GetItemCount(); ++row) {
        if (control->GetItemText(row, act_log::kChannelIndexColumn) == channelText &&
            control->GetItemText(row, act_log::kEmergencyNumberColumn) == numberText) {
            // The rows are not placed one by one here: a row moved during the loop would shift
            // those still to be visited, and some could be missed or met twice.
            control->SetItemText(row, act_log::kTypeColumn, QString::fromStdString(type));
            control->SetItemText(row, act_log::kCallTypeColumn, QString::fromStdString(callType));
            changed = true;
        }
    }
    // Several rows may have moved out of order at once: one sort puts them back.
    if (changed)
        control->SortAgain();
}

void ActLogWnd::DeleteAllRows()
{
    for (ActLogCustomListCtrl* list : m_lists)
        list->DeleteAllItems();
    ClearSelection();
    RefreshDetail();
}

std::vector<std::string> ActLogWnd::ShownSerials() const
{
    // Serials come in the list's present row order, which is the sort order only while All Calls
    // is the visible tab.
    std::vector<std::string> serials;
    const ActLogCustomListCtrl* control = List(act_log::kAllCalls);
    serials.reserve(static_cast<std::size_t>(control->GetItemCount()));
    for (int row = 0; row < control->GetItemCount(); ++row)
        serials.push_back(control->GetItemText(row, act_log::kSerialColumn).toStdString());
    return serials;
}

// Sorts again only when the change named by the caller can affect the current order. After a new
// end time, for example, a list sorted by caller is left alone. kResortUnlessDefault sorts under
// any sort but the default one.
void ActLogWnd::Resort(ResortWhen when)
{
    const int column = m_sort.column;
    bool sort = false;
    switch (when) {
    case kResortUnlessDefault: sort = !(m_sort == act_log::kDefaultSort); break;
    case kResortByTimeOff: sort = column == act_log::kTimeOffColumn; break;
    case kResortByType: sort = column == act_log::kTypeColumn; break;
    case kResortByCallerIdOrType: sort = column == act_log::kCallerIdColumn || column == act_log::kTypeColumn; break;
    }
    if (sort)
        ResortCurrentList();
}

void ActLogWnd::ResetSort()
{
    // m_savedSort is not touched, so ApplySort with kRestoreSaved can still bring the saved sort
    // back.
    m_sort = act_log::VisibleSort(CMiscVariables::m_wActLogTabs, act_log::kDefaultSort);
    ResortCurrentList();
}

// --- The matching

void ActLogWnd::OnCallDetect(int channel, int event, const ActivityLogTime& time, bool& stopped)
{
    m_matcher.OnCallDetect(channel, event, time, stopped);
}

bool ActLogWnd::OnCallerIDDetect(const CallerIdDetectRecord& record, const ActivityLogTime& time)
{
    return m_matcher.OnCallerIDDetect(record, time);
}

void ActLogWnd::OnLeadTimeout(int channel)
{
    m_matcher.OnLeadTimeout(channel);
}

void ActLogWnd::OnTrailTimeout(int channel)
{
    m_matcher.OnTrailTimeout(channel);
}

void ActLogWnd::RemoveChannelEntries(int channel)
{
    m_matcher.RemoveChannelEntries(channel);
    if (m_tabs)
        m_tabs->update();
}

void ActLogWnd::RestoreChannelEntries(int channel)
{
    m_matcher.RestoreChannelEntries(channel);
}

void ActLogWnd::ClearAll()
{
    m_matcher.ClearAll();
}

// --- The detail area

void ActLogWnd::ClearSelection()
{
    // The buttons and the icon do not change here; they follow at the next RefreshDetail.
    m_selection = Selection{};
    // A label cleared is drawn again even when it was empty; every report of a flood clears it.
    if (m_detail && !m_detail->text().isEmpty())
        m_detail->clear();
}

// Copies the selected row of the visible list into the label and m_selection. With no list or no
// selected row the selection is cleared.
void ActLogWnd::UpdateDetailText()
{
    ActLogCustomListCtrl* list = GetCurrentList();
    if (!list) {
        ClearSelection();
        return;
    }
    // Sorting can move the selected row, so it has to come before the row index is read.
    ResortCurrentList();
    const int row = list->SelectedRow();
    if (row < 0) {
        ClearSelection();
        return;
    }
    m_detail->setText(list->GetItemText(row, act_log::kChannelColumn));
    m_selection.channel = list->GetItemText(row, act_log::kChannelIndexColumn).toInt();
    m_selection.serial = list->GetItemText(row, act_log::kSerialColumn).toInt();
    m_selection.callType = list->GetItemText(row, act_log::kCallTypeColumn).toInt();
    m_selection.unitId = static_cast<std::uint32_t>(list->GetItemData(row));
    // The columns hold text; one that is empty or not a number reads as 0. The emergency number is
    // cut to 16 bits, so 65537 would become 1.
    m_selection.number = static_cast<std::uint16_t>(list->GetItemText(row, act_log::kEmergencyNumberColumn).toInt());
}

void ActLogWnd::UpdateButtons()
{
    // A layout or refresh can come before Create has made the controls.
    if (!m_instantTx)
        return;
    const ChannelObjectDbase* channel = act_log::FindChannelRecord(m_selection.channel);
    const bool controllable = act_log::IsChannelControllable(m_selection.channel);
    // The button is drawn pressed for as long as a pressed channel is remembered, even if the
    // selection has moved to another channel.
    const bool pressed = m_pressedChannel != kNoChannel;
    m_instantTx->SetMetafile(StoredPicture(act_log::InstantTxSlot(channel, controllable, pressed)));
    m_aco->setEnabled(act_log::IsAcoEnabled(m_selection.callType));
    m_clr->setEnabled(act_log::IsClrEnabled(m_selection.callType));
    const QWidget* focus = QApplication::focusWidget();
    if ((focus == m_aco && !m_aco->isEnabled()) || (focus == m_clr && !m_clr->isEnabled()))
        m_instantTx->setFocus();
}

void ActLogWnd::UpdateChannelIcon()
{
    if (!m_channelIcon)
        return;
    const ChannelObjectDbase* channel = act_log::FindChannelRecord(m_selection.channel);
    if (!channel || !act_log::IsChannelControllable(m_selection.channel)) {
        m_channelIcon->hide();
        return;
    }
    // There are three outcomes: no value leaves the icon as it is, a negative slot hides it, and
    // any other slot is shown.
    const std::optional<int> slot = act_log::ChannelIconSlot(channel->m_transmitState);
    if (!slot)
        return;
    if (*slot < 0) {
        m_channelIcon->hide();
        return;
    }
    m_channelIcon->SetPicture(StoredPicture(*slot));
    m_channelIcon->show();
}

// The order matters: UpdateDetailText fills m_selection, and the other two draw from it.
void ActLogWnd::RefreshDetail()
{
    UpdateDetailText();
    UpdateButtons();
    UpdateChannelIcon();
    // The detail's label, buttons and icon, and the list's rows, repaint themselves where their
    // content changed; a repaint of the whole tab window here would redraw the log at every
    // message of a call.
}

void ActLogWnd::RefreshDetail(int channel)
{
    if (channel == m_selection.channel)
        RefreshDetail();
}

// Refreshes for the selected channel and, in transmitter mode 2, also for the channel it names as
// its transmitter. With channel 3 selected and its transmitter channel 7, a change on 3 or 7
// refreshes and one on 5 does not.
void ActLogWnd::OnChannelChanged(int channel)
{
    const ChannelObjectDbase* selected = act_log::FindChannelRecord(m_selection.channel);
    if (channel == m_selection.channel ||
        (selected && selected->m_transmitterMode == 2 && selected->m_transmitterChannel == channel))
        RefreshDetail();
}

void ActLogWnd::RefreshLists()
{
    // Posted to the window itself, so the work is done from the event loop and not inside the
    // caller. The event handler passes the two zeros to OnListNotify as list ID and code.
    QtMessageTarget::PostTo(this, WM_USER_ACTLOG_LIST, 0, 0);
}

// --- Commands

void ActLogWnd::SendEmergencyCommand(bool clear)
{
    // Channel and number come from the selection, not from the list, so they are as recent as its
    // last update. Without a controllable channel nothing is sent and no event is written.
    if (!act_log::FindChannelRecord(m_selection.channel) || !act_log::IsChannelControllable(m_selection.channel))
        return;
    Msg(kEmergencyMessage, act_log::EmergencyPayload(m_selection.channel, m_selection.number, clear)).Send();
    ConsoleServices::Shell().WriteEvent(Text(kButtonDown), Text(clear ? kClearEvent : kAcoEvent));
}

void ActLogWnd::OnAcknowledgeEmergency()
{
    SendEmergencyCommand(false);
}

void ActLogWnd::OnClearEmergency()
{
    SendEmergencyCommand(true);
}

void ActLogWnd::OnChildButtonDown(int id, int pressKind)
{
    if (id != kInstantTxId)
        return;
    // Recorded before the channel is checked, so a press that can do nothing still holds back
    // other input and is ended by its release.
    m_pressKind = pressKind;
    m_pressedId = id;
    ChannelObjectDbase* channel = act_log::FindChannelRecord(m_selection.channel);
    if (!channel || !act_log::IsChannelControllable(m_selection.channel))
        return;
    if (channel->CanControl()) {
        // On a trunked digital interface the call goes to the private ID of the selected row. It
        // is sent only if ValidatePrivateIdText returns 0 for the interface's ID format; with no
        // row selected the text checked is empty. Other interfaces just start transmitting.
        if (channel->CurrentInterface().m_interfaceType == INTERFACE_TRUNKED_DIGITAL) {
            ActLogCustomListCtrl* list = GetCurrentList();
            const int row = list ? list->SelectedRow() : -1;
            const std::string id13 = row >= 0 ? list->GetItemText(row, act_log::kPrivateIdColumn).toStdString() : std::string();
            if (ValidatePrivateIdText(channel->CurrentInterface().m_unitIdFormat, id13) == 0)
                channel->SendPrivateCallTransmit(id13);
            else
                RefreshDetail();
        } else {
            channel->SendTransmit(1);
        }
    }
    // The release works on this channel and not on the selected one, so moving the selection while
    // the button is held does not redirect it.
    m_pressedChannel = m_selection.channel;
    ConsoleServices::Shell().WriteEvent(Text(kButtonDown), Text(kInstantTxEvent));
    UpdateButtons();
}

// Ends a press. A release with no press recorded for Instant Tx is ignored.
void ActLogWnd::OnChildButtonUp(int id)
{
    if (id != kInstantTxId || m_pressedId != kInstantTxId)
        return;
    ChannelObjectDbase* channel = act_log::FindChannelRecord(m_pressedChannel);
    if (channel && act_log::IsChannelControllable(m_pressedChannel)) {
        if (channel->CanControl())
            channel->SendTransmit(0);
        m_pressedChannel = kNoChannel;
        ConsoleServices::Shell().WriteEvent(Text(kButtonUp), Text(kInstantTxEvent));
        RefreshDetail();
    }
    // Clearing these makes a second release harmless: when losing the focus has already let the
    // button go, the later mouse or key release finds no press. It also ends the filtering in
    // eventFilter.
    m_pressKind = 0;
    m_pressedId = 0;
}

// The code is either one of the three notices or kSortNotice plus the number of the clicked
// column.
void ActLogWnd::OnListNotify(int listId, int code)
{
    switch (code) {
        case ActLogCustomListCtrl::kSelectionNotice:
            RefreshDetail();
            return;
        case ActLogCustomListCtrl::kLeaveNotice:
            m_instantTx->setFocus(Qt::TabFocusReason);
            return;
        case ActLogCustomListCtrl::kWidthsNotice: {
            const int index = listId - kFirstListId;
            if (index < 0 || index >= act_log::kListCount)
                return;
            SaveColumnWidths(*List(index));
            // Widths are kept and applied in any case, but they mark the configuration as modified
            // only in layout reconfiguration mode.
            if (LayoutReconfigMode_G && pDocument_G)
                pDocument_G->SetConfigurationModified(true);
            return;
        }
        default:
            break;
    }
    // A code of kSortNotice + 3 gives column 3; anything outside the titled columns is ignored.
    const int column = code - ActLogCustomListCtrl::kSortNotice;
    if (column < 0 || column >= act_log::kTitledColumns)
        return;
    // Only the current sort changes here; m_savedSort stays as it was.
    m_sort = act_log::ClickedSort(m_sort, column);
    ResortCurrentList();
}

// --- Window events

bool ActLogWnd::event(QEvent* event)
{
    // For the button messages WParam is the control's ID and, on a press, LParam is the kind of
    // press. For list messages they are the list's ID and the notice code.
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        const int wparam = static_cast<int>(message->WParam());
        switch (message->Id()) {
            case WM_USER_ACTLOG_LIST:
                OnListNotify(wparam, static_cast<int>(message->LParam()));
                return true;
            case WM_USER_CHILDBTNDOWN:
                OnChildButtonDown(wparam, static_cast<int>(message->LParam()));
                return true;
            case WM_USER_CHILDBTNUP:
                OnChildButtonUp(wparam);
                return true;
            case WM_USER_CHILDBTNKILLFOCUS:
                // A held button that loses the focus is let go.
                if (wparam == m_pressedId && m_pressKind != 0)
                    OnChildButtonUp(wparam);
                return true;
            default:
                break;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && m_instantTx) {
        // A click on the window's own face: the focus goes to Instant Tx.
        m_instantTx->setFocus(Qt::MouseFocusReason);
    }
    return CslCmn::Docklet::event(event);
}

// Decides what the watched controls may not see while Instant Tx is held; true swallows the event.
// New presses, clicks and context menus are stopped everywhere, so a second action cannot start
// during the hold.
bool ActLogWnd::FilterWhilePressed(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyRelease:
            // Only Instant Tx may see a key release.
            return watched != m_instantTx;
        case QEvent::MouseButtonRelease:
            // A hold begun from the keyboard cannot be ended by a mouse release; one begun with
            // the mouse needs that release to come through.
            return m_pressKind == kPressKindKeyboard;
        default:
            return false;
    }
}

bool ActLogWnd::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space is swallowed for every watched control, as a push button would otherwise take it
        // as a click on ACO or CLR. While the key is held, Qt can send repeated releases and
        // presses; acting on them would let the button go and press it again.
        if (key->key() == Qt::Key_Space) {
            // Space holds Instant Tx while it has the focus; elsewhere, and repeated, it does nothing.
            if (watched == m_instantTx && !key->isAutoRepeat()) {
                if (type == QEvent::KeyPress && m_pressKind == 0)
                    m_instantTx->PressFromKeyboard();
                else if (type == QEvent::KeyRelease && m_pressKind != 0)
                    m_instantTx->ReleaseFromKeyboard();
            }
            return true;
        }
    }
    if (m_pressKind != 0 && FilterWhilePressed(watched, event))
        return true;
    return CslCmn::Docklet::eventFilter(watched, event);
}

void ActLogWnd::LayoutChildren()
{
    CslCmn::Docklet::LayoutChildren();
    // The base class may ask for a layout before Create has made the controls.
    if (!m_tabs)
        return;
    const bool docked = !IsFloating();
    // A docked window gets 5 pixels more above the controls and below the tabs. With a title bar
    // of 20 and a height of 300, top is 25, the buttons start at 30, the tabs start at 70 and are
    // 225 high. The controls stand 40 apart: 35 wide with a gap of 5.
    const int top = GetTitleBarHeight() + (docked ? 5 : 0);
    m_aco->setGeometry(5, top + 5, kButtonSize, kButtonSize);
    m_clr->setGeometry(45, top + 5, kButtonSize, kButtonSize);
    m_instantTx->setGeometry(85, top + 5, kButtonSize, kButtonSize);
    m_channelIcon->setGeometry(125, top + 5, kButtonSize, kButtonSize);
    m_detail->move(165, top + 4);
    const int tabsTop = top + 45;
    // In a window too short for the tabs the height would be negative, so it stops at 0.
    m_tabs->setGeometry(0, tabsTop, width(), std::max(0, height() - tabsTop - (docked ? 5 : 0)));
    UpdateButtons();
    UpdateChannelIcon();
}

void ActLogWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The constructor turned the automatic background off, so the window's face has to be painted
    // here.
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
