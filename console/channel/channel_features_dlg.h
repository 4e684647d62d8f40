// The features window of a radio channel: the small popup that a channel control (and the summary
// list) opens to reach the channel's features that have no button of their own: a volume slider
// and one row per feature that the channel's radio interface offers and its configuration allows.
// It closes as soon as it loses activation and tells its owner where it stood, so that the next
// popup opens at the same place. User-interface thread only.
#pragma once

#include "console/channel/channel_feature_table.h"
#include "console/channel/popup_frame.h"
#include "console/resources/record_ref.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class CButtonST;
class ChannelObjectDbase;
class CoolMenuManager;
class ExCComboBox;
class QLabel;
class QMenu;
class QScrollBar;
class QSlider;
class QTimer;
class QPainter;
class QWheelEvent;

namespace channel_features_lists_test {
class FeatureListsTest;
}

class ChannelFeaturesDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int IDD = 232;
    enum {
        IDC_TITLE = 1418,
        IDC_VOLUME_LABEL = 1659,
        IDC_VOLUME_SLIDER = 1142,
        IDC_VOLUME_TEXT = 1140,
        IDC_ROW_SCROLLBAR = 1450,
    };
    static constexpr int kHelpTopic = 95;
    // How long the window fades in and out (ms).
    static constexpr int kFadeTime = ChannelPopupFrame::kFadeTime;

    // A separator line between rows: fixed ones span the window and never move; the others lie
    // between groups of rows.
    struct SeparatorData {
        int y = 0;
        int kind = 0;  // 0 fixed, 1 between rows
        bool operator==(const SeparatorData&) const = default;
    };
    enum { kFixedSeparator = 0, kRowSeparator = 1 };

    // The window of `pChanDb`, to open at `position` (screen coordinates); on the first placement
    // beside the owner control whose left and top are `ownerCorner`.
    ChannelFeaturesDlg(ChannelObjectDbase* pChanDb, QPoint position, QPoint ownerCorner, bool firstPlacement,
                       QWidget* owner);
    ~ChannelFeaturesDlg() override;

    // Builds and opens the window; false, with nothing made, without a channel.
    bool Create(int templateId, QWidget* owner);

    // The channel's volume shown anew.
    void UpdateVolume();
    // One row shown anew from the channel's state; the soft keys 34 to 38 of a radio.
    void RefreshFeature(int feature);
    void RefreshSoftKeys();
    // The channel's index, -1 without a channel.
    int GetChannelIndex() const;
    ChannelObjectDbase* Channel() const;

    // A caption as a row shows it: literally, no "&" taken for a mnemonic.
    static QString LiteralCaption(const QString& caption);
    // The row button of a feature, or null where the channel has none.
    CButtonST* FeatureButton(int feature) const;
    QSlider* VolumeSlider() const { return m_slider; }
    QString VolumeText() const;
    QString TitleText() const;
    const std::vector<SeparatorData>& Separators() const { return m_separators; }
    // The visible part of the row stack, client coordinates.
    const QRect& FeatureArea() const { return m_featureArea; }
    int HeldButton() const { return m_heldButton; }
    int PressSource() const { return m_pressSource; }
    bool IsClosePending() const { return m_bClosePending; }
    int CloseFlags() const { return m_frame.CloseFlags(); }
    bool IsFirstPlacement() const { return m_frame.IsFirstPlacement(); }

    // The row rectangle for the widest caption `widest` (client coordinates), just above the line
    // 6 pixels below the slider.
    QRect ComputeRowRect(int widest) const;
    // Stacks the rows from `row` down, adds the separators, and leaves `row` on the last row.
    void LayoutFeatureRows(QRect& row, bool otherFeatures);
    // Gives the rows their colours (with `reset`, the default colours first).
    void SetButtonColors(bool reset);

    // The lists of the talkgroup and frequency rows, null where the row or its list is missing.
    ExCComboBox* TalkgroupList() const { return m_talkgroupList; }
    ExCComboBox* FrequencyList() const { return m_frequencyList; }
    // The lists filled anew from the channel's aliases and set on the current value; the widest
    // entry becomes the row's caption.
    void FillTalkgroupList();
    void FillFrequencyList();
    // Puts the row button of a list row at `row` and its list over the part right of the picture.
    void PlaceListOnRow(int feature, const QRect& row);
    // A talkgroup selection is on its way and the next one waits for it (at most 10 s).
    bool IsTalkgroupSelectPending() const { return m_bTalkgroupSelectPending; }

    // The marker tone row and the lamp of a control-head row shown anew.
    void RefreshMarkerTone();
    void RefreshHeadButtonLed(int feature, int indicator);
    // A feature menu about to open: built from the channel and marked.
    void PrepareFeatureMenu(QMenu& menu);
    // Ends the open menu of that feature, so that it is built anew.
    void CloseFeatureMenu(int feature);
    // A command of a row or of a feature menu.
    void OnFeatureCommand(int commandId);
    int OpenMenuFeature() const { return m_openMenuFeature; }

    // The rows cut to two thirds of the work area's height, with the scroll bar beside them.
    void ApplyHeightLimit();
    // The rows around the visible area: the last one above, the first, second and last visible
    // ones and the first one below.
    void ComputeBandRects();
    const std::array<QRect, 5>& Bands() const { return m_bands; }
    // How far the rows move for one step up or down (0 at the end).
    int GetRowScrollStep(bool down) const;
    // Moves every row by one step; with `force`, every row's visibility is set anew. The distance moved.
    int ScrollFeatureRows(bool down, bool force);
    // One action of the scroll bar (QAbstractSlider::SliderAction).
    void OnVScroll(int action);
    bool IsScrollMode() const { return m_bScrollMode; }
    int ScrollOffset() const { return m_scrollOffset; }
    // Every row and the window as wide as the widest caption needs.
    void UpdateRowWidths();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnInitDialog();
    void CreateFeatureButtons(const channel_features::FeatureTables& tables, int& widest);
    CButtonST* CreateFeatureButton(int feature);
    // The title-bar buttons at the top right (and the keypad-view button right of the title);
    // the first time with the Close button's separator.
    void PlaceTitleButtons(bool addSeparator);
    // The rows' rectangles from the top, Left and Right as one.
    std::vector<QRect> RowRects() const;
    int ScrollBarExtent() const;
    void OnScrollThumbReleased();
    // Page Up, Page Down, Home and End scroll the rows (the key goes on as usual).
    void ScrollKey(QKeyEvent* event);
    // A wheel turn: the slider's or a list's under the pointer, else one row step.
    void RouteWheel(QWheelEvent* event);
    void OnVolumeChanged(int level);
    void OnChildButtonDown(int id, int pressSource);
    void OnChildButtonUp(int id);
    void OnChildButtonKillFocus(int id);
    // The feature button with the keyboard focus, or null.
    CButtonST* FocusedFeatureButton() const;
    QSize FeatureImageSize() const;
    void CreateLists();
    void OnFrequencySelected(int index);
    void OnFrequencyListClosed();
    void OnTalkgroupSelected(int index);
    void OnTalkgroupListClosed();
    // Whether either list has its drop-down open.
    bool IsListDroppedDown() const;
    // A wheel turn over a list goes to it; true when a list took it.
    bool WheelToList(QWheelEvent* event);
    // The lists' tests turn the wheel as the window's own wheel handling passes it on.
    friend class channel_features_lists_test::FeatureListsTest;
    void PaintSeparators(QPainter& painter);

    RecordRef<ChannelObjectDbase> m_pChanObjDbase;
    ChannelPopupFrame m_frame;

    QLabel* m_title = nullptr;
    QLabel* m_volumeText = nullptr;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    std::unique_ptr<CoolMenuManager> m_menuManager;
    std::array<CButtonST*, channel_features::kFeatureCount> m_buttons{};
    bool m_bSettingVolume = false;
    bool m_bClosePending = false;
    int m_heldButton = 0;
    int m_pressSource = 0;
    std::vector<SeparatorData> m_separators;
    QRect m_featureArea;
    int m_minRowWidth = 0;
    int m_openMenuFeature = channel_features::kNoFeature;
    ExCComboBox* m_talkgroupList = nullptr;
    ExCComboBox* m_frequencyList = nullptr;
    QTimer* m_talkgroupGuard = nullptr;
    bool m_bTalkgroupSelectPending = false;
    QString m_widestTalkgroup;
    QString m_widestFrequency;
    std::array<QRect, 5> m_bands{};
    int m_scrollOffset = 0;
    bool m_bScrollMode = false;
};
