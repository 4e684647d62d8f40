// The frame's client view: the window the pages of a document are shown over. It paints the
// button face, keeps a thin strip across its top and makes pages as its children.
#pragma once

#include <QFont>
#include <QWidget>

#include <memory>
#include <string>

class QLabel;
class ResourcePage;
class SizeInfo;

class CMultiplePageView : public QWidget {
    Q_OBJECT

public:
    // The strip's height in pixels and its control id.
    static constexpr int kStripHeight = 5;
    static constexpr int kStripId = 0xFFFF;

    // A view needs a parent window; without one the failure is logged and the view stands alone.
    explicit CMultiplePageView(QWidget* parent);
    ~CMultiplePageView() override;

    // A new page, a child of the view, with that name.
    std::unique_ptr<ResourcePage> CreatePage(const std::string& name, SizeInfo* sizeInfo);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont m_Font;  // Arial, 8 points, made with the view
    QLabel* m_strip;
};
