/*
 * Runs a statistics dialog from its opening to its deletion: a table row gives the layout, headers
 * and help topic, and Start reads the period on a worker thread. The worker does not touch the
 * widgets; it leaves its result under m_resultMutex and posts messages, which event() hands to
 * OnMessage on the user-interface thread. StopStatsRead_G is one flag shared by the dialogs of the
 * program, so a worker must be joined before the flag is cleared for the next read. m_bReading
 * tells the user-interface side whether a completion still counts.
 */
#include "zorm/diagnostics/statistics_dlg.h"

#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/flexgrid_rules.h"
#include "zorm/diagnostics/core/statistics_diagnostics.h"
#include "zorm/diagnostics/guarded_handler.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/wait_cursor.h"
#include "zorm/shell/zorm_dialogs.h"
#include "zorm/shell/zorm_help.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

using Kind = DialogControlKind;

// Room a grid cell leaves around its text, in pixels.
constexpr int kCellTextMargin = 8;

// Holds the replacement reader in a function-local static, made on first use. It is empty until
// SetPeriodReader fills it, and OnStart takes an empty one to mean the statistics object's own
// ReadPeriod.
StatisticsDlg::PeriodReader& TestReader()
{
    static StatisticsDlg::PeriodReader reader;
    return reader;
}

// The controls from the top: the period, the status of the read, the grid, the progress bar and
// the row of buttons; the grid takes the height the dialog's size leaves.
DialogTemplate TemplateOf(const StatsDialogSpec& spec)
{
    // With w = 300 and h = 200, inner is 286, so the group boxes span 7 to 293. The grid runs from
    // 94 to h - 42 = 158, the progress bar starts at 161 and the buttons at 179; Stop sits at x =
    // 125 and Done ends at 293, level with the boxes.
    const int w = spec.width;
    const int h = spec.height;
    const int inner = w - 14;
    DialogTemplate t;
    t.id = spec.resourceId;
    t.size = QSize(w, h);
    t.caption = QString::fromUtf8(spec.caption);
    t.controls = {
        {IDC_STATIC, Kind::GroupBox, QStringLiteral("Period"), QRect(7, 4, inner, 40)},
        {IDC_STATIC, Kind::LText, QStringLiteral("Starting Date:"), QRect(14, 16, 52, 8)},
        {StatisticsDlg::IDC_START_DATE, Kind::Edit, QString(), QRect(68, 14, inner - 68, 12)},
        {IDC_STATIC, Kind::LText, QStringLiteral("Ending Date:"), QRect(14, 30, 52, 8)},
        {StatisticsDlg::IDC_END_DATE, Kind::Edit, QString(), QRect(68, 28, inner - 68, 12)},
        {IDC_STATIC, Kind::GroupBox, QStringLiteral("Statistics Retrieval Status"), QRect(7, 48, inner, 40)},
        {IDC_STATIC, Kind::LText, QStringLiteral("Status:"), QRect(14, 60, 52, 8)},
        {StatisticsDlg::IDC_STATUS, Kind::LText, QString(), QRect(68, 60, inner - 68, 8)},
        {IDC_STATIC, Kind::LText, QStringLiteral("Invalid Data:"), QRect(14, 74, 52, 8)},
        {StatisticsDlg::IDC_INVALID_DATA, Kind::ComboBox, QString(), QRect(68, 72, 70, 12), true, false,
         [](QWidget* parent) { return new ExCComboBox(parent); }},
        {StatisticsDlg::IDC_GRID, Kind::LText, QString(), QRect(7, 94, inner, h - 94 - 42), true, true,
         [](QWidget* parent) { return new ExCMSFlexGrid(parent); }},
        {IDC_STATIC, Kind::LText, QStringLiteral("Progress:"), QRect(7, h - 38, 34, 8)},
        {StatisticsDlg::IDC_PROGRESS, Kind::LText, QString(), QRect(42, h - 39, w - 49, 10), true, true,
         [](QWidget* parent) { return new QProgressBar(parent); }},
        {StatisticsDlg::IDC_START, Kind::DefPushButton, QStringLiteral("Start"), QRect(7, h - 21, 50, 14)},
        {StatisticsDlg::IDC_STOP, Kind::PushButton, QStringLiteral("Stop"), QRect((w - 50) / 2, h - 21, 50, 14), true,
         false},
        {IDOK, Kind::PushButton, QStringLiteral("Done"), QRect(w - 57, h - 21, 50, 14)},
    };
    return t;
}

