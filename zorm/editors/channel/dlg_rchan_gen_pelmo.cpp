/*
 * Runs the Pelmo page of the channel editor. Loading fills the controls from the view's working
 * channel; the signaling method opens the three mode boxes, a ticked mode opens the two lists, and
 * the caller ID format opens the settings group. List entries go into the channel as soon as they
 * are complete, while the boxes and numeric settings are copied by SaveData. The flag m_bFilling
 * marks changes made by code so that they don't count as edits, and the two selecting flags do a
 * similar job for the entry fields. LogChanges compares two channels and raises the view's
 * markers.
 */
#include "zorm/editors/channel/dlg_rchan_gen_pelmo.h"

#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/dbase/db_chn_interface.h"
#include "zorm/editors/channel/caller_id_rules.h"
#include "zorm/editors/channel/dlg_rchan_gen_caller_id.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

constexpr int kSignalingPelmo = 5;
// The largest unit ID has eight digits, which is why kUnitChars is 8.
constexpr std::uint32_t kMaxUnitId = 16777215;
// Entries are fixed in width: a key value has to be typed with all five digits and a unit ID with
// all eight before it is stored.
constexpr int kCkrChars = 5;
constexpr int kUnitChars = 8;
constexpr int kKeySlots = static_cast<int>(DbChannel::kNumEncryptionKeyRefs);
// These captions have numbers of their own because LogChanges takes the name of a numeric setting
// from its caption, not from the edit field.
constexpr int IDC_ACK_LABEL = 2101;
constexpr int IDC_RETRY_LABEL = 2102;
constexpr int IDC_PATIENCE_LABEL = 2103;

DialogControl Make(int id, DialogControlKind kind, const char* text, const QRect& rect)
{
    return {id, kind, QString::fromLatin1(text), rect};
}

DialogTemplate Page381()
{
    using Page = DlgRChanGenPelmo;
    using K = DialogControlKind;
    DialogTemplate page;
    page.id = Page::IDD;
    page.size = QSize(310, 214);
    page.controls = {
        Make(Page::IDC_SETTINGS_GROUP, K::GroupBox, "Pelmo 25 Settings", QRect(4, 2, 148, 100)),
        Make(Page::IDC_PTT_ID, K::CheckBox, "PTT ID", QRect(10, 14, 70, 10)),
        Make(Page::IDC_BUSY_TIMER, K::CheckBox, "Busy Timer", QRect(10, 26, 70, 10)),
        Make(Page::IDC_IGNORE_MOBILE, K::CheckBox, "Ignore Mobile to Mobile", QRect(10, 38, 110, 10)),
        Make(IDC_ACK_LABEL, K::LText, "ACK Pretime Delay:", QRect(10, 54, 70, 8)),
        PageControl<ExCEditNum>(Page::IDC_ACK_PRETIME, K::Edit, QRect(82, 52, 30, 12)),
        Make(IDC_STATIC, K::LText, "ms", QRect(116, 54, 14, 8)),
        Make(IDC_RETRY_LABEL, K::LText, "Retry Constant:", QRect(10, 70, 70, 8)),
        PageControl<ExCEditNum>(Page::IDC_RETRY_CONSTANT, K::Edit, QRect(82, 68, 20, 12)),
        PageControl<CSpinButtonCtrl>(Page::IDC_RETRY_SPIN, K::LText, QRect(102, 68, 10, 12)),
        Make(IDC_PATIENCE_LABEL, K::LText, "Limited Patience:", QRect(10, 86, 70, 8)),
        PageControl<ExCEditNum>(Page::IDC_LIMITED_PATIENCE, K::Edit, QRect(82, 84, 20, 12)),
        PageControl<CSpinButtonCtrl>(Page::IDC_PATIENCE_SPIN, K::LText, QRect(102, 84, 10, 12)),
        Make(IDC_STATIC, K::LText, "sec", QRect(116, 86, 14, 8)),
        Make(Page::IDC_MODES_GROUP, K::GroupBox, "Channel Modes", QRect(4, 104, 148, 50)),
        Make(Page::IDC_ANALOG, K::CheckBox, "Analog", QRect(10, 116, 70, 10)),
        Make(Page::IDC_DIGITAL_CLEAR, K::CheckBox, "Digital Clear", QRect(10, 128, 70, 10)),
        Make(Page::IDC_DIGITAL_CODED, K::CheckBox, "Digital Coded", QRect(10, 140, 70, 10)),
        Make(Page::IDC_TOVIX_PATCH, K::CheckBox, "Tovix Phone Patch", QRect(10, 160, 90, 10)),
        Make(Page::IDC_SCAN, K::CheckBox, "Scan Supported", QRect(10, 174, 90, 10)),
        Make(Page::IDC_CKR_GROUP, K::GroupBox, "Common Encryption Key References", QRect(156, 2, 150, 100)),
        PageControl<EntryListGrid>(Page::IDC_CKR_GRID, K::LText, QRect(160, 12, 94, 52)),
        Make(Page::IDC_ADD, K::PushButton, "Add", QRect(258, 12, 44, 14)),
        Make(Page::IDC_DELETE, K::PushButton, "Delete", QRect(258, 30, 44, 14)),
        Make(IDC_STATIC, K::GroupBox, "Selected CKR Value", QRect(160, 66, 142, 32)),
        Make(IDC_STATIC, K::LText, "Value:", QRect(166, 80, 30, 8)),
        PageControl<ExCEditNumUnsigned>(Page::IDC_CKR_VALUE, K::Edit, QRect(198, 78, 40, 12)),
        Make(Page::IDC_UNIT_GROUP, K::GroupBox, "Console-Channel Pelmo Unit IDs", QRect(156, 104, 150, 106)),
        PageControl<EntryListGrid>(Page::IDC_UNIT_GRID, K::LText, QRect(160, 114, 142, 58)),
        Make(IDC_STATIC, K::GroupBox, "Selected Console-Channel Unit ID", QRect(160, 174, 142, 32)),
        Make(IDC_STATIC, K::LText, "Unit ID:", QRect(166, 188, 30, 8)),
        PageControl<ExCEditNumUnsigned>(Page::IDC_UNIT_ID, K::Edit, QRect(198, 186, 44, 12)),
    };
    return page;
}

