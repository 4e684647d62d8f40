/*
 * Runs the manual paging dialog: a tab chooses the page format, the keypad or an alias builds the
 * code, and sending passes it on with the steering channel and frequency. Handlers change the
 * tables, selected tab, code or paging state first and then have the controls worked out again
 * from them. Status and answer messages move the paging state, which locks or frees the controls
 * and is also shown on the console's manual-page button. Unit formats additionally ask for the
 * last inbound ID, and the answer is matched by channel and sequence number.
 */
#include "console/paging/manual_page_dlg.h"

#include "console/code/console_settings.h"
#include "console/link/msg.h"
#include "console/paging/paging_strings.h"
#include "console/code/dialog_work_area.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/paging_channels.h"
#include "console/resources/sysresdb.h"
#include "console/services/caller_id_service.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "console/shell/dialog_placement.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSvgRenderer>
#include <QTabBar>

#include <algorithm>
#include <functional>
#include <optional>

// Set by the constructor and cleared by the destructor. The static keypad helpers read the live
// dialog's tables through it, so it may be null.
CManualPageDlg* pDlg_CManualPageDlg_G = nullptr;

// A combo box that lets its owner refill it just before the list drops down.
class ChannelComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;

    void showPopup() override
    {
        // Runs before the base class opens the list, so the popup already shows the new items.
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

namespace {

using Kind = DialogControlKind;
using Dlg = CManualPageDlg;

// Records 0 to 127 are scanned for the channel list. FillFrequencyList looks up no record for a
// value of 128 or more.
constexpr int kChannelRecords = 128;
// The redraw of every manual-page function button.
constexpr int kUpdateState = 3;
// A blank status is 32 spaces and not an empty string, and this is what UpdateControls passes on
// as the status text.
const QString kEmptyStatus(32, QLatin1Char(' '));

// The keypad's rows as they stand, by key index.
constexpr int kKeyLayout[4][4] = {{1, 2, 3, 10}, {4, 5, 6, 11}, {7, 8, 9, 12}, {14, 0, 15, 13}};

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

QString QText(unsigned id)
{
    return QString::fromStdString(Text(id));
}

std::string RightTrimmed(std::string text)
{
    // For text that is empty or all spaces, find_last_not_of gives npos, and npos + 1 wraps to 0,
    // so everything is erased. "12  " is cut from index 2 and leaves "12".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The string that holds a key's caption.
unsigned CaptionStringId(char caption)
{
    using namespace paging_strings;
    // Relies on the string IDs for digits and for letters being consecutive: 'B' gives kKeyLetterA
    // + 1. A caption outside the known set gets the blank key.
    if (caption >= '0' && caption <= '9')
        return kKeyDigit0 + static_cast<unsigned>(caption - '0');
    if (caption >= 'A' && caption <= 'F')
        return kKeyLetterA + static_cast<unsigned>(caption - 'A');
    if (caption == '*')
        return kKeyStar;
    if (caption == '#')
        return kKeyHash;
    return kBlankKey;
}

// Built once on the first call and shared from then on. The lambdas create the widgets for which
// the plain control kinds do not suffice: the tab bar, the channel box with its popup hook and the
// sorted alias list.
const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        const auto tabs = [](QWidget* parent) -> QWidget* {
            auto* bar = new QTabBar(parent);
            bar->setExpanding(false);
            bar->setUsesScrollButtons(true);
            return bar;
        };
        const auto channels = [](QWidget* parent) -> QWidget* { return new ChannelComboBox(parent); };
        const auto aliases = [](QWidget* parent) -> QWidget* {
            auto* list = new QListWidget(parent);
            // Sorting means that a row number says nothing about insertion order, so each item
            // carries its unit ID as data.
            list->setSortingEnabled(true);
            return list;
        };
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(300, 194);
        t.caption = QStringLiteral("Paging and Signaling");
        t.controls = {
            {Dlg::IDC_TABS, Kind::LText, QString(), QRect(7, 5, 150, 14), true, true, tabs},
            {IDC_STATIC, Kind::GroupBox, QString(), QRect(7, 17, 150, 88)},
        };
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // The grid position comes from the layout table and the control ID from the key
                // index. Key 0 stands in row 3, column 1, at x = 17 + 34 = 51 and y = 26 + 3 * 19
                // = 83.
                const int key = kKeyLayout[row][column];
                t.controls.emplace_back(Dlg::IDC_KEY_0 + key, Kind::PushButton, QStringLiteral(" "),
                                        QRect(17 + column * 34, 26 + row * 19, 28, 15));
            }
        }
        // The code and alias fields share one rectangle. The alias starts hidden, and
        // ShowAliasOfCode keeps one of the two visible.
        const std::vector<DialogControl> rest = {
            {Dlg::IDC_CODE, Kind::Edit, QString(), QRect(7, 110, 150, 14)},
            {Dlg::IDC_ALIAS_NAME, Kind::Edit, QString(), QRect(7, 110, 150, 14), false},
            {Dlg::IDC_CLEAR, Kind::PushButton, QStringLiteral("C&lear"), QRect(7, 128, 72, 14)},
            {Dlg::IDC_BACK, Kind::PushButton, QStringLiteral("&Back"), QRect(85, 128, 72, 14)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Steering"), QRect(165, 4, 128, 46)},
            {IDC_STATIC, Kind::LText, QStringLiteral("C&hannel :"), QRect(172, 17, 40, 8)},
            {Dlg::IDC_CHANNEL, Kind::ComboBox, QString(), QRect(214, 15, 72, 14), true, true, channels},
            {IDC_STATIC, Kind::LText, QStringLiteral("&Frequency :"), QRect(172, 33, 40, 8)},
            {Dlg::IDC_FREQUENCY, Kind::ComboBox, QString(), QRect(214, 31, 72, 14)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("&Unit Alias"), QRect(165, 53, 128, 89)},
            {Dlg::IDC_ALIASES, Kind::LText, QString(), QRect(172, 65, 114, 55), true, true, aliases},
            {Dlg::IDC_SELECT_ALIAS, Kind::PushButton, QStringLiteral("Select Al&ias"), QRect(172, 124, 114, 14)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Status"), QRect(7, 146, 286, 24)},
            {Dlg::IDC_STATUS_ICON, Kind::Icon, QString(), QRect(13, 155, 12, 11), false},
            {Dlg::IDC_STATUS_TEXT, Kind::Edit, QString(), QRect(29, 154, 206, 13)},
            {Dlg::IDC_CLEAR_STATUS, Kind::PushButton, QStringLiteral("Cl&ear"), QRect(240, 154, 46, 13)},
            {Dlg::IDC_SEND, Kind::DefPushButton, QStringLiteral("&Send"), QRect(133, 175, 50, 14)},
            {Dlg::IDC_ABORT, Kind::PushButton, QStringLiteral("&Abort"), QRect(188, 175, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("&Close"), QRect(243, 175, 50, 14)},
        };
        t.controls.insert(t.controls.end(), rest.begin(), rest.end());
        return t;
    }();
    return dialogTemplate;
}

QPixmap StatusPixmap(const char* path, int size)
{
    QSvgRenderer renderer(QString::fromLatin1(path));
    QPixmap picture(size, size);
    // A new pixmap has undefined contents, so it is made transparent before the picture is drawn
    // over it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

// A slot's name, or the text for the Custom tab and for no tab.
std::string SlotOrCustomName(const PageFormatTables& tables, int tab, unsigned customText)
{
    const PageFormatSlot* slot = tables.Slot(tab);
    return slot && slot->defined ? slot->name : Text(customText);
}

// Labels the keys for a keypad type and puts them in their state for an empty code. UpdateControls
// then narrows this by the typed code and the paging state, so it has to run afterwards.
void ApplyKeypadLabels(QWidget& dialog, int type)
{
    const std::array<std::string, kKeypadKeys> captions = PageFormatKeyCaptions(type);
    const std::uint16_t enabled = InitialKeyMask(type);
    for (int key = 0; key < kKeypadKeys; ++key) {
        auto* button = FindControl<QPushButton>(dialog, Dlg::IDC_KEY_0 + key);
        if (!button)
            continue;
        // Takes the first character of the caption; an empty caption yields a null character there
        // and so a blank key.
        button->setText(QText(CaptionStringId(captions[static_cast<std::size_t>(key)][0])));
        button->setEnabled((enabled & 1u << key) != 0);
    }
}

// The tables the keypad operations read: the dialog's, or none while it does not exist.
const PageFormatTables& CurrentTables()
{
    // A static empty object, so the returned reference stays valid when there is no dialog.
    static const PageFormatTables none;
    return pDlg_CManualPageDlg_G ? pDlg_CManualPageDlg_G->Tables() : none;
}

}  // namespace

CManualPageDlg::CManualPageDlg(QWidget* parent) : HelpDialog(kHelpTopic, parent)
{
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    m_tabs = FindControl<QTabBar>(*this, IDC_TABS);
    m_code = FindControl<QLineEdit>(*this, IDC_CODE);
    m_aliasName = FindControl<QLineEdit>(*this, IDC_ALIAS_NAME);
    m_status = FindControl<QLineEdit>(*this, IDC_STATUS_TEXT);
    m_icon = FindControl<QLabel>(*this, IDC_STATUS_ICON);
    m_channel = FindControl<ChannelComboBox>(*this, IDC_CHANNEL);
    m_frequency = FindControl<QComboBox>(*this, IDC_FREQUENCY);
    m_aliases = FindControl<QListWidget>(*this, IDC_ALIASES);
    m_close = FindControl<QPushButton>(*this, IDCANCEL);
    // The code changes through the keypad, Back, Clear, an alias or an inbound ID, but not by
    // typing into the field.
    for (QLineEdit* edit : {m_code, m_aliasName, m_status})
        edit->setReadOnly(true);
    // Registers the embedded pictures, which the linker may otherwise leave out when they sit in a
    // static library. It must precede the loading of the icons below.
    Q_INIT_RESOURCE(paging);
    m_activeIcon = StatusPicture(194, std::min(m_icon->width(), m_icon->height()));
    m_busyIcon = StatusPicture(195, std::min(m_icon->width(), m_icon->height()));

    connect(m_tabs, &QTabBar::currentChanged, this, &CManualPageDlg::OnTabChange);
    for (int key = 0; key < kKeypadKeys; ++key)
        connect(Key(key), &QPushButton::clicked, this, [this, key] { OnKey(IDC_KEY_0 + key); });
    const auto button = [this](int id, void (CManualPageDlg::*handler)()) {
        connect(FindControl<QPushButton>(*this, id), &QPushButton::clicked, this, handler);
    };
    button(IDC_BACK, &CManualPageDlg::OnBack);
    button(IDC_CLEAR, &CManualPageDlg::OnClear);
    button(IDC_CLEAR_STATUS, &CManualPageDlg::OnClearStatus);
    button(IDC_SEND, &CManualPageDlg::OnSend);
    button(IDC_ABORT, &CManualPageDlg::OnAbort);
    connect(m_close, &QPushButton::clicked, this, &CManualPageDlg::reject);
    button(IDC_SELECT_ALIAS, &CManualPageDlg::OnSelectAlias);
    connect(m_aliases, &QListWidget::itemDoubleClicked, this, &CManualPageDlg::OnSelectAlias);
    connect(m_aliases, &QListWidget::itemSelectionChanged, this, &CManualPageDlg::UpdateSteeringControls);
    connect(m_channel, &QComboBox::currentIndexChanged, this, &CManualPageDlg::OnChannelChange);
    // Channels may have become usable or unusable since the last fill, so the list is made anew
    // each time it opens.
    m_channel->beforePopup = [this] { FillChannelList(); };

    // The widgets are found and connected by now, which ResetAll relies on when it fills them.
    pDlg_CManualPageDlg_G = this;
    ResetAll();
}

CManualPageDlg::~CManualPageDlg()
{
    // Leaves the pointer alone if another dialog has taken it over.
    if (pDlg_CManualPageDlg_G == this)
        pDlg_CManualPageDlg_G = nullptr;
}

QPushButton* CManualPageDlg::Key(int key) const
{
    return FindControl<QPushButton>(*this, IDC_KEY_0 + key);
}

QString CManualPageDlg::Code() const
{
    return m_code->text();
}

QString CManualPageDlg::StatusText() const
{
    return m_status->text();
}

void CManualPageDlg::SetCode(const QString& code)
{
    m_code->setText(code);
}

void CManualPageDlg::SetStatusText(const QString& text)
{
    m_status->setText(text);
}

// With no current item, as before the first fill, this counts as the selected-channel entry.
int CManualPageDlg::ChannelData() const
{
    const QVariant data = m_channel->currentData();
    return data.isValid() ? data.toInt() : kSelectedChannel;
}

int CManualPageDlg::FrequencyData() const
{
    const QVariant data = m_frequency->currentData();
    return data.isValid() ? data.toInt() : kDefaultFrequency;
}

// Returns the dialog to its idle, empty state but keeps the format tables; ResetAll clears those
// first. The paging state is set before the fills, because they update the steering controls from
// it.
void CManualPageDlg::ResetState()
{
    m_selectedTab = kNoPageTab;
    m_sequence = 255;
    m_pagingState = kPagingIdle;
    FillChannelList(true);
    RebuildTabs();
    FillAliasList();
    SetStatusText(kEmptyStatus);
    SetCode({});
    UpdateAll();
    ShowAliasOfCode();
}

void CManualPageDlg::ResetDialog()
{
    ResetState();
}

void CManualPageDlg::ResetAll()
{
    m_tables.Clear();
    ResetState();
}

void CManualPageDlg::Logout(bool fullReset)
{
    fullReset ? ResetAll() : ResetDialog();
}

// Unlike reject, this also discards the code, the status and the paging state before hiding.
void CManualPageDlg::Dismiss()
{
    ResetDialog();
    ShowDialog(false);
}

// Rebuilds the tabs from the tables and selects the first one, which discards the typed code.
void CManualPageDlg::RebuildTabs()
{
    {
        // Without this, removing and adding tabs would run OnTabChange along the way, which
        // refills the lists and can send inbound ID requests.
        const QSignalBlocker quiet(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (const PageTab& tab : m_tables.Tabs(Text(paging_strings::kCustomTab))) {
            const int index = m_tabs->addTab(QString::fromStdString(tab.text));
            m_tabs->setTabData(index, tab.value);
        }
        m_tabs->setCurrentIndex(m_tabs->count() > 0 ? 0 : -1);
    }
    SetCode({});
    // The signal was blocked, so the selection is taken over by hand. The tab's data holds the
    // table value, which need not equal its position.
    m_selectedTab = m_tabs->count() > 0 ? m_tabs->tabData(0).toInt() : kNoPageTab;
    ApplyKeypadLabels(*this, m_tables.KeypadType(m_selectedTab));
}

// The page list may not exist. With entries set its rows are rebuilt, otherwise just its controls
// are updated.
void CManualPageDlg::RefreshPageList(bool entries)
{
    if (PageListDialogService* pageList = ConsoleServices::Paging().PageList())
        entries ? pageList->RefreshEntries() : pageList->UpdateControls();
}

void CManualPageDlg::UpdateAll()
{
    UpdateControls();
    UpdateStatusIndicators();
    UpdateSteeringControls();
}

// Steering is shut while the paging state is locked. The alias list also needs entries, and the
// select button a selected alias.
void CManualPageDlg::UpdateSteeringControls()
{
    const bool usable = !IsPagingLocked(m_pagingState);
    EnableControl(m_channel, usable);
    EnableControl(m_frequency, usable);
    EnableControl(m_aliases, usable && m_aliases->count() > 0);
    EnableControl(FindControl(*this, IDC_SELECT_ALIAS), usable && !m_aliases->selectedItems().isEmpty());
}

// The tables report whether anything changed; an identical format leaves the tabs and the typed
// code alone.
void CManualPageDlg::SetPageFormat(int slot, const std::string& name, int type, int parameter1, int parameter2,
                                   int attribute)
{
    if (m_tables.SetPageFormat(slot, name, type, parameter1, parameter2, attribute))
        ShowChangedTables();
}

void CManualPageDlg::SetCustomPage(int index, const std::string& code, int attribute)
{
    if (m_tables.SetCustomPage(index, code, attribute))
        ShowChangedTables();
}

void CManualPageDlg::RemovePageFormat(int slot)
{
    if (m_tables.RemovePageFormat(slot))
        ShowChangedTables();
}

void CManualPageDlg::RemoveCustomPage(int index)
{
    if (m_tables.RemoveCustomPage(index))
        ShowChangedTables();
}

void CManualPageDlg::ShowChangedTables()
{
    RebuildTabs();
    UpdateAll();
    ShowAliasOfCode();
    // The page list's entries may use what changed.
    RefreshPageList(true);
}

// Disabling the focused control would let Qt move the focus to some neighbour, so it goes to the
// Close button first, which nothing here disables. A missing control or an unchanged state is
// passed over.
void CManualPageDlg::EnableControl(QWidget* control, bool enabled)
{
    if (!control || control->isEnabled() == enabled)
        return;
    if (!enabled && control->hasFocus())
        m_close->setFocus();
    control->setEnabled(enabled);
}

// Collects the dialog's whole state and leaves the decision to DecideManualPageControls, so a new
// rule belongs there. The page list's paging state goes in too, if that dialog exists.
void CManualPageDlg::UpdateControls()
{
    ManualPageInputs inputs;
    inputs.tables = &m_tables;
    inputs.selectedTab = m_selectedTab;
    inputs.code = Code().toStdString();
    inputs.pagingState = m_pagingState;
    inputs.statusText = StatusText().toStdString();
    if (PageListDialogService* pageList = ConsoleServices::Paging().PageList())
        inputs.pageListState = pageList->GetPagingState();
    const ManualPageControls controls = DecideManualPageControls(inputs);
    EnableControl(FindControl(*this, IDC_CLEAR), controls.clear);
    EnableControl(FindControl(*this, IDC_BACK), controls.back);
    EnableControl(FindControl(*this, IDC_CLEAR_STATUS), controls.clearStatus);
    EnableControl(FindControl(*this, IDC_ABORT), controls.abort);
    EnableControl(m_tabs, controls.tabs);
    EnableControl(FindControl(*this, IDC_SEND), controls.send);
    for (int key = 0; key < kKeypadKeys; ++key) {
        // Bit n stands for key n, so key 3 is tested with 8. Keys outside keysSet keep their
        // present state.
        if (controls.keysSet & 1u << key)
            EnableControl(Key(key), (controls.keysEnabled & 1u << key) != 0);
    }
}

QPixmap CManualPageDlg::StatusPicture(int icon, int size)
{
    return StatusPixmap(icon == 194 ? ":/paging/paging_active.svg" : ":/paging/paging_busy.svg", size);
}

void CManualPageDlg::UpdateStatusIndicators()
{
    // Icon number 0 stands for no icon.
    m_statusIcon = PagingStatusIcon(m_pagingState);
    if (m_statusIcon != 0) {
        m_icon->setPixmap(m_statusIcon == 194 ? m_activeIcon : m_busyIcon);
        m_icon->show();
    } else {
        m_icon->hide();
    }
    // The button's state is stored before the views are asked to redraw, so that they pick up the
    // new one.
    if (PageObjectDbase* button = FindResourceRecord(KIND_MANUAL_PAGE, 0))
        button->SetState(ManualPageButtonState(m_pagingState));
    ConsoleServices::Shell().UpdatePageObjects(0, KIND_MANUAL_PAGE, kUpdateState, -1);
}

// The static keypad helpers work on any dialog that uses the same key control IDs, with the tables
// of the live manual page dialog.
void CManualPageDlg::SetKeypadLabels(QWidget& dialog, int tab)
{
    ApplyKeypadLabels(dialog, CurrentTables().KeypadType(tab));
}

void CManualPageDlg::EnableKeypadRange(QWidget& dialog, bool moreAllowed, int lowest, int highest)
{
    const std::uint16_t enabled = KeyRangeMask(moreAllowed, lowest, highest);
    for (int key = 0; key < kKeypadKeys; ++key) {
        if (auto* button = FindControl<QPushButton>(dialog, IDC_KEY_0 + key))
            button->setEnabled((enabled & 1u << key) != 0);
    }
}

void CManualPageDlg::EnableCustomKeys(QWidget& dialog, const QString& code)
{
    const std::string typed = code.toStdString();
    // Below three typed characters just the digit keys are touched and the others keep their
    // state; from the third on all sixteen are set.
    const std::uint16_t set = typed.size() >= 3 ? 0xFFFF : kDigitKeysMask;
    const std::uint16_t enabled = CustomKeyMask(CurrentTables().CustomCodes(), typed);
    for (int key = 0; key < kKeypadKeys; ++key) {
        auto* button = FindControl<QPushButton>(dialog, IDC_KEY_0 + key);
        if (button && (set & 1u << key))
            button->setEnabled((enabled & 1u << key) != 0);
    }
}

void CManualPageDlg::OnKey(int keyId)
{
    const int key = keyId - IDC_KEY_0;
    if (key < 0 || key >= kKeypadKeys)
        return;
    // The key's label is what gets typed, so the labels set for the current keypad type decide the
    // code.
    SetCode(Code() + Key(key)->text());
    UpdateControls();
    ShowAliasOfCode();
}

void CManualPageDlg::OnBack()
{
    const QString code = Code();
    // "123" becomes "12"; an empty code stays empty.
    if (!code.isEmpty())
        SetCode(code.left(code.size() - 1));
    UpdateControls();
    ShowAliasOfCode();
}

void CManualPageDlg::OnClear()
{
    SetCode({});
    UpdateControls();
    ShowAliasOfCode();
}

void CManualPageDlg::OnClearStatus()
{
    // While a page is under way the status text stays, since it describes that page.
    if (m_pagingState == kPagingIdle)
        SetStatusText(kEmptyStatus);
    UpdateControls();
}

// The selected tab must be stored first, because the fills below take their format from it. Labels
// come before UpdateControls, since they put the keys back to their starting state.
void CManualPageDlg::OnTabChange(int index)
{
    m_selectedTab = index >= 0 ? m_tabs->tabData(index).toInt() : kNoPageTab;
    SetCode({});
    FillChannelList();
    // The channel box's signal is blocked during its fill, so OnChannelChange does not run and the
    // aliases have to be refilled here.
    FillAliasList();
    UpdateSteeringControls();
    ApplyKeypadLabels(*this, m_tables.KeypadType(m_selectedTab));
    UpdateControls();
    ShowAliasOfCode();
    RequestLastInboundId();
}

// Writes two log entries, one with the code and format name and one with the channel and
// frequency, if the console's event log is switched on.
void CManualPageDlg::WriteSendEvents(const std::string& code, int channel, int frequency)
{
    if (!sConsoleSettings.GetConsoleEventLog())
        return;
    using namespace paging_strings;
    ConsoleShellService& shell = ConsoleServices::Shell();
    shell.WriteEvent(Text(kManualPageEvent), Text(kSendEvent) + RightTrimmed(code) + " " +
                                                 SlotOrCustomName(m_tables, m_selectedTab, kCustomTab));
    shell.WriteEvent(Text(kChannelWord) + ": " + std::to_string(channel),
                     Text(kFrequencyWord) + ": " + std::to_string(frequency));
}

void CManualPageDlg::AddHistoryRecord(const std::string& code, int channel, int frequency)
{
    PageHistoryService* history = ConsoleServices::Paging().PageHistory();
    if (!history)
        return;
    CPageHistData record;
    record.type = Text(paging_strings::kManual);
    record.formatIndex = m_selectedTab;
    // The Custom tab has no slot, so a fixed word takes the place of the format name.
    record.format = SlotOrCustomName(m_tables, m_selectedTab, paging_strings::kCustom);
    record.code = code;
    record.channel = channel;
    record.frequency = frequency;
    // Shown as waiting for its answer.
    record.status = 2;
    history->InsertRecord(record);
}

// Sends the page and then logs and records the same values. The state goes to sending at once,
// without waiting for an answer, which locks the controls against a second page.
void CManualPageDlg::OnSend()
{
    const std::string code = Code().toStdString();
    const int channel = ChannelData();
    const int frequency = FrequencyData();
    Msg(kManualPageMessage, ManualPagePayload(channel, frequency, m_selectedTab, code)).Send();
    WriteSendEvents(code, channel, frequency);
    AddHistoryRecord(code, channel, frequency);
    m_pagingState = kPagingSending;
    // Comes after the state change, so that the page list's controls are worked out while this
    // page counts as under way.
    RefreshPageList(false);
    UpdateAll();
}

// Ends a page: the code is cleared, but the last status text stays for the operator to read.
void CManualPageDlg::ReturnToIdle()
{
    m_pagingState = kPagingIdle;
    RefreshPageList(false);
    SetCode({});
    UpdateAll();
}

void CManualPageDlg::OnAbort()
{
    // With no page under way there is nothing to abort, and no message is sent.
    if (m_pagingState == kPagingIdle)
        return;
    // The dialog goes idle straight after sending the abort and does not wait for a confirmation.
    Msg(kAbortPageMessage, {}).Send();
    ReturnToIdle();
    ShowAliasOfCode();
}

// The result itself is not used. As long as more answers are to follow, the state and the code
// stay as they are.
void CManualPageDlg::OnPageAnswer(int /*result*/, int /*zero*/, bool more)
{
    if (!more)
        ReturnToIdle();
}

void CManualPageDlg::OnVoiceAnnotationAnswer(int /*zero*/)
{
    ReturnToIdle();
}

void CManualPageDlg::OnPageStatus(int state, const std::string& text)
{
    // The state picks the icon and the locks, so one outside the known range is dropped together
    // with its text.
    if (state < 0 || state > kPagingUsableBusy)
        return;
    m_pagingState = state;
    RefreshPageList(false);
    SetStatusText(QString::fromStdString(text));
    UpdateAll();
}

void CManualPageDlg::ShowDialog(QDialog& dialog, bool show)
{
    if (!show) {
        dialog.hide();
        return;
    }
    // Placed before it is shown, so the window does not appear elsewhere first.
    CentreOnOwner(dialog);
    dialog.show();
}

void CManualPageDlg::MoveIntoWorkArea()
{
    MoveIntoWorkArea(*this);
}

void CManualPageDlg::MoveIntoWorkArea(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    // QRect's right and bottom are the last pixels inside, so 1 is added to get the outer edges:
    // left 100 and width 50 give right() 149 and the edge 150. No result means that the window
    // stays where it is.
    if (const std::optional<ScreenRect> place =
            DialogPlaceInWorkArea(ScreenRect{frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1})) {
        // Moves by the difference between the old and new frame corners, which keeps the window
        // frame accounted for.
        window.move(window.pos() + QPoint(place->left - frame.left(), place->top - frame.top()));
        window.update();
    }
    window.raise();
    window.activateWindow();
}

void CManualPageDlg::reject()
{
    // Leaves the paging state and the code untouched, so a page under way goes on after the dialog
    // is closed.
    ShowDialog(false);
}

void CManualPageDlg::showEvent(QShowEvent* event)
{
    HelpDialog::showEvent(event);
    // An idle dialog opens with an empty code and fresh lists. During a page everything is kept,
    // so reopening shows the page still running.
    if (m_pagingState == kPagingIdle) {
        SetCode({});
        FillChannelList();
        FillAliasList();
        UpdateAll();
        ShowAliasOfCode();
    }
}

// After a live change of the configuration the channel list is refilled and the code discarded.
// These messages end here; other events go to the base class.
bool CManualPageDlg::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        switch (message->Id()) {
        case WM_USER_LIVE_UPDATE_ADDED:
        case WM_USER_LIVE_UPDATE_DELETED:
        case WM_USER_LIVE_UPDATE_CHANGED:
            FillChannelList();
            SetCode({});
            UpdateControls();
            ShowAliasOfCode();
            return true;
        default:
            break;
        }
    }
    return HelpDialog::event(event);
}

// Null for the Custom tab, for no tab and for a slot that is not defined, which callers take as
// having no page format.
const PageFormatSlot* CManualPageDlg::SelectedSlot() const
{
    const PageFormatSlot* slot = m_tables.Slot(m_selectedTab);
    return slot && slot->defined ? slot : nullptr;
}

void CManualPageDlg::FillChannelList(bool reset)
{
    // Read before the box is cleared, since clearing loses the current item.
    const int chosen = reset ? kSelectedChannel : ChannelData();
    const PageFormatSlot* slot = SelectedSlot();
    const int formatType = slot ? slot->type : -1;
    {
        // Keeps the refill from running OnChannelChange, which would send an inbound ID request.
        const QSignalBlocker quiet(m_channel);
        m_channel->clear();
        m_channel->addItem(QText(paging_strings::kSelected), kSelectedChannel);
        for (int channel = 0; channel < kChannelRecords; ++channel) {
            const auto* record = static_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
            if (!record || !IsChannelUsableForPaging(channel))
                continue;
            const auto& current = record->CurrentInterface();
            if (IsChannelListedForTab(formatType, current.m_unitIdFormat, current.m_interfaceType,
                                      current.m_encryptionModeMask))
                m_channel->addItem(QString::fromStdString(record->GetName()), channel);
        }
        // findData gives -1 when the chosen channel is no longer listed, and max turns that into
        // row 0, the selected-channel entry.
        m_channel->setCurrentIndex(std::max(0, m_channel->findData(chosen)));
    }
    // The offered frequencies depend on the channel that ended up chosen, so they follow the
    // channel list.
    FillFrequencyList();
}

void CManualPageDlg::FillFrequencyList()
{
    // The choice is kept by number, so after a channel change frequency 3 stays chosen if the new
    // channel offers a third one.
    const int chosen = FrequencyData();
    const QSignalBlocker quiet(m_frequency);
    m_frequency->clear();
    m_frequency->addItem(QText(paging_strings::kDefaultFrequency), kDefaultFrequency);
    const int channel = ChannelData();
    const auto* record = channel < kChannelRecords
                             ? static_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel))
                             : nullptr;
    if (record) {
        const auto& current = record->CurrentInterface();
        const std::vector<std::string> names =
            OfferedFrequencyNames(record->m_frequencyOption, current.m_frequencyCount, current.m_frequencyAliases);
        // Frequencies are numbered from 1: the first name is stored as 1.
        for (std::size_t i = 0; i < names.size(); ++i)
            m_frequency->addItem(QString::fromStdString(names[i]), static_cast<int>(i + 1));
    }
    m_frequency->setCurrentIndex(std::max(0, m_frequency->findData(chosen)));
}

