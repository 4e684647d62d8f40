// The three inner pages of the "Caller ID" page.
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/dbase/db_chn_interface.h"
#include "zorm/editors/channel/caller_id_rules.h"
#include "zorm/editors/channel/dlg_rchan_gen_caller_id.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

#include <functional>

namespace {

// The largest unit ID: 0xDEEE is the highest value below 0xE000 whose hex digits are all E or
// lower. FillIdGrid, StoreIds, the unit ID edit's range and the default RAC range use the same
// bound, so a change here moves them together.
constexpr std::uint32_t kMaxUnitId = 57070;  // 0xDEEE
// The largest group ID, three hex digits of E. It fits the 16-bit field that StoreIds casts to, as
// the unit limit does.
constexpr std::uint32_t kMaxGroupId = 3822;  // 0xEEE
// The first unit ID that OnIdEdit takes back while the user types. It lies above kMaxUnitId, so
// values from 0xDEEF to 0xDFFF are not stopped by that test and are left to the range checks.
constexpr std::uint32_t kInvalidUnitId = 0xE000;
// The ID lengths in characters. IdComplete and StoreIds demand exactly this many, and HexText pads
// to them, so the grid text and the completeness test agree on the width.
constexpr int kUnitIdChars = 4;
constexpr int kGroupIdChars = 3;
// The console count as an int, for the SelectedRowData calls, which treat a negative result as no
// console row selected. The result indexes the channel's per-console ID arrays.
constexpr int kConsoles = static_cast<int>(DbChannel::kNumConsoleIds);

// Labels of the inner pages that the change log names.
constexpr int IDC_PTT_ID_LABEL = 2001;
constexpr int IDC_PRETIME_LABEL = 2002;
constexpr int IDC_LEADING_LABEL = 2003;
constexpr int IDC_TRAILING_LABEL = 2004;
constexpr int IDC_RETRY_LABEL = 2005;
constexpr int IDC_PATIENCE_LABEL = 2006;
constexpr int IDC_RAC_TYPE_LABEL = 2007;
constexpr int IDC_DEFAULT_RAC_LABEL = 2008;
constexpr int IDC_RAC_PRETIME_LABEL = 2009;
constexpr int IDC_DOS_COAST_LABEL = 2010;
constexpr int IDC_UNIT_ID_LABEL = 2011;
constexpr int IDC_GROUP_ID_LABEL = 2012;
// The ids from here on belong to the DTMF page, those up to 2012 to the Quorvex page.
constexpr int IDC_MIN_LABEL = 2021;
constexpr int IDC_MAX_LABEL = 2022;
constexpr int IDC_DURATION_LABEL = 2023;
constexpr int IDC_LAST_WAIT_LABEL = 2024;
constexpr int IDC_DTMF_IDS_GROUP = 2025;

DialogControl NumEdit(int id, const QRect& rect) { return PageControl<ExCEditNum>(id, DialogControlKind::Edit, rect); }

DialogControl UnsignedEdit(int id, const QRect& rect)
{
    return PageControl<ExCEditNumUnsigned>(id, DialogControlKind::Edit, rect);
}

// The widget class given here and in the neighbouring helpers must be the one the page
// constructors pass to FindControl for the same id.
DialogControl Spin(int id, const QRect& rect) { return PageControl<CSpinButtonCtrl>(id, DialogControlKind::LText, rect); }

DialogControl List(int id, const QRect& rect) { return PageControl<ExCComboBox>(id, DialogControlKind::ComboBox, rect); }

DialogControl Grid(int id, const QRect& rect) { return PageControl<EntryListGrid>(id, DialogControlKind::LText, rect); }

DialogTemplate Page641()
{
    using Page = DlgRChanGenCallerIDQuorvex;
    DialogTemplate page;
    page.id = Page::IDD;
    page.size = QSize(294, 140);
    std::vector<DialogControl>& c = page.controls;
    // Puts an 8-unit label beside a 12-unit field: the offset of 2 is (12 - 8) / 2, which centres
    // the text on the field. The rows are 14 units apart, so the ninth starts at 116 and ends at
    // 128, inside the page height of 140.
    const auto row = [&c](int labelId, const char* label, int y) {
        c.push_back({labelId, DialogControlKind::LText, QString::fromLatin1(label), QRect(4, y + 2, 58, 8)});
    };
    row(IDC_PTT_ID_LABEL, "PTT ID Type:", 4);
    c.push_back(List(Page::IDC_PTT_ID_TYPE, QRect(64, 4, 56, 12)));
    row(IDC_PRETIME_LABEL, "Pretime Type:", 18);
    c.push_back(List(Page::IDC_PRETIME_TYPE, QRect(64, 18, 56, 12)));
    row(IDC_LEADING_LABEL, "Leading Pretime:", 32);
    c.push_back(NumEdit(Page::IDC_LEADING_PRETIME, QRect(64, 32, 30, 12)));
    row(IDC_TRAILING_LABEL, "Trailing Pretime:", 46);
    c.push_back(NumEdit(Page::IDC_TRAILING_PRETIME, QRect(64, 46, 30, 12)));
    row(IDC_RETRY_LABEL, "Retry Constant:", 60);
    // This edit is 20 wide instead of 30 to leave room for its spin button: 64 + 20 = 84 is where
    // the spin starts, and 84 + 10 = 94 is where the wider edits end. The patience row is built
    // the same way.
    c.push_back(NumEdit(Page::IDC_RETRY_CONSTANT, QRect(64, 60, 20, 12)));
    c.push_back(Spin(Page::IDC_RETRY_SPIN, QRect(84, 60, 10, 12)));
    row(IDC_PATIENCE_LABEL, "Limited Patience:", 74);
    c.push_back(NumEdit(Page::IDC_LIMITED_PATIENCE, QRect(64, 74, 20, 12)));
    c.push_back(Spin(Page::IDC_PATIENCE_SPIN, QRect(84, 74, 10, 12)));
    row(IDC_RAC_TYPE_LABEL, "RAC Type:", 88);
    c.push_back(List(Page::IDC_RAC_TYPE, QRect(64, 88, 56, 12)));
    row(IDC_DEFAULT_RAC_LABEL, "Default RAC:", 102);
    c.push_back(NumEdit(Page::IDC_DEFAULT_RAC, QRect(64, 102, 30, 12)));
    row(IDC_RAC_PRETIME_LABEL, "RAC Pretime:", 116);
    c.push_back(NumEdit(Page::IDC_RAC_PRETIME, QRect(64, 116, 30, 12)));
    c.push_back({IDC_DOS_COAST_LABEL, DialogControlKind::LText, QStringLiteral("DOS Coast:"), QRect(124, 6, 40, 8)});
    c.push_back(NumEdit(Page::IDC_DOS_COAST, QRect(166, 4, 30, 12)));
    c.push_back({Page::IDC_BUSY_TIMER, DialogControlKind::CheckBox, QStringLiteral("Busy Timer"),
                 QRect(124, 20, 70, 10)});
    c.push_back({Page::IDC_MUTE_MONITOR, DialogControlKind::CheckBox, QStringLiteral("Mute Monitor"),
                 QRect(124, 32, 70, 10)});
    c.push_back({Page::IDC_IGNORE_MOBILE, DialogControlKind::CheckBox, QStringLiteral("Ignore Mobile To Mobile Zef"),
                 QRect(124, 44, 110, 10)});
    c.push_back({Page::IDC_ZEF_PRE_EMPHASIS, DialogControlKind::CheckBox, QStringLiteral("Zef RX Pre-Emphasis"),
                 QRect(124, 56, 100, 10)});
    c.push_back({Page::IDC_ID_GROUP_BOX, DialogControlKind::GroupBox, QStringLiteral("Console-Channel Quorvex IDs"),
                 QRect(124, 68, 166, 70)});
    c.push_back(Grid(Page::IDC_ID_GRID, QRect(128, 78, 100, 56)));
    c.push_back({IDC_UNIT_ID_LABEL, DialogControlKind::LText, QStringLiteral("Unit ID:"), QRect(232, 80, 28, 8)});
    c.push_back(UnsignedEdit(Page::IDC_UNIT_ID, QRect(260, 78, 26, 12)));
    c.push_back({IDC_GROUP_ID_LABEL, DialogControlKind::LText, QStringLiteral("Grp ID:"), QRect(232, 96, 28, 8)});
    c.push_back(UnsignedEdit(Page::IDC_GROUP_ID, QRect(260, 94, 26, 12)));
    return page;
}

DialogTemplate Page640()
{
    using Page = DlgRChanGenCallerIDDTMF;
    DialogTemplate page;
    page.id = Page::IDD;
    page.size = QSize(294, 140);
    std::vector<DialogControl>& c = page.controls;
    c.push_back({Page::IDC_SETTINGS_GROUP, DialogControlKind::GroupBox, QStringLiteral("DTMF Decode Settings"),
                 QRect(4, 2, 130, 86)});
    // Each settings row is a label and a number edit that ends at 94 + 26 = 120, the x position at
    // which the two digit rows add their spin buttons.
    const auto row = [&c](int labelId, const char* label, int editId, int y) {
        c.push_back({labelId, DialogControlKind::LText, QString::fromLatin1(label), QRect(8, y + 2, 84, 8)});
        c.push_back(NumEdit(editId, QRect(94, y, 26, 12)));
    };
    row(IDC_MIN_LABEL, "Minimum Digits:", Page::IDC_MIN_DIGITS, 12);
    c.push_back(Spin(Page::IDC_MIN_SPIN, QRect(120, 12, 10, 12)));
    row(IDC_MAX_LABEL, "Maximum Digits:", Page::IDC_MAX_DIGITS, 26);
    c.push_back(Spin(Page::IDC_MAX_SPIN, QRect(120, 26, 10, 12)));
    row(IDC_DURATION_LABEL, "Digit Duration:", Page::IDC_DIGIT_DURATION, 40);
    row(IDC_LAST_WAIT_LABEL, "Last Digit Waiting Time:", Page::IDC_LAST_DIGIT_WAIT, 54);
    c.push_back({Page::IDC_SELECTIVE_CALL, DialogControlKind::CheckBox, QStringLiteral("DTMF Selective Call"),
                 QRect(8, 72, 100, 10)});
    c.push_back({IDC_DTMF_IDS_GROUP, DialogControlKind::GroupBox, QStringLiteral("Console-Channel DTMF Unit IDs"),
                 QRect(140, 2, 150, 136)});
    c.push_back(Grid(Page::IDC_ID_GRID, QRect(144, 12, 100, 122)));
    // The label needs no id of its own, because LogChanges names a changed ID by the caption of
    // the group box.
    c.push_back({IDC_STATIC, DialogControlKind::LText, QStringLiteral("Unit ID:"), QRect(248, 14, 38, 8)});
    c.push_back(UnsignedEdit(Page::IDC_UNIT_ID, QRect(248, 24, 38, 12)));
    return page;
}

DialogTemplate Page670()
{
    using Page = DlgRChanGenCallerID_XQNR_VKTS;
    DialogTemplate page;
    page.id = Page::IDD;
    page.size = QSize(294, 140);
    page.controls = {
        {Page::IDC_PRIVATE_ID_GROUP, DialogControlKind::GroupBox, QStringLiteral("Private ID"), QRect(4, 2, 140, 44)},
        {Page::IDC_MANUAL_LOAD, DialogControlKind::RadioButton, QStringLiteral("Manual Load"), QRect(10, 14, 120, 10)},
        {Page::IDC_AUTO_LOAD, DialogControlKind::RadioButton, QStringLiteral("Auto Load from Inbound PTT"),
         QRect(10, 28, 120, 10)},
    };
    return page;
}

// Upper-case hex padded with zeros to the given width: 26 with 4 characters gives "001A", and 1
// with 3 characters gives "001". A value that needs more characters is not cut.
QString HexText(std::uint32_t value, int chars)
{
    return QStringLiteral("%1").arg(value, chars, 16, QLatin1Char('0')).toUpper();
}

// Disables the enabled grid when the ID is incomplete (its selected row scrolled into view first)
// and enables a disabled one when it is complete.
void FollowIdCompleteness(ExCMSFlexGrid& grid, bool complete)
{
    // A disabled grid keeps the user from clicking another row while the ID is half typed, so the
    // incomplete text stays with the console it belongs to. Both ID pages call this after every
    // accepted edit of an ID.
    if (grid.isEnabled() && !complete) {
        const int row = grid.Row();
        // The row is checked against the header rows and the row count first, since the grid may
        // have no console row selected.
        if (row >= grid.FixedRows() && row < grid.Rows() && !grid.RowIsVisible(row))
            grid.SetTopRow(row);
        grid.setEnabled(false);
    } else if (!grid.isEnabled() && complete) {
        grid.setEnabled(true);
    }
}

// Hands the caller its own console array, or null while there is no document. The pages keep the
// result and ask again later if it was null.
std::unique_ptr<DbRArray<DbConsole>> ConsolesCopy()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    return doc ? doc->GetConsoles(1) : nullptr;
}

