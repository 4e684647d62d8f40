/*
 * Turns a chosen node of the hardware tree into rows of resource number and user name. A pane's
 * Show method walks the zero-based resources of the node, asks the resource tree which kind of
 * user holds each one, lets the base class's user methods find the name for that kind, and hands
 * the collected rows to Fill. The phone lines and audio ports of the console pane skip the tree
 * and are matched against the line and speaker tables instead. The constructors place the grids
 * once, so a Show method may be called again for another node and replaces what stood there. The
 * panes keep a reference to the view's data, which must outlive them.
 */
#include "zorm/hwres/configuration_view_panes.h"

#include "zorm/hwres/core/resource_lookups.h"
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace {

using namespace ResourceManagement;

constexpr int kHelpId = 29;
// For labels that no method touches after construction. They all get the object name "0", so a
// search by that name cannot tell them apart.
constexpr int kGridId = 0;
// The position that stands for the console's own central processor; the console pane looks up
// optos, relays and speaker users with it.
constexpr int kCentralPosition = kShelfCentralPosition;
constexpr int kYemPosition = 0;
// Grid heights are computed from these two: a header and three data rows need 22 + 3 * 16 = 70
// pixels.
constexpr int kRowHeight = 16;
constexpr int kHeaderHeight = 22;

std::string Text(unsigned id)
{
    return ZormString(id);
}

// Limits a grid to the kinds it names: for a kind missing from the list the caller shows text 232,
// even where the shared user method has a case for it. The lists hold raw kind numbers, with 0 for
// a free resource.
bool Translated(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Audio ports of a VIK from its circuit kinds: three for kind 1, one for kind 5.
int AudioPortCount(const DbPeripheral& vik, int circuits)
{
    // The record keeps the kinds in four separate fields; the array lets the loop stop after the
    // first two on a single VIK. `circuits` must not go above 4. Kinds 1 and 5 give 3 + 1 = 4
    // ports, and any other kind adds none.
    const int kinds[] = {vik.m_nCircuit1, vik.m_nCircuit2, vik.m_nCircuit3, vik.m_nCircuit4};
    int count = 0;
    for (int c = 0; c < circuits; ++c)
        count += kinds[c] == 1 ? 3 : kinds[c] == 5 ? 1 : 0;
    return count;
}

// Starts from all the circuits and takes one off for each of kind 1, so every other kind counts as
// a radio circuit. Kinds 1 and 5 on a single VIK leave 2 - 1 = 1.
int RadioCircuitCount(const DbPeripheral& vik, int circuits)
{
    const int kinds[] = {vik.m_nCircuit1, vik.m_nCircuit2, vik.m_nCircuit3, vik.m_nCircuit4};
    int count = circuits;
    for (int c = 0; c < circuits; ++c)
        count -= kinds[c] == 1 ? 1 : 0;
    return count;
}

}  // namespace

ConfigurationPane::ConfigurationPane(const ConfigurationViewData& data, std::function<void(std::uint32_t)> toView,
                                     QWidget* parent)
    : QWidget(parent), m_data(data), m_toView(std::move(toView))
{
    // Lets the pane itself take the keyboard by click or Tab. Its grids are disabled and cannot
    // hold the focus, so Enter and Escape arrive here.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(410, 240);
    resize(410, 240);
}

void ConfigurationPane::keyPressEvent(QKeyEvent* event)
{
    // Both keys end here even without a callback: the event stays accepted because the base class
    // is not called, so Qt does not pass it on to the parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_toView)
            m_toView(WM_USER_PANE_OK);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (m_toView)
            m_toView(WM_USER_PANE_CANCEL);
        return;
    }
    // The base class ignores the key, which lets Qt offer it to the parent widget.
    QWidget::keyPressEvent(event);
}

// The grid is a child of the pane and is deleted with it. As `rows` counts the header, the data
// rows run from 1 to rows - 1.
ExCMSFlexGrid* ConfigurationPane::MakeGrid(int id, int rows, int x, int y, int width, int height)
{
    auto* grid = new ExCMSFlexGrid(this);
    grid->setObjectName(QString::number(id));
    grid->SetCols(2);
    grid->SetRows(rows);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    grid->SetTextMatrix(0, 0, QString());
    grid->SetTextMatrix(0, 1, QStringLiteral("Owner"));
    grid->SetColAlignment(1, 4);
    grid->SetContextHelpId(kHelpId);
    grid->setGeometry(x, y, width, height);
    grid->SetScrollBars(0);
    // Qt's own minimum depends on the style and may be above 16 pixels; lowering it keeps the rows
    // at the height from which the grid sizes are computed.
    grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setColumnWidth(0, 36);
    // The owner column takes what the number column leaves: in a grid 155 wide, 36 + 115 pixels,
    // with 4 to spare.
    grid->setColumnWidth(1, width - 40);
    // Stops selection and editing by the user; the Show methods still write the cells from code.
    grid->SetEnabled(false);
    return grid;
}

