/*
 * Edits the caller ID settings of one interface, main or alternate, of the view's current channel.
 * The format list decides the rest: the view is told of a change and ApplyCallerIdSteps then loads
 * and shows the matching inner page and the stop delay. Data is fetched through Interface() on
 * each use, so the page follows the view's current channel and the last SelectInterface. While
 * controls are filled, m_bFilling keeps the change handlers from marking the channel as modified.
 * SaveData writes the format and the delay first and then lets the inner page of that format save
 * its own fields.
 */
#include "zorm/editors/channel/dlg_rchan_gen_caller_id.h"

#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "zorm/dbase/db_chn_interface.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/channel/caller_id_rules.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QLabel>

namespace {

// Indexed by the format value, so the order matters and is not that of the ids: format 1 uses text
// 292 and format 2 uses text 291. A new format needs its text id at its own index, and the values
// from CallerIdFormats must stay within 0 to 7.
constexpr unsigned kFormatTextIds[] = {193, 292, 291, 293, 294, 295, 787, 788};

// The stop delay edit and the inner tab control are made by their own factories, which supply the
// very types the constructor looks up by id.
DialogTemplate Page217()
{
    using Page = DlgRChanGenCallerID;
    DialogTemplate page;
    page.id = Page::IDD;
    page.size = QSize(310, 214);
    std::vector<DialogControl>& c = page.controls;
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Type"), QRect(4, 2, 302, 28)});
    c.push_back({Page::IDC_FORMAT_LABEL, DialogControlKind::LText, QStringLiteral("Caller ID Format:"),
                 QRect(10, 15, 58, 8)});
    c.push_back(ComboControl(Page::IDC_FORMAT, QRect(70, 13, 76, 12)));
    c.push_back({Page::IDC_STOP_DELAY_LABEL, DialogControlKind::LText, QStringLiteral("Mixed-Mode Stop Delay:"),
                 QRect(160, 15, 80, 8), false});
    c.push_back({Page::IDC_STOP_DELAY, DialogControlKind::Edit, QString(), QRect(242, 13, 30, 12), false, true,
                 [](QWidget* parent) { return new ExCEditNum(parent); }});
    c.push_back({Page::IDC_MS_LABEL, DialogControlKind::LText, QStringLiteral("ms"), QRect(275, 15, 12, 8), false});
    c.push_back({Page::IDC_SUB_PAGES, DialogControlKind::LText, QString(), QRect(4, 34, 302, 178), true, true,
                 [](QWidget* parent) { return new ExCTabCtrl(parent); }});
    return page;
}

}  // namespace

// Supplies the texts for the ids in kFormatTextIds. FillFormatList enters formats by id, so the
// two lists have to name the same ids.
void LoadCallerIdPageStrings()
{
    StringTable::Program().Set({
        {193, "None"},
        {291, "Quorvex"},
        {292, "GE-STAR"},
        {293, "DTMF"},
        {294, "Pelmo 25"},
        {295, "Mixed-Mode"},
        {787, "XQNR"},
        {788, "VKTS"},
    });
}

