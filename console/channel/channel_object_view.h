// The control of one radio channel on a console page: a tile 40 mm wide with the channel's name and
// radio display texts in its upper part (the text area), a grid of up to 13 indicator pictures
// below it, and at the bottom the Transmit and Mute buttons, the two halves of an ellipse, with Up
// and Down buttons in an hourglass between them while the channel's site has an up/down mode.
// User-interface thread only.
#pragma once

#include "console/shell/quv_page_object.h"
#include "support/colorref.h"
#include "support/widgets/unibutton.h"

#include <array>
#include <optional>
#include <vector>

class ChannelFeaturesDlg;
class CustomKeypadDialogBase;
class ChannelObjectDbase;
class PictureStatic;
class QPainter;
class QRegion;

class ChannelObjectView : public QuvPageObject {
    Q_OBJECT
public:
    static constexpr int kTagCode = 150;
    static constexpr int kKindCode = 100;

    // Control ids of the buttons.
    enum ButtonId { kTransmitId = 1, kMuteId = 2, kUpId = 3, kDownId = 4 };

    // The rectangles of the control, in client pixels.
    enum Rect {
        kPlace0 = 0,        // indicator place 0: grid row 1, columns 0 and 1
        kPlace1 = 1,        // place 1: grid row 1, columns 3 and 4
        kPlace2 = 2,        // place 2: grid row 1, column 2
        kPlace3 = 3,        // places 3 to 7: grid row 2; places 8 to 12: grid row 3
        kButtonLeft = 13,   // left half of the button row
        kButtonRight = 14,  // right half of the button row
        kTextArea = 15,
        kContent = 16,      // the inner client rectangle less 3 pixels on each side
        kTextRow1 = 17,     // then its upper and lower halves
        kTextRow2 = 20,     // then its halves
        kTextRow3 = 23,     // with the indicator option only; then its halves
        kInner = 26,        // the inner client rectangle
        kRectCount = 27,
    };
    static constexpr int kPlaceCount = 13;
    // An indicator at this place is not shown.
    static constexpr int kNotShown = 255;

    // The button of the control: its border and the place of its picture follow the control's
    // shape (with or without Up and Down).
    class ChannelUniButton : public CUniButton {
    public:
        // Without own state the button shares the process-wide press lock (the Transmit button).
        explicit ChannelUniButton(bool ownState);

        // The picture's place inside `rect`, the button's client rectangle.
        void AdjustPictureRect(QRect& rect) override;

    protected:
        void DrawRegionBorder(QPainter& painter, const QRegion& region, bool pressed) override;

    private:
        // Whether the control has the Up and Down look (a control without a channel counts as
        // having it).
        bool HasUpDownLook() const;
    };

    // A text of the text area, the rectangle it goes in and whether it is struck out.
    struct TextPlacement {
        int rect = kTextRow1;
        QString text;
        bool struckOut = false;
        bool operator==(const TextPlacement&) const = default;
    };
    struct TextAreaColors {
        COLORREF title = 0;
        COLORREF text = 0;
        COLORREF frame = 0;
        bool operator==(const TextAreaColors&) const = default;
    };
    // What the text area shows now: the six labels (main, second main, and rows 2 to 5) and where
    // they go, read anew from the channel.
    struct TextArea {
        std::array<QString, kLabelCount> labels;
        std::vector<TextPlacement> placements;
        TextAreaColors colors;
        // The cross over the text area of a channel that cannot be controlled.
        std::optional<COLORREF> cross;
        bool operator==(const TextArea&) const = default;
    };

    // An unbound control on the page, for the configuration reader.
    ChannelObjectView(QWidget* page, SizeInfo* sizeInfo);
    // A control bound to `record` and counted on it, for the resources dialog.
    ChannelObjectView(QWidget* page, ChannelObjectDbase* record, SizeInfo* sizeInfo);
    ~ChannelObjectView() override;

    // The layout at the page's zoom, keeping the indicator pictures.
    void RecalcLayout() override;
    // Reads the record line of tag code 150; false for any other code.
    bool ReadIfRecordCode(CStdioFileEx& file, int code) override;
    void Update(int updateKind) override;
    using QuvPageObject::Update;
    void FocusMainButton() override;
    // Nothing without a channel that can be controlled; else selects or deselects the channel, or,
    // with the popup request, opens its popup.
    void OnObjectClicked() override;
    // A held button that loses the focus is released.
    int OnChildButtonKillFocus(unsigned id, long lparam) override;
    // The keyboard and mouse rules of the control and its buttons, ahead of their own handling;
    // true when the event is consumed.
    bool PreTranslateMessage(QObject* watched, QEvent* event);

