// The base of every on-screen resource view (function buttons, lines, general I/O, lists, fire
// amplifiers, the radio channel control): the binding to one record of the resource database and
// the count of views that show it, the view's two lines in the configuration file, the label font
// that fits a text into a rectangle, the window texts that describe the view to outside tools, the
// 3-pixel focus frame and the focus traffic with the view's child buttons, and the input filter
// that keeps two view buttons from being held down at once. User-interface thread only.
#pragma once

#include "console/shell/page_object.h"

#include <QFont>
#include <QRegion>
#include <QString>

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>

class PageObjectDbase;
class QPainter;

// 0 while no view button is held down, else how the held one was pressed: 1 with the Space key,
// 2 with the mouse. Every view constructor clears it.
extern int HeldButtonType_G;

class QuvPageObject : public PageObject {
    Q_OBJECT

public:
    // The child button kinds of a window text.
    enum ChildButtonKind { kOtherButton = 0, kTransmitButton = 1, kMuteButton = 2, kUpButton = 3, kDownButton = 4 };
    static constexpr int kLabelCount = 6;

    // Unbound, no labels, page name or tag; clears HeldButtonType_G.
    explicit QuvPageObject(SizeInfo* sizeInfo, QWidget* parent = nullptr);
    ~QuvPageObject() override;

    // The binding: kind 255, index 0, category 8 and no name while unbound.
    int GetDbKind() const override;
    int GetDbIndex() const override;
    virtual int GetDbCategory() const;
    virtual bool GetDbName(std::string& name) const;
    bool GetLabel(std::string& label) const override { return GetDbName(label); }
    PageObjectDbase* GetDbase() const { return m_pDbase; }
    // Binds a record the view was made for (the resources dialog); counted by the caller's
    // constructor, not here.
    void SetDbase(PageObjectDbase* record) { m_pDbase = record; }

    // Stores the page's name and rebuilds the window text.
    void SetPageName(const std::string& page) override;
    const QString& PageName() const { return m_csPageName; }

    // When `code` is one of the view's tag codes: reads the position line, binds the record and
    // counts the view on it; true when a record is bound.
    bool ReadIfRecordCode(CStdioFileEx& file, int code) override;
    // The position line: record index, x and y; a defined record of the view's kind binds and
    // places the view, followed by a full refresh. A line without three integers binds nothing.
    void ReadFromConfig(CStdioFileEx& file) override;
    // The tag line, then index, x and y in decimal.
    void WriteToConfig(CStdioFileEx& file) override;

    // The record (every record when null) is about to be deleted: lets go of it, keeping its
    // kind and index, after OnReleasingRecord; true when the view was bound to it.
    bool ReleaseRecord(const PageObjectDbase* record) override;
    // After letting go: binds to the record of the same kind and index, counts the view on it and
    // shows it through OnRecordBoundAgain; false when no such record exists.
    bool BindRecordAgain() override;
    // Whether the view let go of its record and waits to be bound again.
    bool IsReleased() const { return m_bReleased; }

    // Refreshes the view for the kind of change; 255 is all of it. The base repaints.
    virtual void Update(int updateKind);
    void Update(int updateKind, int /*extra*/) override { Update(updateKind); }
    void Repaint() override { Update(255); }

    // The font of a label drawn into `rect`: bold, as high as the rectangle and 3/5 as wide,
    // narrowed until `text` fits; a text that only fits at an average width of 6 or less is
    // drawn in normal weight. The view keeps the font.
    virtual const QFont& CreateLabelFont(const QRect& rect, const QString& text);
    // The window texts: the six labels, each followed by "," (" ," when empty), then "TBar;" on
    // the docked object bar, " ;" without a page name, else "RWnd;"; a child button's text is
    // label 1, then its kind's word.
    virtual void UpdateWindowText();
    virtual void SetChildWindowText(QWidget* child, int buttonKind);
    // Label 1 becomes the bound record's name, then the window texts and the main button's
    // (of kind 0) follow it; nothing while unbound.
    void TakeRecordNameAsLabel(QWidget* mainButton);
    QString WindowText() const;