DlgRChanGenCallerID::DlgRChanGenCallerID(FViewRChanGen& view) : EditorPage(&view, kHelpTopic), m_view(view)
{
    const DialogTemplate form = Page217();
    BuildFixedForm(*this, form);
    SetCancelMessage(WM_USER_CHANNEL_PAGE_CANCEL);
    m_cMsStatic = FindControl<QLabel>(*this, IDC_MS_LABEL);
    m_cStopDelayStatic = FindControl<QLabel>(*this, IDC_STOP_DELAY_LABEL);
    m_cStopDelayEdit = FindControl<ExCEditNum>(*this, IDC_STOP_DELAY);
    m_cSubPageTab = FindControl<ExCTabCtrl>(*this, IDC_SUB_PAGES);
    m_cFormatCbx = FindControl<ExCComboBox>(*this, IDC_FORMAT);
    // The template's own items, until a fill empties the list.
    for (const char* text : {"None", "Quorvex", "DTMF"})
        m_cFormatCbx->addItem(QString::fromLatin1(text));

    // The inner pages, untitled, in the order of their tab indexes.
    m_pDlgQuorvex = new DlgRChanGenCallerIDQuorvex(*this, &view);
    // The order of the AddTab calls below fixes the indexes 0, 1 and 2 that ApplyCallerIdSteps,
    // LogChanges and IsValid switch on. Inserting a page in between means changing all three.
    m_pDlgDTMF = new DlgRChanGenCallerIDDTMF(*this, &view);
    m_pDlgXQNRVKTS = new DlgRChanGenCallerID_XQNR_VKTS(*this, &view);
    m_cSubPageTab->AddTab(m_pDlgQuorvex, QString());
    m_cSubPageTab->AddTab(m_pDlgDTMF, QString());
    m_cSubPageTab->AddTab(m_pDlgXQNRVKTS, QString());

    // Items are ordered by their format value rather than by their text.
    m_cFormatCbx->SetSortByData(true);
    m_cStopDelayEdit->SetRange(0, 500);

    m_cFormatCbx->installEventFilter(this);
    m_cStopDelayEdit->installEventFilter(this);
    // activated comes only from a choice by the user, so setCurrentIndex in LoadData or Select
    // does not run OnFormatChange. textChanged also comes from setting the text in code, which is
    // why OnStopDelayChange has to test m_bFilling.
    connect(m_cFormatCbx, &QComboBox::activated, this, [this] { OnFormatChange(); });
    connect(m_cStopDelayEdit, &QLineEdit::textChanged, this, [this] { OnStopDelayChange(); });
}

DlgRChanGenCallerID::~DlgRChanGenCallerID() = default;

DbChannel* DlgRChanGenCallerID::Channel() const { return m_view.CurrentChannel(); }

// The pointer leads into the current channel and is null when there is none. It is fetched anew by
// each method and should not be kept, since the view may move to another channel.
DbChnInterface* DlgRChanGenCallerID::Interface() const
{
    DbChannel* channel = Channel();
    if (!channel)
        return nullptr;
    return m_bMain ? &channel->m_MainInterface : &channel->m_AltInterface;
}

// Only switches the target of Interface(); the controls keep showing the other interface until
// LoadData runs.
void DlgRChanGenCallerID::SelectInterface(bool main) { m_bMain = main; }

int DlgRChanGenCallerID::SelectedFormat() const { return m_cFormatCbx->GetSelectedItem(true); }

// This page answers for the caller ID format alone; -1 tells the caller that the choice is not
// made here.
int DlgRChanGenCallerID::Choice(RChanChoice which) const
{
    return which == RChanChoice::CallerIdFormat ? SelectedFormat() : -1;
}

// A value that is not in the list selects the first item, or nothing if the list is empty. No
// format change is reported, because that hangs on the activated signal.
void DlgRChanGenCallerID::Select(RChanChoice which, int value)
{
    if (which != RChanChoice::CallerIdFormat)
        return;
    const int index = m_cFormatCbx->FindItemData(static_cast<std::uint32_t>(value));
    m_cFormatCbx->setCurrentIndex(index >= 0 ? index : (m_cFormatCbx->count() > 0 ? 0 : -1));
}

QWidget* DlgRChanGenCallerID::EntryControl() { return m_cFormatCbx; }

void DlgRChanGenCallerID::MarkViewModified()
{
    if (!m_bFilling)
        MarkChannelModified(m_view);
}

// Passes on the validity of the edit just changed, and IsValid as a callback for the state of the
// whole page.
void DlgRChanGenCallerID::UpdateEditable(bool valid)
{
    if (!m_bFilling)
        FollowEditable(m_view, valid, [this] { return IsValid(); });
}

std::string DlgRChanGenCallerID::Label(int id) const { return PageLabel(*this, id); }

// Offers the formats that suit the peripheral the interface is connected to, found by console and
// position, and its signaling method.
void DlgRChanGenCallerID::FillFormatList()
{
    const DbChnInterface* face = Interface();
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!face || !doc)
        return;
    const std::unique_ptr<DbRArray<DbConsole>> consoles = doc->GetConsoles(1);
    // Up to here a failure leaves the list as it was; once it has been cleared below, an invalid
    // position leaves it empty. The console index is checked against both the fixed maximum and
    // the number of consoles actually read.
    if (!consoles || consoles->GetNumOfObjs() == 0 || face->m_byConsole >= DbConsole::MAX_NUM_CONSOLES ||
        face->m_byConsole >= consoles->GetNumOfObjs())
        return;
    m_cFormatCbx->clear();
    if (face->m_byPosition >= DbConsole::kNumPeripherals)
        return;
    const DbConsole& console = (*consoles)[face->m_byConsole];
    if (face->m_byPosition >= console.m_PeripheralAr.GetNumOfObjs())
        return;
    const DbPeripheral& peripheral = console.m_PeripheralAr[face->m_byPosition];
    for (int format : CallerIdFormats(peripheral.m_bGen2, peripheral.m_nModel, face->m_eSignalingMethod))
        m_cFormatCbx->InsertSorted(kFormatTextIds[format], static_cast<std::uint32_t>(format));
}