    bool PopupRequest() const { return m_bPopupRequest; }
    // The open features window, or null.
    ChannelFeaturesDlg* FeaturesWindow() const { return m_pFeatures; }
    // The open keypad window, or null.
    CustomKeypadDialogBase* KeypadWindow() const { return m_pKeypad; }
    // Where this control's popup opens next (INT_MAX, INT_MAX until one closed).
    QPoint OwnPopupPosition() const { return QPoint(m_popupX, m_popupY); }
    // The control id of the button held down, 0 when none is.
    int PressedButton() const { return m_pressedButton; }

    ChannelObjectDbase* Channel() const;
    // Whether the control has the Up and Down look: no channel, or the channel's site has an
    // up/down mode.
    bool HasUpDownLook() const;

    ChannelUniButton* TransmitButton() const { return m_pTransmit; }
    ChannelUniButton* MuteButton() const { return m_pMute; }
    ChannelUniButton* UpButton() const { return m_pUp; }
    ChannelUniButton* DownButton() const { return m_pDown; }
    // The button with that control id, or null.
    ChannelUniButton* Button(int id) const;
    const std::array<QRect, kRectCount>& Rects() const { return m_rects; }
    TextArea BuildTextArea() const;
    // The indicator picture of a place, or null while no indicator is placed there.
    PictureStatic* Place(int place) const { return m_places[static_cast<std::size_t>(place)]; }
    // The four colours of the buttons: face, pressed, hover, disabled.
    static std::array<COLORREF, 4> ButtonColors();

protected:
    // The channel's features window and keypad close; they are not opened again.
    void OnReleasingRecord() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QString ToolAt(const QPoint& point, QRect& rect) const override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Construct(QWidget* page, ChannelObjectDbase* record);
    // Creates a button of the control, null when that fails.
    ChannelUniButton* MakeButton(bool ownState, unsigned textId, int id, int pictureSlot, int lockTime);
    // Sizes the control and lays out its parts; with `remakePlaces` the indicator pictures are
    // made anew.
    void Layout(bool remakePlaces);
    void LayoutRects(int layoutSize, bool option);
    void LayoutUpDownButtons(int upDownMode);
    void LayoutTooltips(int upDownMode, int radioModel);
    void LayoutPlaces(bool remakePlaces, int layoutSize);
    void LayoutShapes();

    // One update kind (not 63 or 255).
    void UpdatePart(int updateKind);
    // An indicator's place from the channel's position array; null when it is not placed or
    // its place has no picture control.
    PictureStatic* PlaceOf(int indicator) const;
    // Shows the picture of `table`'s slot for the value, or hides the place (see the update kinds).
    void ShowPicture(PictureStatic* place, int value, const std::vector<int>& table) const;
    void ShowIndicator(int indicator, int value, const std::vector<int>& table) const;
    void ShowAuxIndicator(int indicator, int state, int kind, int offSlot, int onSlot) const;
    void ShowTextIndicator(int indicator) const;
    void UpdateMutePicture();
    void UpdateTransmitPicture();
    void UpdateUpDownPictures();
    void SetButtonPicture(ChannelUniButton* button, int slot) const;
    // Stores the labels, rebuilds the window texts and repaints the text area.
    void RefreshTextArea();
    void StoreLabels(const std::array<QString, kLabelCount>& labels);
    void DrawTextArea(QPainter& painter, const TextArea& area);

    void OnChildButtonDown(int id, int pressKind);
    void OnChildButtonUp(int id);
    // The Up (true) or Down step of the channel's up/down mode.
    void StepUpDown(bool up);
    // Opens the channel's popup of its popup kind at the remembered place.
    void OpenPopup();
    // A popup closed: forget it, take its place and flags, and reopen when asked to.
    void OnPopupClosed(int flags, int left, int top);
    // Hands an update kind on to the open features window and keypad.
    void UpdateFeaturesWindow(int updateKind);
    void ClosePopups();
    // The button of the control that has the keyboard focus, or null.
    ChannelUniButton* FocusedButton() const;

    ChannelUniButton* m_pTransmit = nullptr;
    ChannelUniButton* m_pMute = nullptr;
    ChannelUniButton* m_pUp = nullptr;
    ChannelUniButton* m_pDown = nullptr;
    bool m_bPopupRequest = false;
    std::array<QRect, kRectCount> m_rects{};
    std::array<PictureStatic*, kPlaceCount> m_places{};
    // Where this channel's popup was last left; INT_MAX until first set.
    int m_popupX;
    int m_popupY;
    int m_pressedButton = 0;
    bool m_bReopenRequest = false;
    ChannelFeaturesDlg* m_pFeatures = nullptr;
    CustomKeypadDialogBase* m_pKeypad = nullptr;
    // What the text area showed when it was last drawn whole; empty when that is not known.
    std::optional<TextArea> m_drawnArea;
    // The two tools of the text area and the rest of the control; empty until the first layout.
    QRect m_selectTool;
    QRect m_openTool;
};