    // The client rectangle less 3 pixels on each side, along an axis only when it is more than 6
    // pixels long.
    QRect GetInnerClientRect() const;
    // The three outlines of the focus frame (only at 7 by 7 pixels and more): raised, or solid
    // dark while the view or a child has the focus.
    void DrawFocusFrame(QPainter& painter) const { DrawFocusFrame(painter, rect()); }
    // The same frame along the edges of `area` (a view with a sizing border draws it inside).
    void DrawFocusFrame(QPainter& painter, const QRect& area) const;
    // The face with the focus frame over it, then `area` less the visible windows among `holes`
    // (the view's indicator pictures) filled with `background`.
    template <typename Windows>
    void DrawFaceAndBackground(QPainter& painter, const QRect& area, COLORREF background, const Windows& holes) const
    {
        QRegion region(area);
        for (const QWidget* hole : holes) {
            if (hole && hole->isVisible())
                region -= hole->geometry();
        }
        DrawFaceAndBackground(painter, region, background);
    }
    void DrawFaceAndBackground(QPainter& painter, const QRegion& region, COLORREF background) const;
    // The cross over a view whose resource cannot be used: two diagonals of `box` in 8-pixel
    // lines of `color`, over their grey shadow 2 pixels right and down.
    static void DrawCross(QPainter& painter, const QRect& box, COLORREF color);
    // Moves the keyboard focus away from a child about to be disabled: to the next child that
    // takes the focus, else up through the page to the main window.
    void MoveFocusFromChild(QWidget* child);

    // Views with a main button give it the focus when the view itself has it.
    virtual void FocusMainButton() {}
    virtual int OnChildButtonKillFocus(unsigned id, long lparam);
    virtual int OnChildButtonSetFocus(unsigned id, long lparam);

    // The tooltip the view shows with the pointer at `point`: its element's text while tooltips
    // are on and the point lies in the element, else none.
    QString ShownTooltipAt(const QPoint& point) const;

    const QString& GetDbTag() const { return m_csDbTag; }
    const std::array<QString, kLabelCount>& Labels() const { return m_csLabels; }

protected:
    // A rectangle given by its edges, the right and bottom ones outside it, as the layouts reckon
    // them, and those two edges of a rectangle.
    static QRect FromEdges(int left, int top, int right, int bottom)
    {
        return QRect(left, top, right - left, bottom - top);
    }
    static int RightEdge(const QRect& rect) { return rect.left() + rect.width(); }
    static int BottomEdge(const QRect& rect) { return rect.top() + rect.height(); }

    // The tag line from its format and code ("[DB_FIRE_AMP_0 - %i]\n", 1100), and the kind the
    // view shows.
    void SetKindAndTag(int kindCode, const char* tagFormat, int tagCode);
    // The view's record is still there and about to go: close what was opened for it. The base
    // has nothing open.
    virtual void OnReleasingRecord() {}
    // The view is bound again, to a record in its new state: the base shows all of it.
    virtual void OnRecordBoundAgain() { Update(255); }

    // Whether the view reads the record line of this tag code; the base accepts its own code.
    virtual bool AcceptsTagCode(int code) const { return code == m_iTagCode; }

    // The input filter of views with a held main button: installed on the view and its children,
    // it swallows competing keys and clicks while a button is held and turns the Space key into a
    // press and release of the main button through these hooks.
    void InstallButtonInputFilter(QWidget* child = nullptr);
    virtual void OnMainButtonSpaceDown() {}
    virtual void OnMainButtonSpaceUp() {}
    // The tooltip of the element at `point` and that element's rectangle; empty where none is.
    // The base has none.
    virtual QString ToolAt(const QPoint& point, QRect& rect) const;

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    PageObjectDbase* m_pDbase = nullptr;
    std::array<QString, kLabelCount> m_csLabels;
    QString m_csPageName;
    int m_iDbKind = 255;
    QString m_csDbTag;

    // Whether the view or one of its children has the keyboard focus.
    bool HasFocusWithin() const;

private:
    QString PagePart() const;
    void OnFocusChange();

    int m_iTagCode = -1;
    bool m_bSpaceDown = false;
    // The kind and index of the record let go of.
    bool m_bReleased = false;
    int m_iReleasedKind = 255;
    int m_iReleasedIndex = 0;
    // Label fonts by the width and height of their rectangle and their text; a view has few labels,
    // and the few it had before a change of its size or texts are let go of at the bound.
    static constexpr std::size_t kMostLabelFonts = 32;
    std::map<std::tuple<int, int, QString>, QFont> m_labelFonts;
};
