/*
 * Builds the dialog that makes or breaks one connection and sends the order for it. The
 * constructor lays out the template, fills the lists with the caller's values and only then
 * connects the signals. After that the controls hold the state: the connection type decides which
 * buses both lists offer, and accept() reads everything back, checks both ends and sends one
 * frame. A refused timeslot leaves the dialog open with nothing sent.
 */
#include "zorm/diagnostics/dlg_display_conn.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/diagnostics/core/connection_rules.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/comm.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Shared by the labels, which the code never looks up by id.
constexpr int kIdcStatic = -1;
// The values are the positions of "Connect" and "Disconnect" in the operation list, so the two
// must keep the same order.
enum Operation { kConnect = 0, kDisconnect = 1 };
// The EAST and WEST buses past the first as the refusals of each end name them.
constexpr const char* kSourceEastWestBuses = "EAST2 / WEST2";
constexpr const char* kDestinationEastWestBuses = "EAST / WEST";

DialogTemplate Dialog560()
{
    DialogTemplate dialog;
    dialog.id = DlgModifyConn::IDD;
    dialog.size = QSize(200, 160);
    dialog.caption = QStringLiteral("Modify Connection");
    // y is the top of the row's field; the label sits 2 units lower, so the row at 24 has its
    // label at 26.
    const auto label = [](const char* text, int y) {
        return DialogControl(kIdcStatic, DialogControlKind::LText, QString::fromLatin1(text), QRect(7, y + 2, 80, 8));
    };
    dialog.controls = {
        label("Operation type:", 7),
        {DlgModifyConn::IDC_OPERATION, DialogControlKind::ComboBox, QString(), QRect(95, 7, 95, 12)},
        label("Connection type:", 24),
        {DlgModifyConn::IDC_CONNECTION_TYPE, DialogControlKind::ComboBox, QString(), QRect(95, 24, 95, 12)},
        label("Source bus:", 41),
        {DlgModifyConn::IDC_SOURCE_BUS, DialogControlKind::ComboBox, QString(), QRect(95, 41, 95, 12)},
        label("Source timeslot:", 58),
        {DlgModifyConn::IDC_SOURCE_TIMESLOT, DialogControlKind::Edit, QString(), QRect(95, 58, 40, 12), true, true,
         MakeTimeslotEdit},
        label("Destination bus:", 75),
        {DlgModifyConn::IDC_DESTINATION_BUS, DialogControlKind::ComboBox, QString(), QRect(95, 75, 95, 12)},
        label("Destination timeslot:", 92),
        {DlgModifyConn::IDC_DESTINATION_TIMESLOT, DialogControlKind::Edit, QString(), QRect(95, 92, 40, 12), true, true,
         MakeTimeslotEdit},
        label("Gain:", 109),
        {DlgModifyConn::IDC_GAIN, DialogControlKind::ComboBox, QString(), QRect(95, 109, 95, 12)},
        {IDOK, DialogControlKind::DefPushButton, QStringLiteral("OK"), QRect(40, 139, 50, 14)},
        {IDCANCEL, DialogControlKind::PushButton, QStringLiteral("Cancel"), QRect(110, 139, 50, 14)},
    };
    return dialog;
}

// The dialog's own gain items: two of them write "db".
const char* const kGainItems[] = {
    "+12 dB", "+9 dB",  "+6 dB",  "+3 dB",  "0 db",   "-3 dB",  "-6 dB",  "-9 dB",
    "-12 db", "-15 dB", "-18 dB", "-21 dB", "-24 dB", "-27 dB", "-30 dB", "-33 dB",
};

// The bus is the item's data, not its position, since the list changes with the connection type.
// With no current item the data is invalid and kBusPcm is returned.
int BusOf(const QComboBox& list)
{
    return list.currentData().isValid() ? list.currentData().toInt() : kBusPcm;
}

}  // namespace

