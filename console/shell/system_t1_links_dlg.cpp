/*
 * Builds a page with two status groups side by side, each a list to choose from and a column of
 * value fields. Choosing a link refills the frame list, and each choice, activation or press of
 * the refresh button sends a request for both groups. The answers come in later through
 * SetLinkStatus and SetFrameStatus, which store a reading that matches the selection and redraw
 * its group. The selection is held in m_link and m_frame; requests and answers go by these two and
 * not by the lists, so whatever changes a list must update them as well.
 */
#include "console/shell/system_t1_links_dlg.h"

#include "console/services/misc_variables.h"
#include "console/shell/system_tests_dlg.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <span>
#include <string>

namespace {

using Kind = DialogControlKind;
using Dlg = SystemT1LinksDlg;

enum : int {
    IDC_FRAME_GROUP = 1557,
    IDC_LINK_GROUP = 1568,
    IDC_LINKS_GROUP = 1709,
};

// A value field of a status group and its caption.
struct StatusField {
    int id;
    const char* caption;
};

// The alarm first, then the counters in the order the central processor sends them.
constexpr std::array<StatusField, 1 + kLinkCounters> kLinkFields = {{
    {Dlg::IDC_LINK_ALARM, "Alarm status :"},
    {1235, "Code violations line :"},
    {1236, "Errored seconds line :"},
    {1237, "Severely errored seconds line :"},
    {1238, "LOS seconds line :"},
    {1239, "Code violations path :"},
    {1240, "Errored seconds path :"},
    {1241, "Severely errored seconds path :"},
    {1245, "SEF/AIS seconds path :"},
    {1246, "AIS seconds path :"},
    {1247, "Unavailable seconds path :"},
}};

// Row order matters here as in kLinkFields: ShowFields pairs the text at an index with the field
// at that index, so a moved row would show another counter beside its caption.
constexpr std::array<StatusField, 1 + kFrameCounters> kFrameFields = {{
    {Dlg::IDC_FRAME_ALARM, "Alarm status :"},
    {1223, "Code violations line :"},
    {1224, "Errored seconds line :"},
    {1225, "Severely errored seconds line :"},
    {1226, "Code violations path :"},
    {1227, "Errored seconds path :"},
    {1228, "Severely errored seconds path :"},
    {1229, "Unavailable seconds path :"},
    {1230, "Controlled slip seconds :"},
    {1231, "Slip :"},
}};

constexpr int kGroupWidth = 180;
constexpr int kFirstRow = 51;
constexpr int kRowStep = 11;

// A status group at `left`: its title, its list, then a caption and a value field per row.
void AddStatusGroup(DialogTemplate& t, int left, int groupId, const QString& title, int listId,
                    std::span<const StatusField> fields)
{
    const int rows = static_cast<int>(fields.size());
    // The box ends 7 below the last row's step. Eleven rows give 51 - 19 + 11 * 11 + 7 = 160, so
    // the link group ends at 179, above the refresh button at 185; a twelfth row would reach 190
    // and run into the button.
    t.controls.push_back({groupId, Kind::GroupBox, title, QRect(left, 19, kGroupWidth, kFirstRow - 19 + rows * kRowStep + 7)});
    t.controls.push_back({listId, Kind::ComboBox, QString(), QRect(left + 7, 32, kGroupWidth - 14, 13)});
    for (int row = 0; row < rows; ++row) {
        const StatusField& field = fields[static_cast<std::size_t>(row)];
        const int top = kFirstRow + row * kRowStep;
        t.controls.push_back({IDC_STATIC, Kind::LText, QString::fromLatin1(field.caption), QRect(left + 7, top, 118, 8)});
        t.controls.push_back({field.id, Kind::LText, QStringLiteral("X"), QRect(left + 129, top, 44, 8)});
    }
}

// Built on the first call and kept for later pages, as nothing in it depends on a page's state.
const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = Dlg::IDD;
        t.size = QSize(394, 214);
        t.caption = QStringLiteral("T3 Links");
        t.controls.push_back({IDC_LINKS_GROUP, Kind::GroupBox, QStringLiteral("Status of links"), QRect(7, 7, 380, 200)});
        AddStatusGroup(t, 14, IDC_LINK_GROUP, QStringLiteral("&T3 status"), Dlg::IDC_LINK, kLinkFields);
        AddStatusGroup(t, 200, IDC_FRAME_GROUP, QStringLiteral("&Frame status"), Dlg::IDC_FRAME, kFrameFields);
        t.controls.push_back({Dlg::IDC_REFRESH, Kind::PushButton, QStringLiteral("&Refresh Link Status"), QRect(14, 185, 90, 15)});
        return t;
    }();
    return dialogTemplate;
}