void CManualPageDlg::FillAliasList()
{
    // Cleared up front, so the list stays empty for formats without unit IDs, for the
    // selected-channel entry and without a directory.
    m_aliases->clear();
    const PageFormatSlot* slot = SelectedSlot();
    const int channel = ChannelData();
    CallerIdDirectoryService* directory = ConsoleServices::CallerId().Directory();
    if (slot && (slot->type == kZefUnitFormatType || slot->type == kPelmoUnitFormatType) &&
        channel != kSelectedChannel && directory) {
        std::vector<CallerIDRecord> found;
        CallerIDRecord filter;
        filter.type = slot->type == kZefUnitFormatType ? "Zef Unit" : "Pelmo Unit";
        filter.channel = channel;
        // Up to three searches share one result list: the channel itself, its transmitter channel
        // unless that is 255, and entries for any channel.
        directory->FindRecords(filter, found, false);
        const auto* record = static_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
        if (record && record->m_transmitterChannel != 255) {
            filter.channel = record->m_transmitterChannel;
            directory->FindRecords(filter, found, false);
        }
        filter.channel = CallerIDRecord::kAnyChannel;
        directory->FindRecords(filter, found, false);
        for (const CallerIDRecord& entry : found) {
            // An ID of 0 means that the entry does not fit the slot, so it is left out.
            const std::uint32_t id = ListedAliasId(*slot, entry.id);
            if (id == 0)
                continue;
            // Creating the item with the list as parent inserts it and hands over ownership.
            auto* item = new QListWidgetItem(QString::fromStdString(entry.alias), m_aliases);
            item->setData(Qt::UserRole, static_cast<qulonglong>(id));
        }
    }
    UpdateSteeringControls();
}

