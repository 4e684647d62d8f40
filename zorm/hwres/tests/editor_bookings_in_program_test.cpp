// Every editor that books hardware, reached as a user reaches it on the program's document with
// the program's resource tree: the main frame with the program's editors, an administrator logged
// in, a database of two consoles with VIKs of each circuit kind and an I/O module. Each editor
// adds a user of its kind, changes it and deletes it, each time confirmed with OK; after each OK
// the document's tree books exactly what a tree built from the database, as saved, books.
#include "program_fixture.h"
#include "resources_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/dbase/buffer.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/installation_variant.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "zorm/editors/channel/dlg_rchan_gen_config.h"
#include "zorm/editors/channel/dlg_rchan_gen_config_add_encrypt.h"
#include "zorm/editors/channel/dlg_rchan_gen_config_add_relay.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal_repeat.h"
#include "zorm/editors/channel/dlg_rchan_gen_txrx.h"
#include "zorm/editors/channel/dlg_select_audio_port.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/channel/txrx_rules.h"
#include "zorm/editors/cons_peri_rules.h"
#include "zorm/editors/dlg_prphrl_vik_circuits.h"
#include "zorm/editors/dlg_yem_relay_config.h"
#include "zorm/editors/fview_aux_io.h"
#include "zorm/editors/fview_cons_gen.h"
#include "zorm/editors/fview_cons_peri.h"
#include "zorm/editors/fview_cons_yem.h"
#include "zorm/editors/fview_fire_amplifier.h"
#include "zorm/editors/fview_monitor_speaker.h"
#include "zorm/editors/fview_pa.h"
#include "zorm/editors/fview_receiver_cell.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/shell/child_frame.h"
#include "support/widgets/messageboxdlg.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace editor_bookings_in_program_test {

namespace {

using namespace ResourceManagement;

// Every port, circuit, relay and opto of the tree with the kind of user that holds it (0 free),
// the shape of each VIK, and the free I/O address count.
using Bookings = std::map<std::string, std::uint32_t>;

template <class Nodes>
void PutNodes(Bookings& bookings, const std::string& place, const char* what, const Nodes& nodes)
{
    for (const auto& node : nodes)
        bookings[place + " " + what + " " + std::to_string(node.m_byNumber)] = node.m_dwUserKind;
}

Bookings BookingsOf(const ResourceModel& model)
{
    const auto* tree = dynamic_cast<const SystemResources*>(&model);
    if (!tree)
        return {{"not the program's tree", 1}};
    Bookings bookings;
    for (const Console& console : tree->Consoles()) {
        const std::string csl = "console " + std::to_string(console.m_byNumber);
        for (const VIK& vik : console.m_Viks) {
            const std::string place = csl + " VIK " + std::to_string(vik.m_byPosition);
            std::uint32_t shape = vik.m_byType;
            for (const std::uint8_t kind : vik.m_abyCircuitKind)
                shape = shape << 8 | kind;
            bookings[place + " shape"] = shape;
            PutNodes(bookings, place, "audio port", vik.m_AudioPorts);
            PutNodes(bookings, place, "radio circuit", vik.m_RadioCircuits);
            PutNodes(bookings, place, "relay", vik.m_Relays);
            PutNodes(bookings, place, "opto", vik.m_Optos);
        }
        for (const IOModule& module : console.m_IOModules) {
            const std::string place = csl + " I/O module " + std::to_string(module.m_byPosition);
            PutNodes(bookings, place, "relay", module.m_Relays);
            PutNodes(bookings, place, "opto", module.m_Optos);
        }
        PutNodes(bookings, csl + " ZUR", "relay", console.m_ZurRelays);
        PutNodes(bookings, csl + " ZUR", "opto", console.m_ZurOptos);
        PutNodes(bookings, csl + " YEM", "relay", console.m_Yem.m_Relays);
        PutNodes(bookings, csl + " YEM", "opto", console.m_Yem.m_Optos);
    }
    bookings["free I/O addresses"] = static_cast<std::uint32_t>(tree->GetFreeIOAddressCount());
    return bookings;
}

// The tree of the database as a saved file holds it: written in the current schema, read back
// and built as the document builds it after opening the file.
Bookings SavedBookings(const Dbase& dbase)
{
    Dbase copy = dbase;
    Buffer buffer;
    buffer.SetDbSchema(9);
    buffer.StoreDbase(copy);
    Dbase saved;
    buffer.LoadDbase(saved);
    return BookingsOf(hwres_test::Built(saved));
}

// Where the two disagree: "place: first kind / second kind", a missing place as "none".
std::vector<std::string> Differences(const Bookings& tree, const Bookings& saved)
{
    std::map<std::string, std::pair<std::string, std::string>> both;
    for (const auto& [place, user] : tree)
        both[place].first = std::to_string(user);
    for (const auto& [place, user] : saved)
        both[place].second = std::to_string(user);
    std::vector<std::string> differences;
    for (const auto& [place, users] : both)
        if (users.first != users.second)
            differences.push_back(place + ": " + (users.first.empty() ? "none" : users.first) + " / " +
                                  (users.second.empty() ? "none" : users.second));
    return differences;
}

// The places a kind of user holds.
std::vector<std::string> HeldBy(const Bookings& bookings, int kind)
{
    std::vector<std::string> places;
    for (const auto& [place, user] : bookings)
        if (user == static_cast<std::uint32_t>(kind) && place.find("shape") == std::string::npos &&
            place != "free I/O addresses")
            places.push_back(place);
    return places;
}

// Console 0: in slot 1 a single VIK of kinds (1, 5), in slot 2 a dual Gen II VIK of kind 1, in
// slot 3 a single VIK of kinds (5, 5), and the I/O module 31H; console 1 with the I/O module 32H.
// Nothing uses any of it.
Dbase TwoConsoles()
{
    Dbase dbase = hwres_test::WithConsoles({0, 1});
    hwres_test::PutVik(dbase, 0, 1, 0, {1, 5, 255, 255});
    hwres_test::PutVik(dbase, 0, 2, 1, {1, 1, 1, 1}, 0, 3, 1);
    hwres_test::PutVik(dbase, 0, 3, 0, {5, 5, 255, 255});
    hwres_test::PutIOModule(dbase, 0, 0, 0x31);
    hwres_test::PutIOModule(dbase, 1, 0, 0x32);
    return dbase;
}

class EditorBookings : public ResourcesProgramTest {
protected:
    void SetUp() override
    {
        ResourcesProgramTest::SetUp();
        doc->SetAppDbase(TwoConsoles());
    }

