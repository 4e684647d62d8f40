#include "zorm/editors/fview_sys_gen.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/editors/common/editor_controls.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/common/flag_guard.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/cons_gen_rules.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/spin_button_ctrl.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zur_time.h"

#include <QCheckBox>
#include <QEvent>

#include <algorithm>
#include <type_traits>

namespace {

using View = FViewSysGen;

constexpr int kNameWidth = 24;
constexpr int kMaxHangover = 30000;
constexpr int kMaxCallerIdTime = 60;
constexpr int kLoggingToConsole = 3;

DialogTemplate Form307()
{
    DialogTemplate form;
    form.size = QSize(330, 200);
    std::vector<DialogControl>& c = form.controls;
    const auto label = [&c](int id, const QString& text, const QRect& rect) {
        c.push_back({id, DialogControlKind::LText, text, rect});
    };
    const auto number = [&c](int id, const QRect& rect) { c.push_back(NumberEditControl(id, rect)); };
    const auto combo = [&c](int id, const QRect& rect) { c.push_back(ComboControl(id, rect, false)); };
    c.push_back({View::IDC_SYSTEM_GROUP, DialogControlKind::GroupBox, QStringLiteral("System"), QRect(7, 5, 155, 56)});
    label(View::IDC_NAME_LABEL, QStringLiteral("Name:"), QRect(14, 20, 45, 8));
    c.push_back({View::IDC_NAME, DialogControlKind::Edit, QString(), QRect(62, 18, 94, 12), true, true,
                 [](QWidget* parent) { return new ExCEdit(parent); }});
    label(IDC_STATIC, QStringLiteral("System Link:"), QRect(14, 40, 45, 8));
    combo(View::IDC_LINK, QRect(62, 38, 94, 12));
    c.push_back({View::IDC_CLOCK_GROUP, DialogControlKind::GroupBox, QStringLiteral("Clock"), QRect(168, 5, 155, 92)});
    label(View::IDC_SOURCE_LABEL, QStringLiteral("Source:"), QRect(175, 20, 40, 8));
    combo(View::IDC_SOURCE, QRect(218, 18, 98, 12));
    label(View::IDC_TYPE_LABEL, QStringLiteral("Type:"), QRect(175, 38, 40, 8));
    combo(View::IDC_TYPE, QRect(218, 36, 98, 12));
    label(View::IDC_HOST_LABEL, QStringLiteral("Host:"), QRect(175, 56, 40, 8));
    combo(View::IDC_HOST, QRect(218, 54, 98, 12));
    label(View::IDC_PORT_LABEL, QStringLiteral("Port:"), QRect(175, 74, 40, 8));
    combo(View::IDC_PORT, QRect(218, 72, 98, 12));
    c.push_back({IDC_STATIC, DialogControlKind::GroupBox, QStringLiteral("Features"), QRect(7, 66, 155, 128)});
    c.push_back({View::IDC_FULL_DUPLEX, DialogControlKind::CheckBox, QStringLiteral("Full Duplex Patch"),
                 QRect(14, 80, 120, 10)});
    c.push_back({View::IDC_UNSELECT_CALLER_ID, DialogControlKind::CheckBox, QStringLiteral("Unselect Caller ID"),
                 QRect(14, 94, 120, 10)});
    label(View::IDC_HANGOVER_LABEL, QStringLiteral("Phone  Hangover Delay:"), QRect(14, 112, 90, 8));
    number(View::IDC_HANGOVER, QRect(106, 110, 32, 12));
    label(IDC_STATIC, QStringLiteral("ms"), QRect(142, 112, 15, 8));
    label(View::IDC_CALLER_ID_TIME_LABEL, QStringLiteral("Caller ID Minimum Time Display:"), QRect(14, 130, 90, 16));
    number(View::IDC_CALLER_ID_TIME, QRect(106, 130, 22, 12));
    c.push_back(SpinControl(View::IDC_CALLER_ID_SPIN, QRect(128, 130, 10, 12)));
    label(IDC_STATIC, QStringLiteral("sec"), QRect(142, 132, 15, 8));
    label(View::IDC_LOOPBACK_LABEL, QStringLiteral("Channel Loopback Test:"), QRect(14, 154, 90, 8));
    combo(View::IDC_LOOPBACK, QRect(106, 152, 50, 12));
    label(View::IDC_ALARM_LABEL, QStringLiteral("Alarm Type:"), QRect(175, 110, 40, 8));
    combo(View::IDC_ALARM, QRect(218, 108, 98, 12));
    return form;
}

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

int Selected(const ExCComboBox& combo)
{
    return combo.currentIndex() >= 0 ? combo.GetSelectedItem(true) : -1;
}

void Fill(ExCComboBox& combo, std::initializer_list<std::pair<unsigned, int>> items)
{
    combo.clear();
    for (const auto& [id, key] : items)
        combo.InsertSorted(QString::fromStdString(Text(id)), static_cast<std::uint32_t>(key));
}

// The label of a control in a group: the group box's text, a blank and the label's text.
std::string GroupLabel(const FViewGeneric& view, int groupId, int labelId)
{
    return view.GetDlgItemLabel(groupId) + " " + view.GetDlgItemLabel(labelId);
}

}  // namespace