DlgModifyConn::DlgModifyConn(int console, int connectionType, int sourceBus, int sourceTimeslot, int destinationBus,
                             int destinationTimeslot, int gain, QWidget* parent)
    : ConnectionToolDialog(kHelpTool, parent), m_nConsole(console)
{
    const DialogUnits units = BuildDialog(*this, Dialog560());
    setFixedSize(units.Size(Dialog560().size));
    m_cbOperation = FindControl<QComboBox>(*this, IDC_OPERATION);
    m_cbType = FindControl<QComboBox>(*this, IDC_CONNECTION_TYPE);
    m_cbSourceBus = FindControl<QComboBox>(*this, IDC_SOURCE_BUS);
    m_cbDestinationBus = FindControl<QComboBox>(*this, IDC_DESTINATION_BUS);
    m_cbGain = FindControl<QComboBox>(*this, IDC_GAIN);
    m_edSourceTimeslot = FindControl<QSpinBox>(*this, IDC_SOURCE_TIMESLOT);
    m_edDestinationTimeslot = FindControl<QSpinBox>(*this, IDC_DESTINATION_TIMESLOT);

    m_cbOperation->addItems({QStringLiteral("Connect"), QStringLiteral("Disconnect")});
    m_cbType->addItems({QStringLiteral("Normal"), QStringLiteral("DSP only")});
    // Any type but DSP only is shown as Normal. This must precede FillBuses(), which reads the
    // type back from the list.
    m_cbType->setCurrentIndex(connectionType == kConnectionDspOnly ? kConnectionDspOnly : kConnectionNormal);
    FillBuses(sourceBus, destinationBus);
    m_edSourceTimeslot->setValue(sourceTimeslot);
    m_edDestinationTimeslot->setValue(destinationTimeslot);
    // The position in the list is the gain value itself, in steps of 3 dB down from +12: 4 is 0
    // dB, 15 is -33 dB. Reordering the items would change the gain that is sent.
    for (const char* item : kGainItems)
        m_cbGain->addItem(QString::fromLatin1(item));
    // A gain outside 0 to 15 falls back to the default.
    m_cbGain->setCurrentIndex(gain >= 0 && gain < m_cbGain->count() ? gain : kDefaultGain);

    // The signals are connected only now because currentIndexChanged also fires for changes made
    // by code: the type's handler would have replaced the caller's buses and timeslots with its
    // defaults.
    connect(m_cbOperation, &QComboBox::currentIndexChanged, this,
            [this](int operation) { m_cbGain->setEnabled(operation == kConnect); });
    // The bus lists are refilled for the new type, so both ends start over at its default bus and
    // timeslot 0.
    connect(m_cbType, &QComboBox::currentIndexChanged, this, [this](int type) {
        const int bus = type == kConnectionDspOnly ? kBusDsp1 : kBusPcm;
        FillBuses(bus, bus);
        m_edSourceTimeslot->setValue(0);
        m_edDestinationTimeslot->setValue(0);
    });
    // activated fires only for a choice by the user, so refilling the lists does not set off these
    // two.
    connect(m_cbSourceBus, &QComboBox::activated, this, [this] { m_edSourceTimeslot->setValue(0); });
    connect(m_cbDestinationBus, &QComboBox::activated, this, [this] { m_edDestinationTimeslot->setValue(0); });
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { accept(); });
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, [this] { reject(); });
}

DlgModifyConn::~DlgModifyConn() = default;

void DlgModifyConn::FillBuses(int sourceBus, int destinationBus)
{
    const int type = m_cbType->currentIndex();
    FillBusList(*m_cbSourceBus, type, sourceBus);
    FillBusList(*m_cbDestinationBus, type, destinationBus);
}

void DlgModifyConn::accept()
{
    ConnectionEntry connection;
    connection.sourceBus = BusOf(*m_cbSourceBus);
    connection.sourceTimeslot = m_edSourceTimeslot->value();
    connection.destinationBus = BusOf(*m_cbDestinationBus);
    connection.destinationTimeslot = m_edDestinationTimeslot->value();
    connection.gain = m_cbGain->currentIndex();
    // The destination is checked only if the source passed, so the user gets one message at a
    // time.
    std::optional<std::string> refusal =
        TimeslotRefusal(connection.sourceBus, connection.sourceTimeslot, kSourceEastWestBuses);
    if (!refusal)
        refusal = TimeslotRefusal(connection.destinationBus, connection.destinationTimeslot, kDestinationEastWestBuses);
    if (refusal) {
        ShowMessageBox(QString::fromStdString(*refusal), MB_OK, IDOK, QString(), this);
        return;
    }
    const int type = m_cbType->currentIndex();
    const std::vector<std::uint8_t> order = m_cbOperation->currentIndex() == kConnect
                                                ? ConnectOrderPayload(m_nConsole, connection, type)
                                                : DisconnectOrderPayload(m_nConsole, connection, type);
    SendZurFrame(kConnectionOrderType, static_cast<int>(order.size()), order.data());
    QDialog::accept();
}
