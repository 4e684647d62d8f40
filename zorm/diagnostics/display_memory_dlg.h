// Dialog 536 "Display Memory": a page of 16 rows of 16 hexadecimal cells of a module's memory,
// read chunk by chunk over the link, with the bytes as characters beside each row. The page can be
// refreshed, paged, edited and written back cell by cell. The central processor's answers reach it
// as posted messages while it is the memory dialog in front (`pDisplayMemoryDlg_G`); the main
// frame's memory record tells the answers' handler what the reading expects.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/diagnostics/core/memory_tools.h"

#include <QDialog>

#include <array>
#include <cstdint>

class ExCEditGrid;
class QLabel;
class QPushButton;

class DisplayMemoryDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 536 };
    enum : int {
        IDC_REFRESH = 1217,
        IDC_SEND = 1310,
        IDC_PAGE_UP = 1316,
        IDC_PAGE_DOWN = 1317,
        IDC_GRID = 1318,
        IDC_FIRST_LINE = 1344,  // the text lines 1344 to 1359
    };
    static constexpr int kRows = 16;

    // Opens on the page of `address`; its reading starts at once.
    DisplayMemoryDlg(const MemoryTarget& target, int access, std::uint32_t address, QWidget* parent = nullptr);
    ~DisplayMemoryDlg() override;

    // Clears the marks, disables paging and reads the page from `address`; an address past the
    // memory's reads shows "--" rows from its row on instead.
    void RequestPage(std::uint64_t address);
    // Asks before writing the marked cells (one message 19 each), then reads the page again.
    void SendChanges();
    void OnRefresh();
    void OnPageUp();
    void OnPageDown();
    void OnDone();

    const MemoryPage& Page() const { return m_page; }
    bool IsMarked(int row, int cell) const { return m_marks[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell)]; }
    ExCEditGrid& Grid() const { return *m_grid; }
    QLabel& TextLine(int row) const { return *m_lines[static_cast<std::size_t>(row)]; }
    QtMessageTarget& Messages() { return m_target; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape acts as Done.
    void reject() override;

private:
    void OnInitDialog();
    void OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
    void OnChunk(std::uint32_t address);
    void OnNextChunk(std::uint32_t address);
    void OnPageComplete();
    void OnCellEdited(int row, int column);
    // Message 18 for one chunk; false (and the rest of the page shown as past the memory) when the
    // address is past the memory's reads.
    bool RequestChunk(std::uint64_t address);
    void ShowPastMemory(int fromRow);
    void ShowRow(int row);
    void ClearMarks();
    bool HasMarks() const;
    // One message 19 per marked cell, in row order.
    void WriteMarked();
    void StartReading();
    void TurnPage(const MemoryPage& page);
    bool PageKey(QKeyEvent* event);
    int ReadMode() const;
    void SetReadMode(int mode);

    QtMessageTarget m_target{this};
    MemoryTarget m_memory;
    int m_access;
    MemoryPage m_page;
    std::array<std::array<std::uint8_t, 16>, kRows> m_bytes{};
    std::array<std::array<bool, 16>, kRows> m_marks{};
    bool m_bInitialised = false;

    ExCEditGrid* m_grid = nullptr;
    std::array<QLabel*, kRows> m_lines{};
    QPushButton* m_send = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_pageUp = nullptr;
    QPushButton* m_pageDown = nullptr;
};

// The memory display while it is open.
extern DisplayMemoryDlg* pDisplayMemoryDlg_G;