void FViewSysGen::LoadStrings()
{
    StringTable::Program().Set({
        {kDefaultNameId, "SYSTEM DBASE"},
        {440, "T3"},
        {441, "Extended T3"},
        {128, "ZORM"},
        {187, "External"},
        {189, "NetClock2"},
        {191, "COM2"},
        {193, "None"},
        {195, "Minute"},
        {196, "10 Minutes"},
        {197, "Hour"},
        {198, "Day"},
        {261, "Off"},
        {438, "Burst"},
        {439, "Steady"},
        {222, "Single"},
    });
}

FViewSysGen::FViewSysGen() : FViewGeneric("FViewSysGen", IDD)
{
    BuildForm();
}

FViewSysGen::~FViewSysGen() = default;

void FViewSysGen::BuildForm()
{
    QWidget& content = *ContentArea();
    const DialogTemplate form = Form307();
    BuildFixedForm(content, form);
    m_edName = FindControl<ExCEdit>(content, IDC_NAME);
    m_cbLink = FindControl<ExCComboBox>(content, IDC_LINK);
    m_cbSource = FindControl<ExCComboBox>(content, IDC_SOURCE);
    m_cbType = FindControl<ExCComboBox>(content, IDC_TYPE);
    m_cbHost = FindControl<ExCComboBox>(content, IDC_HOST);
    m_cbPort = FindControl<ExCComboBox>(content, IDC_PORT);
    m_chkFullDuplex = FindControl<QCheckBox>(content, IDC_FULL_DUPLEX);
    m_chkUnselect = FindControl<QCheckBox>(content, IDC_UNSELECT_CALLER_ID);
    m_edHangover = FindControl<ExCEditNum>(content, IDC_HANGOVER);
    m_edCallerIdTime = FindControl<ExCEditNum>(content, IDC_CALLER_ID_TIME);
    m_spinCallerIdTime = FindControl<CSpinButtonCtrl>(content, IDC_CALLER_ID_SPIN);
    m_cbLoopback = FindControl<ExCComboBox>(content, IDC_LOOPBACK);
    m_cbAlarm = FindControl<ExCComboBox>(content, IDC_ALARM);
    connect(m_cbSource, &QComboBox::activated, this, [this] { OnSourceChange(true); });
    connect(m_cbType, &QComboBox::activated, this, [this] { OnChoiceChange(Selected(*m_cbType), m_pClock ? m_pClock->m_nClockType : -1); });
    connect(m_cbHost, &QComboBox::activated, this, [this] { OnChoiceChange(Selected(*m_cbHost), m_pClock ? m_pClock->m_byHostCsl : -1); });
    connect(m_cbPort, &QComboBox::activated, this, [this] { OnChoiceChange(Selected(*m_cbPort), m_pClock ? m_pClock->m_nPort : -1); });
    connect(m_cbLoopback, &QComboBox::activated, this,
            [this] { OnChoiceChange(Selected(*m_cbLoopback), m_pFeature ? m_pFeature->m_nLoopbackTest : -1); });
    connect(m_cbAlarm, &QComboBox::activated, this, [this] { OnChoiceChange(Selected(*m_cbAlarm), sZORMSettings.alarmType); });
    connect(m_chkFullDuplex, &QCheckBox::clicked, this,
            [this] { OnChoiceChange(m_chkFullDuplex->isChecked(), m_pFeature ? m_pFeature->m_bFullDuplexPatch : -1); });
    connect(m_chkUnselect, &QCheckBox::clicked, this,
            [this] { OnChoiceChange(m_chkUnselect->isChecked(), m_pFeature ? m_pFeature->m_bUnselectCallerId : -1); });
    connect(m_edName, &QLineEdit::textChanged, this, [this] { OnTextChange(m_edName->IsValid()); });
    connect(m_edHangover, &QLineEdit::textChanged, this, [this] { OnTextChange(m_edHangover->IsValid()); });
    connect(m_edCallerIdTime, &QLineEdit::textChanged, this, [this] { OnTextChange(m_edCallerIdTime->IsValid()); });
}

