// The view of a general I/O point on a console page: an auxiliary output, input or I/O, or a
// receiver-voter interface, as the point's I/O type says. The point's name sits in a title strip;
// up to two indicator pictures show its inputs and a push button its output. Pressing the output
// button asks the central processor to switch the output on (message 40 with the output's id and
// a pressed mark); letting it go, by the mouse, the Space key or the focus leaving it, switches it
// off again. User-interface thread only.
#pragma once

#include "console/shell/quv_page_object.h"

#include <array>

class GeneralIOObjectDbase;
class MetafileButton;
class PictureStatic;
class QPainter;

class GeneralIOObjectView : public QuvPageObject {
    Q_OBJECT
public:
    static constexpr int kTagCode = 900;
    static constexpr int kKindCode = 158;
    // The most distinct general I/O points that views read from a configuration may show.
    static constexpr int kMaxShownPoints = 512;
    // How long the output button refuses presses after a release (ms).
    static constexpr int kRearmMs = 200;
    static constexpr int kButtonId = 1;

    // The view's rectangles in client pixels.
    enum {
        kFirstInput = 0,
        kSecondInput = 1,
        kInner = 2,
        kTitle = 3,
        kNameStrip = 4,
        kOutputButton = 5,
        kRectCount = 6,
    };
    // The refreshes a record's change asks for.
    enum UpdateKind {
        kUpdateFirstInput = 0,
        kUpdateSecondInput = 1,
        kUpdateTitle = 3,
        kUpdateName = 4,
        kUpdateOutput = 5,
        kUpdateType = 6,
        kUpdateAll = 255,
    };

    // An unbound view on the page, for the configuration reader.
    GeneralIOObjectView(QWidget* page, SizeInfo* sizeInfo);
    // A view bound to `point`, counted on it and laid out for its type, for the resources dialog.
    GeneralIOObjectView(QWidget* page, GeneralIOObjectDbase* point, SizeInfo* sizeInfo);
    ~GeneralIOObjectView() override;

    // Reads the position line of tag code 900 and counts the view on its point; false (the
    // reader drops the view) without a point, or when the point is not shown yet and
    // kMaxShownPoints points are shown already.
    bool ReadIfRecordCode(CStdioFileEx& file, int code) override;
    // The layout of the point's type, while a point is bound.
    void RecalcLayout() override;
    void Update(int updateKind) override;
    using QuvPageObject::Update;
    void FocusMainButton() override;
    // Also lets a held output go when its button lost the focus.
    int OnChildButtonKillFocus(unsigned id, long lparam) override;

    // The size of the point's type (24 millimetres wide, 16 or 24 high) at the page's zoom, the
    // rectangles of its title, inputs and button, and the children moved into them. Types above 9
    // are not laid out.
    void LayoutForType();
    // The pictures of the output button and of the two inputs from the point's states.
    void UpdateOutputImage();
    void UpdateFirstInput();
    void UpdateSecondInput();
    // Forgets the tooltips, so that the next mouse message sets them up for the point's type.
    void ResetTooltips();
    // Message 40: the point's output id (high byte, low byte), then 0 pressed or 1 released.
    // Nothing is sent without a point or for an output id of 0xFFFF (no controllable output).
    void SendOutputCommand(bool released) const;

    const std::array<QRect, kRectCount>& Rects() const { return m_rects; }
    MetafileButton* OutputButton() const { return m_pButton; }
    PictureStatic* Indicator(int which) const { return m_indicators[static_cast<std::size_t>(which)]; }
    bool IsOutputHeld() const { return m_bOutputHeld; }

protected:
    // Laid out again for the point's type, then shown whole.
    void OnRecordBoundAgain() override { Update(kUpdateType); }
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnMainButtonSpaceDown() override;
    void OnMainButtonSpaceUp() override;
    QString ToolAt(const QPoint& point, QRect& rect) const override;

private:
    void Construct(QWidget* page);
    GeneralIOObjectDbase* Point() const;
    bool IsOutputFailed() const;
    void OnChildButtonDown(unsigned id, int pressKind);
    void OnChildButtonUp(unsigned id);
    // The tools of the point's type, added with the first mouse message after a reset.
    void SetUpTooltips();
    void DrawBackground(QPainter& painter);
    void FillTitleArea(QPainter& painter);
    void DrawName(QPainter& painter);

    std::array<QRect, kRectCount> m_rects{};
    MetafileButton* m_pButton = nullptr;
    std::array<PictureStatic*, 2> m_indicators{};
    bool m_bOutputHeld = false;
    // The string ids of the tools over the title, the first and the second input (0: no tool),
    // and whether they are set up.
    std::array<unsigned, 3> m_tools{};
    bool m_bToolsSet = false;
    // The type the view was last laid out for; -1 before.
    int m_laidOutType = -1;
};