    // The editor its command opens.
    template <class View>
    View& Open(int command)
    {
        frame.RunCommand(command);
        Pump();
        for (CChildFrame* child : frame.ViewFrames())
            if (auto* view = dynamic_cast<View*>(child->View())) {
                window = child;
                return *view;
            }
        ADD_FAILURE() << "no view opened for command " << command;
        throw std::runtime_error("no view");
    }
    // A click on the button with that id, which must be enabled.
    static void Click(QWidget& view, int id)
    {
        Pump();
        auto* button = FindControl<QPushButton>(view, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
    // A click on the grid's row.
    static void ClickRow(ExCMSFlexGrid& grid, int row)
    {
        const QRect cell = grid.CellRect(row, 0).translated(-grid.viewport()->geometry().topLeft());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        Pump();
    }
    // A click on the grid's row that holds the entry (its row data).
    static void ClickEntry(ExCMSFlexGrid& grid, int entry)
    {
        const int row = grid.FindRowByData(entry);
        ASSERT_GE(row, grid.FixedRows()) << entry;
        ClickRow(grid, row);
    }
    // The list opened, which fills it afresh, and the item with that key picked.
    static void Pick(ExCComboBox& list, int key)
    {
        list.showPopup();
        Pump();
        list.hidePopup();
        Choose(list, key);
        Pump();
    }
    static void Toggle(QCheckBox& box)
    {
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box.height() / 2));
        Pump();
    }
    // The modal dialog that the action opens, acted on by `inDialog` once it shows.
    template <class Dialog>
    static void InDialog(ZormDialog kind, const std::function<void()>& open, const std::function<void(Dialog&)>& inDialog)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<Dialog*>(GetZormDialog(kind));
            ASSERT_NE(dialog, nullptr);
            ran = true;
            inDialog(*dialog);
            if (dialog->isVisible())
                dialog->done(-99);
        });
        open();
        Pump();
        EXPECT_TRUE(ran) << "the dialog ran";
    }
    // OK pressed: the window closes and the document's tree books what the saved database does.
    void Ok(QWidget& view, int line = __builtin_LINE())
    {
        SCOPED_TRACE(testing::Message() << "OK at line " << line);
        Click(view, IDOK);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "OK closed the window";
        EXPECT_EQ(Differences(BookingsOf(*doc->GetResourceInfo()), SavedBookings(*doc->GetAppDbase())),
                  std::vector<std::string>{})
            << "the document's tree / the tree of the saved database";
    }
    // Cancel pressed, the question of lost changes answered Yes: the window closes and the
    // document's tree books what it did before.
    void Cancel(QWidget& view, int line = __builtin_LINE())
    {
        SCOPED_TRACE(testing::Message() << "Cancel at line " << line);
        const Bookings before = SavedBookings(*doc->GetAppDbase());
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (MessageBoxDlg* box = GetTopMessageBox())
                box->done(IDYES);
        });
        answer.start(1);
        Click(view, IDCANCEL);
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "Cancel closed the window";
        EXPECT_EQ(Differences(BookingsOf(*doc->GetResourceInfo()), before), std::vector<std::string>{})
            << "the document's tree / the tree of the saved database";
    }
    std::vector<std::string> Held(int kind) const { return HeldBy(BookingsOf(*doc->GetResourceInfo()), kind); }

    // The steps of the editors: each opens its editor by its command, acts as the user does and
    // ends with OK (or Cancel), whose check it runs.

    void AddPa(bool cancel = false)
    {
        auto& view = Open<FViewPA>(kCmdPa);
        Click(view, FViewPA::IDC_ADD);
        cancel ? Cancel(view) : Ok(view);
    }
    // The PA on the third port, keying the console's own relay.
    void MovePa()
    {
        auto& view = Open<FViewPA>(kCmdPa);
        Choose(*FindControl<ExCComboBox>(view, FViewPA::IDC_AUDIO_PORT), 2);
        Choose(*FindControl<ExCComboBox>(view, FViewPA::IDC_RELAY_PERIPHERAL), FViewPA::kRelayZur);
        Ok(view);
    }
    void MovePaRelay()
    {
        auto& view = Open<FViewPA>(kCmdPa);
        Choose(*FindControl<ExCComboBox>(view, FViewPA::IDC_RELAY_PERIPHERAL), FViewPA::kRelayIOModule);
        Ok(view);
    }
    void DeletePa()
    {
        auto& view = Open<FViewPA>(kCmdPa);
        Click(view, FViewPA::IDC_DELETE);
        Ok(view);
    }

    void AddAux(bool cancel = false)
    {
        auto& view = Open<FViewAuxIO>(kCmdAuxIoGeneral);
        Click(view, FViewAuxIO::IDC_ADD);
        cancel ? Cancel(view) : Ok(view);
    }
    // Type C: the relay moved to the I/O module, and an opto.
    void AuxTypeC()
    {
        auto& view = Open<FViewAuxIO>(kCmdAuxIoGeneral);
        Choose(view.TypeList(), 2);
        Choose(*view.Relay(0).peripheral, DbOutputAddr::kPeriphIOModule);
        Ok(view);
    }
    // The opto and the first relay on the audio box, a second relay on the console's own.
    void AuxOnAudioBox()
    {
        auto& view = Open<FViewAuxIO>(kCmdAuxIoGeneral);
        Pick(*view.Opto(0).peripheral, DbOutputAddr::kPeriphYEM);
        Pick(*view.Relay(0).peripheral, DbOutputAddr::kPeriphYEM);
        Pick(*view.Relay(1).console, 0);
        Ok(view);
    }
    void DeleteAux()
    {
        auto& view = Open<FViewAuxIO>(kCmdAuxIoGeneral);
        Click(view, FViewAuxIO::IDC_DELETE);
        Ok(view);
    }

    void AddCell(bool cancel = false)
    {
        auto& view = Open<FViewReceiverCell>(kCmdReceiverCell);
        Click(view, FViewReceiverCell::IDC_ADD);
        cancel ? Cancel(view) : Ok(view);
    }
    void MoveCellRelay()
    {
        auto& view = Open<FViewReceiverCell>(kCmdReceiverCell);
        Choose(*FindControl<ExCComboBox>(view, FViewReceiverCell::kRelayPortIds[0]), 5);
        Ok(view);
    }
    // To the I/O module of the other console.
    void MoveCellConsole()
    {
        auto& view = Open<FViewReceiverCell>(kCmdReceiverCell);
        Choose(*FindControl<ExCComboBox>(view, FViewReceiverCell::IDC_CONSOLE), 1);
        Ok(view);
    }
    void DeleteCell()
    {
        auto& view = Open<FViewReceiverCell>(kCmdReceiverCell);
        Click(view, FViewReceiverCell::IDC_DELETE);
        Ok(view);
    }

    void AddAmp(bool cancel = false)
    {
        auto& view = Open<FViewFireAmplifier>(FViewFireAmplifier::kCommand);
        Click(view, FViewFireAmplifier::IDC_ADD);
        cancel ? Cancel(view) : Ok(view);
    }
    void MoveAmp()
    {
        auto& view = Open<FViewFireAmplifier>(FViewFireAmplifier::kCommand);
        Choose(*FindControl<ExCComboBox>(view, FViewFireAmplifier::IDC_CIRCUIT), 4);
        Ok(view);
    }
    void DeleteAmp()
    {
        auto& view = Open<FViewFireAmplifier>(FViewFireAmplifier::kCommand);
        Click(view, FViewFireAmplifier::IDC_DELETE);
        Ok(view);
    }

    // The speaker's location on the first console: a port of its VIK in slot 1.
    void PlaceSpeaker(FViewMonitorSpeaker& view, int port)
    {
        InDialog<DlgSelectAudioPort>(
            ZormDialog::SelectAudioPort, [&] { ClickRow(view.Locations(), view.Locations().FixedRows()); },
            [port](DlgSelectAudioPort& dialog) {
                Choose(dialog.PeripheralList(), DlgSelectAudioPort::kPeripheralVik);
                dialog.Shelf().SelectSlot(3, true);  // the VIK in slot 1
                Choose(dialog.PortList(), port);
                QTest::mouseClick(FindControl<QPushButton>(dialog, IDOK), Qt::LeftButton);
            });
    }
    void AddSpeaker(int port, bool cancel = false)
    {
        auto& view = Open<FViewMonitorSpeaker>(kCmdMonitorSpeaker);
        Click(view, FViewMonitorSpeaker::IDC_ADD);
        PlaceSpeaker(view, port);
        cancel ? Cancel(view) : Ok(view);
    }
    void MoveSpeaker(int port)
    {
        auto& view = Open<FViewMonitorSpeaker>(kCmdMonitorSpeaker);
        PlaceSpeaker(view, port);
        Ok(view);
    }
    void DeleteSpeaker()
    {
        auto& view = Open<FViewMonitorSpeaker>(kCmdMonitorSpeaker);
        Click(view, FViewMonitorSpeaker::IDC_DELETE);
        Ok(view);
    }

    // The relay dialog of the button: the port chosen, or the relay deleted.
    void YemRelay(QPushButton& button, int port, bool remove)
    {
        InDialog<DlgYEMLocalPttRelayConfig>(
            ZormDialog::YemRelay, [&] { QTest::mouseClick(&button, Qt::LeftButton); },
            [port, remove](DlgYEMLocalPttRelayConfig& dialog) {
                if (remove)
                    QTest::mouseClick(&dialog.DeleteButton(), Qt::LeftButton);
                else
                    Choose(dialog.PortList(), port);
                dialog.accept();
            });
    }
    // Console 1: a local PTT relay and a Sel Activity relay; console 0 without its audio box.
    void AddYem()
    {
        auto& view = Open<FViewConsYEM>(FViewConsYEM::kCommand);
        ClickEntry(view.ConsoleList(), 1);
        YemRelay(view.LocalPttButton(), 1, false);
        YemRelay(view.SelActivityButton(), 2, false);
        ClickEntry(view.ConsoleList(), 0);
        Toggle(view.NoAudioBox());
        ASSERT_TRUE(view.NoAudioBox().isChecked());
        Ok(view);
    }
    void MoveYem(int port, bool cancel = false)
    {
        auto& view = Open<FViewConsYEM>(FViewConsYEM::kCommand);
        ClickEntry(view.ConsoleList(), 1);
        YemRelay(view.LocalPttButton(), port, false);
        cancel ? Cancel(view) : Ok(view);
    }
    void ClearYem()
    {
        auto& view = Open<FViewConsYEM>(FViewConsYEM::kCommand);
        ClickEntry(view.ConsoleList(), 1);
        YemRelay(view.LocalPttButton(), 0, true);
        YemRelay(view.SelActivityButton(), 0, true);
        ClickEntry(view.ConsoleList(), 0);
        Toggle(view.NoAudioBox());
        ASSERT_FALSE(view.NoAudioBox().isChecked());
        Ok(view);
    }

    // The command of the shelf row's menu; `inDialog` acts on the VIK dialog it opens, which
    // then ends with OK. Shelf row 1 is peripheral slot 3, row 3 slot 1.
    void ShelfCommand(FViewConsPeri& view, int row, int id, const std::function<void(DlgPrphrlVIKCircuits&)>& inDialog)
    {
        ExCMSFlexGridShelf& shelf = view.Shelf();
        const QRect cell = shelf.CellRect(row, 0).translated(-shelf.viewport()->geometry().topLeft());
        QTest::mouseClick(shelf.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        Pump();
        QMenu* menu = view.ShelfMenu();
        ASSERT_NE(menu, nullptr);
        QAction* action = nullptr;
        for (QAction* item : menu->actions())
            if (item->data().toInt() == id)
                action = item;
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        menu->close();
        if (!inDialog) {
            action->trigger();
            Pump();
            return;
        }
        InDialog<DlgPrphrlVIKCircuits>(ZormDialog::VikCircuits, [action] { action->trigger(); },
                                       [&inDialog](DlgPrphrlVIKCircuits& dialog) {
                                           inDialog(dialog);
                                           QTest::mouseClick(FindControl<QPushButton>(dialog, IDOK), Qt::LeftButton);
                                       });
    }
    // Console 1 gets a VIK Gen II in slot 1 and the I/O module 33H (its box 3).
    void AddPeripherals()
    {
        auto& view = Open<FViewConsPeri>(FViewConsPeri::kCommand);
        ClickEntry(view.ConsoleList(), 1);
        ShelfCommand(view, 3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [](DlgPrphrlVIKCircuits&) {});
        Toggle(view.IoBox(3, kIoBox));
        ASSERT_TRUE(view.IoBox(3, kIoBox).isChecked());
        Ok(view);
    }
    // Its first circuit becomes of kind 1: audio ports, a relay and an opto.
    void ChangePeripherals()
    {
        auto& view = Open<FViewConsPeri>(FViewConsPeri::kCommand);
        ClickEntry(view.ConsoleList(), 1);
        ShelfCommand(view, 3, FViewConsPeri::ID_SLOT_VIK_GEN_II, [](DlgPrphrlVIKCircuits& dialog) {
            Choose(dialog.Combo(DlgPrphrlVIKCircuits::IDC_CIRCUIT_1), 1);
        });
        Ok(view);
    }
    void RemovePeripherals()
    {
        auto& view = Open<FViewConsPeri>(FViewConsPeri::kCommand);
        ClickEntry(view.ConsoleList(), 1);
        ShelfCommand(view, 3, FViewConsPeri::ID_SLOT_NONE, {});
        Toggle(view.IoBox(3, kIoBox));
        ASSERT_FALSE(view.IoBox(3, kIoBox).isChecked());
        Ok(view);
    }
    // The places of console 1's VIKs and of its I/O module 33H.
    std::vector<std::string> ConsoleOnePeripherals() const
    {
        std::vector<std::string> places;
        for (const auto& [place, user] : BookingsOf(*doc->GetResourceInfo()))
            if (place.rfind("console 1 VIK", 0) == 0 || place.rfind("console 1 I/O module 51 ", 0) == 0)
                places.push_back(place);
        return places;
    }

    // The radio channel editor on the first row (or the row given), its page of that role shown
    // by a click on its tab.
    FViewRChanGen& OpenChannel(int row = 1)
    {
        auto& view = Open<FViewRChanGen>(kCmdChannelGeneral);
        ClickRow(view.ChannelList(), row);
        return view;
    }
    template <class Page>
    static Page* ShowPage(FViewRChanGen& view, RChanPageRole role, const QString& tab)
    {
        QTabBar* bar = view.Tabs().TabBar();
        for (int t = 0; t < bar->count(); ++t)
            if (bar->tabText(t) == tab)
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(t).center());
        Pump();
        auto* page = dynamic_cast<Page*>(view.Page(role));
        EXPECT_NE(page, nullptr);
        return page;
    }
    static DlgRChanGenConfig* Configuration(FViewRChanGen& view)
    {
        return ShowPage<DlgRChanGenConfig>(view, RChanPageRole::Config, QStringLiteral("Configuration"));
    }
    void AddChannel(bool cancel = false)
    {
        auto& view = Open<FViewRChanGen>(kCmdChannelGeneral);
        Click(view, FViewRChanGen::IDC_ADD_MAIN);
        cancel ? Cancel(view) : Ok(view);
    }
    // Configuration: the circuit (or port) of the VIK shown in that shelf row, of the main
    // interface or, with a row of 2, of the alternate.
    void MoveChannel(int shelfRow, int circuit, int row = 1)
    {
        auto& view = OpenChannel(row);
        DlgRChanGenConfig* config = Configuration(view);
        ASSERT_NE(config, nullptr);
        config->Shelf().SelectSlot(shelfRow, true);
        Choose(config->CircuitList(), circuit);
        Ok(view);
    }
    // Signaling: a remote repeater disabled by the console's own relay.
    void SignalChannel()
    {
        auto& view = OpenChannel();
        auto* signal = ShowPage<DlgRChanGenSignal>(view, RChanPageRole::Signal, QStringLiteral("Signaling"));
        ASSERT_NE(signal, nullptr);
        Choose(signal->Repeaters(), kRepeaterRemote);
        Choose(signal->RemoteDisable(), kRepeatDisableRelayOnly);
        InDialog<DlgRChanGenSignalRepeat>(
            ZormDialog::SignalRepeat, [signal] { QTest::mouseClick(&signal->RelayButton(), Qt::LeftButton); },
            [](DlgRChanGenSignalRepeat& dialog) {
                Choose(dialog.Peripherals(), DlgRChanGenSignalRepeat::kZur);
                dialog.accept();
            });
        Ok(view);
    }
    // An alternate interface on the second circuit of the VIK in slot 3.
    void PairChannel()
    {
        auto& view = OpenChannel();
        Click(view, FViewRChanGen::IDC_ADD_ALTERNATE);
        DlgRChanGenConfig* config = Configuration(view);
        ASSERT_NE(config, nullptr);
        config->Shelf().SelectSlot(1, true);
        Choose(config->CircuitList(), 3);
        Ok(view);
    }
    // Configuration: voice encryption I/O as first offered, and main/standby relays steered by
    // control.
    void ChannelIO()
    {
        auto& view = OpenChannel();
        DlgRChanGenConfig* config = Configuration(view);
        ASSERT_NE(config, nullptr);
        ASSERT_TRUE(config->VoiceEncryptionButton().isEnabled());
        InDialog<DlgRChanGenConfigAddEncrypt>(
            ZormDialog::AddEncryption, [config] { QTest::mouseClick(&config->VoiceEncryptionButton(), Qt::LeftButton); },
            [](DlgRChanGenConfigAddEncrypt& dialog) {
                QTest::mouseClick(FindControl<QPushButton>(dialog, IDOK), Qt::LeftButton);
            });
        ASSERT_TRUE(config->MainStandbyButton().isEnabled());
        InDialog<DlgRChanGenConfigAddRelay>(
            ZormDialog::AddRelay, [config] { QTest::mouseClick(&config->MainStandbyButton(), Qt::LeftButton); },
            [](DlgRChanGenConfigAddRelay& dialog) {
                dialog.ControlButton().click();
                QTest::mouseClick(FindControl<QPushButton>(dialog, IDOK), Qt::LeftButton);
            });
        Ok(view);
    }
    // TX/RX: receive only, on an audio port.
    void ReceiveOnly()
    {
        auto& view = OpenChannel();
        auto* txrx = ShowPage<DlgRChanGenTXRX>(view, RChanPageRole::TxRx, QStringLiteral("TX/RX"));
        ASSERT_NE(txrx, nullptr);
        Choose(txrx->Mode(), kChannelModeRx);
        Ok(view);
    }
    void DeleteChannel(int row = 1)
    {
        auto& view = OpenChannel(row);
        Click(view, FViewRChanGen::IDC_DELETE);
        Ok(view);
    }

    void AddConsole()
    {
        auto& view = Open<FViewConsGen>(kCmdConsoleGeneral);
        Click(view, FViewConsGen::IDC_ADD);
        Ok(view);
    }
    void DeleteConsole(int console)
    {
        auto& view = Open<FViewConsGen>(kCmdConsoleGeneral);
        ClickEntry(view.ConsoleList(), console);
        Click(view, FViewConsGen::IDC_DELETE);
        Ok(view);
    }
    std::vector<std::string> ConsolePlaces(int console) const
    {
        std::vector<std::string> places;
        for (const auto& [place, user] : BookingsOf(*doc->GetResourceInfo()))
            if (place.rfind("console " + std::to_string(console) + " ", 0) == 0)
                places.push_back(place);
        return places;
    }

    QPointer<CChildFrame> window;
};