// The document's statistics object; null before the first document.
const SystemStatistics* DocumentStatistics()
{
    // The cast yields null when the installed diagnostics service is not a StatisticsDiagnostics,
    // so a null result covers that case as well as a missing statistics object.
    auto* services = dynamic_cast<StatisticsDiagnostics*>(&Diagnostics());
    return services ? services->Statistics() : nullptr;
}

// The button slots, the opening, the posted messages, accept and reject all run through here;
// `what` names the step for RunGuarded.
template <class Work>
void Guarded(const char* what, Work work)
{
    RunGuarded("statistics dialog", what, work);
}

// The notify wakes a thread that is blocked waiting on the flag's value; storing true alone would
// leave it asleep, and the join that follows in OnCancel or the destructor would wait with it.
void SetStopFlag()
{
    StopStatsRead_G = true;
    StopStatsRead_G.notify_all();
}

}  // namespace

// Takes effect at the next Start: a worker already running has its own copy of the reader.
void StatisticsDlg::SetPeriodReader(PeriodReader reader)
{
    TestReader() = std::move(reader);
}

// Only the reference to `spec` is kept, so the row must outlive the dialog. The settings are not
// read here but at the first show, in OnInitDialog.
StatisticsDlg::StatisticsDlg(const StatsDialogSpec& spec, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint),
      m_spec(spec)
{
    // The strings are loaded first because OnInitDialog and OnStart look up the status text by its
    // id.
    LoadStatisticsWindowStrings();
    BuildDialog(*this, TemplateOf(spec));
    // Freezes the size that BuildDialog gave, so it has to come after it.
    setFixedSize(size());
    m_startDate = FindControl<QLineEdit>(*this, IDC_START_DATE);
    m_endDate = FindControl<QLineEdit>(*this, IDC_END_DATE);
    m_statusText = FindControl<QLabel>(*this, IDC_STATUS);
    m_invalidData = FindControl<ExCComboBox>(*this, IDC_INVALID_DATA);
    m_grid = FindControl<ExCMSFlexGrid>(*this, IDC_GRID);
    m_progress = FindControl<QProgressBar>(*this, IDC_PROGRESS);
    m_start = FindControl<QPushButton>(*this, IDC_START);
    m_stop = FindControl<QPushButton>(*this, IDC_STOP);
    m_done = FindControl<QPushButton>(*this, IDOK);
    m_startDate->setReadOnly(true);
    m_endDate->setReadOnly(true);
    // The days come in the order they were reported.
    m_invalidData->SetSortByData(false);
    // Qt turns a focused auto-default button into the default one, which Enter presses. Without
    // this, moving the focus to Stop or Done would take Enter away from Start.
    for (QPushButton* button : {m_stop, m_done})
        button->setAutoDefault(false);

    connect(m_start, &QPushButton::clicked, this, [this] { Guarded("Start", [this] { OnStart(); }); });
    connect(m_stop, &QPushButton::clicked, this, [this] { Guarded("Stop", [this] { OnStop(); }); });
    connect(m_done, &QPushButton::clicked, this, [this] { Guarded("Done", [this] { OnDone(); }); });
}

StatisticsDlg::~StatisticsDlg()
{
    // Destroying a std::thread that is still joinable terminates the program. The join is done in
    // the destructor's body, while the mutex, the result and the message target that the worker
    // uses still exist.
    if (m_worker.joinable()) {
        SetStopFlag();
        m_worker.join();
    }
}

// Opening -----------------------------------------------------------------------------------------

void StatisticsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown, but the set-up runs once. The flag is
    // set before OnInitDialog is called, so a set-up that throws is not tried again at the next
    // show.
    if (!std::exchange(m_bInitialised, true))
        Guarded("opening", [this] { OnInitDialog(); });
}

void StatisticsDlg::OnInitDialog()
{
    m_status = StringTable::Program().Get(kStatsCompleteId);
    m_startDate->setText(QString::fromStdString(StatsLongDate(sZORMSettings.startingPeriod)));
    m_endDate->setText(QString::fromStdString(StatsLongDate(sZORMSettings.endingPeriod)));
    m_progress->setValue(0);
    // setRange resets the bar when the current value falls outside the new range, so the value is
    // set to 0 once more afterwards.
    m_progress->setRange(0, StatsProgressUpperBound(sZORMSettings.startingPeriod, sZORMSettings.endingPeriod));
    m_progress->setValue(0);

    SetUpGrid();
    m_grid->SetHighLight(CMSFlexGrid::kHighLightNever);
    // Leaves just the header row, which the loop below fills as row 0; the data rows are added in
    // OnReadDone.
    m_grid->SetRows(1);
    m_grid->SetCurrentRow(0);
    for (int col = 0; col < static_cast<int>(m_spec.headers.size()); ++col) {
        m_grid->SetCol(col);
        m_grid->SetText(QString::fromUtf8(m_spec.headers[static_cast<std::size_t>(col)]));
    }
    // These widths are in twips, 1440 to the inch: at 96 DPI, 900 is 60 pixels. They replace what
    // SetUpGrid chose for columns 1 and 2, so they must be set after it.
    if (m_spec.columns == StatsColumns::PhoneAnswering) {
        m_grid->SetColWidth(1, 900);
        m_grid->SetColWidth(2, 1025);
    }
    m_grid->SetContextHelpId(static_cast<unsigned>(m_spec.helpTopic));
}