// Fills up with leading zeros, so 42 becomes "00042" with five characters and "00000042" with
// eight. A longer number is not cut.
QString Padded(std::uint32_t value, int chars)
{
    return QStringLiteral("%1").arg(value, chars, 10, QLatin1Char('0'));
}

// Slots count from 0 and names from 1: slot 0 is "Key 1".
QString KeyName(int slot) { return QStringLiteral("Key %1").arg(slot + 1); }

}  // namespace

// Builds the form, sets the ranges and connects the controls; the data comes later through Load.
// The boxes use clicked, which setChecked does not send. The edit fields use textChanged, which
// changes made by code send too, so their handlers need the m_bFilling test.
DlgRChanGenPelmo::DlgRChanGenPelmo(FViewRChanGen& view) : EditorPage(&view, kHelpTopic), m_view(view)
{
    const DialogTemplate form = Page381();
    const DialogUnits units = BuildDialog(*this, form);
    setFixedSize(units.Size(form.size));
    SetCancelMessage(WM_USER_CHANNEL_PAGE_CANCEL);
    m_chkScan = FindControl<QCheckBox>(*this, IDC_SCAN);
    m_chkPttId = FindControl<QCheckBox>(*this, IDC_PTT_ID);
    m_chkTovix = FindControl<QCheckBox>(*this, IDC_TOVIX_PATCH);
    m_chkIgnoreMobile = FindControl<QCheckBox>(*this, IDC_IGNORE_MOBILE);
    m_chkBusyTimer = FindControl<QCheckBox>(*this, IDC_BUSY_TIMER);
    m_chkDigitalCoded = FindControl<QCheckBox>(*this, IDC_DIGITAL_CODED);
    m_chkDigitalClear = FindControl<QCheckBox>(*this, IDC_DIGITAL_CLEAR);
    m_chkAnalog = FindControl<QCheckBox>(*this, IDC_ANALOG);
    m_spnLimitedPatience = FindControl<CSpinButtonCtrl>(*this, IDC_PATIENCE_SPIN);
    m_spnRetryConstant = FindControl<CSpinButtonCtrl>(*this, IDC_RETRY_SPIN);
    m_edtUnitId = FindControl<ExCEditNumUnsigned>(*this, IDC_UNIT_ID);
    m_edtCkrValue = FindControl<ExCEditNumUnsigned>(*this, IDC_CKR_VALUE);
    m_edtAckPretime = FindControl<ExCEditNum>(*this, IDC_ACK_PRETIME);
    m_edtLimitedPatience = FindControl<ExCEditNum>(*this, IDC_LIMITED_PATIENCE);
    m_edtRetryConstant = FindControl<ExCEditNum>(*this, IDC_RETRY_CONSTANT);
    m_gridCkr = FindControl<EntryListGrid>(*this, IDC_CKR_GRID);
    m_gridUnitIds = FindControl<EntryListGrid>(*this, IDC_UNIT_GRID);
    m_btnAdd = FindControl<QPushButton>(*this, IDC_ADD);
    m_btnDelete = FindControl<QPushButton>(*this, IDC_DELETE);

    m_edtAckPretime->SetRange(0, 1500);
    m_edtRetryConstant->SetRange(2, 17);
    m_spnRetryConstant->SetBuddy(m_edtRetryConstant);
    m_spnRetryConstant->SetRange(2, 17);
    m_edtLimitedPatience->SetRange(0, 60);
    m_spnLimitedPatience->SetBuddy(m_edtLimitedPatience);
    m_spnLimitedPatience->SetRange(0, 60);
    m_spnLimitedPatience->SetAccel({{0, 1}, {1, 5}});
    // Zero is outside the range because a stored 0 marks an empty key slot.
    m_edtCkrValue->SetRange(1, kMaxCkrValue, kCkrChars);
    m_edtCkrValue->EnableLeadingZeros();
    m_edtUnitId->SetRange(1, kMaxUnitId, kUnitChars);
    m_edtUnitId->EnableLeadingZeros();
    SetupPageGrid(*m_gridCkr, {QStringLiteral("Key"), QStringLiteral("Value")});
    SetupPageGrid(*m_gridUnitIds, {QStringLiteral("Console"), QStringLiteral("Unit ID")});
    m_gridUnitIds->SetColWidth(0, 1100);
    m_gridUnitIds->SetColWidth(1, 1000);

    for (QCheckBox* box : {m_chkAnalog, m_chkDigitalClear, m_chkDigitalCoded})
        connect(box, &QCheckBox::clicked, this, [this, box] { OnModeClick(box); });
    for (QCheckBox* box : {m_chkPttId, m_chkBusyTimer, m_chkIgnoreMobile, m_chkTovix, m_chkScan})
        connect(box, &QCheckBox::clicked, this, [this] { MarkViewModified(); });
    for (ExCEditNum* edit : {m_edtAckPretime, m_edtRetryConstant, m_edtLimitedPatience})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            // A value set by code must neither mark the view as modified nor touch its buttons.
            if (m_bFilling)
                return;
            // A disabled field can't have been changed by the user, so it marks nothing, though
            // its validity is still passed on.
            if (edit->isEnabled())
                MarkViewModified();
            UpdateEditable(edit->IsValid());
        });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_edtCkrValue, &QLineEdit::textChanged, this, [this] { OnCkrEdit(); });
    connect(m_edtUnitId, &QLineEdit::textChanged, this, [this] { OnUnitEdit(); });
    // Finished entries are stored at two moments: when the field is left and when the grid leaves
    // a cell. The second one matters because the selected row decides which slot or console the
    // text belongs to.
    connect(m_edtCkrValue, &QLineEdit::editingFinished, this, [this] { TakeCkrValue(); });
    connect(m_edtUnitId, &QLineEdit::editingFinished, this, [this] { TakeUnitId(); });
    m_gridCkr->onLeaveCell = [this] { TakeCkrValue(); };
    m_gridCkr->onSelChange = [this] { OnCkrSelChange(); };
    m_gridUnitIds->onLeaveCell = [this] { TakeUnitId(); };
    m_gridUnitIds->onSelChange = [this] { OnUnitSelChange(); };
}

