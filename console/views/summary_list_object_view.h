// The summary list on a console page: one row per channel the supervisor put into the summary
// list, showing the channel's caller text, its selection and emergency in the colours of its
// name, and its receive, transmit, patch and control pictures. From a row the operator selects or
// deselects the channel, opens its popup (the features window or its radio's keypad, one of each
// at a time), jumps between channels in emergency and drags the channel onto another window: the
// drag carries the view, and the drop target asks it for GetDragChannel. User-interface thread
// only.
#pragma once

#include "console/views/list_object_view.h"

#include <QPointer>

#include <cstdint>

class ChannelFeaturesDlg;
class ChannelObjectDbase;
class CustomKeypadDialogBase;
class SummaryListCustomListCtrl;
class SummaryListObjectDbase;

class SummaryListObjectView : public ListObjectView {
    Q_OBJECT
public:
    static constexpr int kTagCode = 1025;
    static constexpr int kKindCode = 134;
    // The view's default size in logical units.
    static constexpr int kDefaultWidth = 80;
    static constexpr int kDefaultHeight = 56;
    // Update kind 6 closes the popups (after a change of the channels' popup settings).
    static constexpr int kClosePopupsUpdate = 6;

    // An unbound view on the page, for the configuration reader.
    SummaryListObjectView(QWidget* page, bool layoutAllowed, SizeInfo* sizeInfo);
    // A view bound to `record` and counted on it, for the resources dialog.
    SummaryListObjectView(QWidget* page, bool layoutAllowed, SummaryListObjectDbase* record, SizeInfo* sizeInfo);
    // Uncounts the record and destroys the open popups.
    ~SummaryListObjectView() override;

    // Kind 6 (the popups close) besides the frame's kinds.
    void Update(int updateKind) override;
    using ListObjectView::Update;
    // A channel of the list changed.
    void UpdateChannel(int updateKind, int channel) override;

    // The row of the channel shown anew: its name, caller text, control state, emergency and
    // selection (info), or its receive, transmit and patch states (status); nothing for a channel
    // not in the list.
    void RefreshChannelInfo(int channel, bool redraw);
    void RefreshChannelStatus(int channel, bool redraw);
    // What the list asks of the view (WM_USER_SUMMARY_LIST_ACTION).
    void OnListAction(int action, int channel);
    // Selects or deselects the channel (mode 0) or opens its popup (mode 1), while the channel can
    // be controlled.
    void OnChannelAction(int channel);
    // A popup closed (WM_USER_POPUP_CLOSED): wparam the close flags with the channel, lparam its
    // left and top.
    void OnPopupClosed(std::uint32_t wparam, std::uint32_t lparam);

    SummaryListCustomListCtrl* ListCtrl() const;
    // The open popups, null when none.
    ChannelFeaturesDlg* FeaturesDialog() const;
    CustomKeypadDialogBase* KeypadDialog() const;
    int GetDragChannel() const { return m_iDragChannel; }
    QPoint PopupPosition() const { return m_ptPopupPos; }
    QPoint SharedPopupPosition() const { return m_ptSharedPopupPos; }
    bool ReopenPending() const { return m_bReopenPopup; }

protected:
    QSize DefaultLogicalSize() const override { return QSize(kDefaultWidth, kDefaultHeight); }
    COLORREF BackgroundColor() const override;
    COLORREF TitleColor() const override;
    COLORREF TitleTextColor() const override;
    void FillList() override;
    void DrawLabel(QPainter& painter) override;
    bool event(QEvent* event) override;
    // The open popups close and are not opened again.
    void OnReleasingRecord() override { ClosePopups(false); }

private:
    void Construct(bool layoutAllowed);
    SummaryListObjectDbase* Summary() const;
    // The channel's record when the list holds it.
    ChannelObjectDbase* ListedChannel(int channel) const;
    void RefreshRow(int channel, bool info, bool redraw);
    // The open features window refreshed for the update kind.
    void ForwardToFeatures(int updateKind, int channel);
    // Closes the open popups (to come back after their close reports unless `reopen` is false or a
    // logout runs).
    void ClosePopups(bool reopen);
    void OpenPopup(ChannelObjectDbase& channel);
    void OpenFeatures(ChannelObjectDbase& channel, QPoint position, const QRect& window, bool defaulted);

    QPointer<ChannelFeaturesDlg> m_pFeaturesDlg;
    QPointer<CustomKeypadDialogBase> m_pKeypadDlg;
    int m_iActionMode = 0;
    int m_iDragChannel = -1;
    QPoint m_ptPopupPos;
    QPoint m_ptSharedPopupPos;
    bool m_bReopenPopup = false;
};