// The order of the tests matters: the array may be null, and it may hold fewer consoles than the
// channel has ID slots, so the index is checked before the element is read.
bool ConsoleDefined(const DbRArray<DbConsole>* consoles, std::uint32_t index)
{
    return consoles && index < consoles->GetNumOfObjs() && (*consoles)[index].m_bIsDefined;
}

// Needs an index that ConsoleDefined has accepted, because nothing is checked here.
QString ConsoleName(const DbRArray<DbConsole>& consoles, std::uint32_t index)
{
    return QString::fromStdString(consoles[index].m_strName.GetCString()).trimmed();
}

bool EditsValid(std::initializer_list<const ExCEditNum*> edits)
{
    for (const ExCEditNum* edit : edits)
        if (!edit->IsValid())
            return false;
    return true;
}

// A field of an interface the inner pages log, with the view's markers its change raises.
struct LoggedField {
    // The id whose text PageLabel gives to the change log. For the check boxes it is the id of the
    // control itself, since its caption is the label.
    int labelId;
    // Reads the field as an int, whatever its stored type, so that one loop in LogChanges can
    // compare enums, bytes, words and flags.
    std::function<int(const DbChnInterface&)> value;
    // A list's text for the value; empty for a number.
    std::function<QString(int)> text;
    // True when a change of the field must also raise the view's channelChanged marker.
    bool channel = false;
    bool record = false;
};

}  // namespace

// ---- Quorvex -------------------------------------------------------------------------------