DlgRChanGenPelmo::~DlgRChanGenPelmo() = default;

DbChannel* DlgRChanGenPelmo::Channel() const { return m_view.CurrentChannel(); }

// The page edits either the main or the alternate interface of the channel, depending on m_bMain.
// Null means that no channel is being edited.
DbChnInterface* DlgRChanGenPelmo::Interface() const
{
    DbChannel* channel = Channel();
    if (!channel)
        return nullptr;
    return m_bMain ? &channel->m_MainInterface : &channel->m_AltInterface;
}

// Asks the Signal page first, since it may hold a choice that has not been saved yet, and then the
// stored interface. Returns -1 if there is neither.
int DlgRChanGenPelmo::SignalingMethod() const
{
    if (const RChanPage* signal = m_view.Page(RChanPageRole::Signal))
        return signal->Choice(RChanChoice::SignalingMethod);
    const DbChnInterface* face = Interface();
    return face ? face->m_eSignalingMethod : -1;
}

// Follows the same order as SignalingMethod: the Caller ID page, then the stored interface, then
// -1.
int DlgRChanGenPelmo::CallerIdFormat() const
{
    if (const RChanPage* callerId = m_view.Page(RChanPageRole::CallerId))
        return callerId->Choice(RChanChoice::CallerIdFormat);
    const DbChnInterface* face = Interface();
    return face ? face->m_eCallerIdFormat : -1;
}

// Gives 0 to 3. IsValid needs at least 1 under the Pelmo method, and other pages get the number
// through Choice.
int DlgRChanGenPelmo::CheckedModes() const
{
    int checked = 0;
    for (const QCheckBox* box : {m_chkAnalog, m_chkDigitalClear, m_chkDigitalCoded})
        checked += box->isChecked() ? 1 : 0;
    return checked;
}

int DlgRChanGenPelmo::Choice(RChanChoice which) const
{
    return which == RChanChoice::PelmoCallTypes ? CheckedModes() : -1;
}

QWidget* DlgRChanGenPelmo::EntryControl() { return m_chkPttId; }

void DlgRChanGenPelmo::MarkViewModified()
{
    if (!m_bFilling)
        MarkChannelModified(m_view);
}

// Does nothing while the page is being filled, because half-filled controls would give a wrong
// verdict. The check of the whole page is passed along as a callback.
void DlgRChanGenPelmo::UpdateEditable(bool valid)
{
    if (!m_bFilling)
        FollowEditable(m_view, valid, [this] { return IsValid(); });
}

// The consoles are fetched once and then kept. If there was no document, the pointer stays null
// and the next call tries again.
void DlgRChanGenPelmo::TakeConsoles()
{
    if (m_pCslsArDb)
        return;
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        m_pCslsArDb = doc->GetConsoles(1);
}

// Both parameters are ignored, since LoadData reads the working channel of the view.
void DlgRChanGenPelmo::Load(const DbChannel& /*channel*/, int /*channelIndex*/)
{
    SetFocusNeighbours(&m_view.Tabs(), ControlAfterTabs(m_view));
    LoadData();
}

void DlgRChanGenPelmo::LoadData()
{
    const DbChannel* channel = Channel();
    if (!channel)
        return;
    TakeConsoles();
    // Set for the whole fill, because the values put into the edit fields below would otherwise be
    // taken for edits by their textChanged handlers.
    FlagGuard filling(m_bFilling);
    m_chkPttId->setChecked(channel->m_bPttId != 0);
    m_chkBusyTimer->setChecked(channel->m_bBusyTimer != 0);
    m_chkIgnoreMobile->setChecked(channel->m_bIgnoreMobileToMobile != 0);
    m_edtAckPretime->SetDefaultValue(channel->m_wAckPretimeDelay, true);
    m_edtRetryConstant->SetDefaultValue(channel->m_byRetryConstant, true);
    m_edtLimitedPatience->SetDefaultValue(channel->m_byLimitedPatience, true);
    m_chkAnalog->setChecked(channel->m_bModeAnalog != 0);
    m_chkDigitalClear->setChecked(channel->m_bModeDigitalClear != 0);
    m_chkDigitalCoded->setChecked(channel->m_bModeDigitalCoded != 0);
    m_chkTovix->setChecked(channel->m_bTovixPhonePatch != 0);
    m_chkScan->setChecked(channel->m_bScanSupported != 0);
    // Goes by the signaling method chosen now, and also fills or empties the lists and the
    // settings through OnModeClick.
    EnableChannelModes(SignalingMethod() == kSignalingPelmo);
    // Cleared last, after the grids were rebuilt, so that SaveData counts just what is stored from
    // now on.
    m_bCkrChanged = m_bUnitIdsChanged = false;
}

void DlgRChanGenPelmo::ApplyCallerIdSteps(const CallerIdSteps& steps)
{
    // Without a known Pelmo state in the steps the page stays as it is.
    if (steps.pelmoKnown)
        EnableChannelModes(steps.pelmoEnabled);
}

// Ticks the boxes without running OnModeClick, as setChecked sends no clicked signal; the lists
// and settings are not refilled here.
void DlgRChanGenPelmo::CheckAllCallTypes()
{
    for (QCheckBox* box : {m_chkAnalog, m_chkDigitalClear, m_chkDigitalCoded}) {
        box->setEnabled(true);
        box->setChecked(true);
    }
}

