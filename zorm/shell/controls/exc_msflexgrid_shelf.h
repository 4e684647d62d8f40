// The picture of an equipment shelf: a four-row, one-column grid showing the central processor
// board and the three audio processor slots (or one row for an operator audio box). Slots are
// enabled (bold) or disabled (italic, grey), one may be selected (highlight colour), and the audio
// processor slots show a tooltip describing their board, which the owner window supplies when
// asked. User-interface thread only.
#pragma once

#include "support/widgets/flexgrid_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

// Sent to the owner when a slot of a processor shelf is selected.
inline constexpr std::uint32_t WM_USER_SLOT_SELECTED = 0x401;
// Sent to the owner when the slot of an operator audio box shelf is selected.
inline constexpr std::uint32_t WM_USER_YEM_SLOT_SELECTED = 0x402;
// Sent to the owner for the description of audio processor slot wParam (1-3): the owner hands it
// to the shelf with SetSlotInfo and answers non-zero.
inline constexpr std::uint32_t WM_USER_GET_SLOT_INFO = 0x40C;

class ExCMSFlexGridShelf : public CMSFlexGrid {
    Q_OBJECT

public:
    enum ShelfKind { kProcessorShelf = 0, kOperatorBoxShelf = 1 };

    explicit ExCMSFlexGridShelf(QWidget* parent = nullptr);

    // Four rows of one column, tall centred raised cells, no scroll bars, the column as wide as
    // the window. The owner calls it once the grid has its place.
    void PreSubclassWindow();

    // The row's text, data and enabled look; the current cell and selection stay.
    void SetSlot(int row, const QString& text, std::int32_t data, bool enabled);
    void SetSlotEnabled(int row, bool enabled);
    bool IsSlotEnabled(int row) const;
    bool IsSlotUsed(int row) const;
    // Selecting an enabled row shows it on the highlight colour, every other row normal, and
    // tells the owner; deselecting shows the row normal again.
    void SelectSlot(int row, bool select);
    // The last row on the highlight colour, or its data; -1 when none.
    int GetSelectedSlot(bool asData = false) const;

    // The processor shelf: the central processor row (data 5) and three empty slots (data -1).
    void ShowZurShelf(bool enabled);
    // The operator audio box shelf: one row (data 0).
    void ShowYemShelf();
    // Slots 1-3 of a processor shelf show rows 3, 2, 1.
    void SetVikSlot(int slot, bool dual);
    void ClearVikSlot(int slot);
    int ShelfKind() const { return m_nShelfKind; }

    // From now on the audio processor slots show a tooltip when the mouse comes over them.
    void EnableTooltips();
    // The owner's answer to WM_USER_GET_SLOT_INFO; it stays the owner's.
    void SetSlotInfo(const ShelfSlotInfo* info) { m_pSlotInfo = info; }

    // The tooltip as it was last built, whether it is up (or about to come up) and its row.
    const QString& TooltipTitle() const { return m_strTitle; }
    const QString& TooltipText() const { return m_strText; }
    bool IsTooltipShown() const { return m_bTooltipShown; }
    int TooltipRow() const { return m_nTooltipRow; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Runs `change` on the cell of a row as the current cell; the current cell and selection stay.
    void ChangeRowCell(int row, const std::function<void()>& change);
    // Sets the colours of one row, keeping the current cell and selection.
    void StyleRow(int row, const QColor& back, const QColor& fore);
    void BuildTooltip(int row);
    void ShowTooltip();
    void HideTooltip();
    // Focus to the next (previous) enabled sibling that takes Tab, wrapping around.
    void FocusSibling(bool next);

    int m_nLastRow = -1;
    QTimer m_tooltipDelay;
    bool m_bTooltips = false;
    bool m_bTooltipShown = false;
    QString m_strTitle;
    QString m_strText;
    int m_nTooltipRow = -1;
    int m_nShelfKind = kProcessorShelf;
    const ShelfSlotInfo* m_pSlotInfo = nullptr;
};