// Looks up the typed code among the listed aliases and shows the first match in place of the code.
// The code field keeps its text while hidden, so sending and Back still work on it.
void CManualPageDlg::ShowAliasOfCode()
{
    QString alias;
    const PageFormatSlot* slot = SelectedSlot();
    if (const std::optional<std::uint32_t> id = slot ? CodeUnitId(*slot, Code().toStdString()) : std::nullopt) {
        const bool zef = slot->type == kZefUnitFormatType;
        for (int row = 0; row < m_aliases->count(); ++row) {
            const QListWidgetItem* item = m_aliases->item(row);
            const std::uint64_t data = item->data(Qt::UserRole).toULongLong();
            // For the Zef format just the low 16 bits are compared: stored data 0x51234 matches
            // the code's ID 0x1234.
            if ((zef ? (data & 0xFFFF) : data) == *id) {
                alias = item->text();
                break;
            }
        }
    }
    m_aliasName->setText(alias);
    m_aliasName->setVisible(!alias.isEmpty());
    m_code->setVisible(alias.isEmpty());
}

QString CManualPageDlg::ShownAlias() const
{
    // isVisibleTo disregards whether the dialog itself is on screen, so the answer is also right
    // while it is hidden.
    return m_aliasName->isVisibleTo(this) ? m_aliasName->text() : QString();
}

