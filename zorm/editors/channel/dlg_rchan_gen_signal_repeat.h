// The relay port dialog (212, "Relay Port Selection") of the "Signaling" page: the relay that the
// console system switches to disable a remote repeater, either the central processor's relay of
// the channel's console ("ZUR") or a relay of one of its I/O modules, and the relay's idle state.
// It edits a copy of the page's interface; OK books the new relay (user kind 4) in the view's
// resource copy, releasing the one being edited, and hands the copy back to the page. Only free
// relays and the relay being edited are offered. User-interface thread only.
#pragma once

#include "zorm/editors/common/editor_dialog.h"

#include <memory>

class DbChnInterface;
class DlgRChanGenSignal;
class ExCComboBox;

class DlgRChanGenSignalRepeat : public EditorDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 212;
    static constexpr int kHelpTopic = 18;
    static constexpr int IDC_CONSOLE = 1139;
    static constexpr int IDC_PERIPHERAL = 1141;
    static constexpr int IDC_POSITION = 1143;
    static constexpr int IDC_PORT = 1149;
    static constexpr int IDC_IDLE_STATE = 1145;
    // The peripherals (item data): the central processor's relay, an I/O module relay.
    static constexpr int kZur = 0;
    static constexpr int kIoModule = 1;
    // The user kind of a radio channel's bookings.
    static constexpr int kUserKind = 4;

    explicit DlgRChanGenSignalRepeat(DlgRChanGenSignal& page);
    ~DlgRChanGenSignalRepeat() override;

    static void LoadStrings();

    bool HasChanges() const;
    void CloseWithPrompt() { CloseForDownload(); }

    void OnPeripheralChange();
    void OnPositionChange();

    ExCComboBox& Consoles() const { return *m_cbConsole; }
    ExCComboBox& Peripherals() const { return *m_cbPeripheral; }
    ExCComboBox& Positions() const { return *m_cbPosition; }
    ExCComboBox& Ports() const { return *m_cbPort; }
    ExCComboBox& IdleStates() const { return *m_cbIdle; }
    const DbChnInterface& Copy() const { return *m_copy; }
    bool Editing() const { return m_bEditing; }

protected:
    bool HoldsChanges() const override { return HasChanges(); }
    void WriteBack() override;

private:
    void Init();
    bool ConsoleValid() const;

    DlgRChanGenSignal& m_page;
    std::unique_ptr<DbChnInterface> m_copy;
    int m_console = -1;
    bool m_bEditing = false;
    ExCComboBox* m_cbConsole = nullptr;
    ExCComboBox* m_cbPeripheral = nullptr;
    ExCComboBox* m_cbPosition = nullptr;
    ExCComboBox* m_cbPort = nullptr;
    ExCComboBox* m_cbIdle = nullptr;
};