QLabel* ConfigurationPane::MakeLabel(int id, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::number(id));
    label->move(x, y);
    return label;
}

// Places entries by their order and not by their number: entries numbered 1 and 4 land in rows 1
// and 2, so a resource that the node lacks leaves no gap.
void ConfigurationPane::Fill(ExCMSFlexGrid& grid, const std::vector<Entry>& entries)
{
    // The number column is emptied too, or a node with fewer resources than the last one would
    // keep old numbers below its own rows.
    for (int row = 1; row < grid.Rows(); ++row) {
        grid.SetTextMatrix(row, 0, QString());
        grid.SetTextMatrix(row, 1, QString());
    }
    int row = 1;
    for (const Entry& entry : entries) {
        // Entries beyond the last row are dropped, so the row count has to be set before this
        // call.
        if (row >= grid.Rows())
            break;
        grid.SetTextMatrix(row, 0, QString::number(entry.number));
        grid.SetTextMatrix(row, 1, QString::fromStdString(TrimRightCopy(entry.text)));
        ++row;
    }
}

// Takes the zero-based port of the tree; one is added only for the number column. A free port is
// answered without a table, and a kind that has no case here gets text 232.
std::string ConfigurationPane::AudioPortUser(int kind, int console, int position, int port) const
{
    switch (kind) {
    case kResourceFree: return Text(193);
    case kResourcePA: return FindPAName(m_data.pas.get(), console, position, port);
    case kResourceMonitorSpeaker: return FindSpeakerName(m_data.speakers.get(), console, position, port);
    case kResourceRadioChannel: return FindUserName(m_data.channels.get(), console, position, port);
    case kResourceFireAmplifier: return FindFireAmpName(m_data.fireAmps.get(), console, position, port);
    default: return Text(232);
    }
}

// `circuit` is the number of the circuit's first port (0, 3, 6 or 9), and the channels are
// searched by the same value as for an audio port.
std::string ConfigurationPane::RadioCircuitUser(int kind, int console, int position, int circuit) const
{
    switch (kind) {
    case kResourceFree: return Text(193);
    case kResourceRadioChannel: return FindUserName(m_data.channels.get(), console, position, circuit);
    default: return Text(232);
    }
}

std::string ConfigurationPane::OptoUser(int kind, int console, int location, int position, int number) const
{
    switch (kind) {
    case kResourceFree: return Text(193);
    case kResourceAuxIO: return FindInputName(m_data.inputs.get(), console, location, position, number);
    case kResourceRadioChannel:
        return FindChannelNameByOpto(m_data.channels.get(), console, location, position, number);
    // Receiver cells are searched without the location, unlike the other users of an opto;
    // RelayUser does the same.
    case kResourceReceiverCell: return FindReceiverCellNameByOpto(m_data.receiverCells.get(), console, position, number);
    default: return Text(232);
    }
}

// Differs from OptoUser in having a case for a PA, which can hold a relay.
std::string ConfigurationPane::RelayUser(int kind, int console, int location, int position, int number) const
{
    switch (kind) {
    case kResourceFree: return Text(193);
    case kResourcePA: return FindPANameByRelay(m_data.pas.get(), console, location, position, number);
    case kResourceAuxIO: return FindOutputName(m_data.outputs.get(), console, location, position, number);
    case kResourceRadioChannel:
        return FindChannelNameByRelay(m_data.channels.get(), console, location, position, number);
    case kResourceReceiverCell:
        return FindReceiverCellNameByRelay(m_data.receiverCells.get(), console, position, number);
    default: return Text(232);
    }
}

// Single and dual VIK ---------------------------------------------------------------------------

