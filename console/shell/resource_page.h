// A page of the console ("Operation Window"): a plain child window that holds page objects at
// their places, paints its background colour, scales its objects by its own zoom and lets the
// arrow keys move the focus between its objects. The page owns its objects; an object that is a
// widget is a child widget of the page while it is on it.
#pragma once

#include "console/services/shell_service.h"

#include <QRect>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class COlePageDropTarget;
class SizeInfo;

class ResourcePage : public QWidget, public ResourcePageService {
    Q_OBJECT

public:
    // A hidden page over the parent's client area (at 1,1 to 50,50 without a parent), named and
    // titled `name`, zoom 100, painted in the window colour.
    ResourcePage(QWidget* parent, SizeInfo* sizeInfo, const std::string& name);
    ~ResourcePage() override;
    ResourcePage(const ResourcePage&) = delete;
    ResourcePage& operator=(const ResourcePage&) = delete;

    void SetName(const std::string& name) override;
    std::string GetName() const override { return m_name; }
    // Setting the zoom does not lay the objects out again (RecalcAllObjects does).
    int GetZoom() const override { return m_zoom; }
    void SetZoom(int percent) override { m_zoom = percent; }
    void SetBackgroundColor(std::uint32_t colour) override;
    std::uint32_t GetBackgroundColor() const { return m_background; }

    // The object joins the end of the list (a widget becomes the page's child) and, when the page
    // has no active object, becomes it; a null object is logged.
    void AddPageObject(std::unique_ptr<PageObjectView> view) override;
    // The object leaves the list (a widget leaves the page, hidden) and is handed back; when it
    // was the active object, the new head of the list becomes active.
    std::unique_ptr<PageObjectView> RemovePageObjectFromList(PageObjectView* view) override;
    std::vector<PageObjectView*> PageObjects() const override;
    void DeleteAllPageObjects() override;
    bool AcceptsDrops() const override { return true; }
    void Refresh() override { update(); }
    bool HasRecordView(int kindCode, int index) const override;
    bool ReadPageHeader(CStdioFileEx& file) override { return ReadHeader(file); }

    // The name line, then a word and the zoom ("ZOOM 80"); the zoom is 100 when that line is
    // missing or holds no number. False when the file ended before the name.
    bool ReadHeader(CStdioFileEx& file);
    // Every object recomputes its layout (after a zoom change), then the page repaints.
    void RecalcAllObjects();

    // The object that takes the focus when the page gets it: null when there is none. Only a
    // widget on the list can be active.
    PageObjectView* GetActiveObject() const { return m_active; }
    // Clears the active object, then makes the object active when it is a widget on the list;
    // null leaves none.
    void SetActiveObject(PageObjectView* view);
    // The active object, when there is one, takes the keyboard focus.
    void FocusActiveObject();

    // The part of the page that can be seen on its screen (the screen's available area), in the
    // page's coordinates; false when the page lies on no screen.
    bool getPotentialVisibleRect(QRect& rect) const;
    // Cascades the objects, in order, into the rectangle (the visible part of the page when none
    // is given), each one step below the previous; an object that would pass the bottom starts a
    // new column right of the objects so far, one that would pass the right edge starts again at
    // the top-left corner. False when there is no rectangle or an entry is not a widget (the
    // objects before it have moved).
    bool autoLayoutObjectsInRect(const std::vector<PageObjectView*>& objects,
                                 const std::optional<QRect>& rect = std::nullopt);
    // The cascade's step in pixels: the title bar's height at the page's zoom, plus one, unless
    // a step was set.
    int CascadeStep() const;
    void SetCascadeStep(std::optional<int> step) { m_cascadeStep = step; }
    // What takes the drops of page objects on this page.
    COlePageDropTarget* DropTarget() const { return m_dropTarget.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // An arrow key pressed in the page: the focus moves to the nearest object in that direction.
    void MoveFocus(int key);
    // The object that is or holds the widget; null when none.
    PageObjectView* ObjectHolding(const QWidget* widget) const;
    bool IsListed(const PageObjectView* view) const;

    std::vector<std::unique_ptr<PageObjectView>> m_objects;
    std::string m_name;
    std::uint32_t m_background;
    PageObjectView* m_active = nullptr;
    int m_zoom = 100;
    std::optional<int> m_cascadeStep;
    SizeInfo* m_sizeInfo;
    std::unique_ptr<COlePageDropTarget> m_dropTarget;
};