// Pairs fields and texts by position and stops at the shorter of the two, so a field without a
// text keeps what it showed.
void ShowFields(const QWidget& page, std::span<const StatusField> fields, const std::vector<std::string>& texts)
{
    for (std::size_t at = 0; at < fields.size() && at < texts.size(); ++at) {
        if (auto* field = FindControl<QLabel>(page, fields[at].id))
            field->setText(QString::fromStdString(texts[at]));
    }
}

}  // namespace

SystemT1LinksDlg::SystemT1LinksDlg() : PropertyPage(QStringLiteral("T3 Links"))
{
}

void SystemT1LinksDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    m_links = FindControl<QComboBox>(*this, IDC_LINK);
    m_frames = FindControl<QComboBox>(*this, IDC_FRAME);

    // The links come first because FillFrames needs m_link. FillDiagnosticList holds back the
    // lists' signals, so the selection is read from the lists here, and the handlers are connected
    // after everything is filled.
    FillDiagnosticList(*m_links, LinkItems());
    m_link = m_links->currentData().toInt();
    FillFrames();
    ShowLinkStatus();
    ShowFrameStatus();

    connect(m_links, &QComboBox::currentIndexChanged, this, &SystemT1LinksDlg::OnLinkChosen);
    connect(m_frames, &QComboBox::currentIndexChanged, this, &SystemT1LinksDlg::OnFrameChosen);
    connect(FindControl<QPushButton>(*this, IDC_REFRESH), &QPushButton::clicked, this, &SystemT1LinksDlg::RequestStatus);
}

// OnFrameChosen does not run during the refill, so m_frame has to be read here. An empty list has
// no current data, which reads as 0.
void SystemT1LinksDlg::FillFrames()
{
    FillDiagnosticList(*m_frames, FrameItems(m_link, CMiscVariables::m_bSixteenLinkFrames));
    m_frame = m_frames->currentData().toInt();
}

void SystemT1LinksDlg::OnLinkChosen(int index)
{
    // The list reports -1 when nothing is selected, and m_link then takes that value too.
    m_link = index >= 0 ? m_links->itemData(index).toInt() : -1;
    FillFrames();
    RequestStatus();
}

void SystemT1LinksDlg::OnFrameChosen(int index)
{
    m_frame = index >= 0 ? m_frames->itemData(index).toInt() : -1;
    RequestStatus();
}

void SystemT1LinksDlg::OnApply(bool /*closing*/)
{
}

void SystemT1LinksDlg::OnCancel()
{
}

void SystemT1LinksDlg::OnSetActive()
{
    RequestStatus();
}

void SystemT1LinksDlg::RequestStatus()
{
    LinkStatusRequestMsg(m_link).Send();
    FrameStatusRequestMsg(m_link, m_frame).Send();
}

void SystemT1LinksDlg::SetFrameStatus(int frame, int alarm, const std::vector<std::uint16_t>& counters)
{
    if (frame != m_frame)
        return;
    m_frameStatus = {true, alarm, counters};
    ShowFrameStatus();
}

void SystemT1LinksDlg::ShowFrameStatus()
{
    // The pointer is null until OnInitDialog has run. An answer that comes earlier is stored all
    // the same and shown when the page is built.
    if (m_frames == nullptr)
        return;
    ShowFields(*this, kFrameFields, StatusFieldTexts(m_frameStatus, IsValidFrameIndex(m_frame), kFrameCounters));
}

void SystemT1LinksDlg::SetLinkStatus(int link, int alarm, const std::vector<std::uint16_t>& counters)
{
    if (link != m_link)
        return;
    m_linkStatus = {true, alarm, counters};
    ShowLinkStatus();
}

void SystemT1LinksDlg::ShowLinkStatus()
{
    if (m_links == nullptr)
        return;
    // Whether m_link is a valid index is passed separately, because the reading is stored without
    // the link it came from.
    ShowFields(*this, kLinkFields, StatusFieldTexts(m_linkStatus, IsValidLinkIndex(m_link), kLinkCounters));
}
