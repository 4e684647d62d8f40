// Docking pages: a dockable bar that hosts one page and reads and writes that page's header in
// the configuration file, and the docked object bar, whose objects are lined up one after
// another, horizontally or vertically, and which stays visible whatever page is shown.
#pragma once

#include "console/shell/docklet.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStdioFileEx;
class PageObjectView;
class ResourcePage;
class SizeInfo;

// Adds the docking pages' texts to the program's string table.
void LoadDockPageStrings();

class CDockPage : public CslCmn::Docklet {
    Q_OBJECT

public:
    static constexpr int kBarId = 1;

    // The page is made with the bar, over it, unnamed. The size info is not owned.
    CDockPage(SizeInfo* sizeInfo, std::uint16_t clipboardFormat, QWidget* parent = nullptr);
    ~CDockPage() override;

    ResourcePage* GetPage() const { return m_pDockPage.get(); }
    SizeInfo* GetSizeInfo() const { return m_pSizeInfo; }
    std::uint16_t GetClipboardFormat() const { return m_clipboardFormat; }

    // Reads the header lines up to and including "[END HEADER]": NAME names the page, ZOOM sets
    // its zoom and lays every object out again (a value that is no number keeps the zoom and is
    // logged). Any other line shows "Invalid Operation Window Header !" and stops the reading,
    // leaving the lines after it to the caller. True when "[END HEADER]" was read.
    bool ReadPageHeader(CStdioFileEx& file);
    // Writes the first line, the page's name and zoom, "[END HEADER]", the page's objects in list
    // order and "[END DOCKABLE PAGE]" with an empty line.
    void WritePageHeader(CStdioFileEx& file, const ResourcePage& page, const std::string& firstLine) const;
    void SetWriteObjects(bool write) { m_bWriteObjects = write; }

    // The frame that hosts the pane lays itself out again.
    void RecalcParentLayout();

    // The page covers the bar below the title bar.
    void LayoutChildren() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<ResourcePage> m_pDockPage;
    bool m_bWriteObjects = true;
    SizeInfo* m_pSizeInfo;
    std::uint16_t m_clipboardFormat;
};

class CDockPageObjToolBar : public CDockPage {
    Q_OBJECT

public:
    static constexpr int kInitialObjectSize = 35;

    CDockPageObjToolBar(SizeInfo* sizeInfo, std::uint16_t clipboardFormat, QWidget* parent = nullptr);

    bool IsHorizontal() const { return m_bHorizontal; }
    int WidestObject() const { return m_widestObject; }
    int TallestObject() const { return m_tallestObject; }
    // The window rectangles of the objects on the bar's page, in list order.
    std::vector<QRect> ObjectRects() const;

    // Puts an object on the bar at a logical point, at the page's zoom, making room for it; the
    // bar grows to a wider or taller object. A null object is logged.
    void AddObject(std::unique_ptr<PageObjectView> object, QPoint logical);
    // Moves an object of the bar to a logical point: when it lands over others it goes between
    // them and the objects from there on move along to make room; it takes its place in the list
    // accordingly.
    void InsertAt(PageObjectView* object, int x, int y);
    // Takes an object off the bar, closing the gap behind it, and hands it back; the bar does not
    // shrink. Null, logged, when the object is not on the bar.
    std::unique_ptr<PageObjectView> RemoveObject(PageObjectView* object);
    // Packs every object edge to edge from the start of the bar in list order.
    void ArrangeObjects();
    // Recomputes the widest and tallest object (the base cell at the page's zoom for an empty bar)
    // and the bar's sizes from them.
    void RecalcSize();
    // Repaints the objects and turns them onto the bar's axis when any lies off it.
    void OnObjectsChanged();
    void SetOrientation(bool horizontal);
    // Turns the arrangement onto the bar's axis, keeping the gaps between objects.
    void RepositionAll();

protected:
    void CommitSize(DockState state, QSize size) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The objects of the bar in list order, with their logical places and window rectangles.
    std::vector<PageObjectView*> Objects() const;
    QRect LogicalRect(PageObjectView* object) const;
    // Puts the object at that index among the others in the page's list.
    void MoveInList(PageObjectView* object, std::size_t index);
    // The widest and tallest object, and the bar's sizes across its axis, grow to the object.
    void GrowFor(const PageObjectView* object);
    // The bar's sizes across its axis follow the widest and tallest object.
    void FitSizesToObjects();

    bool m_bHorizontal = true;
    int m_widestObject = kInitialObjectSize;
    int m_tallestObject = kInitialObjectSize;
};
