// A telecom group window: a small floating, resizable window that lists the members of one group
// of resources (radio channels, telephone lines and the call director) with their pictures, shows
// a one-line status text and has an activation button, a transmit button and Close. Members come
// in by dragging their views from a page onto the list and go by dragging them out of the list or
// with the Delete key. The group object lives on while its window comes and goes: the window is
// made when first shown and destroyed by Close, which keeps its rectangle for the next show.
// What the buttons and the membership changes mean is the subclass's (the patch window).
// User-interface thread only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class COleTelecomGroupDropTarget;
class MetafileButton;
class QDialog;
class QEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMimeData;
class QPushButton;
class QSizeGrip;
class QWidget;

// Where the controls go in a client area of that size with buttons of that size (the right and
// bottom edges of each rectangle outside it, as the layout counts them).
struct TelecomGroupRects {
    QRect list;
    QRect status;
    QRect activation;
    QRect transmit;
    QRect close;
};
TelecomGroupRects LayoutTelecomGroup(QSize client, QSize button);
// The smallest client area for buttons of that size: three buttons with their gaps, never narrower
// than 200 pixels, plus the margins; the list, the status text and the margins above the buttons.
QSize TelecomGroupMinimumClient(QSize button);

class CTelecomGroup : public QObject {
    Q_OBJECT

public:
    static constexpr int kDialogId = 148;
    static constexpr int kMemberListId = 1156;
    static constexpr int kStatusId = 1262;
    static constexpr int kActivationId = 1110;
    static constexpr int kTransmitId = 1111;
    static constexpr int kCloseId = 1177;
    static constexpr int kGripperId = 59936;
    static constexpr unsigned kHelpTopic = 71;
    // Member kinds; a list item's data is (kind << 16) | record index.
    enum MemberKind { kChannelMember = 0, kLineMember = 1, kCallDirectorMember = 2 };
    // The data type under which a member dragged out of the list offers the window's token.
    static constexpr char kMemberMimeType[] = "application/x-crttelecommember";

    // No window yet, no member dragged, no button held.
    explicit CTelecomGroup(QObject* parent = nullptr);
    ~CTelecomGroup() override;
    CTelecomGroup(const CTelecomGroup&) = delete;
    CTelecomGroup& operator=(const CTelecomGroup&) = delete;

    // Shows the window, making it first when it does not exist: at its saved rectangle, else at
    // least at its minimum size and centred; kept inside the work area of its monitor.
    void ShowGroupWindow();
    // The window while it exists (between a show and Close), else null.
    QDialog* Window() const;
    bool HasWindow() const { return Window() != nullptr; }

    // The member list; each does nothing for a kind other than 0 to 2, while there is no window,
    // or (but the insert) when the member is not listed.
    void InsertMember(int kind, int index, const QString& name, bool greyed);
    void DeleteMember(int kind, int index);
    void SetMemberName(int kind, int index, const QString& name);
    void SetMemberGreyed(int kind, int index, bool greyed);
    void SortMembers();
    // Channels before lines before the call director; within a kind the record names without
    // regard to case, then the smaller index. Negative, zero or positive.
    static int CompareMembers(std::uint32_t first, std::uint32_t second);
    // The member of that resource type (11 channel, 13 line, 26 call director) shows its record's
    // current name; other types and missing records change nothing.
    void RefreshMemberName(int resourceType, int index);

    // The list's pictures in the menu item size (0: 16 pixels, 2: 36, else 26).
    void ApplyImageList();
    // The window at exactly its minimum size, or laid out again when it has that size.
    void ResizeToMinimum();
    // One base cell in pixels at the group's zoom.
    QSize GetButtonSize() const;
    // The smallest client area of the window at the group's zoom.
    QSize GetMinimumSize() const;
    void SetZoom(int percent);
    int GetZoom() const { return m_nZoom; }

    // Close: the status timer stopped, the rectangle kept, the window destroyed, the text emptied.
    void OnCancel();

