// The shelf slot picker (dialog 185): a small pop-up without a caption or buttons that shows the
// four slots of a console's TVQ shelf, the central processor and the three VIK slots, and ends
// with the slot the user clicks. The caller opens it over the control it serves, at that
// control's top-left corner in screen coordinates, fills the rows, may preselect a slot, and
// reads the chosen slot once it closes. Enter and Esc do nothing; the main frame closes it
// before a system database download. User-interface thread only.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>

class ExCMSFlexGridShelf;

class DlgCslElectronicShelf : public QDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 185;
    static constexpr int IDC_SHELF = 1139;
    static constexpr int kRows = 4;

    // The pop-up's top-left corner in screen coordinates.
    DlgCslElectronicShelf(int x, int y, QWidget* parent = nullptr);
    ~DlgCslElectronicShelf() override;

    // The picker that is open, null when none is.
    static DlgCslElectronicShelf* Current();

    // Fills the next of the four rows: shelf row `row` - 1 (rows outside 1 to 4 are ignored),
    // its text, the value it answers when picked, whether it can be picked.
    void AddSlot(int row, const QString& text, std::int32_t rowData, bool enabled);
    // The slot shown picked when the pop-up opens (1 to 3), kept when it closes otherwise.
    void SetInitialSlot(int slot);

    // Places and fills the pop-up, shows it modally; the chosen slot is then ChosenSlot().
    int DoModal();
    int ChosenSlot() const { return m_nChosenSlot; }

    ExCMSFlexGridShelf& Shelf() const { return *m_shelf; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Slot {
        bool used = false;
        int row = 0;
        QString text;
        std::int32_t data = -1;
        bool enabled = true;
    };

    // Position, rows and preselection as the pop-up opens.
    void OnInitDialog();

    QPoint m_position;
    std::array<Slot, kRows> m_slots{};
    int m_nEntries = 0;
    int m_nChosenSlot = -1;
    bool m_bSkip = false;
    ExCMSFlexGridShelf* m_shelf = nullptr;
};