DlgRChanGenCallerIDQuorvex::DlgRChanGenCallerIDQuorvex(DlgRChanGenCallerID& parent, FViewRChanGen* view)
    : EditorPage(view, DlgRChanGenCallerID::kHelpTopic), m_parent(parent)
{
    const DialogTemplate form = Page641();
    BuildFixedForm(*this, form);
    SetCancelMessage(WM_USER_CHANNEL_PAGE_CANCEL);
    m_cZefPreEmphasisChk = FindControl<QCheckBox>(*this, IDC_ZEF_PRE_EMPHASIS);
    m_cUnitIdEdit = FindControl<ExCEditNumUnsigned>(*this, IDC_UNIT_ID);
    m_cGroupIdEdit = FindControl<ExCEditNumUnsigned>(*this, IDC_GROUP_ID);
    m_spnRetry = FindControl<CSpinButtonCtrl>(*this, IDC_RETRY_SPIN);
    m_spnPatience = FindControl<CSpinButtonCtrl>(*this, IDC_PATIENCE_SPIN);
    m_edtPatience = FindControl<ExCEditNum>(*this, IDC_LIMITED_PATIENCE);
    m_edtTrailing = FindControl<ExCEditNum>(*this, IDC_TRAILING_PRETIME);
    m_edtRetry = FindControl<ExCEditNum>(*this, IDC_RETRY_CONSTANT);
    m_edtRacPretime = FindControl<ExCEditNum>(*this, IDC_RAC_PRETIME);
    m_edtLeading = FindControl<ExCEditNum>(*this, IDC_LEADING_PRETIME);
    m_edtDosCoast = FindControl<ExCEditNum>(*this, IDC_DOS_COAST);
    m_edtDefaultRac = FindControl<ExCEditNum>(*this, IDC_DEFAULT_RAC);
    m_cBusyTimerChk = FindControl<QCheckBox>(*this, IDC_BUSY_TIMER);
    m_cIgnoreMobileChk = FindControl<QCheckBox>(*this, IDC_IGNORE_MOBILE);
    m_cRacTypeCbx = FindControl<ExCComboBox>(*this, IDC_RAC_TYPE);
    m_cPttIdCbx = FindControl<ExCComboBox>(*this, IDC_PTT_ID_TYPE);
    m_cMuteMonitorChk = FindControl<QCheckBox>(*this, IDC_MUTE_MONITOR);
    m_cPretimeCbx = FindControl<ExCComboBox>(*this, IDC_PRETIME_TYPE);
    m_grdIds = FindControl<EntryListGrid>(*this, IDC_ID_GRID);

    // The numbers are the values stored in the interface: LoadInterface selects a list entry by
    // them and SaveData writes them back. OnPttIdType and EnableDetails also depend on 2 being
    // "Trailing", and the RAC code on 1 and 2 being the types that use a RAC, so renumbering an
    // entry means changing those places too.
    m_cPttIdCbx->InsertSorted(QStringLiteral("None"), 0);
    m_cPttIdCbx->InsertSorted(QStringLiteral("Leading"), 1);
    m_cPttIdCbx->InsertSorted(QStringLiteral("Trailing"), 2);
    m_cPretimeCbx->InsertSorted(QStringLiteral("Silent"), 0);
    m_cPretimeCbx->InsertSorted(QStringLiteral("Bit Sync"), 1);
    m_cRacTypeCbx->InsertSorted(QStringLiteral("No RAC"), 0);
    m_cRacTypeCbx->InsertSorted(QStringLiteral("Manual RAC"), 1);
    m_cRacTypeCbx->InsertSorted(QStringLiteral("Auto RAC"), 2);
    m_edtLeading->SetRange(200, 60000);
    // Zero has to stay in range here and for the RAC pretime, and 1 for the default RAC, because
    // the type handlers put these values into the edits of a type that does not use them. Outside
    // the range they would make IsValid refuse the page through a disabled edit.
    m_edtTrailing->SetRange(0, 60000);
    m_edtRetry->SetRange(2, 17);
    m_edtPatience->SetRange(0, 60);
    m_edtRacPretime->SetRange(0, 60000);
    m_edtDosCoast->SetRange(0, 60000);
    // The spin buttons get the same bounds as their edits, 2 to 17 and 0 to 60. Change both
    // together, or the arrows reach values the edit rejects.
    m_spnRetry->SetBuddy(m_edtRetry);
    m_spnRetry->SetRange(2, 17);
    m_spnPatience->SetBuddy(m_edtPatience);
    m_spnPatience->SetRange(0, 60);
    m_edtDefaultRac->SetHexMode(true);
    // The default RAC shares the unit ID's upper bound and is shown in hex, which is also how
    // LogChanges writes it.
    m_edtDefaultRac->SetRange(1, static_cast<int>(kMaxUnitId));
    m_edtDefaultRac->SetLeadingZeros(true);
    m_cUnitIdEdit->SetHexDigitsAtoE();
    m_cUnitIdEdit->SetRange(1, kMaxUnitId, kUnitIdChars);
    m_cUnitIdEdit->EnableLeadingZeros();
    m_cGroupIdEdit->SetHexDigitsAtoE();
    m_cGroupIdEdit->SetRange(1, kMaxGroupId, kGroupIdChars);
    m_cGroupIdEdit->EnableLeadingZeros();
    SetupPageGrid(*m_grdIds, {QStringLiteral("Console"), QStringLiteral("Unit ID"), QStringLiteral("Grp ID")});

    m_grdIds->onSelChange = [this] { OnSelChange(); };
    // StoreIds works on the selected row, so it has to run while the row being left is still the
    // current one. The new row's IDs are loaded afterwards by OnSelChange.
    m_grdIds->onLeaveCell = [this] { StoreIds(); };
    // These two controls are the neighbours of the parent's stop delay edit in the Tab order, and
    // eventFilter redirects the focus there.
    m_cBusyTimerChk->installEventFilter(this);
    m_edtDosCoast->installEventFilter(this);
    // textChanged also fires when code sets the text. Every routine of this class that fills the
    // edits therefore raises m_bFilling, and OnIdEdit returns at once while it is up.
    connect(m_cUnitIdEdit, &QLineEdit::textChanged, this, [this] { OnIdEdit(true); });
    connect(m_cGroupIdEdit, &QLineEdit::textChanged, this, [this] { OnIdEdit(false); });
    connect(m_cUnitIdEdit, &QLineEdit::editingFinished, this, [this] { StoreIds(); });
    connect(m_cGroupIdEdit, &QLineEdit::editingFinished, this, [this] { StoreIds(); });
    // Qt emits activated for a choice by the user and not for a selection made by code, so these
    // handlers can pass true and mark the view modified. LoadInterface calls the same handlers
    // itself with false.
    connect(m_cRacTypeCbx, &QComboBox::activated, this, [this] { OnRacType(true); });
    connect(m_cPttIdCbx, &QComboBox::activated, this, [this] { OnPttIdType(true); });
    connect(m_cPretimeCbx, &QComboBox::activated, this, [this] { m_parent.MarkViewModified(); });
    // clicked, unlike toggled, is not emitted by setChecked, so loading or clearing the boxes
    // leaves the view unmodified.
    for (QCheckBox* box : {m_cBusyTimerChk, m_cMuteMonitorChk, m_cIgnoreMobileChk, m_cZefPreEmphasisChk})
        connect(box, &QCheckBox::clicked, this, [this] { m_parent.MarkViewModified(); });
    for (ExCEditNum* edit :
         {m_edtLeading, m_edtTrailing, m_edtDefaultRac, m_edtRacPretime, m_edtDosCoast, m_edtRetry, m_edtPatience})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            // Both flags count: this page's own while it fills its controls, and the parent's
            // while the whole Caller ID page is being loaded.
            if (m_bFilling || m_parent.IsFilling())
                return;
            // A text change in a disabled edit cannot come from the user's typing, so it does not
            // mark the view. The editable flag is still brought up to date with the edit's new
            // validity.
            if (edit->isEnabled())
                m_parent.MarkViewModified();
            m_parent.UpdateEditable(edit->IsValid());
        });
}

DlgRChanGenCallerIDQuorvex::~DlgRChanGenCallerIDQuorvex() = default;

bool DlgRChanGenCallerIDQuorvex::eventFilter(QObject* watched, QEvent* event)
{
    // With "Mixed-Mode" the parent's stop delay sits between the DOS coast and "Busy Timer".
    if (event->type() == QEvent::KeyPress && m_parent.SelectedFormat() == caller_id::kMixedMode &&
        m_parent.StopDelay().isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with the Shift modifier. Both count as
        // backwards, and a plain Tab is what is left.
        const bool back =
            key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        const bool tab = key->key() == Qt::Key_Tab && !back;
        // Going back from "Busy Timer" and forward from the DOS coast both lead to the stop delay.
        // Returning true consumes the key, so Qt does not move the focus a second time.
        if ((watched == m_cBusyTimerChk && back) || (watched == m_edtDosCoast && tab)) {
            m_parent.StopDelay().setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            m_parent.StopDelay().selectAll();
            return true;
        }
    }
    return EditorPage::eventFilter(watched, event);
}

void DlgRChanGenCallerIDQuorvex::TakeConsoles()
{
    // The consoles are copied once and kept for as long as the page lives. A null result is not
    // kept as final: the next fill asks again.
    if (!m_pCslsArDb)
        m_pCslsArDb = ConsolesCopy();
}

void DlgRChanGenCallerIDQuorvex::LoadInterface()
{
    const DbChnInterface* face = m_parent.Interface();
    if (!face)
        return;
    // Without the flag each SetValue below would run the textChanged handler and mark a channel as
    // modified that was only being shown.
    FlagGuard filling(m_bFilling);
    m_cPttIdCbx->SelectItem(static_cast<std::uint32_t>(face->m_ePttIdType), true);
    m_cPretimeCbx->SelectItem(static_cast<std::uint32_t>(face->m_ePretimeType), true);
    m_cRacTypeCbx->SelectItem(static_cast<std::uint32_t>(face->m_eRacType), true);
    m_edtLeading->SetValue(face->m_wLeadingPretime);
    m_edtTrailing->SetValue(face->m_wTrailingPretime);
    m_edtRetry->SetValue(face->m_byRetryConstant);
    m_edtPatience->SetValue(face->m_byLimitedPatience);
    m_edtDefaultRac->SetValue(face->m_wDefaultRac);
    m_edtRacPretime->SetValue(face->m_wRacPretime);
    m_edtDosCoast->SetValue(face->m_wDosCoast);
    m_cBusyTimerChk->setChecked(face->m_bBusyTimer != 0);
    m_cMuteMonitorChk->setChecked(face->m_bMuteMonitor != 0);
    m_cIgnoreMobileChk->setChecked(face->m_bIgnoreMobileToMobile != 0);
    m_cZefPreEmphasisChk->setChecked(face->m_bZefRxPreEmphasis != 0);
    // These run after the lists and edits are set because they read the selected types and
    // overwrite dependent edits: the default RAC and its pretime, then the trailing pretime. They
    // also end in EnableDetails(true, false), so the page is enabled after a load, and a caller
    // that wants it disabled must do so afterwards.
    OnRacType(false);
    OnPttIdType(false);
}