using Places = std::vector<std::string>;

bool Has(const Places& places, const std::string& place)
{
    return std::find(places.begin(), places.end(), place) != places.end();
}

int CountOf(const Places& places, const std::string& what)
{
    return static_cast<int>(std::count_if(places.begin(), places.end(), [&what](const std::string& place) {
        return place.find(what) != std::string::npos;
    }));
}

TEST_F(EditorBookings, PublicAddress)
{
    AddPa();
    EXPECT_EQ(Held(kResourcePA), (Places{"console 0 VIK 1 audio port 0"}));
    AddPa(true);
    MovePa();
    EXPECT_EQ(Held(kResourcePA), (Places{"console 0 VIK 1 audio port 2", "console 0 ZUR relay 0"}));
    MovePaRelay();
    EXPECT_EQ(Held(kResourcePA), (Places{"console 0 I/O module 49 relay 0", "console 0 VIK 1 audio port 2"}));
    DeletePa();
    EXPECT_EQ(Held(kResourcePA), Places{});
}

TEST_F(EditorBookings, AuxiliaryIO)
{
    AddAux();
    EXPECT_EQ(Held(kResourceAuxIO), (Places{"console 0 ZUR relay 0"}));
    AddAux(true);
    AuxTypeC();
    EXPECT_EQ(Held(kResourceAuxIO), (Places{"console 0 I/O module 49 relay 0", "console 0 ZUR opto 2"}));
    AuxOnAudioBox();
    EXPECT_EQ(Held(kResourceAuxIO), (Places{"console 0 YEM opto 0", "console 0 YEM relay 0", "console 0 ZUR relay 0"}));
    DeleteAux();
    EXPECT_EQ(Held(kResourceAuxIO), Places{});
}