// Both arguments are unused: the data comes from the view's current channel, which must already be
// the one to show.
void DlgRChanGenCallerID::Load(const DbChannel& /*channel*/, int /*channelIndex*/)
{
    SetNeighbours();
    LoadData();
}

// The page itself sits between the view's tabs and the control after them. The inner pages go back
// to the format list instead, so Shift+Tab out of them stays on this page.
void DlgRChanGenCallerID::SetNeighbours()
{
    QWidget* after = ControlAfterTabs(m_view);
    SetFocusNeighbours(&m_view.Tabs(), after);
    for (EditorPage* page : std::initializer_list<EditorPage*>{m_pDlgQuorvex, m_pDlgDTMF, m_pDlgXQNRVKTS})
        page->SetFocusNeighbours(m_cFormatCbx, after);
}

// Takes over Tab and Shift+Tab on the format list and the stop delay, because the next control
// lies on an inner page that depends on the format. Shift+Tab may arrive as Key_Backtab or as Tab
// with the shift modifier, so both are recognised. Without an enabled target the key gets the base
// class's normal treatment.
bool DlgRChanGenCallerID::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return EditorPage::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool back = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return EditorPage::eventFilter(watched, event);
    QWidget* target = nullptr;
    const int format = SelectedFormat();
    if (watched == m_cStopDelayEdit) {
        target = back ? static_cast<QWidget*>(&m_pDlgQuorvex->DosCoast()) : static_cast<QWidget*>(&m_pDlgQuorvex->BusyTimer());
    } else if (watched == m_cFormatCbx) {
        if (back)
            target = &m_view.Tabs();
        else if (format == caller_id::kQuorvex || format == caller_id::kMixedMode)
            target = &m_pDlgQuorvex->PttIdType();
        else if (format == caller_id::kDtmf)
            target = &m_pDlgDTMF->MinDigits();
        else if (format == caller_id::kXqnr || format == caller_id::kVkts)
            target = m_pDlgXQNRVKTS->AutoLoad().isChecked() ? &m_pDlgXQNRVKTS->AutoLoad() : &m_pDlgXQNRVKTS->ManualLoad();
        else
            target = ControlAfterTabs(m_view);
    }
    if (!target || !target->isEnabled())
        return EditorPage::eventFilter(watched, event);
    target->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
    // Reports the key as handled, so that the normal Tab handling does not move the focus a second
    // time.
    return true;
}

// The list must be filled before the stored format can be looked up in it. A stored format the
// peripheral does not offer shows the first item instead; the interface itself is not changed
// here.
void DlgRChanGenCallerID::LoadData()
{
    const DbChnInterface* face = Interface();
    if (!face)
        return;
    FlagGuard filling(m_bFilling);
    FillFormatList();
    const int index = m_cFormatCbx->FindItemData(static_cast<std::uint32_t>(face->m_eCallerIdFormat));
    m_cFormatCbx->setCurrentIndex(index >= 0 ? index : (m_cFormatCbx->count() > 0 ? 0 : -1));
    m_cStopDelayEdit->SetDefaultValue(face->m_wMixedModeStopDelay, true);
    // Runs while m_bFilling is still held, so that bringing the page in line with the format does
    // not count as an edit.
    m_view.OnCallerIdFormatChanged();
}

