// The main/standby relay dialog (215, "Main/Standby Relay Selection") of the Configuration page:
// the I/O module relays of one console (the host console) with which the console system switches
// a radio channel between its main and standby base stations. Audio Steering switches the audio
// pairs (two relays for a two-wire line, four for a four-wire one); Control Steering gives each
// station a relay ("Main", "Standby1" to "Standby4", at least two). The dialog edits a copy of the
// channel's relays and books every relay in a copy of the view's hardware resources (user kind
// 4); OK hands the relays, the interface mode (1 audio, 3 control, 0 none) and the resource copy
// to the view, Cancel drops them. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"
#include "zorm/editors/common/editor_dialog.h"

#include <array>
#include <memory>

class DlgRChanGenConfigAddRelay;
class ExCComboBox;
class FViewRChanGen;
class QLabel;
class QPushButton;
class QRadioButton;
class ResourceModel;

// What differs between the two ways of steering: the change of host console.
class DlgRChanGenConfigAddRelayMode {
public:
    explicit DlgRChanGenConfigAddRelayMode(DlgRChanGenConfigAddRelay* dialog) : m_pDlg(dialog) {}
    virtual ~DlgRChanGenConfigAddRelayMode() = default;
    virtual void OnHostConsoleChange() = 0;

protected:
    DlgRChanGenConfigAddRelay* m_pDlg;
};

class DlgRChanGenConfigAddRelayAudio : public DlgRChanGenConfigAddRelayMode {
public:
    using DlgRChanGenConfigAddRelayMode::DlgRChanGenConfigAddRelayMode;
    void OnHostConsoleChange() override;
};

class DlgRChanGenConfigAddRelayControl : public DlgRChanGenConfigAddRelayMode {
public:
    using DlgRChanGenConfigAddRelayMode::DlgRChanGenConfigAddRelayMode;
    void OnHostConsoleChange() override;
};

class DlgRChanGenConfigAddRelay : public EditorDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 215;
    static constexpr int kHelpTopic = 7;
    static constexpr int kRows = 5;
    static constexpr int IDC_AUDIO = 1267;
    static constexpr int IDC_CONTROL = 1268;
    static constexpr int IDC_DELETE_ALL = 1006;
    static constexpr std::array<int, kRows> kLabelIds{1438, 1439, 1440, 1441, 1442};
    static constexpr std::array<int, kRows> kConsoleIds{1684, 1685, 1686, 1687, 1688};
    static constexpr std::array<int, kRows> kPeripheralIds{1150, 1151, 1152, 1153, 1154};
    static constexpr std::array<int, kRows> kPositionIds{1694, 1695, 1696, 1697, 1698};
    static constexpr std::array<int, kRows> kPortIds{1250, 1251, 1252, 1253, 1254};
    static constexpr std::array<int, kRows> kIdleIds{1689, 1690, 1691, 1692, 1693};
    // Interface modes.
    static constexpr int kModeNone = 0;
    static constexpr int kModeAudio = 1;
    static constexpr int kModeControl = 3;
    static constexpr int kUserKind = 4;
    static constexpr int kNoConsole = 255;

    // `parent` the Configuration page.
    DlgRChanGenConfigAddRelay(FViewRChanGen& view, QWidget* parent = nullptr);
    ~DlgRChanGenConfigAddRelay() override;

    static void LoadStrings();

    bool HasChanges() const;
    void CloseWithPrompt() { CloseForDownload(); }

    // The wiring the relays switch: 0 for a receive-only channel, else the number of wires.
    int GetSwitchedWiring() const;

    void OnAudioSteering();
    void OnControlSteering();
    void OnDeleteAllSettings();
    void FillRowConsole(int row);
    void OnRowConsoleChange(int row);
    bool AssignRow(int row);
    void FillRowPositions(int row);
    void FillRowPorts(int row);
    void OnRowPositionChange(int row);
    void OnRowPortChange(int row);

    int Mode() const { return m_mode; }
    int HostConsole() const { return m_host; }
    const DbChnRelay& Relays() const { return *m_pRelayDb; }
    const ResourceModel& Resources() const { return *m_resources; }
    QRadioButton& AudioButton() const { return *m_rbAudio; }
    QRadioButton& ControlButton() const { return *m_rbControl; }
    QLabel& RowLabel(int row) const { return *m_rows[static_cast<std::size_t>(row)].label; }
    ExCComboBox& RowConsole(int row) const { return *m_rows[static_cast<std::size_t>(row)].console; }
    ExCComboBox& RowPosition(int row) const { return *m_rows[static_cast<std::size_t>(row)].position; }
    ExCComboBox& RowPort(int row) const { return *m_rows[static_cast<std::size_t>(row)].port; }
    ExCComboBox& RowIdle(int row) const { return *m_rows[static_cast<std::size_t>(row)].idle; }

protected:
    bool HoldsChanges() const override { return HasChanges(); }
    void WriteBack() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DlgRChanGenConfigAddRelayAudio;
    friend class DlgRChanGenConfigAddRelayControl;

    struct Row {
        QLabel* label = nullptr;
        ExCComboBox* console = nullptr;
        ExCComboBox* peripheral = nullptr;
        ExCComboBox* position = nullptr;
        ExCComboBox* port = nullptr;
        ExCComboBox* idle = nullptr;
    };

    void Init();
    DbRadioRelay& RowRelay(int row) { return m_pRelayDb->m_aRelays[static_cast<std::uint32_t>(row)]; }
    int RelaysNeeded() const;
    void FillHostConsoles(int need);
    void SelectHostConsole();
    void ReleaseRow(int row);
    void ReleaseAllRows();
    void ClearRow(int row);
    void ShowRow(int row, bool show, bool enable);
    void ShowRowRelay(int row);
    bool HostHasFreeRelay() const;
    int RowConsoleChoice(int row) const;
    std::string ConsoleText(int console) const;

    FViewRChanGen& m_view;
    std::unique_ptr<DbRArray<DbConsole>> m_consoles;
    std::unique_ptr<DbChnRelay> m_pRelayDb;
    std::unique_ptr<ResourceModel> m_resources;
    std::unique_ptr<DlgRChanGenConfigAddRelayMode> m_modeObject;
    bool m_bExisting = false;
    int m_host = -1;
    int m_mode = kModeNone;
    std::array<Row, kRows> m_rows{};
    QRadioButton* m_rbAudio = nullptr;
    QRadioButton* m_rbControl = nullptr;
    QPushButton* m_btnDeleteAll = nullptr;
};

// Runs the dialog for the view's working channel from the Configuration page; after OK the view
// is marked modified. The button that ended it.
int RunMainStandbyRelayDialog(FViewRChanGen& view, QWidget* parent);