DlgConfigurationViewSVIK::DlgConfigurationViewSVIK(const ConfigurationViewData& data,
                                                   std::function<void(std::uint32_t)> toView, QWidget* parent)
    : ConfigurationPane(data, std::move(toView), parent)
{
    // The sizes given here are only a start; ShowVikOf sets rows and height anew for each VIK it
    // shows.
    m_audioLabel = MakeLabel(1442, QStringLiteral("Audio Port"), 10, 6);
    m_audio = MakeGrid(1293, 4, 10, 24, 155, kHeaderHeight + 3 * kRowHeight);
    m_radioLabel = MakeLabel(1298, QStringLiteral("Radio Circuit"), 180, 6);
    m_radio = MakeGrid(1294, 3, 180, 24, 155, kHeaderHeight + 2 * kRowHeight);
}

// Not virtual: the static type of the pane decides whether this single form or the dual one of the
// derived class runs, so call it through the right type.
void DlgConfigurationViewSVIK::ShowVik(int console, int position)
{
    ShowVikOf(console, position, false);
}

void DlgConfigurationViewSVIK::ShowVikOf(int console, int position, bool dual)
{
    // Both numbers index the tables directly, so the console must be in the table and the position
    // in its peripheral array.
    const DbConsole& record = (*m_data.consoles)[static_cast<std::uint32_t>(console)];
    const DbPeripheral& vik = record.m_PeripheralAr[static_cast<std::uint32_t>(position)];
    const int circuits = dual ? 4 : 2;
    const int ports = dual ? 12 : 6;
    const int width = dual ? 150 : 155;

    m_audio->SetEnabled(false);
    m_radio->SetEnabled(false);
    // The size of the grids comes from the circuit kinds in the record, their content from the
    // resource tree, so both copies must describe the same VIK. Kinds 1 and 5 on a single VIK give
    // n = 4: five rows with the header, 22 + 4 * 16 = 86 pixels high, and one radio circuit.
    const int n = AudioPortCount(vik, circuits);
    const bool audio = n > 0;
    // With no port to show, the grid and its label are hidden, and both the resizing and the later
    // Fill are left out.
    m_audio->setVisible(audio);
    m_audioLabel->setVisible(audio);
    if (audio) {
        m_audio->SetRows(n + 1);
        m_audio->resize(width, kHeaderHeight + kRowHeight * n);
    }
    const int m = RadioCircuitCount(vik, circuits);
    m_radio->setVisible(m > 0);
    m_radioLabel->setVisible(m > 0);
    if (m > 0) {
        m_radio->SetRows(m + 1);
        m_radio->resize(width, kHeaderHeight + kRowHeight * m);
    }

    const ResourceModel& tree = *m_data.resources;
    std::vector<Entry> circuitRows;
    // Steps by three because a radio circuit carries the number of its first port: a dual VIK asks
    // for 0, 3, 6 and 9, shown as 1, 4, 7 and 10.
    for (int circuit = 0; circuit < circuits * 3; circuit += 3) {
        int kind = 0;
        if (tree.GetRadioCircuitUsage(console, position, circuit, kind))
            circuitRows.push_back({circuit + 1, RadioCircuitUser(kind, console, position, circuit)});
    }
    if (m > 0)
        Fill(*m_radio, circuitRows);
    std::vector<Entry> portRows;
    // Tries every port the VIK type could have; those for which the tree answers false take no
    // row.
    for (int port = 0; port < ports; ++port) {
        int kind = 0;
        if (tree.GetAudioPortUsage(console, position, port, kind))
            portRows.push_back({port + 1, AudioPortUser(kind, console, position, port)});
    }
    if (audio)
        Fill(*m_audio, portRows);
}

DlgConfigurationViewDVIK::DlgConfigurationViewDVIK(const ConfigurationViewData& data,
                                                   std::function<void(std::uint32_t)> toView, QWidget* parent)
    : DlgConfigurationViewSVIK(data, std::move(toView), parent)
{
    m_audio->SetRows(5);
    m_radio->SetRows(5);
}

void DlgConfigurationViewDVIK::ShowVik(int console, int position)
{
    ShowVikOf(console, position, true);
}

// I/O module -------------------------------------------------------------------------------------

DlgConfigurationViewIOModule::DlgConfigurationViewIOModule(const ConfigurationViewData& data,
                                                           std::function<void(std::uint32_t)> toView, QWidget* parent)
    : ConfigurationPane(data, std::move(toView), parent)
{
    MakeLabel(kGridId, QStringLiteral("Optos"), 10, 6);
    m_optos = MakeGrid(1290, 13, 10, 24, 190, kHeaderHeight + 12 * kRowHeight);
    MakeLabel(kGridId, QStringLiteral("Relays"), 215, 6);
    m_relays = MakeGrid(1291, 7, 215, 24, 190, kHeaderHeight + 6 * kRowHeight);
}