void DlgRChanGenCallerIDQuorvex::OnRacType(bool user)
{
    const DbChnInterface* face = m_parent.Interface();
    if (!face)
        return;
    if (user)
        m_parent.MarkViewModified();
    bool filling = true;
    // The swap keeps the flag's earlier value and puts it back below, so a call from
    // LoadInterface, where the flag is already up, does not clear it there.
    std::swap(filling, m_bFilling);
    const int type = m_cRacTypeCbx->GetSelectedItem(true);
    if (type == 1 || type == 2) {
        // The values come from the working copy, not from the edits. A user who picks "No RAC" and
        // then "Manual RAC" again gets the stored numbers back, provided no SaveData ran in
        // between.
        m_edtDefaultRac->SetValue(face->m_wDefaultRac);
        m_edtRacPretime->SetValue(face->m_wRacPretime);
    } else {
        // Without a RAC the edits show the lowest valid values. They are not blank, so the next
        // SaveData stores them: a default RAC of 0x0123 becomes 1 and its pretime 0.
        m_edtDefaultRac->SetValue(1);
        m_edtRacPretime->SetValue(0);
    }
    m_bFilling = filling;
    // The edits that depend on the type are enabled or disabled there, so the rule is kept in one
    // place for user changes and loads.
    EnableDetails(true, false);
}

void DlgRChanGenCallerIDQuorvex::OnPttIdType(bool user)
{
    const DbChnInterface* face = m_parent.Interface();
    if (!face)
        return;
    if (user)
        m_parent.MarkViewModified();
    bool filling = true;
    std::swap(filling, m_bFilling);
    // The trailing pretime counts for type 2 only. Any other type shows 0 in a disabled edit, and
    // returning to "Trailing" brings back the value of the working copy.
    m_edtTrailing->SetValue(m_cPttIdCbx->GetSelectedItem(true) == 2 ? face->m_wTrailingPretime : 0);
    m_bFilling = filling;
    EnableDetails(true, false);
}

// Rebuilds the grid with one row for each defined console and then selects the first one, which
// loads its IDs into the two edits. With no channel or no defined console the grid keeps its
// header alone, and both edits are emptied and disabled.
void DlgRChanGenCallerIDQuorvex::FillIdGrid()
{
    TakeConsoles();
    const DbChannel* channel = m_parent.Channel();
    FlagGuard filling(m_bFilling);
    ExCMSFlexGrid& grid = *m_grdIds;
    grid.SetRows(grid.FixedRows());
    for (std::uint32_t i = 0; channel && i < DbChannel::kNumConsoleIds; ++i) {
        if (!ConsoleDefined(m_pCslsArDb.get(), i))
            continue;
        std::uint32_t unit = channel->m_awQuorvexUnitId[i];
        std::uint32_t group = channel->m_awQuorvexGroupId[i];
        // An ID outside its range is shown as 1: a stored unit ID of 0 appears as "0001" and a
        // group ID of 0xF00, above 0xEEE, as "001". This replaces the grid text alone; the channel
        // is not written here.
        if (unit < 1 || unit > kMaxUnitId)
            unit = 1;
        if (group < 1 || group > kMaxGroupId)
            group = 1;
        // The row carries the console's index as its data, because undefined consoles are skipped
        // and row numbers do not match indexes. With consoles 0 and 2 defined, the second row
        // holds 2, and the edits of that row must go to slot 2 of the ID arrays.
        grid.AddRow(static_cast<std::int32_t>(i), {ConsoleName(*m_pCslsArDb, i), HexText(unit, kUnitIdChars),
                                                   HexText(group, kGroupIdChars)});
    }
    grid.setEnabled(true);
    UpdateEntryListHighlight(grid);
    const bool rows = HasEntryRows(grid);
    m_cUnitIdEdit->setEnabled(rows);
    m_cGroupIdEdit->setEnabled(rows);
    if (rows) {
        grid.SelectRow(grid.FixedRows());
        OnSelChange();
    } else {
        m_cUnitIdEdit->clear();
        m_cGroupIdEdit->clear();
    }
}

void DlgRChanGenCallerIDQuorvex::EnableDetails(bool enable, bool clear)
{
    // Clearing the edits below emits textChanged, which must not be taken for typing by the user.
    FlagGuard filling(m_bFilling);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_cBusyTimerChk, m_cMuteMonitorChk, m_cIgnoreMobileChk, m_cZefPreEmphasisChk, m_spnRetry, m_spnPatience,
             m_edtRetry, m_edtPatience, m_edtDosCoast, m_edtLeading, m_cPttIdCbx, m_cPretimeCbx, m_cRacTypeCbx})
        widget->setEnabled(enable);
    if (enable) {
        // When clearing, the rows are removed further down, so the ID edits stay disabled even if
        // the grid still has entries at this point.
        const bool ids = !clear && HasEntryRows(*m_grdIds);
        m_cUnitIdEdit->setEnabled(ids);
        m_cGroupIdEdit->setEnabled(ids);
        // The grid stays locked while the selected console's ID is incomplete, the same rule that
        // FollowIdCompleteness applies during typing.
        m_grdIds->setEnabled(IdsComplete());
        // These conditions have to match those in OnRacType and OnPttIdType, which fill the same
        // edits with the stored value or with a stand-by minimum.
        const int rac = m_cRacTypeCbx->GetSelectedItem(true);
        m_edtDefaultRac->setEnabled(rac == 1 || rac == 2);
        m_edtRacPretime->setEnabled(rac == 1 || rac == 2);
        m_edtTrailing->setEnabled(m_cPttIdCbx->GetSelectedItem(true) == 2);
    } else {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{m_cUnitIdEdit, m_cGroupIdEdit, m_edtDefaultRac, m_edtRacPretime,
                                             m_edtTrailing})
            widget->setEnabled(false);
    }
    if (clear) {
        for (QCheckBox* box : {m_cBusyTimerChk, m_cMuteMonitorChk, m_cIgnoreMobileChk, m_cZefPreEmphasisChk})
            box->setChecked(false);
        // SaveData passes over empty number edits, so emptying them here does not turn the stored
        // numbers into zeros. The check boxes have no such blank state.
        for (QLineEdit* edit : std::initializer_list<QLineEdit*>{m_cUnitIdEdit, m_cGroupIdEdit, m_edtLeading,
                                                                 m_edtTrailing, m_edtRetry, m_edtPatience,
                                                                 m_edtDefaultRac, m_edtRacPretime, m_edtDosCoast})
            edit->clear();
        for (QComboBox* list : {m_cPttIdCbx, m_cPretimeCbx, m_cRacTypeCbx})
            list->setCurrentIndex(-1);
        m_grdIds->SetRows(m_grdIds->FixedRows());
        UpdateEntryListHighlight(*m_grdIds);
    }
}

bool DlgRChanGenCallerIDQuorvex::IdComplete(bool unit) const
{
    // Without console rows there is no ID to complete. Returning true keeps the empty edits from
    // making the whole page invalid.
    if (!HasEntryRows(*m_grdIds))
        return true;
    const ExCEditNumUnsigned& edit = unit ? *m_cUnitIdEdit : *m_cGroupIdEdit;
    // The full length is required as well as a valid number: unit ID 26 has to read "001A", and
    // "1A" counts as unfinished.
    return edit.IsValid() && edit.text().size() == (unit ? kUnitIdChars : kGroupIdChars);
}

// Follows each keystroke in an ID edit: it refuses impossible values, copies the text into the
// selected row, locks or unlocks the grid and updates the view. The channel is not written until
// StoreIds runs, when the edit is finished, the row is left or the page is saved.
void DlgRChanGenCallerIDQuorvex::OnIdEdit(bool unit)
{
    if (m_bFilling)
        return;
    ExCEditNumUnsigned& edit = unit ? *m_cUnitIdEdit : *m_cGroupIdEdit;
    const QString text = edit.text();
    // Zero is tested as text because a shorter run of zeros may still become a valid ID: "000" can
    // grow into "0001", while "0000" cannot grow further. For unit IDs, "E00" passes as 0xE00, but
    // a fourth digit makes at least 0xE000 and is taken back.
    if (unit ? (edit.GetValue() >= kInvalidUnitId || text == QStringLiteral("0000")) : text == QStringLiteral("000")) {
        // Taking the character back calls this handler again with the shorter text.
        DropCharBeforeCaret(edit);
        return;
    }
    const int row = m_grdIds->Row();
    // Column 1 holds the unit ID and column 2 the group ID, in the order of the headings given to
    // SetupPageGrid. A negative result means that no console row is selected, and the grid is left
    // alone.
    if (SelectedRowData(*m_grdIds, kConsoles) >= 0)
        m_grdIds->SetTextMatrix(row, unit ? 1 : 2, text.toUpper());
    FollowIdCompleteness(*m_grdIds, IdsComplete());
    if (edit.isEnabled())
        m_parent.MarkViewModified();
    // The whole page is checked, not just this edit, since the other ID may still be incomplete.
    m_parent.UpdateEditable(IsValid());
}

