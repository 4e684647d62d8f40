#include "console/paging/manual_page_dlg.h"

#include "console/code/console_settings.h"
#include "console/link/msg.h"
#include "console/paging/paging_strings.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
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

CManualPageDlg* pDlg_CManualPageDlg_G = nullptr;

namespace {

using Kind = DialogControlKind;
using Dlg = CManualPageDlg;

// The redraw of every manual-page function button.
constexpr int kUpdateState = 3;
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
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The string that holds a key's caption.
unsigned CaptionStringId(char caption)
{
    using namespace paging_strings;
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

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        const auto tabs = [](QWidget* parent) -> QWidget* {
            auto* bar = new QTabBar(parent);
            bar->setExpanding(false);
            bar->setUsesScrollButtons(true);
            return bar;
        };
        const auto aliases = [](QWidget* parent) -> QWidget* {
            auto* list = new QListWidget(parent);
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
                const int key = kKeyLayout[row][column];
                t.controls.emplace_back(Dlg::IDC_KEY_0 + key, Kind::PushButton, QStringLiteral(" "),
                                        QRect(17 + column * 34, 26 + row * 19, 28, 15));
            }
        }
        const std::vector<DialogControl> rest = {
            {Dlg::IDC_CODE, Kind::Edit, QString(), QRect(7, 110, 150, 14)},
            {Dlg::IDC_ALIAS_NAME, Kind::Edit, QString(), QRect(7, 110, 150, 14), false},
            {Dlg::IDC_CLEAR, Kind::PushButton, QStringLiteral("C&lear"), QRect(7, 128, 72, 14)},
            {Dlg::IDC_BACK, Kind::PushButton, QStringLiteral("&Back"), QRect(85, 128, 72, 14)},
            {IDC_STATIC, Kind::GroupBox, QStringLiteral("Steering"), QRect(165, 4, 128, 46)},
            {IDC_STATIC, Kind::LText, QStringLiteral("C&hannel :"), QRect(172, 17, 40, 8)},
            {Dlg::IDC_CHANNEL, Kind::ComboBox, QString(), QRect(214, 15, 72, 14)},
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

void ApplyKeypadLabels(QWidget& dialog, int type)
{
    const std::array<std::string, kKeypadKeys> captions = PageFormatKeyCaptions(type);
    const std::uint16_t enabled = InitialKeyMask(type);
    for (int key = 0; key < kKeypadKeys; ++key) {
        auto* button = FindControl<QPushButton>(dialog, Dlg::IDC_KEY_0 + key);
        if (!button)
            continue;
        button->setText(QText(CaptionStringId(captions[static_cast<std::size_t>(key)][0])));
        button->setEnabled((enabled & 1u << key) != 0);
    }
}

// The tables the keypad operations read: the dialog's, or none while it does not exist.
const PageFormatTables& CurrentTables()
{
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
    m_channel = FindControl<QComboBox>(*this, IDC_CHANNEL);
    m_frequency = FindControl<QComboBox>(*this, IDC_FREQUENCY);
    m_aliases = FindControl<QListWidget>(*this, IDC_ALIASES);
    m_close = FindControl<QPushButton>(*this, IDCANCEL);
    for (QLineEdit* edit : {m_code, m_aliasName, m_status})
        edit->setReadOnly(true);
    Q_INIT_RESOURCE(paging);
    m_activeIcon = StatusPixmap(":/paging/paging_active.svg", std::min(m_icon->width(), m_icon->height()));
    m_busyIcon = StatusPixmap(":/paging/paging_busy.svg", std::min(m_icon->width(), m_icon->height()));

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

    pDlg_CManualPageDlg_G = this;
    ResetAll();
}

CManualPageDlg::~CManualPageDlg()
{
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

void CManualPageDlg::ResetState()
{
    m_selectedTab = kNoPageTab;
    m_sequence = 255;
    m_pagingState = kPagingIdle;
    {
        const QSignalBlocker quiet(m_channel);
        m_channel->clear();
        m_channel->addItem(QText(paging_strings::kSelected), kSelectedChannel);
    }
    {
        const QSignalBlocker quiet(m_frequency);
        m_frequency->clear();
        m_frequency->addItem(QText(paging_strings::kDefaultFrequency), kDefaultFrequency);
    }
    m_aliases->clear();
    RebuildTabs();
    SetStatusText(kEmptyStatus);
    SetCode({});
    m_aliasName->clear();
    m_aliasName->hide();
    m_code->show();
    UpdateAll();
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

void CManualPageDlg::Dismiss()
{
    ResetDialog();
    ShowDialog(false);
}

void CManualPageDlg::RebuildTabs()
{
    {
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
    m_selectedTab = m_tabs->count() > 0 ? m_tabs->tabData(0).toInt() : kNoPageTab;
    ApplyKeypadLabels(*this, m_tables.KeypadType(m_selectedTab));
}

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

void CManualPageDlg::UpdateSteeringControls()
{
    const bool usable = !IsPagingLocked(m_pagingState);
    EnableControl(m_channel, usable);
    EnableControl(m_frequency, usable);
    EnableControl(m_aliases, usable && m_aliases->count() > 0);
    EnableControl(FindControl(*this, IDC_SELECT_ALIAS), usable && !m_aliases->selectedItems().isEmpty());
}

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
    // The page list's entries may use what changed.
    RefreshPageList(true);
}

void CManualPageDlg::EnableControl(QWidget* control, bool enabled)
{
    if (!control || control->isEnabled() == enabled)
        return;
    if (!enabled && control->hasFocus())
        m_close->setFocus();
    control->setEnabled(enabled);
}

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
        if (controls.keysSet & 1u << key)
            EnableControl(Key(key), (controls.keysEnabled & 1u << key) != 0);
    }
}

void CManualPageDlg::UpdateStatusIndicators()
{
    m_statusIcon = PagingStatusIcon(m_pagingState);
    if (m_statusIcon != 0) {
        m_icon->setPixmap(m_statusIcon == 194 ? m_activeIcon : m_busyIcon);
        m_icon->show();
    } else {
        m_icon->hide();
    }
    if (PageObjectDbase* button = FindResourceRecord(KIND_MANUAL_PAGE, 0))
        button->SetState(ManualPageButtonState(m_pagingState));
    ConsoleServices::Shell().UpdatePageObjects(0, KIND_MANUAL_PAGE, kUpdateState, -1);
}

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
    SetCode(Code() + Key(key)->text());
    UpdateControls();
}

void CManualPageDlg::OnBack()
{
    const QString code = Code();
    if (!code.isEmpty())
        SetCode(code.left(code.size() - 1));
    UpdateControls();
}

void CManualPageDlg::OnClear()
{
    SetCode({});
    UpdateControls();
}

void CManualPageDlg::OnClearStatus()
{
    if (m_pagingState == kPagingIdle)
        SetStatusText(kEmptyStatus);
    UpdateControls();
}

void CManualPageDlg::OnTabChange(int index)
{
    m_selectedTab = index >= 0 ? m_tabs->tabData(index).toInt() : kNoPageTab;
    SetCode({});
    ApplyKeypadLabels(*this, m_tables.KeypadType(m_selectedTab));
    UpdateControls();
}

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
    record.format = SlotOrCustomName(m_tables, m_selectedTab, paging_strings::kCustom);
    record.code = code;
    record.channel = channel;
    record.frequency = frequency;
    // Shown as waiting for its answer.
    record.status = 2;
    history->InsertRecord(record);
}

