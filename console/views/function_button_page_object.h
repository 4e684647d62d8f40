// The base of the function-button views: a square of 16 x 16 millimetres with a title strip that
// shows the record's name and a large button below it whose picture shows the record's state.
// The button's press, release and click go to FunctionButtonProcessing with the view's kind and
// record index; a held button keeps competing keys and clicks away from every view until it is let
// go, and is let go when it loses the focus.
#pragma once

#include "console/shell/quv_page_object.h"
#include "support/colorref.h"

#include <array>

class MetafileButton;
class QPainter;

class FunctionButtonPageObject : public QuvPageObject {
    Q_OBJECT

public:
    // The view's rectangles in client pixels: the inner area, the title area (filled with the title
    // colour), the title text (the same rectangle), the button's place; the fifth is not used.
    enum { kInner = 0, kTitleArea = 1, kTitleText = 2, kButtonRect = 3, kRectCount = 5 };
    static constexpr int kButtonId = 1;

    // The view on `page` with its button, laid out. `ownButtonState` gives the button a press lock
    // of its own; without it the button shares the lock of the buttons built without one.
    FunctionButtonPageObject(QWidget* page, SizeInfo* sizeInfo, bool ownButtonState = true);
    ~FunctionButtonPageObject() override;

    // The function's name, the view's tooltip; the base has a single blank.
    virtual void GetDefaultLabel(QString& label) const;
    // The record's name centred at the top of the title text rectangle; nothing while unbound.
    virtual void DrawLabel(QPainter& painter);
    // The button's picture for the record's state; the base shows none.
    virtual void UpdateStateImage() {}
    // The button moved into its rectangle: the inner area less 2 pixels at the sides and bottom,
    // below the title.
    virtual void LayoutButton();
    // Names the view's window after its page (a blank when it is on no page) and makes the button.
    virtual bool CreateButtonWindow(QWidget* page, bool ownButtonState);

    // 16 x 16 millimetres at the page's zoom, placed at the view's position, then its rectangles.
    void RecalcLayout() override;
    // 0 the background, 1 the title area and title, 2 the title, 3 the state picture, 255 all of
    // them; other kinds do nothing.
    void Update(int updateKind) override;
    using QuvPageObject::Update;
    void FocusMainButton() override;
    // Also lets a held button go when it was the one that lost the focus.
    int OnChildButtonKillFocus(unsigned id, long lparam) override;

    MetafileButton* Button() const { return m_pButton; }
    const std::array<QRect, kRectCount>& Rects() const { return m_rects; }
    bool IsButtonHeld() const { return m_bButtonHeld; }

protected:
    // The colours of the inner area, the title area and the title text.
    struct Colours {
        COLORREF background;
        COLORREF title;
        COLORREF text;
    };
    // The function buttons' colour settings; the page and speed-dial buttons have their own.
    virtual Colours ViewColours() const;
    // FunctionButtonProcessing with the view's kind and record index (0 while unbound); the
    // actions are FunctionButtonProcessing's press, release and click.
    virtual void RunAction(int action);
    // Label 1 and the window texts from the record's name.
    virtual void TakeRecordName();
    // The button's window texts become `text` alone (the page and speed-dial buttons name it so).
    void SetButtonCaption(const QString& text);

    // The view's size in millimetres: the base cell scaled to 16 x 16.
    QSize LogicalSize() const;
    // The rectangles of the view at its present size, and the button placed.
    void LayoutElements();
    // `text` centred at the top of the title text rectangle in the label font and the text colour.
    void DrawTitleText(QPainter& painter, const QString& text);

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The function's name over the inner area.
    QString ToolAt(const QPoint& point, QRect& rect) const override;
    void OnMainButtonSpaceDown() override;
    void OnMainButtonSpaceUp() override;

private:
    void OnChildButtonDown(unsigned id, int pressKind);
    void OnChildButtonUp(unsigned id);
    void OnButtonClicked();
    void UpdateButtonTooltip();

    MetafileButton* m_pButton = nullptr;
    std::array<QRect, kRectCount> m_rects{};
    bool m_bButtonHeld = false;
};