void DlgRChanGenCallerIDQuorvex::OnSelChange()
{
    const DbChannel* channel = m_parent.Channel();
    const int console = SelectedRowData(*m_grdIds, kConsoles);
    if (!channel || console < 0)
        return;
    // The edits take their values from the channel, so IDs typed for the previous row must have
    // been stored by then. Filling under the flag keeps the move to another row from marking the
    // view modified.
    FlagGuard filling(m_bFilling);
    const auto i = static_cast<std::size_t>(console);
    m_cUnitIdEdit->SetValue(channel->m_awQuorvexUnitId[i]);
    m_cGroupIdEdit->SetValue(channel->m_awQuorvexGroupId[i]);
}

void DlgRChanGenCallerIDQuorvex::StoreIds()
{
    DbChannel* channel = m_parent.Channel();
    const int console = SelectedRowData(*m_grdIds, kConsoles);
    // While the edits are being filled their text may belong to a different console than the
    // selected row, so nothing is stored then.
    if (m_bFilling || !channel || console < 0)
        return;
    const auto i = static_cast<std::size_t>(console);
    const std::uint32_t unit = m_cUnitIdEdit->GetValue();
    // The two IDs are stored independently: a complete unit ID is taken even if the group ID is
    // unfinished, and an incomplete or out-of-range one leaves the old value in the channel.
    if (m_cUnitIdEdit->text().size() == kUnitIdChars && unit >= 1 && unit <= kMaxUnitId &&
        unit != channel->m_awQuorvexUnitId[i]) {
        // The cast loses nothing, as the value was just checked to be at most 0xDEEE.
        channel->m_awQuorvexUnitId[i] = static_cast<std::uint16_t>(unit);
        m_bIdChanged = true;
    }
    const std::uint32_t group = m_cGroupIdEdit->GetValue();
    if (m_cGroupIdEdit->text().size() == kGroupIdChars && group >= 1 && group <= kMaxGroupId &&
        group != channel->m_awQuorvexGroupId[i]) {
        channel->m_awQuorvexGroupId[i] = static_cast<std::uint16_t>(group);
        m_bIdChanged = true;
    }
}

bool DlgRChanGenCallerIDQuorvex::SaveData()
{
    // Comes first so that an ID still being edited when the user saves is included. It also runs
    // before the interface test, because the IDs belong to the channel and not to one interface.
    StoreIds();
    DbChnInterface* face = m_parent.Interface();
    if (!face)
        return m_bIdChanged;
    bool changed = false;
    // Writes a field only if its value differs, compared as int, and casts to the field's own
    // type. This lets one lambda serve enums, bytes, words and flags, and makes the result mean a
    // real difference.
    const auto put = [&changed](auto& field, int value) {
        using Field = std::remove_reference_t<decltype(field)>;
        if (static_cast<int>(field) != value) {
            field = static_cast<Field>(value);
            changed = true;
        }
    };
    // A list without a selection leaves the stored value as it is.
    const auto putList = [&put](auto& field, const ExCComboBox& list) {
        if (list.GetSelectedItem(true) >= 0)
            put(field, list.GetSelectedItem(true));
    };
    // An empty edit means that no value was given, not zero, so the stored number stays.
    const auto putEdit = [&put](auto& field, const ExCEditNum& edit) {
        if (!edit.text().isEmpty())
            put(field, edit.GetValue());
    };
    putList(face->m_ePttIdType, *m_cPttIdCbx);
    putList(face->m_ePretimeType, *m_cPretimeCbx);
    putEdit(face->m_wLeadingPretime, *m_edtLeading);
    putEdit(face->m_wTrailingPretime, *m_edtTrailing);
    putEdit(face->m_byRetryConstant, *m_edtRetry);
    putEdit(face->m_byLimitedPatience, *m_edtPatience);
    putList(face->m_eRacType, *m_cRacTypeCbx);
    putEdit(face->m_wDefaultRac, *m_edtDefaultRac);
    putEdit(face->m_wRacPretime, *m_edtRacPretime);
    putEdit(face->m_wDosCoast, *m_edtDosCoast);
    put(face->m_bBusyTimer, m_cBusyTimerChk->isChecked() ? 1 : 0);
    put(face->m_bMuteMonitor, m_cMuteMonitorChk->isChecked() ? 1 : 0);
    put(face->m_bIgnoreMobileToMobile, m_cIgnoreMobileChk->isChecked() ? 1 : 0);
    put(face->m_bZefRxPreEmphasis, m_cZefPreEmphasisChk->isChecked() ? 1 : 0);
    return changed || m_bIdChanged;
}

// Compares the two channels field by field, raises the view's change markers and, unless a channel
// is being added, writes a log line for each changed field. It returns 1 if anything on this page
// differs and 0 otherwise, and equal channels leave at once.
int DlgRChanGenCallerIDQuorvex::LogChanges(const DbChannel& edited, const DbChannel& saved)
{
    FViewRChanGen& view = m_parent.View();
    if (edited == saved)
        return 0;
    const bool adding = view.IsAdding();
    ChannelChangeMarkers& markers = view.Markers();
    const DbChnInterface& face = m_parent.MainEdited() ? edited.m_MainInterface : edited.m_AltInterface;
    const auto listText = [](const ExCComboBox& list) {
        return [&list](int value) {
            // A stored value that has no list entry is logged as a plain number instead of an
            // empty text. The lists are taken by reference, which holds because they live as long
            // as the page.
            const int index = list.FindItemData(static_cast<std::uint32_t>(value));
            return index >= 0 ? list.itemText(index) : QString::number(value);
        };
    };
    const std::vector<LoggedField> fields{
        {IDC_PTT_ID_LABEL, [](const DbChnInterface& f) { return f.m_ePttIdType; }, listText(*m_cPttIdCbx)},
        {IDC_PRETIME_LABEL, [](const DbChnInterface& f) { return f.m_ePretimeType; }, listText(*m_cPretimeCbx)},
        {IDC_LEADING_LABEL, [](const DbChnInterface& f) { return f.m_wLeadingPretime; }, {}},
        {IDC_TRAILING_LABEL, [](const DbChnInterface& f) { return f.m_wTrailingPretime; }, {}},
        {IDC_RETRY_LABEL, [](const DbChnInterface& f) { return f.m_byRetryConstant; }, {}},
        {IDC_PATIENCE_LABEL, [](const DbChnInterface& f) { return f.m_byLimitedPatience; }, {}},
        {IDC_RAC_TYPE_LABEL, [](const DbChnInterface& f) { return f.m_eRacType; }, listText(*m_cRacTypeCbx)},
        {IDC_RAC_PRETIME_LABEL, [](const DbChnInterface& f) { return f.m_wRacPretime; }, {}},
        {IDC_BUSY_TIMER, [](const DbChnInterface& f) { return f.m_bBusyTimer; }, {}},
        {IDC_IGNORE_MOBILE, [](const DbChnInterface& f) { return f.m_bIgnoreMobileToMobile; }, {}},
        {IDC_DOS_COAST_LABEL, [](const DbChnInterface& f) { return f.m_wDosCoast; }, {}, true},
        {IDC_MUTE_MONITOR, [](const DbChnInterface& f) { return f.m_bMuteMonitor; }, {}, true},
        {IDC_ZEF_PRE_EMPHASIS, [](const DbChnInterface& f) { return f.m_bZefRxPreEmphasis; }, {}, true},
    };
    int result = 0;
    // With mainAlways false, a difference in the main interface does not count while a channel is
    // being added; the alternate interface is compared either way. The default RAC passes true, so
    // its markers are raised for a new channel too.
    const auto differs = [&](const std::function<int(const DbChnInterface&)>& value, bool mainAlways) {
        return ((mainAlways || !adding) && value(edited.m_MainInterface) != value(saved.m_MainInterface)) ||
               value(edited.m_AltInterface) != value(saved.m_AltInterface);
    };
    // Returns early when adding, so the loop below can still set the result and the markers for a
    // new channel without writing log lines.
    const auto log = [&](int labelId, const LoggedField* field, int value) {
        if (adding)
            return;
        const std::string text = field && field->text ? field->text(value).toStdString() : std::to_string(value);
        view.LogChange(PageLabel(*this, labelId), text);
    };
    for (const LoggedField& field : fields) {
        if (!differs(field.value, false))
            continue;
        result = 1;
        // The marker is only ever raised here, so one unmarked field does not cancel what an
        // earlier one set.
        markers.channelChanged = markers.channelChanged || field.channel;
        log(field.labelId, &field, field.value(face));
    }
    const auto rac = [](const DbChnInterface& f) { return static_cast<int>(f.m_wDefaultRac); };
    // The default RAC is handled outside the table because it is logged in hex, compares the main
    // interface even when adding, and raises further markers. In any standby mode other than the
    // main/alternate pair a change also counts as an interface and routing change.
    if (differs(rac, true)) {
        result = 1;
        markers.channelChanged = true;
        if (edited.m_eStandbyMode != kInterfaceMainAlt)
            markers.interfaceChanged = markers.routingChanged = true;
        if (!adding)
            view.LogChange(PageLabel(*this, IDC_DEFAULT_RAC_LABEL), HexText(face.m_wDefaultRac, 4).toStdString());
    }
    const std::string ids = PageLabel(*this, IDC_ID_GROUP_BOX) + " - ";
    // The IDs are compared as whole arrays, so a change for several consoles gives one "modified"
    // entry with the group box's caption in front, not one line per console.
    if (edited.m_awQuorvexUnitId != saved.m_awQuorvexUnitId) {
        result = 1;
        markers.interfaceChanged = true;
        if (!adding)
            LogPartModified(ids + PageLabel(*this, IDC_UNIT_ID_LABEL));
    }
    if (edited.m_awQuorvexGroupId != saved.m_awQuorvexGroupId) {
        result = 1;
        markers.interfaceChanged = true;
        if (!adding)
            LogPartModified(ids + PageLabel(*this, IDC_GROUP_ID_LABEL));
    }
    return result;
}