void CManualPageDlg::OnSelectAlias()
{
    const PageFormatSlot* slot = SelectedSlot();
    const QList<QListWidgetItem*> selected = m_aliases->selectedItems();
    if (!slot || selected.isEmpty())
        return;
    const auto id = static_cast<std::uint32_t>(selected.front()->data(Qt::UserRole).toULongLong());
    // The alias is turned into the code its format would need on the keypad, so sending does not
    // treat it differently.
    SetCode(QString::fromStdString(UnitIdCode(*slot, id)));
    UpdateControls();
    ShowAliasOfCode();
}

// Runs for a change made by the user; FillChannelList blocks this signal and leaves the aliases to
// its callers.
void CManualPageDlg::OnChannelChange()
{
    FillFrequencyList();
    FillAliasList();
    ShowAliasOfCode();
    RequestLastInboundId();
}

// Asks for the last ID heard, which makes sense just for the two unit formats and a definite
// channel.
void CManualPageDlg::RequestLastInboundId()
{
    const PageFormatSlot* slot = SelectedSlot();
    const int channel = ChannelData();
    if (!slot || (slot->type != kZefUnitFormatType && slot->type != kPelmoUnitFormatType) ||
        channel == kSelectedChannel)
        return;
    // A new number per request lets OnLastInboundId tell the current answer from a late one to an
    // earlier request.
    m_sequence = NextInboundSequence(m_sequence);
    Msg(kInboundIdRequestMessage, InboundIdRequestPayload(channel, *slot, m_sequence)).Send();
}

void CManualPageDlg::OnLastInboundId(int channel, int /*format*/, int idKind, std::uint32_t unitId, int sequence)
{
    const PageFormatSlot* slot = SelectedSlot();
    // The answer must fit the present channel and the latest request. It is also passed over
    // during a page, so the code being sent is not replaced.
    if (slot && channel == ChannelData() && sequence == m_sequence && m_pagingState == kPagingIdle) {
        // No code comes back when the kind of ID does not suit the slot's format, and the present
        // code then stays.
        if (const std::optional<std::string> code = InboundIdCode(*slot, idKind, unitId)) {
            SetCode(QString::fromStdString(*code));
            UpdateControls();
        }
    }
    ShowAliasOfCode();
}