void DlgConfigurationViewIOModule::ShowIoModule(int console, int address)
{
    const ResourceModel& tree = *m_data.resources;
    std::vector<Entry> optos;
    // The twelve optos and six relays fit the grids exactly, as these were made with 13 and 7 rows
    // including the header. `address` serves as the position in the name lookups.
    for (int opto = 0; opto < 12; ++opto) {
        int kind = 0;
        if (tree.GetIOModuleOptoUsage(console, address, opto, kind))
            optos.push_back({opto + 1, Translated(kind, {0, 3, 4, 6})
                                           ? OptoUser(kind, console, kLocationIOModule, address, opto)
                                           : Text(232)});
    }
    Fill(*m_optos, optos);
    std::vector<Entry> relays;
    for (int relay = 0; relay < 6; ++relay) {
        int kind = 0;
        if (tree.GetIOModuleRelayUsage(console, address, relay, kind))
            relays.push_back({relay + 1, Translated(kind, {0, 1, 3, 4, 6})
                                             ? RelayUser(kind, console, kLocationIOModule, address, relay)
                                             : Text(232)});
    }
    Fill(*m_relays, relays);
}

// Console ----------------------------------------------------------------------------------------

DlgConfigurationViewConsole::DlgConfigurationViewConsole(const ConfigurationViewData& data,
                                                         std::function<void(std::uint32_t)> toView, QWidget* parent)
    : ConfigurationPane(data, std::move(toView), parent)
{
    MakeLabel(kGridId, QStringLiteral("ZUR Optos"), 10, 6);
    m_optos = MakeGrid(1290, 3, 10, 24, 190, kHeaderHeight + 2 * kRowHeight);
    MakeLabel(kGridId, QStringLiteral("ZUR Relays"), 215, 6);
    m_relays = MakeGrid(1291, 2, 215, 24, 190, kHeaderHeight + kRowHeight);
    MakeLabel(kGridId, QStringLiteral("ZUR Audio Port"), 10, 86);
    m_audio = MakeGrid(1335, 3, 10, 104, 190, kHeaderHeight + 2 * kRowHeight);
    m_phoneLabel = MakeLabel(1306, QStringLiteral("Phone Line"), 215, 86);
    m_phone = MakeGrid(1305, 3, 215, 104, 190, kHeaderHeight + 2 * kRowHeight);
    // ShowConsole writes just the owner column of these two grids, so their numbers are set once
    // here. Fill must not be used on them, since it would empty that column.
    for (ExCMSFlexGrid* grid : {m_audio, m_phone}) {
        grid->SetTextMatrix(1, 0, QStringLiteral("1"));
        grid->SetTextMatrix(2, 0, QStringLiteral("2"));
    }
}