// Disabled edits are checked too, which is why the type handlers put in-range values into them.
bool DlgRChanGenCallerIDQuorvex::IsValid() const
{
    return EditsValid({m_edtLeading, m_edtTrailing, m_edtRetry, m_edtPatience, m_edtDefaultRac, m_edtRacPretime,
                       m_edtDosCoast}) &&
           IdsComplete();
}

// ---- DTMF ----------------------------------------------------------------------------------

DlgRChanGenCallerIDDTMF::DlgRChanGenCallerIDDTMF(DlgRChanGenCallerID& parent, FViewRChanGen* view)
    : EditorPage(view, DlgRChanGenCallerID::kHelpTopic), m_parent(parent)
{
    const DialogTemplate form = Page640();
    BuildFixedForm(*this, form);
    SetCancelMessage(WM_USER_CHANNEL_PAGE_CANCEL);
    m_cSelectiveCallChk = FindControl<QCheckBox>(*this, IDC_SELECTIVE_CALL);
    m_cUnitIdEdit = FindControl<ExCEditNumUnsigned>(*this, IDC_UNIT_ID);
    m_spnMin = FindControl<CSpinButtonCtrl>(*this, IDC_MIN_SPIN);
    m_spnMax = FindControl<CSpinButtonCtrl>(*this, IDC_MAX_SPIN);
    m_edtMin = FindControl<ExCEditNum>(*this, IDC_MIN_DIGITS);
    m_edtMax = FindControl<ExCEditNum>(*this, IDC_MAX_DIGITS);
    m_edtDuration = FindControl<ExCEditNum>(*this, IDC_DIGIT_DURATION);
    m_edtLastWait = FindControl<ExCEditNum>(*this, IDC_LAST_DIGIT_WAIT);
    m_grdIds = FindControl<EntryListGrid>(*this, IDC_ID_GRID);

    // Both bounds accept 3 to 8 digits by themselves. That the minimum does not exceed the maximum
    // is kept by OnDigitsChange, not by these ranges.
    m_edtMin->SetRange(3, 8);
    m_edtMax->SetRange(3, 8);
    m_spnMin->SetBuddy(m_edtMin);
    m_spnMin->SetRange(3, 8);
    m_spnMax->SetBuddy(m_edtMax);
    m_spnMax->SetRange(3, 8);
    m_edtDuration->SetRange(40, 1000);
    m_edtLastWait->SetRange(40, 1000);
    SetupPageGrid(*m_grdIds, {QStringLiteral("Console"), QStringLiteral("Unit ID")});
    m_cUnitIdEdit->EnableDtmfMode();
    // At this point the bounds are the class's initial 4 and 6. Normalise sets the range again
    // once the channel's own bounds are known.
    m_cUnitIdEdit->SetRange(0, DtmfIdLimit(m_iMaxDigits), static_cast<std::uint32_t>(m_iMinDigits));

    m_grdIds->onSelChange = [this] { OnSelChange(); };
    m_grdIds->onLeaveCell = [this] { StoreId(); };
    connect(m_cUnitIdEdit, &QLineEdit::textChanged, this, [this] { OnIdEdit(); });
    connect(m_cUnitIdEdit, &QLineEdit::editingFinished, this, [this] { StoreId(); });
    // The digit bounds share one handler, because changing either of them affects the IDs of the
    // consoles and not just its own edit.
    connect(m_edtMin, &QLineEdit::textChanged, this, [this] { OnDigitsChange(true); });
    connect(m_edtMax, &QLineEdit::textChanged, this, [this] { OnDigitsChange(false); });
    for (ExCEditNum* edit : {m_edtDuration, m_edtLastWait})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (m_bFilling || m_parent.IsFilling())
                return;
            m_parent.MarkViewModified();
            m_parent.UpdateEditable(edit->IsValid());
        });
    connect(m_cSelectiveCallChk, &QCheckBox::clicked, this, [this] {
        // The grid is rebuilt before the view is marked. Since setChecked does not emit clicked,
        // LoadSettings does not trigger this, and the grid needs its own RefreshSelectiveCall
        // after a load.
        RefreshSelectiveCall();
        m_parent.MarkViewModified();
    });
}

DlgRChanGenCallerIDDTMF::~DlgRChanGenCallerIDDTMF() = default;

void DlgRChanGenCallerIDDTMF::TakeConsoles()
{
    if (!m_pCslsArDb)
        m_pCslsArDb = ConsolesCopy();
}

void DlgRChanGenCallerIDDTMF::LoadSettings()
{
    const DbChannel* channel = m_parent.Channel();
    if (!channel)
        return;
    FlagGuard filling(m_bFilling);
    const DbChnInterface& main = channel->m_MainInterface;
    // The bounds are set directly because OnDigitsChange, which normally keeps them, returns early
    // while m_bFilling is up. If they were left out, the old channel's bounds would be applied to
    // the new channel's IDs.
    m_iMaxDigits = main.m_byMaxDigits;
    m_iMinDigits = main.m_byMinDigits;
    m_cSelectiveCallChk->setChecked(main.m_bDtmfSelectiveCall != 0);
    m_edtMin->SetValue(main.m_byMinDigits);
    m_edtMax->SetValue(main.m_byMaxDigits);
    m_edtDuration->SetValue(main.m_wDigitDuration);
    m_edtLastWait->SetValue(main.m_wLastDigitWait);
}

// Rebuilds the console list from the state of the check box. When it is checked, the rows are
// added first, Normalise then fills their ID column, and selecting the first row loads its ID.
// When it is not, the list and the edit are emptied and disabled, and with no rows left IdComplete
// reports true.
void DlgRChanGenCallerIDDTMF::RefreshSelectiveCall()
{
    TakeConsoles();
    FlagGuard filling(m_bFilling);
    ExCMSFlexGrid& grid = *m_grdIds;
    grid.SetRows(grid.FixedRows());
    if (m_cSelectiveCallChk->isChecked()) {
        m_cUnitIdEdit->setEnabled(true);
        grid.setEnabled(true);
        for (std::uint32_t i = 0; i < DbChannel::kNumConsoleIds; ++i)
            if (ConsoleDefined(m_pCslsArDb.get(), i))
                grid.AddRow(static_cast<std::int32_t>(i), {ConsoleName(*m_pCslsArDb, i), QString()});
        // Must follow the loop above, because it can only write into rows that already exist.
        Normalise();
        UpdateEntryListHighlight(grid);
        if (HasEntryRows(grid)) {
            grid.SelectRow(grid.FixedRows());
            OnSelChange();
        }
    } else {
        UpdateEntryListHighlight(grid);
        grid.setEnabled(false);
        m_cUnitIdEdit->setEnabled(false);
        m_cUnitIdEdit->clear();
    }
}

