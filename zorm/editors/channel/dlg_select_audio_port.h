// The audio port selection dialog (382, "Select Audio Port"): where a monitor speaker is heard on
// one console. The console is fixed; the user picks the peripheral (the console's own ZUR speaker
// outputs, or a VIK of the console's shelf) and its port. The calling view fills it before it
// runs (the console, the current and the earlier place, which ZUR outputs are taken, the VIKs
// with the ports they offer) and reads the chosen place, or the request to delete the place,
// once it ends with OK. User-interface thread only.
#pragma once

#include "zorm/editors/common/editor_dialog.h"

#include <QString>

#include <array>
#include <string>

class ExCComboBox;
class ExCMSFlexGridShelf;
class QPushButton;

class DlgSelectAudioPort : public EditorDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 382;
    static constexpr int kHelpTopic = 49;
    static constexpr int IDC_CONSOLE = 1209;
    static constexpr int IDC_PERIPHERAL = 1036;
    static constexpr int IDC_PORT = 1208;
    static constexpr int IDC_SHELF_LABEL = 1163;
    static constexpr int IDC_SHELF = 1139;
    static constexpr int IDC_DELETE = 1206;
    static constexpr unsigned kZurSlotTextId = 220;
    // The most ports a peripheral offers.
    static constexpr int kMaxPorts = 12;
    // Peripheral list keys.
    enum : int { kPeripheralZur = 0, kPeripheralVik = 1 };

    explicit DlgSelectAudioPort(FViewGeneric* view, QWidget* parent = nullptr);
    ~DlgSelectAudioPort() override;

    // Filled by the caller before the dialog runs. Positions: 0 the console's own ZUR outputs,
    // 1 to 3 a VIK; ports 0-based; -1 and -1 as the earlier place of a new location.
    void SetConsoleName(const std::string& name) { m_consoleName = name; }
    void SetCurrent(int position, int port);
    void SetInitial(int position, int port);
    // Whether each of the console's two ZUR outputs is taken.
    void SetConsolePortsTaken(bool first, bool second) { m_zurTaken = {first, second}; }
    // Peripheral record `index` (0 the console's own outputs, 1 to 3 the VIK at that position);
    // a larger index is ignored.
    void AddPeripheral(const QString& name, bool hasFreePorts, int index);
    // A port offered by the present peripheral at `position`, up to twelve each.
    void AddPort(int position, int port);
    void ShowDelete(bool show) { m_showDelete = show; }

    // What the dialog ended with.
    int ChosenPosition() const { return m_position; }
    int ChosenPort() const { return m_port; }
    bool Deleted() const { return m_deleted; }
    // The ports a present peripheral offers (tests and the caller's checks).
    std::vector<int> OfferedPorts(int position) const;

    // The main frame closes before a download.
    void OnFrameClose() { CloseForDownload(); }
    // Whether the place on the controls differs from the earlier one.
    bool HasChanges() const;

    int exec() override;

    ExCComboBox& PeripheralList() const { return *m_cbPeripheral; }
    ExCComboBox& PortList() const { return *m_cbPort; }
    ExCComboBox& ConsoleList() const { return *m_cbConsole; }
    ExCMSFlexGridShelf& Shelf() const { return *m_shelf; }
    QPushButton& DeleteButton() const { return *m_btnDelete; }

protected:
    bool HoldsChanges() const override { return HasChanges(); }
    // OK: the place on the controls becomes the chosen one.
    void WriteBack() override;
    bool event(QEvent* event) override;

private:
    struct Peripheral {
        bool present = false;
        QString name;
        bool hasFreePorts = false;
        std::vector<int> ports;
    };

    // The peripheral record of a position when it is present; null otherwise.
    const Peripheral* PresentAt(int position) const;
    void OnInitDialog();
    void OnShelfSelection();
    void OnPeripheralChange();
    void OnDelete();
    // The position of the shelf's selected row: 0 for row 0 or none.
    int ShelfPosition() const;
    int SelectedPort() const;

    std::string m_consoleName;
    int m_position = 0;
    int m_port = 0;
    int m_initialPosition = -1;
    int m_initialPort = -1;
    // The shelf position whose port was chosen last, and that port.
    int m_lastPosition = -1;
    int m_lastPort = -1;
    std::array<bool, 2> m_zurTaken{};
    std::array<Peripheral, 4> m_peripherals{};
    bool m_showDelete = false;
    bool m_deleted = false;

    ExCComboBox* m_cbConsole = nullptr;
    ExCComboBox* m_cbPeripheral = nullptr;
    ExCComboBox* m_cbPort = nullptr;
    ExCMSFlexGridShelf* m_shelf = nullptr;
    QPushButton* m_btnDelete = nullptr;
};