void DlgConfigurationViewConsole::ShowConsole(int console)
{
    const ResourceModel& tree = *m_data.resources;
    std::vector<Entry> optos;
    // Only these two optos of the central processor are listed, under the numbers 3 and 4.
    for (const int opto : {2, 3}) {
        int kind = 0;
        if (tree.GetConsoleOptoUsage(console, opto, kind))
            optos.push_back({opto + 1, Translated(kind, {0, 3, 4}) ? OptoUser(kind, console, kLocationShelf, kCentralPosition, opto)
                                                                   : Text(232)});
    }
    Fill(*m_optos, optos);
    std::vector<Entry> relays;
    int kind = 0;
    if (tree.GetConsoleRelayUsage(console, 0, kind))
        relays.push_back({1, Translated(kind, {0, 1, 3, 4}) ? RelayUser(kind, console, kLocationShelf, kCentralPosition, 0)
                                                           : Text(232)});
    Fill(*m_relays, relays);

    // The telephone lines on the two line ports, when the console has the module.
    const DbConsole& record = (*m_data.consoles)[static_cast<std::uint32_t>(console)];
    m_phone->setVisible(record.m_bDualCOLines);
    m_phoneLabel->setVisible(record.m_bDualCOLines);
    if (record.m_bDualCOLines) {
        for (int port = 0; port < 2; ++port) {
            // Stays as the name when no defined line sits on the port or there is no line table.
            // The first match ends the search.
            std::string name = Text(193);
            for (std::uint32_t i = 0; m_data.lines && i < m_data.lines->GetNumOfObjs(); ++i) {
                const DbLine& line = (*m_data.lines)[i];
                if (line.m_bIsDefined && line.m_byConsole == console && line.m_byCircuit == port) {
                    name = line.m_strName.GetCString();
                    break;
                }
            }
            m_phone->SetTextMatrix(port + 1, 1, QString::fromStdString(TrimRightCopy(name)));
        }
    }

    // The monitor speakers on the central processor's audio ports: the later in the table wins.
    const std::unique_ptr<DbRArray<DbSpeaker>> speakers = m_data.currentSpeakers ? m_data.currentSpeakers() : nullptr;
    // Reads the copy fetched just now and not the view's own speaker table. Without a function to
    // fetch it, or when that gives null, both ports show the free text.
    for (int port = 0; port < 2; ++port) {
        std::string name = Text(193);
        for (std::uint32_t s = 0; speakers && s < speakers->GetNumOfObjs(); ++s) {
            const DbSpeaker& speaker = (*speakers)[s];
            if (!speaker.m_bIsDefined)
                continue;
            for (std::uint32_t u = 0; u < speaker.m_UserAr.GetNumOfObjs(); ++u) {
                const DbSpkrUser& user = speaker.m_UserAr[u];
                if (user.m_bIsDefined && user.m_byConsole == console && user.m_byPosition == kCentralPosition &&
                    user.m_byPort == port)
                    name = speaker.m_strName.GetCString();
            }
        }
        m_audio->SetTextMatrix(port + 1, 1, QString::fromStdString(TrimRightCopy(name)));
    }
}

// YEM --------------------------------------------------------------------------------------------

DlgConfigurationViewYEM::DlgConfigurationViewYEM(const ConfigurationViewData& data,
                                                 std::function<void(std::uint32_t)> toView, QWidget* parent)
    : ConfigurationPane(data, std::move(toView), parent)
{
    MakeLabel(kGridId, QStringLiteral("Optos"), 10, 6);
    m_optos = MakeGrid(1290, 5, 10, 24, 190, kHeaderHeight + 4 * kRowHeight);
    MakeLabel(kGridId, QStringLiteral("Relays"), 215, 6);
    m_relays = MakeGrid(1291, 5, 215, 24, 190, kHeaderHeight + 4 * kRowHeight);
}

void DlgConfigurationViewYEM::ShowYem(int console)
{
    const ResourceModel& tree = *m_data.resources;
    const DbConsole& record = (*m_data.consoles)[static_cast<std::uint32_t>(console)];
    std::vector<Entry> optos;
    for (int opto = 0; opto < 4; ++opto) {
        int kind = 0;
        if (!tree.GetYemOptoUsage(console, opto, kind))
            continue;
        // The two kinds peculiar to the YEM are settled first, since OptoUser has no case for them
        // and would answer text 232.
        std::string text = kind == kResourceYemFunction ? Text(594)
                           : kind == kResourceNoYem     ? Text(170)
                           : Translated(kind, {0, 3})   ? OptoUser(kind, console, kLocationYem, kYemPosition, opto)
                                                        : Text(232);
        optos.push_back({opto + 1, text});
    }
    Fill(*m_optos, optos);
    std::vector<Entry> relays;
    for (int relay = 0; relay < 4; ++relay) {
        int kind = 0;
        if (!tree.GetYemRelayUsage(console, relay, kind))
            continue;
        std::string text;
        if (kind == kResourceYemFunction) {
            // The relay number is tested against the size of the record's array before the element
            // is read; a relay beyond its end gets text 668 like any other function.
            const bool selectActivity = static_cast<std::uint32_t>(relay) < record.m_YEM.m_RelayAr.GetNumOfObjs() &&
                                        record.m_YEM.m_RelayAr[static_cast<std::uint32_t>(relay)].m_nFunction ==
                                            DbYEMRelay::kFunctionSelectedActivity;
            text = Text(selectActivity ? 455 : 668);
        } else if (kind == kResourceNoYem) {
            text = Text(170);
        } else {
            text = Translated(kind, {0, 3}) ? RelayUser(kind, console, kLocationYem, kYemPosition, relay) : Text(232);
        }
        relays.push_back({relay + 1, text});
    }
    Fill(*m_relays, relays);
}