void FViewSysGen::TakeCopies()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return;
    m_pFeature = doc->GetSysFeature(1);
    m_pClock = doc->GetClockSync();
    m_pConsoles = doc->GetConsoles(1);
    if (!m_pStatistic)
        m_pStatistic = doc->GetStatistic(1);
    m_abRightRemoved.fill(false);
    m_bRightsRemoved = false;
}

int FViewSysGen::LoggingConsole() const
{
    return m_pStatistic && m_pStatistic->m_nHostKind == kLoggingToConsole ? m_pStatistic->m_byHostCsl : -1;
}

std::vector<int> FViewSysGen::HostConsoles() const
{
    std::vector<int> defined;
    for (std::uint32_t i = 0; m_pConsoles && i < m_pConsoles->GetNumOfObjs() &&
                              i < static_cast<std::uint32_t>(DbConsole::MAX_NUM_CONSOLES);
         ++i)
        if ((*m_pConsoles)[i].m_bIsDefined)
            defined.push_back(static_cast<int>(i));
    std::vector<int> hosts;
    for (const int console : defined)
        if (console != LoggingConsole())
            hosts.push_back(console);
    return hosts;
}

void FViewSysGen::InitControls()
{
    SetupNameEdit(*m_edName, kNameWidth);
    m_edName->SetDefaultText(QString::fromStdString(Text(kDefaultNameId)), false);
    Fill(*m_cbLink, {{440, 0}, {441, 1}});
    m_cbLink->setEnabled(false);
    Fill(*m_cbType, {{189, 0}});
    m_cbType->setEnabled(false);
    Fill(*m_cbPort, {{191, 1}});
    m_cbPort->setEnabled(false);
    Fill(*m_cbLoopback, {{193, 0}, {195, 1}, {196, 2}, {197, 3}, {198, 4}});
    Fill(*m_cbAlarm, {{261, 0}, {438, 1}, {439, 2}, {222, 3}});
    m_edHangover->SetRange(0, kMaxHangover);
    m_edCallerIdTime->SetRange(0, kMaxCallerIdTime);
    m_spinCallerIdTime->SetBuddy(m_edCallerIdTime);
    m_spinCallerIdTime->SetRange(0, kMaxCallerIdTime);
    m_spinCallerIdTime->SetAccel(kEditorSpinAccels);
    // The clock lists, once: a console that receives the call event log never hosts the clock.
    m_cbHost->clear();
    for (const int console : HostConsoles())
        m_cbHost->InsertSorted(QString::fromStdString(TrimmedName((*m_pConsoles)[static_cast<std::uint32_t>(console)].m_strName.GetCString())),
                               static_cast<std::uint32_t>(console));
    Fill(*m_cbSource, {{128, kSourceProgram}});
    if (!HostConsoles().empty())
        m_cbSource->InsertSorted(QString::fromStdString(Text(187)), static_cast<std::uint32_t>(kSourceExternal));
}

void FViewSysGen::OnInitialUpdate()
{
    FViewGeneric::OnInitialUpdate();
    TakeCopies();
    InitControls();
    LoadData(true);
    SetCaption(EditorCaption(ClassName()));
    m_bLoading = false;
}

void FViewSysGen::LoadData(bool reload)
{
    if (!reload) {
        // After a live update that moved the clock: the frame's feature record follows.
        if (m_bSourceChanged)
            if (CZORMWinDoc* doc = ZormFrame::Doc())
                ZormFrame::State().m_pSysSystemDb = doc->GetSysFeature(0);
        return;
    }
    FlagGuard loading(m_bLoading);
    TakeCopies();
    ShowRecord();
}

// Showing -----------------------------------------------------------------------------------------