// The grid's columns as its resource lays them out (the name column sized for a number of "W"
// characters and left-aligned), then fitted to the grid's width.
void StatisticsDlg::SetUpGrid()
{
    m_grid->SetCols(static_cast<int>(m_spec.headers.size()));
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    const QFontMetrics metrics(m_grid->font());
    // A width of 10 measures the text "WWWWWWWWWW": if W is 11 pixels wide, that is 110 + 8 = 118
    // pixels, or 1770 twips at 96 DPI. Columns beyond the end of widthsInW get no width here.
    for (std::size_t col = 0; col < m_spec.widthsInW.size(); ++col) {
        const QString sample(m_spec.widthsInW[col], QLatin1Char('W'));
        const int pixels = metrics.horizontalAdvance(sample) + kCellTextMargin;
        m_grid->SetColWidth(static_cast<int>(col), PixelsToTwips(pixels, m_grid->DpiX()));
        m_grid->SetColAlignment(static_cast<int>(col), CMSFlexGrid::kAlignLeftCenter);
    }
    m_grid->PreSubclassWindow();
}

// Buttons ------------------------------------------------------------------------------------------

void StatisticsDlg::OnStart()
{
    if (!m_start->isEnabled())
        return;
    // A stopped worker ends before its next day file; the new read waits for it.
    JoinWorker();
    // Cleared only after the join. Cleared earlier, it could be missed by a stopped worker that
    // had not looked at it yet, and that worker would read on while the join waited for it.
    StopStatsRead_G = false;
    m_start->setEnabled(false);
    m_stop->setEnabled(true);
    m_done->setEnabled(false);
    {
        // Drops the result of an earlier read, so that OnReadDone cannot take it for this one's.
        const std::lock_guard lock(m_resultMutex);
        m_result.reset();
    }
    // Each read reports its own days.
    m_status = StringTable::Program().Get(kStatsCompleteId);
    m_failedDays.clear();
    m_bReading = true;

    const SystemStatistics* statistics = DocumentStatistics();
    if (!statistics) {
        SYSERR_PRINT(4, "The statistics cannot be read: the document has no statistics object.");
        return;
    }
    const std::int64_t start = sZORMSettings.startingPeriod;
    const std::int64_t end = sZORMSettings.endingPeriod;
    // The live counters belong to the user-interface thread: the worker gets a copy.
    PeriodStats seed = statistics->LiveRecordsForPeriod(m_spec.kind, end, StatisticsNow());
    try {
        // The period, the seed and the reader are captured by value, so the worker depends neither
        // on later changes of the settings nor on SetPeriodReader. `statistics` is a bare pointer:
        // the object must stay alive until the join. The lambda is mutable because the seed is
        // moved out of it.
        m_worker = std::thread([this, statistics, start, end, seed = std::move(seed), reader = TestReader()]() mutable {
            // An exception that leaves a thread's function terminates the program, so standard
            // exceptions are caught and logged on the worker itself.
            try {
                PeriodStats result = reader ? reader(*statistics, m_spec.kind, &m_target, start, end, std::move(seed))
                                            : statistics->ReadPeriod(m_spec.kind, &m_target, start, end,
                                                                     std::move(seed));
                {
                    // Stored before the completion is posted, so that OnReadDone finds the result
                    // when the message arrives.
                    const std::lock_guard lock(m_resultMutex);
                    m_result = std::move(result);
                }
                // A stopped read announces nothing. Stop may still come between this test and the
                // post; m_bReading then makes OnReadDone ignore the message.
                if (!StopStatsRead_G)
                    m_target.Post(WM_APP_STATS_READ_DONE, 0, 0);
            } catch (const std::exception& error) {
                SYSERR_PRINT(4, "The statistics read failed: %s", error.what());
            }
        });
    } catch (const std::system_error& error) {
        SYSERR_PRINT(4, "The statistics reader could not be started: %s", error.what());
    }
}