    // Whether a member of that kind may join; the base takes channels, lines and the call director.
    virtual bool CanAcceptMember(int kind, int index) const;
    // What a drop or a drag out asks of the group; the base does nothing.
    virtual void AddMember(int /*kind*/, int /*index*/) {}
    virtual void RemoveMember(int /*kind*/, int /*index*/) {}

    // A member of the list is being dragged; its drag offers this token under kMemberMimeType.
    bool IsDraggingMember() const { return m_nDragItem >= 0; }
    bool IsOwnMemberDrag(const QMimeData* data) const;
    // The dragged member was dropped outside the list: it is asked to go.
    void DropDraggedMember();
    // Delete in the list: the selected member is asked to go.
    void RemoveSelectedMember();
    // Drags the member at that row out of the list.
    void OnBeginDrag(int item);
    // What runs a member's drag (the window, the data it offers, owned by the runner); by default
    // the platform's drag and drop. Tests run it by hand; an empty runner restores the default.
    using DragRunner = std::function<void(QWidget* window, QMimeData* data)>;
    static void SetDragRunner(DragRunner runner);

    // The controls while the window exists, else null.
    QListWidget* MemberList() const;
    QLabel* StatusLabel() const;
    MetafileButton* ActivationButton() const;
    MetafileButton* TransmitButton() const;
    QPushButton* CloseButton() const;
    QSizeGrip* Gripper() const;
    COleTelecomGroupDropTarget* DropTarget() const;

    const QString& GetStatus() const { return m_strStatus; }
    QRect SavedRect() const { return m_rcSaved; }
    unsigned StatusTimer() const { return m_nStatusTimer; }
    int PressedType() const { return m_nPressedType; }
    int PressedButton() const { return m_nPressedButton; }
    // The side of the pictures the list shows.
    int ImageSize() const { return m_nImageSize; }

    // The window's events, as the window hands them on (telecom_group_input.cpp).
    bool PreTranslate(QObject* watched, QEvent* event);
    void OnChildButtonDown(unsigned id, int pressedType);
    void OnChildButtonUp(unsigned id);
    void LayoutControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window was made: its controls laid out, the grip placed, no status timer.
    virtual void OnInitDialog();
    virtual void OnActivateDown() {}
    virtual void OnTransmitDown() {}
    virtual void OnActivateUp() {}
    virtual void OnTransmitUp() {}
    // The group's two buttons; the base gives each a press lock of its own.
    virtual MetafileButton* CreateGroupButton(int id);
    // The status line shows the status text.
    void RefreshStatusLine();
    QListWidgetItem* FindItem(int kind, int index) const;

    QString m_strStatus;
    int m_nZoom = 100;
    unsigned m_nStatusTimer = 0;  // the main window's timer that empties the status text, 0 none

private:
    void CreateGroupWindow();
    void EnsureLastVisible();
    void KeepInWorkArea();
    // The held button comes up as its release would have it, and nothing is held any more.
    void ReleaseHeldButton();
    MetafileButton* ButtonOf(int id) const;
    // While a button is held no other control of the window takes the focus, as a click on it
    // is swallowed.
    void HoldFocus(bool held);

    QPointer<QDialog> m_window;
    QPointer<QListWidget> m_list;
    QPointer<QLabel> m_status;
    QPointer<QWidget> m_activation;
    QPointer<QWidget> m_transmit;
    QPointer<QPushButton> m_close;
    QPointer<QSizeGrip> m_gripper;
    QPointer<COleTelecomGroupDropTarget> m_dropTarget;
    QRect m_rcSaved;
    int m_nDragItem = -1;
    QByteArray m_dragToken;
    int m_nPressedType = 0;
    int m_nPressedButton = 0;
    int m_nImageSize = 26;
    std::vector<std::pair<QPointer<QWidget>, Qt::FocusPolicy>> m_heldFocus;
};