void FViewSysGen::ShowRecord()
{
    if (!m_pFeature || !m_pClock)
        return;
    DbSysFeature& feature = *m_pFeature;
    if (TrimmedName(feature.m_strSystemName.GetCString()).empty()) {
        feature.m_strSystemName = Text(kDefaultNameId);
        m_edName->SetDefaultText(QString::fromStdString(Text(kDefaultNameId)), true);
    } else {
        m_edName->setText(QString::fromStdString(TrimmedName(feature.m_strSystemName.GetCString())));
    }
    // The stored source is shown as it is, without the question that a user's choice asks.
    const int shown = m_cbSource->FindItemData(static_cast<std::uint32_t>(feature.m_nClockSource));
    m_cbSource->setCurrentIndex(shown >= 0 ? shown : 0);
    OnSourceChange(false);
    m_chkUnselect->setChecked(feature.m_bUnselectCallerId);
    m_edCallerIdTime->SetDefaultValue(feature.m_byCallerIdMinTime, true);
    m_spinCallerIdTime->SetPos(feature.m_byCallerIdMinTime);
    m_chkFullDuplex->setChecked(feature.m_bFullDuplexPatch);
    m_edHangover->SetDefaultValue(feature.m_wPhoneHangover, true);
    m_cbLoopback->SelectItem(static_cast<std::uint32_t>(feature.m_nLoopbackTest), true);
    m_cbAlarm->SelectItem(static_cast<std::uint32_t>(sZORMSettings.alarmType), true);
    m_cbLink->SelectItem(static_cast<std::uint32_t>(feature.m_nSystemLink), true);
}

void FViewSysGen::OnSourceChange(bool ask)
{
    if (!m_bLoading)
        MarkModified(true, std::string());
    if (!m_pClock || !m_pConsoles)
        return;
    if (Selected(*m_cbSource) == kSourceExternal) {
        std::vector<int> holders;
        for (std::uint32_t i = 0; i < m_pConsoles->GetNumOfObjs() && i < static_cast<std::uint32_t>(DbConsole::MAX_NUM_CONSOLES); ++i)
            if ((*m_pConsoles)[i].m_bIsDefined && (*m_pConsoles)[i].m_bDateTimeSetup)
                holders.push_back(static_cast<int>(i));
        if (ask && !holders.empty()) {
            if (ZormFrame::Services().ShowMessageBox(kRightsQuestion, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDNO) !=
                IDYES) {
                m_cbSource->SelectItem(static_cast<std::uint32_t>(kSourceProgram), true);
                OnSourceChange(false);
                return;
            }
            for (const int console : holders) {
                (*m_pConsoles)[static_cast<std::uint32_t>(console)].m_bDateTimeSetup = false;
                m_abRightRemoved[static_cast<std::size_t>(console)] = true;
                m_bRightsRemoved = true;
            }
        }
        m_cbType->SelectItem(static_cast<std::uint32_t>(m_pClock->m_nClockType), true);
        m_cbType->setEnabled(false);
        const std::vector<int> hosts = HostConsoles();
        const int stored = m_pClock->m_byHostCsl;
        const bool keep = std::find(hosts.begin(), hosts.end(), stored) != hosts.end();
        const int host = keep ? stored : hosts.empty() ? 0 : hosts.front();
        m_cbHost->SelectItem(static_cast<std::uint32_t>(host), true);
        m_cbHost->setEnabled(m_cbHost->count() > 1);
        m_cbPort->SelectItem(static_cast<std::uint32_t>(m_pClock->m_nPort), true);
        m_cbPort->setEnabled(false);
    } else {
        m_pClock->m_nClockType = 0;
        m_pClock->m_byHostCsl = 0;
        m_pClock->m_nPort = 1;
        for (ExCComboBox* list : {m_cbType, m_cbHost, m_cbPort}) {
            list->setCurrentIndex(-1);
            list->setEnabled(false);
        }
    }
}

void FViewSysGen::OnChoiceChange(int current, int stored)
{
    if (!m_bLoading && current != stored)
        MarkModified(true, std::string());
}

bool FViewSysGen::AreFieldsValid() const
{
    return m_edName->IsValid() && m_edHangover->IsValid() && m_edCallerIdTime->IsValid();
}

void FViewSysGen::OnTextChange(bool valid)
{
    if (m_bLoading)
        return;
    MarkModified(true, std::string());
    if (IsEditable()) {
        if (!valid)
            SetEditable(false);
    } else if (AreFieldsValid()) {
        SetEditable(true);
    }
}