// Carries out what the view decided for the format. The chosen inner page is loaded before it is
// shown, so it does not appear with old values; a negative innerTab hides the tab control
// altogether. SelectTab is skipped when the page is already current.
void DlgRChanGenCallerID::ApplyCallerIdSteps(const CallerIdSteps& steps)
{
    FlagGuard filling(m_bFilling);
    if (steps.selectFirst && m_cFormatCbx->count() > 0)
        m_cFormatCbx->setCurrentIndex(0);
    switch (steps.innerTab) {
    case 0:
        m_pDlgQuorvex->LoadInterface();
        m_pDlgQuorvex->FillIdGrid();
        break;
    case 1:
        m_pDlgDTMF->LoadSettings();
        m_pDlgDTMF->RefreshSelectiveCall();
        break;
    case 2:
        m_pDlgXQNRVKTS->LoadData();
        break;
    default:
        break;
    }
    if (steps.innerTab >= 0) {
        m_cSubPageTab->show();
        if (m_cSubPageTab->GetCurSel() != steps.innerTab)
            m_cSubPageTab->SelectTab(steps.innerTab);
    } else {
        m_cSubPageTab->hide();
    }
    ShowStopDelay(steps.showStopDelay);
    EnableStopDelay(steps.enableStopDelay);
}

void DlgRChanGenCallerID::ShowStopDelay(bool show)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{m_cStopDelayStatic, m_cStopDelayEdit, m_cMsStatic})
        widget->setVisible(show);
}

// Switching on shows the delay stored in the interface and drops whatever was typed but not saved;
// switching off empties the edit. The stored delay survives that, because SaveData skips a
// disabled or empty edit. Without an interface the controls stay disabled even if on is true.
void DlgRChanGenCallerID::EnableStopDelay(bool on)
{
    FlagGuard filling(m_bFilling);
    const DbChnInterface* face = Interface();
    if (on && face)
        m_cStopDelayEdit->SetValue(face->m_wMixedModeStopDelay);
    else
        m_cStopDelayEdit->clear();
    for (QWidget* widget : std::initializer_list<QWidget*>{m_cStopDelayStatic, m_cStopDelayEdit, m_cMsStatic})
        widget->setEnabled(on && face);
}

void DlgRChanGenCallerID::OnFormatChange()
{
    DbChannel* channel = Channel();
    const DbChnInterface* face = Interface();
    if (!channel || !face)
        return;
    // The interface still holds the format from before the choice, as SaveData is what writes the
    // new one. That gives this call both the format being left and the one selected.
    ResetLeftFormatGroups(*channel, m_bMain, face->m_eCallerIdFormat, SelectedFormat());
    m_view.OnCallerIdFormatChanged();
    MarkViewModified();
}

// A text change in a disabled edit does not mark the channel as modified, but the validity is
// still passed on.
void DlgRChanGenCallerID::OnStopDelayChange()
{
    if (m_bFilling)
        return;
    if (m_cStopDelayEdit->isEnabled())
        MarkViewModified();
    UpdateEditable(m_cStopDelayEdit->IsValid());
}

// The argument is unused; SaveData writes to the view's current channel, and there only to the
// interface selected by SelectInterface.
bool DlgRChanGenCallerID::Store(DbChannel& /*channel*/) { return SaveData(); }

// Returns whether a field changed. Nothing is written when the view has no edits or there is no
// interface.
bool DlgRChanGenCallerID::SaveData()
{
    if (!m_view.IsModified())
        return false;
    DbChnInterface* face = Interface();
    if (!face)
        return false;
    bool changed = false;
    const int selected = SelectedFormat();
    // A negative selection means that nothing is chosen, as after EnableDetails with clear; the
    // stored format then stays.
    if (selected >= 0 && selected != face->m_eCallerIdFormat) {
        face->m_eCallerIdFormat = selected;
        changed = true;
    }
    if (m_cStopDelayEdit->isEnabled() && !m_cStopDelayEdit->text().isEmpty()) {
        const int delay = m_cStopDelayEdit->GetValue();
        if (delay != face->m_wMixedModeStopDelay) {
            // The edit's range of 0 to 500 fits the 16-bit field.
            face->m_wMixedModeStopDelay = static_cast<std::uint16_t>(delay);
            changed = true;
        }
    }
    // Read back from the interface, so it is the format just written, or the old one if nothing
    // was selected. Only the inner page belonging to it saves; kMixedMode shares the page of
    // kQuorvex.
    const int format = face->m_eCallerIdFormat;
    if (format == caller_id::kQuorvex || format == caller_id::kMixedMode)
        changed = m_pDlgQuorvex->SaveData() || changed;
    if (format == caller_id::kDtmf)
        changed = m_pDlgDTMF->SaveData() || changed;
    if (format == caller_id::kXqnr || format == caller_id::kVkts)
        changed = m_pDlgXQNRVKTS->SaveData() || changed;
    // Comes after the inner pages have saved, so the defaults for the format have the last word
    // over the fields they cover.
    ApplyFormatSaveDefaults(*face, format);
    if (format != caller_id::kXqnr && format != caller_id::kVkts)
        m_pDlgXQNRVKTS->LoadData();
    return changed;
}