// Switching off unticks the boxes but leaves the channel's flags alone, so switching on again
// brings back the stored modes. Ticks not yet saved are replaced by the stored ones.
void DlgRChanGenPelmo::EnableChannelModes(bool on)
{
    const DbChannel* channel = Channel();
    const std::pair<QCheckBox*, bool> boxes[] = {
        {m_chkAnalog, channel && channel->m_bModeAnalog != 0},
        {m_chkDigitalClear, channel && channel->m_bModeDigitalClear != 0},
        {m_chkDigitalCoded, channel && channel->m_bModeDigitalCoded != 0},
    };
    for (const auto& [box, flag] : boxes) {
        box->setChecked(on && flag);
        box->setEnabled(on);
    }
    // Null tells OnModeClick that no box was clicked and the change came from code.
    OnModeClick(nullptr);
}

// Brings the rest of the page in line with the mode boxes. The number of ticks is read after the
// click, so it already includes the box just changed, and the rule function turns it into a
// refill, an emptying or no step.
void DlgRChanGenPelmo::OnModeClick(QCheckBox* clicked)
{
    switch (DecidePelmoModeStep(CheckedModes(), clicked != nullptr, clicked && clicked->isChecked())) {
    case PelmoModeStep::Refill: {
        const int format = CallerIdFormat();
        // The settings group needs the Pelmo 25 or the mixed caller ID format in addition to a
        // ticked mode. A negative format means that it is unknown, and the group then stays as it
        // is.
        if (format >= 0)
            EnablePelmoSettings(format == caller_id::kPelmo25 || format == caller_id::kMixedMode);
        ShowLists(true);
        break;
    }
    case PelmoModeStep::Empty:
        EnablePelmoSettings(false);
        // Emptying affects the display; the keys and unit IDs remain in the channel and come back
        // with the next refill.
        ShowLists(false);
        break;
    case PelmoModeStep::Keep:
        break;
    }
    UpdateEditable(IsValid());
    MarkViewModified();
}

// Switching on fills the group from the channel, so text typed but not saved is replaced.
// Switching off leaves the fields blank while the channel keeps its values, and SaveData skips
// blank numeric fields.
void DlgRChanGenPelmo::EnablePelmoSettings(bool on)
{
    const DbChannel* channel = Channel();
    FlagGuard filling(m_bFilling);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_chkPttId, m_chkBusyTimer, m_chkIgnoreMobile,
                                                           m_edtAckPretime, m_edtRetryConstant, m_edtLimitedPatience,
                                                           m_spnRetryConstant, m_spnLimitedPatience})
        widget->setEnabled(on);
    if (on && channel) {
        m_edtAckPretime->SetValue(channel->m_wAckPretimeDelay);
        m_edtRetryConstant->SetValue(channel->m_byRetryConstant);
        m_edtLimitedPatience->SetValue(channel->m_byLimitedPatience);
        m_chkPttId->setChecked(channel->m_bPttId != 0);
        m_chkBusyTimer->setChecked(channel->m_bBusyTimer != 0);
        m_chkIgnoreMobile->setChecked(channel->m_bIgnoreMobileToMobile != 0);
    } else {
        for (ExCEditNum* edit : {m_edtAckPretime, m_edtRetryConstant, m_edtLimitedPatience})
            edit->clear();
        for (QCheckBox* box : {m_chkPttId, m_chkBusyTimer, m_chkIgnoreMobile})
            box->setChecked(false);
    }
}

// Rebuilds both grids from the channel, then selects the first row of each and loads its value
// into the entry field. With `on` false, or without a channel, the grids keep just their fixed
// rows.
void DlgRChanGenPelmo::ShowLists(bool on)
{
    const DbChannel* channel = Channel();
    TakeConsoles();
    m_gridCkr->SetRows(m_gridCkr->FixedRows());
    m_gridUnitIds->SetRows(m_gridUnitIds->FixedRows());
    if (on && channel) {
        // The console index is also the index into the unit IDs, so both sizes limit it. Undefined
        // consoles get no row, which makes row number and console index differ; the index is
        // therefore kept as row data.
        for (std::uint32_t i = 0; m_pCslsArDb && i < DbChannel::kNumConsoleIds && i < m_pCslsArDb->GetNumOfObjs(); ++i)
            if ((*m_pCslsArDb)[i].m_bIsDefined)
                m_gridUnitIds->AddRow(static_cast<std::int32_t>(i),
                                      {QString::fromStdString((*m_pCslsArDb)[i].m_strName.GetCString()).trimmed(),
                                       Padded(channel->m_adwPelmoUnitId[i], kUnitChars)});
        // Empty slots hold 0 and get no row. Slots holding 7, 0 and 12 show "Key 1" with 00007 and
        // "Key 3" with 00012, and the slot is kept as row data.
        for (int slot = 0; slot < kKeySlots; ++slot)
            if (const std::uint16_t value = channel->m_awEncryptionKeyRef[static_cast<std::size_t>(slot)]; value != 0)
                m_gridCkr->AddRow(slot, {KeyName(slot), Padded(value, kCkrChars)});
        m_chkTovix->setChecked(channel->m_bTovixPhonePatch != 0);
        m_chkScan->setChecked(channel->m_bScanSupported != 0);
    } else {
        bool filling = true;
        // Raises the filling flag while the fields are cleared and puts back its former value
        // afterwards, which may already have been true when LoadData is the caller.
        std::swap(filling, m_bFilling);
        m_edtCkrValue->clear();
        m_edtUnitId->clear();
        m_bFilling = filling;
        m_edtCkrValue->setEnabled(false);
        m_edtUnitId->setEnabled(false);
        m_chkTovix->setChecked(false);
        m_chkScan->setChecked(false);
    }
    UpdateEntryListHighlight(*m_gridCkr);
    UpdateEntryListHighlight(*m_gridUnitIds);
    m_gridUnitIds->setEnabled(on);
    const bool units = HasEntryRows(*m_gridUnitIds);
    m_edtUnitId->setEnabled(on && units);
    if (on && units) {
        // The first row after the fixed ones is selected, and its value is loaded by a direct
        // call, so the field is filled whether or not the grid reports the selection itself.
        m_gridUnitIds->SelectRow(m_gridUnitIds->FixedRows());
        OnUnitSelChange();
    } else {
        FlagGuard filling(m_bFilling);
        m_edtUnitId->clear();
    }
    const int keys = channel ? CkrCount(channel->m_awEncryptionKeyRef) : 0;
    m_gridCkr->setEnabled(on);
    // Add depends on the slots used in the channel, not on the rows of the grid.
    m_btnAdd->setEnabled(on && keys < kKeySlots);
    const bool anyKey = HasEntryRows(*m_gridCkr);
    m_btnDelete->setEnabled(on && anyKey);
    m_edtCkrValue->setEnabled(on && anyKey);
    if (on && anyKey) {
        m_gridCkr->SelectRow(m_gridCkr->FixedRows());
        OnCkrSelChange();
    } else {
        FlagGuard filling(m_bFilling);
        m_edtCkrValue->clear();
    }
    m_chkTovix->setEnabled(on);
    m_chkScan->setEnabled(on);
}