// Does not wait for the worker, so the window stays responsive. The thread remains joinable until
// the next Start, Done, Cancel or the destructor joins it.
void StatisticsDlg::OnStop()
{
    SetStopFlag();
    m_bReading = false;
    m_start->setEnabled(true);
    m_stop->setEnabled(false);
    m_done->setEnabled(true);
}

void StatisticsDlg::OnDone()
{
    // Done is not there while a read runs.
    if (!m_done->isEnabled())
        return;
    // The stop flag need not be set here: Done is enabled again only by OnStop, which has set it,
    // or by OnReadDone, whose message is the worker's last act.
    JoinWorker();
    QDialog::accept();
}

// Unlike Done, this works in the middle of a read: the flag is set first so that the join does not
// wait for the whole period. The flag stays set until the next OnStart clears it.
void StatisticsDlg::OnCancel()
{
    SetStopFlag();
    JoinWorker();
    QDialog::reject();
}

// Calls OnDone, which in turn names QDialog::accept explicitly; a plain accept() there would come
// back here without end.
void StatisticsDlg::accept()
{
    Guarded("Done", [this] { OnDone(); });
}

// Qt calls this for Escape and for the close box, so both stop and join the worker before the
// dialog closes.
void StatisticsDlg::reject()
{
    Guarded("Cancel", [this] { OnCancel(); });
}

void StatisticsDlg::JoinWorker()
{
    if (!m_worker.joinable())
        return;
    {
        // The scope ends the wait cursor as soon as the join returns.
        const WaitCursor wait;
        m_worker.join();
    }
    // What the ended worker reported and was not handled yet belongs to its read alone.
    for (const std::uint32_t message : {WM_APP_STATS_PROGRESS, WM_APP_STATS_DAY_FAILED, WM_APP_STATS_READ_DONE})
        QCoreApplication::removePostedEvents(this, static_cast<int>(message));
}

// Messages -----------------------------------------------------------------------------------------

bool StatisticsDlg::event(QEvent* event)
{
    // A posted message ends here even if OnMessage does not know its number; it is not passed on
    // to QDialog.
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        Guarded("message", [&] { OnMessage(message->Id(), message->WParam()); });
        return true;
    }
    // The caption's help button.
    if (event->type() == QEvent::EnterWhatsThisMode) {
        PostHelp();
        return true;
    }
    return QDialog::event(event);
}

