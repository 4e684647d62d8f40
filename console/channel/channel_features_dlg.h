// The features window of a radio channel: the small popup that a channel control (and the summary
// list) opens to reach the channel's features that have no button of their own: a volume slider
// and one row per feature that the channel's radio interface offers and its configuration allows.
// It closes as soon as it loses activation and tells its owner where it stood, so that the next
// popup opens at the same place. User-interface thread only.
#pragma once

#include "console/channel/channel_feature_table.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class CButtonST;
class ChannelObjectDbase;
class CoolMenuManager;
class QLabel;
class QPropertyAnimation;
class QScrollBar;
class QSlider;

// Posted to the owner when the window closes: wparam the close flags with the channel's index in
// the low 16 bits, lparam the window's left (low 16 bits) and top (high 16 bits), both signed.
inline constexpr std::uint32_t WM_USER_POPUP_CLOSED = 0x846E;
// Close flags: switch to the keypad view; open the keypad for a private call.
inline constexpr int kPopupSwitchToKeypad = 0x10000;
inline constexpr int kPopupPrivateCall = 0x20000;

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
    static constexpr int kFadeTime = 60;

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
    ChannelObjectDbase* Channel() const { return m_pChanObjDbase; }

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
    int CloseFlags() const { return m_closeFlags; }
    bool IsFirstPlacement() const { return m_bFirstPlacement; }

    // The row rectangle for the widest caption `widest` (client coordinates), just above the line
    // 6 pixels below the slider.
    QRect ComputeRowRect(int widest) const;
    // Stacks the rows from `row` down, adds the separators, and leaves `row` on the last row.
    void LayoutFeatureRows(QRect& row, bool otherFeatures);
    // Gives the rows their colours (with `reset`, the default colours first).
    void SetButtonColors(bool reset);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnInitDialog();
    void CreateFeatureButtons(const channel_features::FeatureTables& tables, int& widest);
    CButtonST* CreateFeatureButton(int feature);
    void PlaceTitleButtons();
    void ApplyPlacement(bool repaint);
    void Fade(bool in);
    void OnClose();
    void OnBackToDefaultPosition();
    void OnVolumeChanged(int level);
    void OnChildButtonDown(int id, int pressSource);
    void OnChildButtonUp(int id);
    void OnChildButtonKillFocus(int id);
    // The feature button with the keyboard focus, or null.
    CButtonST* FocusedFeatureButton() const;
    QRect WorkArea() const;
    QSize FeatureImageSize() const;

    ChannelObjectDbase* m_pChanObjDbase;
    QWidget* m_owner;
    QPoint m_position;
    QPoint m_ownerCorner;
    bool m_bFirstPlacement;
    QRect m_windowRect;

    QLabel* m_title = nullptr;
    QLabel* m_volumeText = nullptr;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    std::unique_ptr<CoolMenuManager> m_menuManager;
    std::array<CButtonST*, channel_features::kFeatureCount> m_buttons{};
    bool m_bSettingVolume = false;
    bool m_bClosePending = false;
    bool m_bClosing = false;
    int m_heldButton = 0;
    int m_pressSource = 0;
    int m_closeFlags = 0;
    std::vector<SeparatorData> m_separators;
    QRect m_featureArea;
    int m_minRowWidth = 0;
    int m_openMenuFeature = channel_features::kNoFeature;
    QPropertyAnimation* m_fade = nullptr;
    // A drag of the window by its background.
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
