// Menus with the look of a toolbar: while a menu of the hooked window is open its items are
// drawn by the program, with the toolbar image of each command beside its text, sunken frames
// for checked items, embossed images for disabled ones and right-aligned shortcut texts.
#pragma once

#include "support/widgets/subclasswnd.h"
#include "support/widgets/windowmessage.h"

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QMenu;
class QPainter;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;

// The record a converted item carries while the manager draws it.
class CoolMenuItemData : public QObject {
public:
    static constexpr std::uint32_t kSignature = 0x3064696D;  // "mid0"

    std::uint32_t magicNum = kSignature;
    QString text;
    unsigned fType = 0;
    int iButton = -1;  // image index, -1 for none

    // The item's record when it carries one of ours, else null.
    static CoolMenuItemData* Signed(QObject* data);
};

class CoolMenuManager : public SubclassWnd {
public:
    CoolMenuManager();
    ~CoolMenuManager() override;

    // Hooks a frame window (remembered as the frame) or another window.
    void Install(QWidget* frame);
    void InstallOnWindow(QWidget* window);

    // Adds the images of a toolbar resource; false when they could not be added.
    bool LoadToolbar(int id);
    virtual void Destroy();
    // With true: drops everything and loads the toolbar of the menu item size setting (108 +
    // the setting). With false: reloads the toolbars loaded so far, in their order.
    virtual void Refresh(bool reloadDefault);

    // The pieces of the manager's state that its drawing relies on.
    QSize ImageSize() const { return m_szBitmap; }
    QSize ButtonSize() const { return m_szButton; }
    int ImageCount() const { return static_cast<int>(m_images.size()); }
    int ImageIndex(int commandId) const;
    const QPixmap& Image(int index) const { return m_images.at(static_cast<std::size_t>(index)); }
    const std::vector<int>& LoadedToolbars() const { return m_arToolbarID; }
    std::size_t ConvertedMenuCount() const { return m_menusToConvert.size(); }
    QWidget* Frame() const { return m_pFrame; }

    bool m_bShowButtons = true;  // convert menus to owner-drawn items when they open
    bool m_bUseDrawState = false;  // disabled images in the style's disabled look instead of embossed
    bool m_bDrawDisabledButtonsInColor = true;  // emboss a colour copy of the image

    // The check mark of radio-style items: white with a black dot 4 pixels across.
    static const QImage& RadioCheckBitmap();

protected:
    bool WindowProc(QEvent* event) override;

    virtual void OnInitMenuPopup(QMenu* menu, int index, bool sysMenu);
    virtual bool OnMeasureItem(MEASUREITEMSTRUCT* lpms);
    virtual bool OnDrawItem(DRAWITEMSTRUCT* lpds);
    virtual LRESULT OnMenuChar(unsigned character, unsigned flags, QMenu* menu);
    virtual void OnMenuSelect(unsigned item, unsigned flags, QMenu* menu);

    void ConvertMenu(QMenu* menu, bool sysMenu, bool toOwnerDraw);
    QFont MenuFont();

private:
    bool HandleMessage(WindowMessageEvent& message);
    // The square beside an item's text: the button size, or room for a check mark while no
    // toolbar is loaded, so that check marks show in menus without images too.
    QSize ItemButtonSize() const;
    void DrawSeparator(QPainter& painter, const QRect& rect);
    void Draw3DCheckmark(QPainter& painter, const QRect& rect, bool selected, const QImage* bitmap);
    void DrawEmbossed(QPainter& painter, const QPixmap& image, const QPoint& at);
    void DrawItemText(QPainter& painter, const QRect& rect, const QString& text, bool selected, bool grayed,
                      const QColor& background);

    QWidget* m_pFrame = nullptr;
    std::vector<QPixmap> m_images;
    QSize m_szBitmap{0, 0};
    QSize m_szButton{0, 0};
    std::map<int, int> m_mapIDtoImage;
    std::vector<int> m_arToolbarID;
    std::vector<QPointer<QMenu>> m_menusToConvert;  // newest first
    std::optional<QFont> m_fontMenu;
};
