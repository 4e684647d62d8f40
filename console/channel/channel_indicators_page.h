// The "Indicators" page of the channels configuration: for every channel site, the initial size
// of its channel control, its title-bar option, and which indicator stands at which of the
// control's 13 places. Indicators are dragged from the list of available ones onto a picture of a
// sample control and back; a site's layout can be copied onto other sites of the same kind.
// Everything is edited in per-row copies; OK writes the changed layouts into the channel records
// and redraws their controls.
#pragma once

#include "console/channel/channel_config_sheet.h"
#include "console/channel/channel_indicators_data.h"

#include <QCursor>
#include <QListWidget>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

class PictureStatic;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class ChannelIndicatorsPage : public ChannelConfigPage {
    Q_OBJECT
public:
    enum { IDD = 224 };
    enum : int {
        IDC_CHANNELS_GROUP = 1655,
        IDC_CHANNEL_LIST = 1330,
        IDC_COPY = 1331,
        IDC_PASTE = 1332,
        IDC_COPY_FROM = 1333,
        IDC_PREVIEW_FRAME = 1397,
        IDC_PREVIEW_TOP = 1463,
        IDC_PREVIEW_BOTTOM = 1336,
        IDC_FIRST_PLACE = 1357,  // place p is IDC_FIRST_PLACE + p
        IDC_SIZE_GROUP = 1656,
        IDC_SIZE = 1334,
        IDC_OPTION_GROUP = 1657,
        IDC_TITLE_OPTION = 1462,
        IDC_AVAILABLE_GROUP = 1658,
        IDC_AVAILABLE = 1335,
    };
    // The drag source of the list of available indicators (a place's is its control id).
    static constexpr int kListSource = 0;
    static constexpr int kItemHeight = 37;
    static constexpr int kBlinkInterval = 100;   // ms
    static constexpr int kDragDelay = 5000;      // ms: a pressed indicator starts its drag at the latest then
    static constexpr int kNoCopySource = INT_MAX;

    // The list of available indicators: each item its indicator's picture and name, 37 pixels high.
    class IndicatorsListBox : public QListWidget {
    public:
        IndicatorsListBox(ChannelIndicatorsPage& page, QWidget* parent);

    protected:
        void paintEvent(QPaintEvent* event) override;
        void focusInEvent(QFocusEvent* event) override;
        void focusOutEvent(QFocusEvent* event) override;

    private:
        ChannelIndicatorsPage& m_page;
    };

    explicit ChannelIndicatorsPage(ChannelConfigSheet& sheet);
    ~ChannelIndicatorsPage() override;

    void OnApply(bool closing) override;
    void OnCancel() override {}
    void OnSetActive() override;

    // A row was selected or deselected: the controls follow the selected row's layout.
    void RefreshSelection();
    // The available list and the places of one row, from what its site offers.
    void FillIndicators(int row);
    // The size and title option chosen for the selected row, shown on the sample control.
    void LayoutPreview();

    // Where drags may start and end. `source` is the object a drag reports as its source: this
    // page's list of available indicators or one of its places; anything else is refused.
    bool CanStartDrag(const QWidget* window, const QPoint& globalPos) const;
    bool CanDropOn(const QWidget* target, const QObject* source) const;
    // A drag entering, leaving or dropped on one of the page's targets (the places 2 to 12 and
    // the page itself); true when the target takes it.
    bool DragEnter(QWidget* target, const QObject* source);
    void DragLeave();
    bool Drop(QWidget* target, const QObject* source);
    // An accepted drop on the target: the selected row's layout changes and is shown anew.
    void DropIndicator(QWidget* target, const QObject* source);

    void OnCopy();
    void OnPaste();
    // The user chose another size or ticked the title-bar box.
    void OnSizeOrTitleChanged();
    // A press on a place that notifies clicks (2 to 12): the drag of its indicator may start.
    void OnPlaceClicked(int id);
    // The pasted layout becomes the row's.
    void ApplyPaste(int row, const ChannelIndicatorsData& layout);
    // Writes every changed layout into its channel record.
    void OnOK();

    // The page's parts, for the sheet's tests and for drawing.
    QTreeWidget* ChannelList() const { return m_list; }
    IndicatorsListBox* IndicatorsList() const { return m_indicators; }
    PictureStatic* Place(int place) const;
    QComboBox* SizeList() const { return m_size; }
    QCheckBox* TitleOption() const { return m_title; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* PasteButton() const { return m_paste; }
    QLabel* CopyFrom() const { return m_copyFrom; }
    QWidget* PreviewFrame() const { return m_frame; }
    QWidget* PreviewTop() const { return m_top; }
    QWidget* PreviewBottom() const { return m_bottom; }
    QWidget* BlinkFrame() const { return m_blinkFrame; }
    bool IsBlinking() const { return m_blinkTimer.isActive(); }
    // The height of a row of places.
    int RowHeight() const { return m_rowHeight; }
    const std::vector<ChannelListRow>& Rows() const { return m_rows; }
    // The layout being edited for a row of the list; null for none.
    ChannelIndicatorsData* Data(int row) const;
    // The selected row (its index in Rows()), -1 for none.
    int SelectedRow() const;
    bool IsCopyPending() const { return m_copyPending; }
    int CopySource() const { return m_copySource; }

protected:
    void OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct PendingDrag {
        QWidget* source = nullptr;
        QRect startRect;  // global: the drag starts once the mouse leaves it
    };

    // The drag source id of a drag's source object: kListSource, a place's id, or none.
    std::optional<int> DragSourceId(const QObject* source) const;
    int PlaceOf(const QObject* window) const;
    int IndicatorAtPlace(int place) const;
    bool HandleDragEvent(QWidget* target, QEvent* event);
    bool HandleListPress(QMouseEvent* event);
    void BeginPendingDrag(QWidget* source, const QRect& startRect);
    void RunPendingDrag();
    void CancelCopy();
    void ShowEmptyPlaces();
    void UpdateCursors();
    void OnBlink();

    ChannelConfigSheet& m_sheet;
    std::vector<ChannelListRow> m_rows;
    std::vector<std::unique_ptr<ChannelIndicatorsData>> m_data;  // one per row

    QTreeWidget* m_list = nullptr;
    IndicatorsListBox* m_indicators = nullptr;
    QComboBox* m_size = nullptr;
    QCheckBox* m_title = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_paste = nullptr;
    QLabel* m_copyFrom = nullptr;
    QWidget* m_frame = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_bottom = nullptr;
    std::array<PictureStatic*, ChannelIndicatorsData::kPlaceCount> m_places{};
    QWidget* m_blinkFrame = nullptr;

    // The preview's geometry as the template places it.
    QRect m_frameRect;
    QRect m_topRect;
    QRect m_bottomRect;
    std::array<QRect, ChannelIndicatorsData::kPlaceCount> m_placeRects{};
    int m_rowHeight = 0;

    int m_copySource = kNoCopySource;
    bool m_copyPending = false;
    std::optional<PendingDrag> m_pendingDrag;
    QTimer m_dragDelay;
    bool m_dragging = false;
    QPointer<QWidget> m_blinkWindow;
    QTimer m_blinkTimer;
    QCursor m_dragCursor;
};