void CManualPageDlg::OnSend()
{
    const std::string code = Code().toStdString();
    const int channel = ChannelData();
    const int frequency = FrequencyData();
    Msg(kManualPageMessage, ManualPagePayload(channel, frequency, m_selectedTab, code)).Send();
    WriteSendEvents(code, channel, frequency);
    AddHistoryRecord(code, channel, frequency);
    m_pagingState = kPagingSending;
    RefreshPageList(false);
    UpdateAll();
}

void CManualPageDlg::ReturnToIdle()
{
    m_pagingState = kPagingIdle;
    RefreshPageList(false);
    SetCode({});
    UpdateAll();
}

void CManualPageDlg::OnAbort()
{
    if (m_pagingState == kPagingIdle)
        return;
    Msg(kAbortPageMessage, {}).Send();
    ReturnToIdle();
}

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
    if (state < 0 || state > kPagingUsableBusy)
        return;
    m_pagingState = state;
    RefreshPageList(false);
    SetStatusText(QString::fromStdString(text));
    UpdateAll();
}

void CManualPageDlg::ShowDialog(bool show)
{
    if (!show) {
        hide();
        return;
    }
    CentreOnOwner(*this);
    QDialog::show();
}

void CManualPageDlg::MoveIntoWorkArea()
{
    raise();
    activateWindow();
}

void CManualPageDlg::reject()
{
    ShowDialog(false);
}

void CManualPageDlg::showEvent(QShowEvent* event)
{
    HelpDialog::showEvent(event);
    if (m_pagingState == kPagingIdle) {
        SetCode({});
        UpdateAll();
    }
}

bool CManualPageDlg::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        switch (message->Id()) {
        case WM_USER_LIVE_UPDATE_ADDED:
        case WM_USER_LIVE_UPDATE_DELETED:
        case WM_USER_LIVE_UPDATE_CHANGED:
            SetCode({});
            UpdateControls();
            return true;
        default:
            break;
        }
    }
    return HelpDialog::event(event);
}