void FViewSysGen::EnableDetails(bool enable, bool clear)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_edName, m_cbSource, m_chkUnselect, m_edCallerIdTime,
                                                             m_spinCallerIdTime, m_chkFullDuplex, m_edHangover,
                                                             m_cbLoopback, m_cbAlarm})
        control->setEnabled(enable);
    if (clear) {
        FlagGuard loading(m_bLoading);
        for (QLineEdit* edit : std::initializer_list<QLineEdit*>{m_edName, m_edCallerIdTime, m_edHangover})
            edit->clear();
        m_chkUnselect->setChecked(false);
        m_chkFullDuplex->setChecked(false);
        for (ExCComboBox* list : {m_cbSource, m_cbLoopback, m_cbAlarm})
            list->setCurrentIndex(-1);
    }
}

// Save, log and send ------------------------------------------------------------------------------

bool FViewSysGen::StoreFeature()
{
    DbSysFeature& feature = *m_pFeature;
    bool changed = false;
    const auto store = [&changed](auto& field, auto value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (m_edName->IsValid() && name != TrimmedName(feature.m_strSystemName.GetCString())) {
        feature.m_strSystemName = name;
        changed = true;
    }
    const int source = Selected(*m_cbSource);
    m_bSourceChanged = false;
    if (source >= 0 && source != feature.m_nClockSource) {
        feature.m_nClockSource = source;
        changed = true;
        m_bSourceChanged = true;
    }
    store(feature.m_bUnselectCallerId, m_chkUnselect->isChecked());
    if (const std::optional<int> time = StorableValue(*m_edCallerIdTime))
        store(feature.m_byCallerIdMinTime, static_cast<std::uint8_t>(*time));
    store(feature.m_bFullDuplexPatch, m_chkFullDuplex->isChecked());
    if (const std::optional<int> hangover = StorableValue(*m_edHangover))
        store(feature.m_wPhoneHangover, static_cast<std::uint16_t>(*hangover));
    if (const int loopback = Selected(*m_cbLoopback); loopback >= 0)
        store(feature.m_nLoopbackTest, loopback);
    return changed;
}

bool FViewSysGen::StoreClock()
{
    DbClockSync& clock = *m_pClock;
    bool changed = false;
    const auto store = [&changed](auto& field, int value) {
        if (value >= 0 && static_cast<int>(field) != value) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
            changed = true;
        }
    };
    store(clock.m_nClockType, Selected(*m_cbType));
    store(clock.m_byHostCsl, Selected(*m_cbHost));
    store(clock.m_nPort, Selected(*m_cbPort));
    store(clock.m_bExternal, Selected(*m_cbSource) == kSourceExternal ? 1 : 0);
    return changed;
}

void FViewSysGen::SaveData()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !m_pFeature || !m_pClock || !m_pConsoles)
        return;
    m_bFeatureChanged = StoreFeature();
    if (m_bFeatureChanged)
        doc->SetSysFeature(*m_pFeature);
    m_bClockChanged = StoreClock();
    if (m_bClockChanged)
        doc->SetClockSync(*m_pClock);
    if (m_bRightsRemoved)
        doc->SetConsoles(*m_pConsoles);
    m_nAlarmBefore = sZORMSettings.alarmType;
    const int alarm = Selected(*m_cbAlarm);
    m_bAlarmChanged = alarm >= 0 && alarm != sZORMSettings.alarmType;
    if (m_bAlarmChanged)
        RestoreAlarmType(alarm);
}

void FViewSysGen::RestoreAlarmType(int type)
{
    sZORMSettings.alarmType = type;
    if (CZORMWinDoc* doc = ZormFrame::Doc())
        doc->GetAlarmManager().SetAlarmType(type);
    if (!g_pConfigParser || !g_pConfigParser->save_settings(sZORMSettings))
        SYSERR_PRINT(4, "Assertion failure: %s", "g_pConfigParser->save_settings(sZORMSettings)");
}