// Works out what may be used from the stored channel, in three levels: the modes need the Pelmo
// method, the lists also need a stored mode, and the settings also need a fitting caller ID
// format. With `clear` the controls are blanked as well, but the channel is left alone.
void DlgRChanGenPelmo::EnableDetails(bool enable, bool clear)
{
    const DbChannel* channel = Channel();
    const DbChnInterface* face = Interface();
    const bool modesOn = enable && face && face->m_eSignalingMethod == kSignalingPelmo;
    const bool listsOn = modesOn && channel &&
                         (channel->m_bModeAnalog || channel->m_bModeDigitalClear || channel->m_bModeDigitalCoded);
    // `face` can be read here without a test, because listsOn is true only if modesOn found an
    // interface.
    const bool settingsOn = listsOn && (face->m_eCallerIdFormat == caller_id::kPelmo25 ||
                                        face->m_eCallerIdFormat == caller_id::kMixedMode);
    const int keys = channel ? CkrCount(channel->m_awEncryptionKeyRef) : 0;
    for (QCheckBox* box : {m_chkAnalog, m_chkDigitalClear, m_chkDigitalCoded})
        box->setEnabled(modesOn);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_chkPttId, m_chkBusyTimer, m_chkIgnoreMobile,
                                                           m_edtAckPretime, m_edtRetryConstant, m_edtLimitedPatience,
                                                           m_spnRetryConstant, m_spnLimitedPatience})
        widget->setEnabled(settingsOn);
    m_chkScan->setEnabled(listsOn);
    m_chkTovix->setEnabled(listsOn);
    // A grid with an unfinished entry stays locked, so the user can't move to another row before
    // the value is complete.
    m_gridCkr->setEnabled(listsOn && CkrPartValid());
    m_btnAdd->setEnabled(listsOn && keys < kKeySlots);
    const bool keyEdit = listsOn && (keys == kKeySlots || (keys > 0 && !clear));
    m_btnDelete->setEnabled(keyEdit);
    m_edtCkrValue->setEnabled(keyEdit);
    m_gridUnitIds->setEnabled(listsOn && UnitPartValid());
    m_edtUnitId->setEnabled(!clear && listsOn && HasEntryRows(*m_gridUnitIds));
    if (clear) {
        // Blanking the fields sends textChanged, which must not mark the view as modified.
        FlagGuard filling(m_bFilling);
        for (QCheckBox* box : {m_chkScan, m_chkPttId, m_chkTovix, m_chkIgnoreMobile, m_chkBusyTimer,
                               m_chkDigitalCoded, m_chkDigitalClear, m_chkAnalog})
            box->setChecked(false);
        for (QLineEdit* edit : std::initializer_list<QLineEdit*>{m_edtUnitId, m_edtCkrValue, m_edtAckPretime,
                                                                 m_edtLimitedPatience, m_edtRetryConstant})
            edit->clear();
        m_gridCkr->SetRows(m_gridCkr->FixedRows());
        m_gridUnitIds->SetRows(m_gridUnitIds->FixedRows());
        UpdateEntryListHighlight(*m_gridCkr);
        UpdateEntryListHighlight(*m_gridUnitIds);
    }
}

// An empty grid has nothing to check. Otherwise the value must be valid and have all five digits,
// so "0012" fails and "00012" can pass. The length is not demanded while a row selection is
// loading the field.
bool DlgRChanGenPelmo::CkrPartValid() const
{
    return !HasEntryRows(*m_gridCkr) ||
           (m_edtCkrValue->IsValid() && (m_bSelectingCkr || m_edtCkrValue->text().size() >= kCkrChars));
}

// Works like CkrPartValid, with eight digits for a unit ID.
bool DlgRChanGenPelmo::UnitPartValid() const
{
    return !HasEntryRows(*m_gridUnitIds) ||
           (m_edtUnitId->IsValid() && (m_bSelectingUnitId || m_edtUnitId->text().size() >= kUnitChars));
}

bool DlgRChanGenPelmo::IsValid() const
{
    // The Pelmo method without a ticked mode makes the page invalid; under other methods the modes
    // don't matter.
    const bool modes = SignalingMethod() != kSignalingPelmo || CheckedModes() > 0;
    return CkrPartValid() && UnitPartValid() && modes && m_edtAckPretime->IsValid() &&
           m_edtRetryConstant->IsValid() && m_edtLimitedPatience->IsValid();
}

// Stores the entry field in the slot of the selected row. Text that is incomplete, out of range or
// already used in another slot is passed over without a message, and the slot keeps its old value.
void DlgRChanGenPelmo::TakeCkrValue()
{
    DbChannel* channel = Channel();
    const int slot = SelectedRowData(*m_gridCkr, kKeySlots);
    if (!channel || slot < 0 || m_edtCkrValue->text().size() != kCkrChars)
        return;
    const std::uint32_t value = m_edtCkrValue->GetValue();
    auto& stored = channel->m_awEncryptionKeyRef[static_cast<std::size_t>(slot)];
    // An unchanged value is skipped, so that m_bCkrChanged reports real changes to SaveData.
    if (value >= 1 && value <= kMaxCkrValue && value != stored &&
        IsCkrFree(channel->m_awEncryptionKeyRef, slot, static_cast<int>(value))) {
        stored = static_cast<std::uint16_t>(value);
        m_bCkrChanged = true;
    }
}

