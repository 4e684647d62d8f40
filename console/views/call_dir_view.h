// The view of the call director on a console page: its name in a title, the off-hook and patch
// indicators in a column on the left, and the button that keys the call director while it is held
// down (with the mouse, or with the Space key while the button has the focus). Laid out as the
// line views are. User-interface thread only.
#pragma once

#include "console/shell/quv_page_object.h"

#include <array>

class CallDirDb;
class MetafileButton;
class PictureStatic;
class QPainter;

class CallDirView : public QuvPageObject {
    Q_OBJECT
public:
    static constexpr int kTagCode = 875;
    static constexpr int kKindCode = 163;
    // How long the button refuses presses after a release (ms).
    static constexpr int kRearmMs = 200;

    // The view's rectangles in client pixels.
    enum {
        kPatchIndicator = 0,
        kOffHookIndicator = 1,
        kInner = 2,
        kTitleBand = 3,
        kSecondBand = 4,
        kTitleText = 5,
        kButton = 6,
        kRectCount = 7,
    };
    // The indicators.
    enum { kPatch = 0, kOffHook = 1 };

    // An unbound view on the page, for the configuration reader.
    CallDirView(QWidget* page, SizeInfo* sizeInfo);
    // A view bound to `director` and counted on it, for the resources dialog.
    CallDirView(QWidget* page, CallDirDb* director, SizeInfo* sizeInfo);
    ~CallDirView() override;

    void RecalcLayout() override;
    void Update(int updateKind) override;
    using QuvPageObject::Update;
    void FocusMainButton() override;
    int OnChildButtonKillFocus(unsigned id, long lparam) override;

    // The button's picture by the call state, and the two indicators.
    void UpdateButtonImage();
    void UpdatePatchIndicator();
    void UpdateOffHookIndicator();

    const std::array<QRect, kRectCount>& Rects() const { return m_rects; }
    MetafileButton* Button() const { return m_pButton; }
    PictureStatic* Indicator(int which) const { return m_indicators[static_cast<std::size_t>(which)]; }
    bool IsButtonHeld() const { return m_bButtonHeld; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void OnMainButtonSpaceDown() override;
    void OnMainButtonSpaceUp() override;
    QString ToolAt(const QPoint& point, QRect& rect) const override;

private:
    void Construct(QWidget* page);
    CallDirDb* Director() const;
    void PaintBackground(QPainter& painter);
    void FillTitleArea(QPainter& painter);
    void DrawLabel(QPainter& painter);
    void OnButtonDown(int id, int pressKind);
    void OnButtonUp(int id);

    std::array<QRect, kRectCount> m_rects{};
    MetafileButton* m_pButton = nullptr;
    std::array<PictureStatic*, 2> m_indicators{};
    bool m_bButtonHeld = false;
};
