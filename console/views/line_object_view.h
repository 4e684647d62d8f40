// What the views of a telephone line and of an intercom position share: the name (and for a
// telephone line the caller's ID) in a title across the top, two indicator pictures in a column on
// the left and the main button on the right, whose click acts on the line; the update kinds that
// refresh each part; and the filter that keeps mouse presses away while another view's button is
// held down. User-interface thread only.
#pragma once

#include "console/shell/quv_page_object.h"

#include <QRect>
#include <QString>

#include <array>

class MetafileButton;
class PictureStatic;
class QPainter;

class LineObjectView : public QuvPageObject {
    Q_OBJECT
public:
    // The view's rectangles in client pixels.
    enum {
        kUpperIndicator = 0,
        kLowerIndicator = 1,
        kInner = 2,
        kTitle = 3,
        kNameStrip = 4,
        kSecondStrip = 5,
        kMainButton = 6,
        kRectCount = 8,
    };
    // The refreshes a record's change asks for.
    enum UpdateKind {
        kUpdateUpperIndicator = 0,
        kUpdateLowerIndicator = 1,
        kUpdateTitle = 3,
        kUpdateName = 4,
        kUpdateSecondLine = 5,
        kUpdateMainImage = 6,
        kUpdateKeypadKeys = 7,
        kUpdateKeypadDigits = 8,
        kUpdateAll = 255,
    };

    // How long the main button refuses presses after a release (ms).
    static constexpr int kRearmMs = 200;

    ~LineObjectView() override;

    // The view's size at its page's zoom, its place and its rectangles.
    void RecalcLayout() override;
    void Update(int updateKind) override;
    using QuvPageObject::Update;

    const std::array<QRect, kRectCount>& Rects() const { return m_rects; }
    MetafileButton* MainButton() const { return m_pMainButton; }
    PictureStatic* Indicator(int which) const { return m_indicators[static_cast<std::size_t>(which)]; }

    // Drawing: the inner area less the visible indicators, the name, the title's background and
    // the second text line.
    virtual void DrawBackground(QPainter& painter);
    virtual void DrawName(QPainter& painter);
    virtual void FillTitleArea(QPainter& painter);
    virtual void DrawSecondLine(QPainter& /*painter*/) { }
    // The pictures of the main button and of the two indicators from the record.
    virtual void UpdateMainImage() { }
    virtual void UpdateUpperIndicator() { }
    virtual void UpdateLowerIndicator() { }
    // The open keypad's Flash, Release and Hold keys and its dialled digits.
    virtual void UpdateKeypadKeys() { }
    virtual void UpdateKeypadDigits() { }
    // The click of the main button: the line's message to the central processor.
    virtual void OnMainButtonClicked() { }

protected:
    // The view on the page; CreateLineWindow makes its button and indicators.
    LineObjectView(SizeInfo* sizeInfo, QWidget* page);
    // The main button, the hidden indicators, the layout and the page's name; then the view shows.
    bool CreateLineWindow(QWidget* page);
    // Counts the view on a record it was made for.
    void BindRecord(PageObjectDbase* record);

    // Both kinds of line view read the record line of either tag code.
    bool AcceptsTagCode(int code) const override;
    void FocusMainButton() override;
    QString ToolAt(const QPoint& point, QRect& rect) const override;

    // The layout, 24 millimetres square or, enlarged, 32 wide.
    void LayOut(bool enlarged);
    // The second line's text (label 2); none for a line without one.
    virtual QString SecondLineText() const { return {}; }
    // The tools of the view's tooltip, refreshed with each mouse message that passes the filter.
    virtual void UpdateTooltips() { }
    // One tool: its area and its text; no tool while the text is empty.
    struct Tool {
        QRect area;
        QString text;
    };
    std::array<Tool, 2> m_tools;

    // The indicator shows the picture of the image store's slot; kHidden hides it.
    static constexpr int kHidden = -1;
    void ShowIndicator(int which, int slot);
    void SetMainImage(int slot);
    // The console event log's "Button Click" with the record's name.
    void LogButtonClick() const;

    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::array<QRect, kRectCount> m_rects{};
    MetafileButton* m_pMainButton = nullptr;
    std::array<PictureStatic*, 2> m_indicators{};

private:
    // Labels 1 and 2 from the record, the window texts after them.
    void UpdateLabels();
};