// Stores the entry field as the unit ID of the selected console, under the same conditions on
// length and range as a key value. There is no test for duplicates, so two consoles may hold the
// same ID.
void DlgRChanGenPelmo::TakeUnitId()
{
    DbChannel* channel = Channel();
    const int console = SelectedRowData(*m_gridUnitIds, static_cast<int>(DbChannel::kNumConsoleIds));
    if (!channel || console < 0 || m_edtUnitId->text().size() != kUnitChars)
        return;
    const std::uint32_t value = m_edtUnitId->GetValue();
    auto& stored = channel->m_adwPelmoUnitId[static_cast<std::size_t>(console)];
    if (value >= 1 && value <= kMaxUnitId && value != stored) {
        stored = value;
        m_bUnitIdsChanged = true;
    }
}

// Checks each change of the key field, copies accepted text into the grid and locks the grid and
// Add until the value is complete. The channel itself is not written here; TakeCkrValue does that.
void DlgRChanGenPelmo::OnCkrEdit()
{
    const DbChannel* channel = Channel();
    const int slot = SelectedRowData(*m_gridCkr, kKeySlots);
    if (m_bFilling || !channel || slot < 0)
        return;
    const QString text = m_edtCkrValue->text();
    const std::uint32_t value = m_edtCkrValue->GetValue();
    // Text that can't become a usable entry loses the character just typed. A duplicate is tested
    // at full length only, because a part may match by chance: "0001" on the way to "00012" reads
    // as 1, which another slot may hold.
    if (value > kMaxCkrValue || text == QStringLiteral("00000") ||
        (text.size() == kCkrChars && !IsCkrFree(channel->m_awEncryptionKeyRef, slot, static_cast<int>(value)))) {
        DropCharBeforeCaret(*m_edtCkrValue);
        return;
    }
    // While a row is being selected the cell is left to OnCkrSelChange, which writes it after the
    // field is loaded.
    if (!m_bSelectingCkr)
        m_gridCkr->SetTextMatrix(m_gridCkr->Row(), 1, text.toUpper());
    // Reset before the check below, so that the full length is demanded again from here on.
    m_bSelectingCkr = false;
    const bool valid = CkrPartValid();
    if (!valid) {
        // The button is about to be disabled and would lose the focus, so the focus goes to the
        // view's Cancel button first, if there is one.
        if (m_btnAdd->hasFocus())
            if (QWidget* cancel = FindControl(m_view, IDCANCEL))
                cancel->setFocus();
        m_gridCkr->setEnabled(false);
        m_btnAdd->setEnabled(false);
    } else if (CheckedModes() > 0) {
        m_gridCkr->setEnabled(true);
        m_btnAdd->setEnabled(CkrCount(channel->m_awEncryptionKeyRef) < kKeySlots);
    }
    if (m_edtCkrValue->isEnabled())
        MarkViewModified();
    UpdateEditable(valid);
}

// Does for unit IDs what OnCkrEdit does for keys, without a duplicate test and without an Add
// button to lock. While the ID is incomplete the grid is disabled, so the selected console can't
// change under the text.
void DlgRChanGenPelmo::OnUnitEdit()
{
    const int console = SelectedRowData(*m_gridUnitIds, static_cast<int>(DbChannel::kNumConsoleIds));
    if (m_bFilling || console < 0)
        return;
    const QString text = m_edtUnitId->text();
    // All zeros at full length can't be a unit ID, as the range starts at 1. Fewer zeros are
    // accepted as the start of an ID with leading zeros.
    if (m_edtUnitId->GetValue() > kMaxUnitId || text == QStringLiteral("00000000")) {
        DropCharBeforeCaret(*m_edtUnitId);
        return;
    }
    if (!m_bSelectingUnitId)
        m_gridUnitIds->SetTextMatrix(m_gridUnitIds->Row(), 1, text.toUpper());
    m_bSelectingUnitId = false;
    const bool valid = UnitPartValid();
    m_gridUnitIds->setEnabled(valid);
    if (m_edtUnitId->isEnabled())
        MarkViewModified();
    UpdateEditable(valid);
}

// Loads the selected slot into the field. The flag is up during SetValue, because the text change
// runs OnCkrEdit, which must not treat it as typing.
void DlgRChanGenPelmo::OnCkrSelChange()
{
    const DbChannel* channel = Channel();
    const int slot = SelectedRowData(*m_gridCkr, kKeySlots);
    if (!channel || slot < 0)
        return;
    m_bSelectingCkr = true;
    m_edtCkrValue->SetValue(channel->m_awEncryptionKeyRef[static_cast<std::size_t>(slot)]);
    // Reset here as well, since OnCkrEdit does not run if the text stays the same and returns
    // early while the page is being filled.
    m_bSelectingCkr = false;
    // Writes the field's text back, so the cell shows the stored value again even if it held a
    // part of an entry.
    m_gridCkr->SetTextMatrix(m_gridCkr->Row(), 1, m_edtCkrValue->text());
}

// Works like OnCkrSelChange, with the console index from the row data choosing the unit ID.
void DlgRChanGenPelmo::OnUnitSelChange()
{
    const DbChannel* channel = Channel();
    const int console = SelectedRowData(*m_gridUnitIds, static_cast<int>(DbChannel::kNumConsoleIds));
    if (!channel || console < 0)
        return;
    m_bSelectingUnitId = true;
    m_edtUnitId->SetValue(channel->m_adwPelmoUnitId[static_cast<std::size_t>(console)]);
    m_bSelectingUnitId = false;
    m_gridUnitIds->SetTextMatrix(m_gridUnitIds->Row(), 1, m_edtUnitId->text());
}

