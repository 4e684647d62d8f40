// The owner-drawn push button of the channel features window and the keypads: an image beside
// its caption, a flat look that rises only under the pointer, colours of its own for its three
// states, an optional check-box behaviour and an optional drop-down menu.
#pragma once

#include "support/colorref.h"
#include "support/widgets/gen_cbutton.h"

#include <QPixmap>
#include <QPointer>

#include <memory>

class QMenu;
class QPainter;

class CButtonST : public gen_cbutton {
    Q_OBJECT
public:
    // Colour indexes of SetColor.
    enum ColorIndex {
        kColorHoverBackground = 0,  // while the pointer is over the button or it is pressed
        kColorHoverText = 1,
        kColorNormalBackground = 2,
        kColorNormalText = 3,
        kColorFocusBackground = 4,
        kColorFocusText = 5,
        kColorCount = 6,
    };

    explicit CButtonST(bool ownState = true, QWidget* parent = nullptr);
    ~CButtonST() override;

    // Creates the button as a child of `parent` and takes its behaviour from the style's type
    // bits (push button, default button, check box, automatic check box).
    bool Create(const QString& text, unsigned style, const QRect& rect, QWidget* parent, int id);
    // Reads the style as a button being taken over does; Create calls it.
    void PreSubclassWindow(unsigned style);
    // Changes the button's type bits afterwards (the default-button flag follows a push type).
    void SetButtonStyle(unsigned style, bool redraw = true);
    unsigned TypeStyle() const { return m_nTypeStyle; }
    bool IsDefaultButton() const { return m_bIsDefault; }
    bool IsCheckBox() const { return m_bIsCheckBox; }

    // The hover image and the normal image (which may be null), each with the colour that shows
    // the background. 0 on success, 1 when an image has no size, 2 when its transparent form
    // cannot be made; on failure the button has no images.
    int SetBitmaps(const QImage& hover, COLORREF hoverTransparent, const QImage& normal, COLORREF normalTransparent);
    // The same from the program's bitmap resources (0 for no normal image).
    int LoadBitmaps(int hoverId, COLORREF hoverTransparent, int normalId, COLORREF normalTransparent);
    bool HasHoverBitmap() const { return !m_hoverImage.isNull(); }
    QImage HoverBitmap() const { return m_hoverImage.toImage(); }
    bool HasNormalBitmap() const { return !m_normalImage.isNull(); }

    // 0, or 3 for an index above 5 (nothing changes).
    int SetColor(int index, COLORREF color, bool redraw = true);
    COLORREF GetColor(int index) const;
    int SetDefaultColors(bool redraw = true);

    int SetFlat(bool flat, bool redraw = true);
    int SetThinBorder(bool thin, bool redraw = true);
    int SetTextLeftAligned(bool left, bool redraw = true);
    int SetDropArrow(bool arrow, bool redraw = true);
    int SetIgnoreDisabled(bool ignore, bool redraw = true);
    bool IsFlat() const { return m_bIsFlat; }
    bool IsHovered() const { return m_bMouseOnButton; }

    // Only in check-box mode: 1 or 0.
    void SetChecked(int checked, bool redraw = true);
    int GetChecked() const { return m_nCheck; }

    // The menu of a menu resource, dropped down by a click, its commands going to `owner`;
    // id 0 only removes the menu. 0, or 1 when the menu cannot be loaded (the button then has none).
    int SetButtonMenu(int menuId, QWidget* owner, bool redraw = true);
    bool HasMenu() const { return m_menu != nullptr; }
    // The menu a click drops down (the popup of the menu resource), or null.
    QMenu* PopupMenu() const;
    bool IsMenuShown() const { return m_bMenuDisplayed; }

    // Null or empty texts change nothing.
    void SetTooltipText(const QString& text, bool activate = true) override;
    void SetTooltipTextId(unsigned id, bool activate = true) override;

protected:
    virtual void DrawButtonBackground(QPainter& painter, const QRect& rect);
    virtual void DrawButtonBorder(QPainter& painter, const QRect& rect);
    // Paints the whole button as its state is now.
    void DrawItem(QPainter& painter);

    bool PressHook(int* pressKind) override;
    bool ReleaseHook() override;

    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnClicked();
    void ShowMenu();
    void TrackPointer(const QPoint& position);
    void CancelHover();
    void Redraw(bool redraw);
    void DrawImage(QPainter& painter, const QRect& item, bool pressed, QRect& captionRect);
    void DrawCaption(QPainter& painter, const QRect& captionRect, bool pressed, bool focused, bool disabledLook);

    bool m_bIsFlat = true;
    bool m_bThinBorder = false;
    bool m_bMouseOnButton = false;
    bool m_bIsDefault = false;
    bool m_bIsCheckBox = false;
    bool m_bAutoCheck = false;
    int m_nCheck = 0;
    unsigned m_nTypeStyle = BS_TYPEBITS;
    COLORREF m_crColors[kColorCount]{};
    bool m_bAlignLeft = false;
    bool m_bDrawDropArrow = false;
    bool m_bIgnoreDisabled = false;
    std::unique_ptr<QMenu> m_menu;
    QPointer<QWidget> m_menuOwner;
    bool m_bMenuDisplayed = false;
    QPixmap m_hoverImage;  // transparent where the image had its transparent colour
    QPixmap m_normalImage;
};