// Whether the stop delay is usable depends on the stored format, not on the selection in the list.
// With clear the list is refilled but left without a selection, so a blank page does not suggest a
// format.
void DlgRChanGenCallerID::EnableDetails(bool enable, bool clear)
{
    FlagGuard filling(m_bFilling);
    m_cFormatCbx->setEnabled(enable);
    const DbChnInterface* face = Interface();
    const bool mixed = face && face->m_eCallerIdFormat == caller_id::kMixedMode;
    m_cStopDelayEdit->setEnabled(enable && mixed);
    if (!(enable && mixed))
        m_cStopDelayEdit->clear();
    if (clear) {
        FillFormatList();
        m_cFormatCbx->setCurrentIndex(-1);
        m_cStopDelayEdit->clear();
    }
    m_pDlgQuorvex->EnableDetails(enable, clear);
    m_pDlgDTMF->EnableDetails(enable, clear);
    m_pDlgXQNRVKTS->EnableControls(enable);
}

// Compares both interfaces, whichever is shown, and returns whether a difference was found. For a
// channel being added the markers are still set, but the format and stop delay are not logged one
// by one.
bool DlgRChanGenCallerID::LogChanges(const DbChannel& edited, const DbChannel& stored)
{
    if (edited == stored)
        return false;
    const bool adding = m_view.IsAdding();
    ChannelChangeMarkers& markers = m_view.Markers();
    bool result = false;
    const auto trimmed = [](QString text) { return text.trimmed().toStdString(); };
    if (edited.m_MainInterface.m_eCallerIdFormat != stored.m_MainInterface.m_eCallerIdFormat ||
        edited.m_AltInterface.m_eCallerIdFormat != stored.m_AltInterface.m_eCallerIdFormat) {
        result = true;
        markers.channelChanged = true;
        if (edited.m_eStandbyMode != kInterfaceMainAlt)
            markers.interfaceChanged = markers.routingChanged = true;
        if (!adding)
            m_view.LogChange(Label(IDC_FORMAT_LABEL), trimmed(m_cFormatCbx->currentText()));
    }
    if (!adding && (edited.m_MainInterface.m_wMixedModeStopDelay != stored.m_MainInterface.m_wMixedModeStopDelay ||
                    edited.m_AltInterface.m_wMixedModeStopDelay != stored.m_AltInterface.m_wMixedModeStopDelay)) {
        result = true;
        const DbChnInterface& face = m_bMain ? edited.m_MainInterface : edited.m_AltInterface;
        m_view.LogChange(Label(IDC_STOP_DELAY_LABEL), std::to_string(face.m_wMixedModeStopDelay));
    }
    // isVisibleTo asks whether the tab control was hidden on this page, and holds even while the
    // page itself is not on screen. Only the inner page selected at that moment adds its changes.
    if (m_cSubPageTab->isVisibleTo(this)) {
        switch (m_cSubPageTab->GetCurSel()) {
        case 0:
            // As in SaveData, the page is called first, so an earlier result cannot keep it from
            // logging.
            result = m_pDlgQuorvex->LogChanges(edited, stored) != 0 || result;
            break;
        case 1:
            result = m_pDlgDTMF->LogChanges(edited, stored) != 0 || result;
            break;
        case 2:
            result = m_pDlgXQNRVKTS->LogChanges(edited, stored) || result;
            break;
        default:
            break;
        }
    }
    return result;
}

// Without an inner page there is nothing to check. The stop delay counts only with page 0, the one
// that mixed mode uses; page 2 has no check of its own here and is taken as valid.
bool DlgRChanGenCallerID::IsValid() const
{
    if (!m_cSubPageTab->isVisibleTo(this))
        return true;
    switch (m_cSubPageTab->GetCurSel()) {
    case 0:
        return m_pDlgQuorvex->IsValid() && m_cStopDelayEdit->IsValid();
    case 1:
        return m_pDlgDTMF->IsValid();
    default:
        return true;
    }
}