TEST_F(EditorBookings, ReceiverCell)
{
    AddCell();
    const Places added = Held(kResourceReceiverCell);
    EXPECT_EQ(added.size(), 5u) << "two relays and three optos";
    AddCell(true);
    MoveCellRelay();
    EXPECT_TRUE(Has(Held(kResourceReceiverCell), "console 0 I/O module 49 relay 5"));
    MoveCellConsole();
    const Places other = Held(kResourceReceiverCell);
    EXPECT_EQ(other.size(), 5u);
    EXPECT_EQ(CountOf(other, "console 1 I/O module 50 "), 5);
    DeleteCell();
    EXPECT_EQ(Held(kResourceReceiverCell), Places{});
}

TEST_F(EditorBookings, FireAmplifier)
{
    AddAmp();
    EXPECT_EQ(Held(kResourceFireAmplifier), (Places{"console 0 VIK 2 audio port 0"}));
    AddAmp(true);
    MoveAmp();
    EXPECT_EQ(Held(kResourceFireAmplifier), (Places{"console 0 VIK 2 audio port 4"}));
    DeleteAmp();
    EXPECT_EQ(Held(kResourceFireAmplifier), Places{});
}

TEST_F(EditorBookings, MonitorSpeaker)
{
    AddSpeaker(1);
    EXPECT_EQ(Held(kResourceMonitorSpeaker), (Places{"console 0 VIK 1 audio port 1"}));
    AddSpeaker(0, true);
    MoveSpeaker(2);
    EXPECT_EQ(Held(kResourceMonitorSpeaker), (Places{"console 0 VIK 1 audio port 2"}));
    DeleteSpeaker();
    EXPECT_EQ(Held(kResourceMonitorSpeaker), Places{});
}