// Puts a key with a proposed value into a free slot of the channel, shows it in the grid and
// leaves the field selected, so that typing replaces the proposal.
void DlgRChanGenPelmo::OnAdd()
{
    DbChannel* channel = Channel();
    if (!channel)
        return;
    // The entry in progress is stored first, so that the search for a free value below takes it
    // into account.
    TakeCkrValue();
    const int slot = FindFreeCkrSlot(channel->m_awEncryptionKeyRef);
    if (slot < 0) {
        m_btnAdd->setEnabled(false);
        return;
    }
    const int value = NextFreeCkrValue(channel->m_awEncryptionKeyRef, 1);
    channel->m_awEncryptionKeyRef[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(value);
    m_bCkrChanged = true;
    // The rows stay in slot order.
    int row = m_gridCkr->FixedRows();
    // Skips the rows of lower slots. With rows for slots 0 and 2 and the new key in slot 1, the
    // loop passes the first row and stops at the second, so the new row lands between them.
    while (row < m_gridCkr->Rows() && m_gridCkr->RowData(row) < slot)
        ++row;
    m_gridCkr->InsertRow(row, slot, {KeyName(slot), Padded(static_cast<std::uint32_t>(value), kCkrChars)});
    m_gridCkr->SelectRow(row);
    UpdateEntryListHighlight(*m_gridCkr);
    // Called directly so that the field shows the new key before its text is selected.
    OnCkrSelChange();
    m_edtCkrValue->setEnabled(true);
    m_edtCkrValue->selectAll();
    m_edtCkrValue->setFocus();
    m_btnAdd->setEnabled(CkrCount(channel->m_awEncryptionKeyRef) < kKeySlots);
    m_btnDelete->setEnabled(true);
    MarkViewModified();
}

void DlgRChanGenPelmo::OnDelete()
{
    DbChannel* channel = Channel();
    const int slot = SelectedRowData(*m_gridCkr, kKeySlots);
    if (!channel || slot < 0)
        return;
    TakeCkrValue();
    // Zero marks the slot as empty. It is written after TakeCkrValue, which would otherwise put
    // the typed value back.
    channel->m_awEncryptionKeyRef[static_cast<std::size_t>(slot)] = 0;
    m_bCkrChanged = true;
    const int row = m_gridCkr->Row();
    // The last key is handled apart: no row is left to select, so the grid shrinks to its fixed
    // rows and the focus moves to Add, as the field and Delete are switched off.
    if (m_gridCkr->Rows() - m_gridCkr->FixedRows() <= 1) {
        m_gridCkr->SetRows(m_gridCkr->FixedRows());
        m_btnDelete->setEnabled(false);
        m_edtCkrValue->setEnabled(false);
        m_btnAdd->setEnabled(true);
        m_btnAdd->setFocus();
    } else {
        m_gridCkr->RemoveItem(row);
        // The following row moves up into the place of the deleted one. If the last row was
        // deleted, the new last one is selected: with one fixed row and three keys, deleting row 3
        // leaves three rows, so row 2 is chosen.
        m_gridCkr->SelectRow(std::min(row, m_gridCkr->Rows() - 1));
    }
    UpdateEntryListHighlight(*m_gridCkr);
    if (HasEntryRows(*m_gridCkr)) {
        OnCkrSelChange();
        m_btnAdd->setEnabled(true);
    } else {
        // The field is cleared with the filling flag up, so that OnCkrEdit does not treat the
        // empty text as an entry; the former flag value comes back afterwards.
        bool filling = true;
        std::swap(filling, m_bFilling);
        m_edtCkrValue->clear();
        m_bFilling = filling;
        m_edtCkrValue->setEnabled(false);
    }
    MarkViewModified();
}

bool DlgRChanGenPelmo::Store(DbChannel& /*channel*/) { return SaveData(); }

// Copies the page into the working channel and returns whether that altered anything. Without a
// channel or a modified view nothing is written and the result is false. What is copied depends on
// the method and format chosen now on the other pages.
bool DlgRChanGenPelmo::SaveData()
{
    DbChannel* channel = Channel();
    if (!channel || !m_view.IsModified())
        return false;
    // Takes over entries still in the fields, in case they were not left before saving. Incomplete
    // ones are dropped by these methods.
    TakeCkrValue();
    TakeUnitId();
    bool changed = false;
    const int format = CallerIdFormat();
    const bool pelmoFormat = format == caller_id::kPelmo25 || format == caller_id::kMixedMode;
    const bool pelmoMethod = SignalingMethod() == kSignalingPelmo;
    if (m_bMain) {
        // A reset that alters the channel is a change as well, so that it reaches the table even
        // when no other page reports one.
        const DbChnInterface& main = channel->m_MainInterface;
        if (!pelmoFormat) {
            // The reset works on the channel in place, so the comparison needs a copy made
            // beforehand.
            const DbChannel before = *channel;
            channel->ResetOptionFlags();
            changed = main.m_eCallerIdFormat == caller_id::kPelmo25 ||
                      main.m_eCallerIdFormat == caller_id::kMixedMode || before != *channel;
        }
        if (!pelmoMethod) {
            const DbChannel before = *channel;
            channel->ResetConsoleFlags();
            changed = main.m_eSignalingMethod == kSignalingPelmo || before != *channel;
        }
    }
    if (pelmoMethod) {
        // Writes 0 or 1 only when the flag differs, so saving an untouched page reports no change.
        const auto copy = [&changed](std::uint8_t& flag, const QCheckBox& box) {
            const std::uint8_t value = box.isChecked() ? 1 : 0;
            if (flag != value) {
                flag = value;
                changed = true;
            }
        };
        copy(channel->m_bModeAnalog, *m_chkAnalog);
        copy(channel->m_bModeDigitalClear, *m_chkDigitalClear);
        copy(channel->m_bModeDigitalCoded, *m_chkDigitalCoded);
        copy(channel->m_bTovixPhonePatch, *m_chkTovix);
        copy(channel->m_bScanSupported, *m_chkScan);
        // Keys and unit IDs are already in the channel at this point; the two flags merely report
        // that they were changed since loading.
        changed = changed || m_bCkrChanged || m_bUnitIdsChanged;
    }
    if (pelmoFormat) {
        // A changed Pelmo 25 setting counts too: alone it would otherwise never reach the table.
        const auto put = [&changed](auto& field, int value) {
            using Field = std::remove_reference_t<decltype(field)>;
            if (static_cast<int>(field) != value) {
                field = static_cast<Field>(value);
                changed = true;
            }
        };
        put(channel->m_bPttId, m_chkPttId->isChecked() ? 1 : 0);
        put(channel->m_bBusyTimer, m_chkBusyTimer->isChecked() ? 1 : 0);
        put(channel->m_bIgnoreMobileToMobile, m_chkIgnoreMobile->isChecked() ? 1 : 0);
        // A blank field has no number to offer, so the stored delay stays. The two fields below
        // follow the same rule.
        if (!m_edtAckPretime->text().isEmpty())
            put(channel->m_wAckPretimeDelay, m_edtAckPretime->GetValue());
        if (!m_edtRetryConstant->text().isEmpty())
            put(channel->m_byRetryConstant, m_edtRetryConstant->GetValue());
        if (!m_edtLimitedPatience->text().isEmpty())
            put(channel->m_byLimitedPatience, m_edtLimitedPatience->GetValue());
    }
    return changed;
}

// Compares the edited channel with the stored one, raises the markers for what differs and writes
// log lines. For a channel being added the markers are still raised but the single lines are left
// out. Returns whether a part handled by this page changed, which may be false although the
// channels differ elsewhere.
bool DlgRChanGenPelmo::LogChanges(const DbChannel& edited, const DbChannel& stored)
{
    if (edited == stored)
        return false;
    const bool adding = m_view.IsAdding();
    ChannelChangeMarkers& markers = m_view.Markers();
    bool result = false;
    const auto line = [&](const std::string& label, int value) {
        if (!adding)
            m_view.LogChange(label, std::to_string(value));
    };
    const std::string settings = PageLabel(*this, IDC_SETTINGS_GROUP) + " - ";
    // Each entry pairs a control, whose caption names the setting in the log, with a function that
    // reads the value. A new setting of this group needs just one more entry.
    const std::pair<int, int (*)(const DbChannel&)> pelmo25[] = {
        {IDC_PTT_ID, [](const DbChannel& c) { return static_cast<int>(c.m_bPttId); }},
        {IDC_BUSY_TIMER, [](const DbChannel& c) { return static_cast<int>(c.m_bBusyTimer); }},
        {IDC_IGNORE_MOBILE, [](const DbChannel& c) { return static_cast<int>(c.m_bIgnoreMobileToMobile); }},
        {IDC_ACK_LABEL, [](const DbChannel& c) { return static_cast<int>(c.m_wAckPretimeDelay); }},
        {IDC_RETRY_LABEL, [](const DbChannel& c) { return static_cast<int>(c.m_byRetryConstant); }},
        {IDC_PATIENCE_LABEL, [](const DbChannel& c) { return static_cast<int>(c.m_byLimitedPatience); }},
    };
    for (const auto& [id, value] : pelmo25)
        if (value(edited) != value(stored)) {
            // A Pelmo 25 setting raises the interface marker alone, whereas the modes, the options
            // and the keys further down raise the channel and routing markers too.
            result = markers.interfaceChanged = true;
            line(settings + PageLabel(*this, id), value(edited));
        }
    const auto raiseChannel = [&] {
        result = markers.interfaceChanged = markers.channelChanged = markers.routingChanged = true;
    };
    const std::string modes = PageLabel(*this, IDC_MODES_GROUP) + " - ";
    const std::pair<int, int (*)(const DbChannel&)> channelFlags[] = {
        {IDC_ANALOG, [](const DbChannel& c) { return static_cast<int>(c.m_bModeAnalog); }},
        {IDC_DIGITAL_CLEAR, [](const DbChannel& c) { return static_cast<int>(c.m_bModeDigitalClear); }},
        {IDC_DIGITAL_CODED, [](const DbChannel& c) { return static_cast<int>(c.m_bModeDigitalCoded); }},
        {IDC_TOVIX_PATCH, [](const DbChannel& c) { return static_cast<int>(c.m_bTovixPhonePatch); }},
        {IDC_SCAN, [](const DbChannel& c) { return static_cast<int>(c.m_bScanSupported); }},
    };
    for (const auto& [id, value] : channelFlags)
        if (value(edited) != value(stored)) {
            raiseChannel();
            // The phone patch and scan boxes lie outside the modes group on the form, so their log
            // lines go without the group's name.
            const bool mode = id != IDC_TOVIX_PATCH && id != IDC_SCAN;
            line((mode ? modes : std::string()) + PageLabel(*this, id), value(edited));
        }
    if (edited.m_awEncryptionKeyRef != stored.m_awEncryptionKeyRef) {
        raiseChannel();
        bool added = false;
        bool removed = false;
        // A slot going from 0 to a value is an addition and the reverse a removal; a change
        // between two values is neither and ends up as modified.
        for (std::size_t i = 0; i < edited.m_awEncryptionKeyRef.size(); ++i) {
            added = added || (stored.m_awEncryptionKeyRef[i] == 0 && edited.m_awEncryptionKeyRef[i] != 0);
            removed = removed || (stored.m_awEncryptionKeyRef[i] != 0 && edited.m_awEncryptionKeyRef[i] == 0);
        }
        if (!adding) {
            const std::string label = PageLabel(*this, IDC_CKR_GROUP);
            // One entry is logged for the whole list, and an addition takes precedence. Stored 5,
            // 0 against edited 0, 7 has both an addition and a removal and is logged as added.
            if (added)
                LogPartAdded(label);
            else if (removed)
                LogPartRemoved(label);
            else
                LogPartModified(label);
        }
    }
    // Unit IDs raise the interface marker alone and are logged as one part, without naming the
    // consoles concerned.
    if (edited.m_adwPelmoUnitId != stored.m_adwPelmoUnitId) {
        result = markers.interfaceChanged = true;
        if (!adding)
            LogPartModified(PageLabel(*this, IDC_UNIT_GROUP));
    }
    return result;
}