int FViewSysGen::LogChanges()
{
    if (!m_pFeature || !m_pClock)
        return 0;
    int result = 1;
    const DbSysFeature& feature = *m_pFeature;
    const auto line = [&result, this](const std::string& label, const std::string& value) {
        result = 2;
        LogChange(label, value);
    };
    const std::string name = TrimmedName(m_edName->text().toStdString());
    if (name != TrimmedName(feature.m_strSystemName.GetCString()))
        line(GroupLabel(*this, IDC_SYSTEM_GROUP, IDC_NAME_LABEL), name);
    if (m_chkFullDuplex->isChecked() != feature.m_bFullDuplexPatch)
        line(GetDlgItemLabel(IDC_FULL_DUPLEX), std::to_string(m_chkFullDuplex->isChecked() ? 1 : 0));
    if (m_chkUnselect->isChecked() != feature.m_bUnselectCallerId)
        line(GetDlgItemLabel(IDC_UNSELECT_CALLER_ID), std::to_string(m_chkUnselect->isChecked() ? 1 : 0));
    if (const std::optional<int> hangover = StorableValue(*m_edHangover); hangover && *hangover != feature.m_wPhoneHangover)
        line(GetDlgItemLabel(IDC_HANGOVER_LABEL), std::to_string(*hangover));
    if (const std::optional<int> time = StorableValue(*m_edCallerIdTime); time && *time != feature.m_byCallerIdMinTime)
        line(GetDlgItemLabel(IDC_CALLER_ID_TIME_LABEL), std::to_string(*time));
    if (Selected(*m_cbLoopback) >= 0 && Selected(*m_cbLoopback) != feature.m_nLoopbackTest)
        line(GetDlgItemLabel(IDC_LOOPBACK_LABEL), m_cbLoopback->currentText().toStdString());
    if (Selected(*m_cbAlarm) >= 0 && Selected(*m_cbAlarm) != sZORMSettings.alarmType)
        line(GetDlgItemLabel(IDC_ALARM_LABEL), m_cbAlarm->currentText().toStdString());
    const struct {
        ExCComboBox* list;
        int labelId;
        int stored;
    } clock[] = {
        {m_cbSource, IDC_SOURCE_LABEL, feature.m_nClockSource},
        {m_cbType, IDC_TYPE_LABEL, m_pClock->m_nClockType},
        {m_cbHost, IDC_HOST_LABEL, m_pClock->m_byHostCsl},
        {m_cbPort, IDC_PORT_LABEL, m_pClock->m_nPort},
    };
    for (const auto& entry : clock)
        if (Selected(*entry.list) >= 0 && Selected(*entry.list) != entry.stored)
            line(GroupLabel(*this, IDC_CLOCK_GROUP, entry.labelId), entry.list->currentText().toStdString());
    return result;
}

void FViewSysGen::SendLiveUpdate()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return;
    SaveData();
    const auto schema = static_cast<std::uint32_t>(doc->m_nSysSchema);
    const auto clockRegion = [this](std::uint16_t index) {
        const DbClockSync& clock = *m_pClock;
        return RecordRegion(kRegionClockSync, index, 0, clock,
                            [&clock](std::uint32_t s) { return clock.GetImageOffset(s, 0); });
    };
    if (!m_bFeatureChanged && !m_bClockChanged) {
        if (m_bAlarmChanged) {
            QueueLiveUpdate(clockRegion(0));
            RebuildAndSend();
        } else {
            doc->EndTransfer();
        }
        return;
    }
    if (m_bFeatureChanged)
        QueueLiveUpdate(RecordRegion(kRegionSysFeature, 1, 0, *m_pFeature,
                                     [](std::uint32_t s) { return DbSysFeature::GetSchemaOffset(s); }));
    if (m_bClockChanged)
        QueueLiveUpdate(clockRegion(1));
    // The consoles whose date and time right went with the external clock.
    for (int console = 0; m_bRightsRemoved && console < DbConsole::MAX_NUM_CONSOLES; ++console) {
        const DbConsole& entry = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
        if (m_abRightRemoved[static_cast<std::size_t>(console)] && entry.m_bIsDefined)
            QueueLiveUpdate(ConsoleRegion(entry, console, 0, schema));
    }
    RebuildAndSend();
}

int FViewSysGen::HandleLiveUpdateResult(std::uintptr_t success)
{
    if (success == 1) {
        if (m_bSourceChanged && m_pFeature && m_pFeature->m_nClockSource == kSourceProgram) {
            SetFrameClockFromPc();
            SendTimeToZur(1);
            sZORMSettings.updateBios = true;
            if (!g_pConfigParser || !g_pConfigParser->save_settings(sZORMSettings))
                SYSERR_PRINT(4, "Assertion failure: %s", "g_pConfigParser->save_settings(sZORMSettings)");
        }
        m_abRightRemoved.fill(false);
        m_bRightsRemoved = false;
    } else {
        TakeCopies();
        if (m_bAlarmChanged)
            RestoreAlarmType(m_nAlarmBefore);
    }
    return OnLiveUpdateResult(success);
}

bool FViewSysGen::event(QEvent* event)
{
    // Esc closes the view in every mode.
    if (TakeEscapeToClose(*event, [this] { PostClose(); }))
        return true;
    return FViewGeneric::event(event);
}