TEST_F(EditorBookings, AudioBox)
{
    // The installation that offers the Sel Activity relay.
    SetInstallationVariant(1);
    const std::shared_ptr<void> restore(nullptr, [](void*) { SetInstallationVariant(0); });
    AddYem();
    EXPECT_EQ(Held(kResourceYemFunction), (Places{"console 1 YEM relay 1", "console 1 YEM relay 2"}));
    EXPECT_EQ(Held(kResourceNoYem).size(), 8u) << "console 0's four relays and four optos";
    MoveYem(0, true);
    MoveYem(3);
    EXPECT_EQ(Held(kResourceYemFunction), (Places{"console 1 YEM relay 2", "console 1 YEM relay 3"}));
    ClearYem();
    EXPECT_EQ(Held(kResourceYemFunction), Places{});
    EXPECT_EQ(Held(kResourceNoYem), Places{});
}

TEST_F(EditorBookings, Peripherals)
{
    AddPeripherals();
    const Places single = ConsoleOnePeripherals();
    EXPECT_FALSE(single.empty());
    ChangePeripherals();
    EXPECT_NE(ConsoleOnePeripherals(), single);
    RemovePeripherals();
    EXPECT_EQ(ConsoleOnePeripherals(), Places{});
}

TEST_F(EditorBookings, RadioChannel)
{
    // Tone plan 1 supports voice encryption.
    Dbase dbase = TwoConsoles();
    dbase.m_TonePlanAr[0].m_bIsDefined = 1;
    dbase.m_TonePlanAr[0].m_bEncryptionSupported = 1;
    doc->SetAppDbase(dbase);

    AddChannel();
    EXPECT_EQ(Held(kResourceRadioChannel), (Places{"console 0 VIK 1 radio circuit 3"}));
    AddChannel(true);
    MoveChannel(1, 0);
    EXPECT_EQ(Held(kResourceRadioChannel), (Places{"console 0 VIK 3 radio circuit 0"}));
    SignalChannel();
    EXPECT_EQ(Held(kResourceRadioChannel), (Places{"console 0 VIK 3 radio circuit 0", "console 0 ZUR relay 0"}));
    PairChannel();
    EXPECT_TRUE(Has(Held(kResourceRadioChannel), "console 0 VIK 3 radio circuit 3"));
    DeleteChannel(2);
    EXPECT_FALSE(Has(Held(kResourceRadioChannel), "console 0 VIK 3 radio circuit 3")) << "the alternate went";
    ChannelIO();
    EXPECT_EQ(Held(kResourceRadioChannel).size(), 6u)
        << "the circuit, the repeat-disable relay, an encryption relay and opto, two main/standby relays";
    ReceiveOnly();
    const Places rx = Held(kResourceRadioChannel);
    EXPECT_EQ(CountOf(rx, "audio port"), 1);
    EXPECT_EQ(CountOf(rx, "radio circuit"), 0);
    // The second port of the VIK in slot 1, a circuit whose opto the channel's interface names.
    MoveChannel(3, 1);
    EXPECT_TRUE(Has(Held(kResourceRadioChannel), "console 0 VIK 1 audio port 1"));
    EXPECT_TRUE(Has(Held(kResourceRadioChannel), "console 0 VIK 1 opto 1"));
    DeleteChannel();
    EXPECT_EQ(Held(kResourceRadioChannel), Places{});
}

