// The receiver list on a console page: the voting receivers of the channels selected at this
// console with the picture of each receiver's state, and two buttons that force-vote the selected
// receiver or enable and disable it while the electronics allow it. A press and a release of a
// button (the mouse, or the Space key on the button) each send the receiver command for the
// selected cell; one button at a time is held. The view only reads its record. User-interface
// thread only.
#pragma once

#include "console/views/list_object_view.h"

#include <array>
#include <cstdint>

class MetafileButton;
class ReceiverListCustomListCtrl;
class ReceiverListObjectDbase;

class ReceiverListObjectView : public ListObjectView {
    Q_OBJECT
public:
    static constexpr int kTagCode = 1050;
    static constexpr int kKindCode = 135;
    // The rectangles of the two buttons.
    enum { kForceVoteRect = 4, kEnableDisableRect = 5 };
    // The buttons' control ids.
    static constexpr int kForceVoteId = 2;
    static constexpr int kEnableDisableId = 3;
    // A new press of a button is refused until this long after its release.
    static constexpr int kButtonLockMs = 200;
    // The view's default size in logical units: wider with two or three receivers a row.
    static constexpr int kNarrowWidth = 80;
    static constexpr int kWideWidth = 120;
    static constexpr int kDefaultHeight = 56;
    // Update kinds with a cell: its name and state, or its state alone.
    static constexpr int kReceiverUpdate = 6;
    static constexpr int kReceiverStateUpdate = 7;

    // An unbound view on the page, for the configuration reader.
    ReceiverListObjectView(QWidget* page, bool layoutAllowed, SizeInfo* sizeInfo);
    // A view bound to `record` and counted on it, for the resources dialog.
    ReceiverListObjectView(QWidget* page, bool layoutAllowed, ReceiverListObjectDbase* record, SizeInfo* sizeInfo);
    // Uncounts the record.
    ~ReceiverListObjectView() override;

    // The page's update of the receiver list, with the cell it concerns (-1 for none).
    void Update(int updateKind, int extra) override;
    using ListObjectView::Update;
    // 6 the cell's name and state, 7 its state, every other kind the frame's.
    void OnReceiverUpdate(int updateKind, int cell);
    void RefreshReceiver(int cell);
    void RefreshReceiverState(int cell);
    // The rows anew: a held button is let go first, and the first receiver ends up selected.
    void FillList() override;
    // The buttons follow the selected receiver's state and permissions; a held button keeps its
    // look until it is released.
    void RefreshButtons();
    // The list reported its selection (WM_USER_RECEIVER_CELL_SELECTED).
    void OnCellSelected(std::uint32_t lparam);
    // A button went down or up (WM_USER_CHILDBTNDOWN, WM_USER_CHILDBTNUP).
    void OnButtonDown(int id);
    void OnButtonUp(int id);
    // The receiver command for the selected cell, when there is one.
    void SendForceVote(bool pressed);
    void SendEnableDisable(bool pressed);

    void FocusMainButton() override;
    int OnChildButtonKillFocus(unsigned id, long lparam) override;

    ReceiverListCustomListCtrl* ListCtrl() const;
    MetafileButton* ForceVoteButton() const { return m_pForceVoteButton; }
    MetafileButton* EnableButton() const { return m_pEnableButton; }
    // The image store slot a button shows.
    int ButtonSlot(int id) const;
    int SelectedCell() const { return m_iSelectedCell; }
    int PressedButton() const { return m_iPressedButton; }

protected:
    QSize DefaultLogicalSize() const override;
    COLORREF BackgroundColor() const override;
    COLORREF TitleColor() const override;
    COLORREF TitleTextColor() const override;
    void LayoutChildren(bool sizing) override;
    int ListBottomEdge() const override;
    int MinimumListWidth() const override;
    int ExtraMinimumHeight() const override;
    bool event(QEvent* event) override;
    // The keys of the list and the buttons before anybody else's: Tab between them, Space on a
    // button, the arrow keys kept on a button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Construct(bool layoutAllowed);
    MetafileButton* MakeButton(unsigned textId, int id);
    ReceiverListObjectDbase* Receivers() const;
    MetafileButton* ButtonOf(int id) const;
    void Send(int function, bool pressed);
    // The row of the cell's name and state refreshed; the name too when `name`.
    void RefreshCell(int cell, bool name);
    void ShowButton(MetafileButton& button, bool enabled, int enabledSlot, int disabledSlot);
    void DisableButton(MetafileButton& button, int disabledSlot);
    bool OnTab(QWidget* from, bool backward);
    bool OnSpace(QWidget* on, bool down);
    bool IsOwnWidget(const QObject* object) const;
    void ResetButtonTips();

    MetafileButton* m_pForceVoteButton = nullptr;
    MetafileButton* m_pEnableButton = nullptr;
    std::array<int, 2> m_buttonSlots{};
    int m_iPressedButton = 0;
    int m_iSelectedCell = -1;
};