void StatisticsDlg::keyPressEvent(QKeyEvent* event)
{
    // The keypad modifier is masked out, so it does not matter whether it is set; F1 with Shift,
    // Ctrl or Alt goes on to QDialog.
    if (event->key() == Qt::Key_F1 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        PostHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void StatisticsDlg::PostHelp()
{
    PostHelpTopic(m_spec.helpTopic);
}

void StatisticsDlg::OnMessage(std::uint32_t message, std::uintptr_t wparam)
{
    switch (message) {
    case WM_APP_STATS_PROGRESS:
        OnProgress(wparam);
        break;
    case WM_APP_STATS_DAY_FAILED:
        OnDayFailed(wparam);
        break;
    case WM_APP_STATS_READ_DONE:
        OnReadDone();
        break;
    default:
        break;
    }
}

// Progress still queued when Stop is pressed is ignored, so the bar stays where it stood.
void StatisticsDlg::OnProgress(std::uintptr_t day)
{
    if (!StopStatsRead_G)
        m_progress->setValue(static_cast<int>(day));
}

// Only collects: the day and the error status reach the controls in OnReadDone, once the read is
// complete.
void StatisticsDlg::OnDayFailed(std::uintptr_t day)
{
    m_failedDays.push_back(StatsFailedDay(sZORMSettings.startingPeriod, day));
    m_status = StringTable::Program().Get(kStatsReadErrorId);
}

void StatisticsDlg::OnReadDone()
{
    // A read that was stopped shows nothing.
    if (!m_bReading)
        return;
    std::optional<PeriodStats> result;
    {
        const std::lock_guard lock(m_resultMutex);
        // Moving from an optional leaves it engaged with a moved-from value, so the reset is
        // needed to mark the result as taken.
        result = std::move(m_result);
        m_result.reset();
    }
    if (!result)
        return;
    m_bReading = false;

    const std::vector<StatsGridRow> rows = StatsGridRows(m_spec, *result);
    const int count = static_cast<int>(rows.size());
    // One row more than the data, for the header: 12 resources need 13 rows, and resource i goes
    // to row i + 1.
    if (m_grid->Rows() != count + 1)
        m_grid->SetRows(count + 1);
    for (int i = 0; i < count; ++i) {
        const StatsGridRow& row = rows[static_cast<std::size_t>(i)];
        m_grid->SetRowNumbers(i + 1, 0, row.values);
        m_grid->SetCol(0);
        m_grid->SetText(QString::fromStdString(row.name));
    }

    m_statusText->setText(QString::fromStdString(m_status));
    // Removes the days of the read before, which a Refresh would otherwise list again.
    m_invalidData->clear();
    for (std::size_t day = 0; day < m_failedDays.size(); ++day)
        m_invalidData->InsertSorted(QString::fromStdString(m_failedDays[day]), static_cast<std::uint32_t>(day));
    if (!m_failedDays.empty()) {
        m_invalidData->setEnabled(true);
        m_invalidData->SelectItem(0, false);
    }

    // A period that ends today can be read again as the day goes on.
    if (SameLocalDate(sZORMSettings.endingPeriod, StatisticsNow())) {
        m_start->setEnabled(true);
        m_start->setText(QStringLiteral("Refresh"));
    } else {
        m_start->setEnabled(false);
    }
    m_stop->setEnabled(false);
    m_done->setEnabled(true);
    // The combo box has the days now, so FailedDays() is empty once a read has been shown.
    m_failedDays.clear();
    // Must follow the enabling above, since a disabled button cannot take the focus.
    m_done->setFocus();
}

// The ten dialogs -----------------------------------------------------------------------------------

namespace {

// Throws rather than returning null because the base class binds a reference to the row; the
// exception leaves the constructor before any part of the dialog is built.
const StatsDialogSpec& SpecOf(int command)
{
    const StatsDialogSpec* spec = StatsDialogSpecOf(command);
    if (!spec)
        throw std::logic_error("no statistics dialog for the command");
    return *spec;
}

}  // namespace

// Each of these constructors adds nothing but the command that selects its row. The same pairs
// stand in CreateStatisticsDialog, and the two lists must agree.
StatIncRadCallDlg::StatIncRadCallDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdIncomingRadioCalls), parent) {}
StatOutRadCallDlg::StatOutRadCallDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdOutgoingRadioCalls), parent) {}
StatIncPhoCallDlg::StatIncPhoCallDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdIncomingPhoneCalls), parent) {}
StatOutPhoCallDlg::StatOutPhoCallDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdOutgoingPhoneCalls), parent) {}
StatPhoCallAnsDlg::StatPhoCallAnsDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdPhoneCallsAnswering), parent) {}
StatDisIncCallDlg::StatDisIncCallDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdDispatcherIncomingCalls), parent)
{
}
StatDisOutCallDlg::StatDisOutCallDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdDispatcherOutgoingCalls), parent)
{
}
StatDisPhoCallDlg::StatDisPhoCallDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdDispatcherPhoneCalls), parent) {}
StatDisCallDirDlg::StatDisCallDirDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdDispatcherCallDirector), parent)
{
}
StatDisBusyDlg::StatDisBusyDlg(QWidget* parent) : StatisticsDlg(SpecOf(kCmdDispatcherBusy), parent) {}

// The caller gets a plain pointer; without a parent nothing else deletes the dialog.
StatisticsDlg* CreateStatisticsDialog(int command, QWidget* parent)
{
    switch (command) {
    case kCmdIncomingRadioCalls:
        return new StatIncRadCallDlg(parent);
    case kCmdOutgoingRadioCalls:
        return new StatOutRadCallDlg(parent);
    case kCmdIncomingPhoneCalls:
        return new StatIncPhoCallDlg(parent);
    case kCmdOutgoingPhoneCalls:
        return new StatOutPhoCallDlg(parent);
    case kCmdPhoneCallsAnswering:
        return new StatPhoCallAnsDlg(parent);
    case kCmdDispatcherIncomingCalls:
        return new StatDisIncCallDlg(parent);
    case kCmdDispatcherOutgoingCalls:
        return new StatDisOutCallDlg(parent);
    case kCmdDispatcherPhoneCalls:
        return new StatDisPhoCallDlg(parent);
    case kCmdDispatcherCallDirector:
        return new StatDisCallDirDlg(parent);
    case kCmdDispatcherBusy:
        return new StatDisBusyDlg(parent);
    default:
        return nullptr;
    }
}

void RunStatisticsDialog(int command)
{
    StatisticsDlg* dialog = CreateStatisticsDialog(command, GetDialogParent());
    if (!dialog)
        return;
    // Registered just for the time exec() blocks, and cleared before the delete so that the
    // registered pointer never refers to a destroyed dialog.
    SetZormDialog(ZormDialog::Statistics, dialog);
    dialog->exec();
    SetZormDialog(ZormDialog::Statistics, nullptr);
    delete dialog;
}