TEST_F(EditorBookings, ConsoleGeneral)
{
    AddConsole();
    EXPECT_EQ(ConsolePlaces(2).size(), 11u) << "the new console's own relay and optos and its audio box";
    DeleteConsole(2);
    EXPECT_EQ(ConsolePlaces(2), Places{});
}

// The editors' users side by side on one document: each editor's booking survives the others'
// OKs, and the tree matches the saved database after every step.
TEST_F(EditorBookings, AllEditorsOnOneDocument)
{
    SetInstallationVariant(1);
    const std::shared_ptr<void> restore(nullptr, [](void*) { SetInstallationVariant(0); });
    AddPeripherals();
    AddChannel();
    AddPa();
    AddSpeaker(1);
    AddAmp();
    AddCell();
    AddAux();
    AddYem();
    for (const int kind : {kResourcePA, kResourceMonitorSpeaker, kResourceAuxIO, kResourceRadioChannel,
                           kResourceYemFunction, kResourceReceiverCell, kResourceFireAmplifier, kResourceNoYem})
        EXPECT_FALSE(Held(kind).empty()) << kind;
    MoveChannel(1, 0);
    MovePaRelay();
    AuxTypeC();
    MoveCellConsole();
    ClearYem();
    DeleteAux();
    DeleteCell();
    DeleteAmp();
    DeleteSpeaker();
    DeletePa();
    DeleteChannel();
    RemovePeripherals();
    for (const int kind : {kResourcePA, kResourceMonitorSpeaker, kResourceAuxIO, kResourceRadioChannel,
                           kResourceYemFunction, kResourceReceiverCell, kResourceFireAmplifier, kResourceNoYem})
        EXPECT_EQ(Held(kind), Places{}) << kind;
}

}  // namespace

}  // namespace editor_bookings_in_program_test