void DlgRChanGenCallerIDDTMF::Normalise()
{
    DbChannel* channel = m_parent.Channel();
    if (!channel)
        return;
    // This changes the working copy of the channel itself, not just the display, so the grid is
    // filled from the IDs and digit counts afterwards.
    NormaliseDtmfIds(*channel, m_iMinDigits, m_iMaxDigits);
    for (std::size_t i = 0; i < DbChannel::kNumConsoleIds; ++i) {
        const int row = m_grdIds->FindRowByData(static_cast<std::int32_t>(i));
        // Undefined consoles have no row, and a result below the first data row is skipped so that
        // the heading is not overwritten.
        if (row >= m_grdIds->FixedRows())
            m_grdIds->SetTextMatrix(row, 1,
                                    QString::fromStdString(DtmfIdText(channel->m_adwDtmfUnitId[i],
                                                                      channel->m_abyDtmfUnitIdDigits[i])));
    }
    // The edit must accept what the new bounds allow before an ID is loaded into it, so callers
    // run OnSelChange after this method.
    m_cUnitIdEdit->SetRange(0, DtmfIdLimit(m_iMaxDigits), static_cast<std::uint32_t>(m_iMinDigits));
}

void DlgRChanGenCallerIDDTMF::EnableDetails(bool enable, bool clear)
{
    FlagGuard filling(m_bFilling);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_cSelectiveCallChk, m_edtMin, m_edtMax, m_spnMin, m_spnMax, m_edtDuration,
                                         m_edtLastWait})
        widget->setEnabled(enable);
    const DbChnInterface* face = m_parent.Interface();
    if (enable && face && face->m_bDtmfSelectiveCall) {
        m_cUnitIdEdit->setEnabled(!clear && HasEntryRows(*m_grdIds));
        m_grdIds->setEnabled(IdComplete());
    } else {
        m_grdIds->setEnabled(false);
        m_cUnitIdEdit->setEnabled(false);
    }
    if (clear) {
        for (QLineEdit* edit : std::initializer_list<QLineEdit*>{m_cUnitIdEdit, m_edtMin, m_edtMax, m_edtDuration,
                                                                 m_edtLastWait})
            edit->clear();
        m_grdIds->SetRows(m_grdIds->FixedRows());
        UpdateEntryListHighlight(*m_grdIds);
    }
}

bool DlgRChanGenCallerIDDTMF::IdComplete() const
{
    if (!HasEntryRows(*m_grdIds))
        return true;
    // Unlike a Quorvex ID, the length may vary between the bounds: with a minimum of 4, "123" is
    // incomplete and "1234" is long enough.
    return m_cUnitIdEdit->IsValid() && m_cUnitIdEdit->text().size() >= m_iMinDigits;
}

// Applies a typed digit bound. One that fits is taken over and the IDs are brought into line with
// it, one that does not is set back, and an empty edit changes nothing but the view's editable
// flag and modified state.
void DlgRChanGenCallerIDDTMF::OnDigitsChange(bool minimum)
{
    if (m_bFilling || m_parent.IsFilling())
        return;
    ExCEditNum& edit = minimum ? *m_edtMin : *m_edtMax;
    int& bound = minimum ? m_iMinDigits : m_iMaxDigits;
    // Empty counts as 0, which fits neither bound and is left alone below, so the user can delete
    // the digit and type another one.
    const int value = edit.text().isEmpty() ? 0 : edit.GetValue();
    // Also ends the nested call that follows when SetPos below puts the old bound back into the
    // edit.
    if (value == bound)
        return;
    // The minimum may run from 3 to the current maximum, and the maximum from the current minimum
    // to 8. With bounds 4 and 6, a minimum of 5 is accepted, while 7 exceeds the maximum and the
    // spin button returns to 4.
    const bool fits = minimum ? value >= 3 && value <= m_iMaxDigits : value >= m_iMinDigits && value <= 8;
    if (fits) {
        bound = value;
        // The ID edit is enabled while selective call has consoles to show. Without it there are
        // no IDs on display to adjust.
        if (m_cUnitIdEdit->isEnabled()) {
            FlagGuard filling(m_bFilling);
            Normalise();
            // Normalise may have changed the selected console's ID or digit count, so the edit is
            // loaded again from the channel.
            OnSelChange();
        }
    } else if (value != 0) {
        // Back to the bound in force.
        (minimum ? m_spnMin : m_spnMax)->SetPos(bound);
    }
    if (edit.isEnabled())
        m_parent.MarkViewModified();
    m_parent.UpdateEditable(edit.IsValid());
}

void DlgRChanGenCallerIDDTMF::OnIdEdit()
{
    if (m_bFilling || SelectedRowData(*m_grdIds, kConsoles) < 0)
        return;
    // The row shows the text as it is typed, but the channel keeps its old ID until StoreId finds
    // the length acceptable.
    m_grdIds->SetTextMatrix(m_grdIds->Row(), 1, m_cUnitIdEdit->text().toUpper());
    FollowIdCompleteness(*m_grdIds, IdComplete());
    if (m_cUnitIdEdit->isEnabled())
        m_parent.MarkViewModified();
    m_parent.UpdateEditable(IdComplete());
}

void DlgRChanGenCallerIDDTMF::OnSelChange()
{
    const DbChannel* channel = m_parent.Channel();
    const int console = SelectedRowData(*m_grdIds, kConsoles);
    if (!channel || console < 0)
        return;
    FlagGuard filling(m_bFilling);
    const auto i = static_cast<std::size_t>(console);
    // The digit count goes along with the value because the number alone does not tell how many
    // leading zeros the ID has.
    m_cUnitIdEdit->SetDtmfDefaultValue(channel->m_adwDtmfUnitId[i], channel->m_abyDtmfUnitIdDigits[i]);
}

void DlgRChanGenCallerIDDTMF::StoreId()
{
    DbChannel* channel = m_parent.Channel();
    const int console = SelectedRowData(*m_grdIds, kConsoles);
    if (m_bFilling || !channel || console < 0)
        return;
    const int length = static_cast<int>(m_cUnitIdEdit->text().size());
    // A length outside the bounds leaves the stored ID untouched. The test for 0 matters if the
    // loaded minimum itself is 0, when an empty edit would pass the first comparison.
    if (length < m_iMinDigits || length > m_iMaxDigits || length == 0)
        return;
    const auto i = static_cast<std::size_t>(console);
    const std::uint32_t value = m_cUnitIdEdit->GetValue();
    // "0012" and "00012" have the same value but different lengths, so a change of the digit count
    // alone has to be stored as well.
    if (value != channel->m_adwDtmfUnitId[i] || length != channel->m_abyDtmfUnitIdDigits[i]) {
        channel->m_adwDtmfUnitId[i] = value;
        channel->m_abyDtmfUnitIdDigits[i] = static_cast<std::uint8_t>(length);
        m_bIdChanged = true;
    }
}

