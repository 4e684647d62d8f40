// The view of a fire amplifier on a console page: the amplifier's name in a title area coloured as
// selected or not, three indicator pictures below it, and a red cross while the amplifier is not
// available. A click, or the Enter key, asks the central processor to toggle the selection.
#pragma once

#include "console/shell/quv_page_object.h"

#include <array>

class FireAmpObjectDbase;
class PictureStatic;
class ResourcePageService;

class FireAmpObjectView : public QuvPageObject {
    Q_OBJECT
public:
    static constexpr int kTagCode = 1100;
    static constexpr int kKindCode = 172;

    // Rectangles of the view: the three indicators from left to right, the title area and the
    // inner area.
    enum { kIndicator0 = 0, kIndicator1 = 1, kIndicator2 = 2, kTitle = 3, kInner = 4, kRectCount = 5 };

    // An unbound view on the page, for the configuration reader.
    FireAmpObjectView(QWidget* page, SizeInfo* sizeInfo);
    // A view bound to `record` and counted on it, for the resources dialog.
    FireAmpObjectView(QWidget* page, FireAmpObjectDbase* record, SizeInfo* sizeInfo);
    ~FireAmpObjectView() override;

    void RecalcLayout() override;
    void OnObjectClicked() override;
    void Update(int updateKind) override;
    using QuvPageObject::Update;

    const std::array<QRect, kRectCount>& Rects() const { return m_rects; }
    PictureStatic* Indicator(int which) const { return m_indicators[static_cast<std::size_t>(which)]; }
    // The amplifier counts as available only when its flag is exactly 1.
    bool IsAvailable() const;
    bool IsSelected() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Construct(QWidget* page);
    FireAmpObjectDbase* Amplifier() const;
    void UpdateIndicator(int which);
    void DrawTitle(QPainter& painter);

    std::array<QRect, kRectCount> m_rects{};
    std::array<PictureStatic*, 3> m_indicators{};
};
