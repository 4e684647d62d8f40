// "Voice Encryption I/O Selection" (dialog 214): the opto that senses and the relay that controls a
// radio interface's voice encryption, each on the console's own central processor ("ZUR") or on one
// of its I/O modules, with the opto's detection state and debounce, the relay's idle state and the
// echo cancellation delay. The dialog edits a copy of the configuration page's interface and a
// private copy of the view's hardware resources: releases and reservations happen in that copy,
// which goes back to the view with the interface on OK only, so Cancel leaves both as they were.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_chn_interface.h"
#include "zorm/editors/common/editor_dialog.h"

#include <memory>

class DlgRChanGenConfig;
class ExCComboBox;
class ExCEditNum;
class QPushButton;
class ResourceModel;

class DlgRChanGenConfigAddEncrypt : public EditorDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 214;
    static constexpr int kHelpTopic = 23;
    static constexpr int IDC_DELETE_IO = 1006;
    static constexpr int IDC_OPTO_CONSOLE = 1138;
    static constexpr int IDC_RELAY_CONSOLE = 1139;
    static constexpr int IDC_OPTO_PERIPHERAL = 1140;
    static constexpr int IDC_RELAY_PERIPHERAL = 1141;
    static constexpr int IDC_OPTO_POSITION = 1142;
    static constexpr int IDC_RELAY_POSITION = 1143;
    static constexpr int IDC_OPTO_DETECTION = 1144;
    static constexpr int IDC_RELAY_IDLE = 1145;
    static constexpr int IDC_OPTO_PORT = 1148;
    static constexpr int IDC_RELAY_PORT = 1149;
    static constexpr int IDC_ECHO_DELAY = 1223;
    static constexpr int IDC_DEBOUNCE = 1224;

    explicit DlgRChanGenConfigAddEncrypt(DlgRChanGenConfig& page);
    ~DlgRChanGenConfigAddEncrypt() override;

    // OK: the choices saved into the copy; a changed copy goes back to the page with the resources.
    void accept() override;

    // The handlers.
    void OnOptoPeripheral();
    void OnRelayPeripheral();
    void OnOptoPosition();
    void OnRelayPosition();
    void OnDeleteIo();

    // What the tests look at.
    const DbChnInterface& Copy() const { return *m_pChnIntCopy; }
    const ResourceModel& Resources() const { return *m_resources; }
    ExCComboBox& List(int id) const;
    ExCEditNum& Debounce() const { return *m_cOptoDebounceEdit; }
    ExCEditNum& EchoDelay() const { return *m_cEchoDelayEdit; }
    // Whether the controls differ from the copy.
    bool Differs() const;

protected:
    bool HoldsChanges() const override { return Differs(); }
    void WriteBack() override;

private:
    void Fill();
    void ReleaseOpto();
    void ReleaseRelay();
    bool Save();
    bool SaveOpto();
    bool SaveRelay();
    void OnEditChanged(ExCEditNum& changed);
    int Console() const;

    DlgRChanGenConfig& m_page;
    ExCComboBox* m_cRelayPortCbx = nullptr;
    ExCComboBox* m_cOptoPortCbx = nullptr;
    ExCComboBox* m_cRelayPositionCbx = nullptr;
    ExCComboBox* m_cOptoPositionCbx = nullptr;
    ExCEditNum* m_cOptoDebounceEdit = nullptr;
    ExCEditNum* m_cEchoDelayEdit = nullptr;
    ExCComboBox* m_cRelayIdleStateCbx = nullptr;
    ExCComboBox* m_cOptoIdleStateCbx = nullptr;
    ExCComboBox* m_cRelayPeripheralCbx = nullptr;
    ExCComboBox* m_cOptoPeripheralCbx = nullptr;
    ExCComboBox* m_cRelayConsoleCbx = nullptr;
    ExCComboBox* m_cOptoConsoleCbx = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    std::unique_ptr<DbChnInterface> m_pChnIntCopy;
    std::unique_ptr<ResourceModel> m_resources;
    int m_console = 0;
};