bool DlgRChanGenCallerIDDTMF::SaveData()
{
    DbChannel* channel = m_parent.Channel();
    if (!channel)
        return false;
    bool changed = false;
    // The DTMF settings are kept equal in both interfaces, so a value is written to both as soon
    // as one of them differs. The flag is shared by the calls: after a first difference the later
    // settings are written even when equal, which changes nothing in them.
    const auto put = [&](auto member, int value) {
        for (DbChnInterface* face : {&channel->m_MainInterface, &channel->m_AltInterface})
            if (static_cast<int>(face->*member) != value)
                changed = true;
        if (changed)
            for (DbChnInterface* face : {&channel->m_MainInterface, &channel->m_AltInterface})
                face->*member = static_cast<std::remove_reference_t<decltype(face->*member)>>(value);
    };
    const auto spinValue = [](const ExCEditNum& edit, const CSpinButtonCtrl& spin) {
        // As with the Windows spin control, a nonzero high word of the position signals an error,
        // and the position is the signed low word: 0x00000005 gives 5, 0x00010005 gives -1. The
        // calls below skip -1, so an empty or faulty digit edit keeps the stored bound.
        const std::int32_t pos = spin.GetPos();
        return edit.text().isEmpty() || (pos >> 16) != 0 ? -1 : static_cast<int>(static_cast<std::int16_t>(pos));
    };
    put(&DbChnInterface::m_bDtmfSelectiveCall, m_cSelectiveCallChk->isChecked() ? 1 : 0);
    if (const int min = spinValue(*m_edtMin, *m_spnMin); min >= 0)
        put(&DbChnInterface::m_byMinDigits, min);
    if (const int max = spinValue(*m_edtMax, *m_spnMax); max >= 0)
        put(&DbChnInterface::m_byMaxDigits, max);
    if (!m_edtDuration->text().isEmpty())
        put(&DbChnInterface::m_wDigitDuration, m_edtDuration->GetValue());
    if (!m_edtLastWait->text().isEmpty())
        put(&DbChnInterface::m_wLastDigitWait, m_edtLastWait->GetValue());
    // Takes in an ID whose edit was not finished yet, before the change flag is examined.
    StoreId();
    if (m_bIdChanged) {
        // The flag is reset once reported, so a second save without new edits does not count the
        // same ID change again.
        m_bIdChanged = false;
        changed = true;
    }
    return changed;
}

int DlgRChanGenCallerIDDTMF::LogChanges(const DbChannel& edited, const DbChannel& saved)
{
    FViewRChanGen& view = m_parent.View();
    if (edited == saved)
        return 0;
    const bool adding = view.IsAdding();
    ChannelChangeMarkers& markers = view.Markers();
    // The alternate interface matters for the log only when the channel runs as a main/alternate
    // pair, although SaveData writes the settings into both.
    const bool pair = edited.m_eStandbyMode == kInterfaceMainAlt;
    const DbChnInterface& face = m_parent.MainEdited() ? edited.m_MainInterface : edited.m_AltInterface;
    const std::string group = PageLabel(*this, IDC_SETTINGS_GROUP) + " - ";
    struct Setting {
        int labelId;
        int (*value)(const DbChnInterface&);
        bool channel;
    };
    const Setting settings[] = {
        {IDC_MIN_LABEL, [](const DbChnInterface& f) { return static_cast<int>(f.m_byMinDigits); }, false},
        {IDC_MAX_LABEL, [](const DbChnInterface& f) { return static_cast<int>(f.m_byMaxDigits); }, false},
        {IDC_DURATION_LABEL, [](const DbChnInterface& f) { return static_cast<int>(f.m_wDigitDuration); }, true},
        {IDC_LAST_WAIT_LABEL, [](const DbChnInterface& f) { return static_cast<int>(f.m_wLastDigitWait); }, true},
        {IDC_SELECTIVE_CALL, [](const DbChnInterface& f) { return static_cast<int>(f.m_bDtmfSelectiveCall); }, true},
    };
    int result = 0;
    for (const Setting& s : settings) {
        const bool differs = s.value(edited.m_MainInterface) != s.value(saved.m_MainInterface) ||
                             (pair && s.value(edited.m_AltInterface) != s.value(saved.m_AltInterface));
        if (!differs)
            continue;
        result = 1;
        // Any changed DTMF setting raises pairChanged, since the value applies to both interfaces.
        // The channel marker depends on the setting: the digit bounds do not raise it, the other
        // three do.
        markers.pairChanged = true;
        markers.channelChanged = markers.channelChanged || s.channel;
        if (s.labelId == IDC_SELECTIVE_CALL && !pair)
            markers.interfaceChanged = markers.routingChanged = true;
        if (!adding) {
            // The four number settings get the group box's caption in front of their label, while
            // the check box is logged by its own caption.
            const std::string label =
                s.labelId == IDC_SELECTIVE_CALL ? PageLabel(*this, s.labelId) : group + PageLabel(*this, s.labelId);
            view.LogChange(label, std::to_string(s.value(face)));
        }
    }
    // The digit counts are compared too, because an ID that gained a leading zero has the same
    // value as before.
    if (edited.m_adwDtmfUnitId != saved.m_adwDtmfUnitId ||
        edited.m_abyDtmfUnitIdDigits != saved.m_abyDtmfUnitIdDigits) {
        result = 1;
        markers.interfaceChanged = true;
        if (!adding)
            LogPartModified(PageLabel(*this, IDC_DTMF_IDS_GROUP));
    }
    return result;
}

bool DlgRChanGenCallerIDDTMF::IsValid() const
{
    return IdComplete() && EditsValid({m_edtMin, m_edtMax, m_edtDuration, m_edtLastWait});
}

// ---- XQNR / VKTS ---------------------------------------------------------------------------

DlgRChanGenCallerID_XQNR_VKTS::DlgRChanGenCallerID_XQNR_VKTS(DlgRChanGenCallerID& parent, FViewRChanGen* view)
    : EditorPage(view, DlgRChanGenCallerID::kHelpTopic), m_parent(parent)
{
    const DialogTemplate form = Page670();
    BuildFixedForm(*this, form);
    SetCancelMessage(WM_USER_CHANNEL_PAGE_CANCEL);
    m_btnManual = FindControl<QRadioButton>(*this, IDC_MANUAL_LOAD);
    m_btnAuto = FindControl<QRadioButton>(*this, IDC_AUTO_LOAD);
    // clicked is emitted for the user's choice and not by setChecked, so LoadData does not mark
    // the view.
    for (QRadioButton* button : {m_btnManual, m_btnAuto})
        connect(button, &QRadioButton::clicked, this, [this] { m_parent.MarkViewModified(); });
}

// The results 0 and 1 are the values stored in m_byPrivateIdLoad. SaveData relies on -1 to
// recognise that neither button is checked.
int DlgRChanGenCallerID_XQNR_VKTS::LoadMode() const
{
    if (m_btnManual->isChecked())
        return 0;
    return m_btnAuto->isChecked() ? 1 : -1;
}

void DlgRChanGenCallerID_XQNR_VKTS::LoadData()
{
    const DbChnInterface* face = m_parent.Interface();
    if (!face)
        return;
    m_iLoadMode = face->m_byPrivateIdLoad;
    // A stored value that is neither button checks none.
    QButtonGroup* group = m_btnManual->group();
    // An exclusive group does not let its checked button be unchecked, so the previous channel's
    // choice would stay on for a stored value such as 5. Exclusivity is lifted for the two
    // setChecked calls and then restored.
    if (group)
        group->setExclusive(false);
    m_btnManual->setChecked(m_iLoadMode == 0);
    m_btnAuto->setChecked(m_iLoadMode == 1);
    if (group)
        group->setExclusive(true);
}

bool DlgRChanGenCallerID_XQNR_VKTS::SaveData()
{
    // Unlike the other inner pages, this one stores nothing unless the view has been marked
    // modified, which a click on either button does.
    if (!m_parent.View().IsModified())
        return false;
    DbChnInterface* face = m_parent.Interface();
    const int mode = LoadMode();
    // With neither button checked the stored value is kept, so a value that the buttons cannot
    // show survives a save.
    if (!face || mode < 0 || mode == face->m_byPrivateIdLoad)
        return false;
    m_iLoadMode = mode;
    face->m_byPrivateIdLoad = static_cast<std::uint8_t>(mode);
    return true;
}

void DlgRChanGenCallerID_XQNR_VKTS::EnableControls(bool on)
{
    m_btnManual->setEnabled(on);
    m_btnAuto->setEnabled(on);
}

bool DlgRChanGenCallerID_XQNR_VKTS::LogChanges(const DbChannel& edited, const DbChannel& saved)
{
    FViewRChanGen& view = m_parent.View();
    // While a channel is being added this page neither logs nor raises a marker, whereas the other
    // two inner pages still raise theirs.
    if (edited == saved || view.IsAdding())
        return false;
    // A difference in either interface is enough to go on, but the text logged below is that of
    // the interface being edited.
    if (edited.m_MainInterface.m_byPrivateIdLoad == saved.m_MainInterface.m_byPrivateIdLoad &&
        edited.m_AltInterface.m_byPrivateIdLoad == saved.m_AltInterface.m_byPrivateIdLoad)
        return false;
    const DbChnInterface& face = m_parent.MainEdited() ? edited.m_MainInterface : edited.m_AltInterface;
    const QRadioButton& button = face.m_byPrivateIdLoad == 0 ? *m_btnManual : *m_btnAuto;
    view.LogChange(PageLabel(*this, IDC_PRIVATE_ID_GROUP), button.text().trimmed().toStdString());
    view.Markers().channelChanged = true;
    return true;
}
