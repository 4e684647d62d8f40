/*
 * Edits zooms, the grid step and the menu and keypad sizes on a working copy, and writes that copy
 * to the live objects on apply. The constructor reads the live values into m_working and keeps
 * m_saved as the way back; the controls, made later in OnInitDialog, change m_working. ApplyValues
 * compares the copy with the live values and sets those that differ, and OnCancel takes the same
 * path after copying m_saved over m_working. The menu size is the exception: choosing one writes
 * CMiscVariables at once, so apply and cancel both treat it separately.
 */
#include "console/shell/user_pref_zoom_dlg.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/dock_page.h"
#include "console/shell/main_frame.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "support/widgets/up_down_control.h"
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Kind = DialogControlKind;

constexpr unsigned kToolBarName = 136;      // "ToolBar"
constexpr unsigned kPatchInterface = 282;   // "Patch interface"
// Four consecutive string IDs, largest size first, while the stored size runs the other way, from
// 3 for Extra Large to 0 for Small.
constexpr unsigned kFirstKeypadSize = 1721;  // "Extra Large", "Large", "Medium", "Small"
constexpr int kTelephoneKind = 102;
constexpr int kTelephoneLines = 72;
constexpr const char* kFactorRange = "Please enter an integer between 30 and 300.";

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = UserPrefZoomDlg::IDD;
        t.size = QSize(290, 150);
        t.caption = QStringLiteral("Zoom");
        const auto spin = [](QWidget* parent) -> QWidget* { return new UpDownControl(parent); };
        // The spin starts at x 90, just where the factor field ends (60 + 30).
        t.controls = {
            {-1, Kind::LText, QStringLiteral("&Zoom for:"), QRect(7, 9, 50, 8)},
            {UserPrefZoomDlg::IDC_ZOOM_TARGET, Kind::ComboBox, QString(), QRect(60, 7, 85, 12)},
            {-1, Kind::LText, QStringLiteral("&Factor (%)"), QRect(7, 27, 50, 8)},
            {UserPrefZoomDlg::IDC_FACTOR, Kind::Edit, QString(), QRect(60, 25, 30, 12)},
            {UserPrefZoomDlg::IDC_FACTOR_SPIN, Kind::LText, QString(), QRect(90, 25, 11, 12), true, true, spin},
            {-1, Kind::LText, QStringLiteral("&Precision (for all pages)"), QRect(7, 50, 90, 8)},
            {UserPrefZoomDlg::IDC_PRECISION, Kind::ComboBox, QString(), QRect(7, 60, 138, 12)},
            {-1, Kind::LText, QStringLiteral("&Menus, tabs && patch windows"), QRect(7, 80, 120, 8)},
            {UserPrefZoomDlg::IDC_MENU_SIZE, Kind::ComboBox, QString(), QRect(7, 90, 138, 12)},
            {-1, Kind::LText, QStringLiteral("&Keypad keys"), QRect(7, 110, 90, 8)},
            {UserPrefZoomDlg::IDC_KEYPAD_SIZE, Kind::ComboBox, QString(), QRect(7, 120, 138, 12)},
            {UserPrefZoomDlg::IDC_PREVIEW_PLACE, Kind::PushButton, QString(), QRect(158, 7, 125, 125), false},
        };
        return t;
    }();
    return dialogTemplate;
}

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

// The order matters: a page's position here ties it to its entry in pageZooms and to its target
// number. Without a document the list is empty.
std::vector<ResourcePageService*> DocumentPages()
{
    std::vector<ResourcePageService*> pages;
    if (pDocument_G == nullptr)
        return pages;
    CMultiplePageDoc::PagePosition position = 0;
    for (ResourcePageService* page = pDocument_G->GetFirstPage(position); page; page = pDocument_G->GetNextPage(position))
        pages.push_back(page);
    return pages;
}

// Null without a main frame or a docked tool bar, so a page returned from here also proves that
// both exist.
ResourcePage* BarPage()
{
    return pMainFrame_G && pMainFrame_G->DockToolBar() ? pMainFrame_G->DockToolBar()->GetPage() : nullptr;
}

void MarkModified()
{
    if (pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(true);
}

}  // namespace

UserPrefZoomDlg::UserPrefZoomDlg(UserPrefsSheet& sheet) : UserPrefsPage(sheet, QStringLiteral("Zoom"))
{
    for (const ResourcePageService* page : DocumentPages())
        m_working.pageZooms.push_back(page->GetZoom());
    if (const ResourcePage* bar = BarPage())
        m_working.barZoom = bar->GetZoom();
    m_working.patchZoom = ConsoleServices::ObjectViews().GetPatchZoom();
    if (pSizeInfo_G != nullptr)
        m_working.gridStep = pSizeInfo_G->GetGridStep();
    m_working.menuItemSize = CMiscVariables::m_iMenuItemSize;
    m_working.keypadItemSize = CMiscVariables::m_iCustomKeypadItemsSize;
    // Copied only when every value has been read, since OnCancel puts the whole set back from it.
    m_saved = m_working;
    m_savedModified = pDocument_G != nullptr && pDocument_G->IsConfigurationModified();
}

// Defined here because the header only declares ZoomPreviewView, and unique_ptr needs the complete
// type to delete it.
UserPrefZoomDlg::~UserPrefZoomDlg() = default;

void UserPrefZoomDlg::OnInitDialog()
{
    BuildDialog(*this, Template());
    LinkLabelsToTheirControls(*this);
    m_target = FindControl<QComboBox>(*this, IDC_ZOOM_TARGET);
    m_factor = FindControl<QLineEdit>(*this, IDC_FACTOR);
    m_spin = FindControl<UpDownControl>(*this, IDC_FACTOR_SPIN);
    m_precision = FindControl<QComboBox>(*this, IDC_PRECISION);
    m_menuSize = FindControl<QComboBox>(*this, IDC_MENU_SIZE);
    m_keypadSize = FindControl<QComboBox>(*this, IDC_KEYPAD_SIZE);

    m_precision->addItems({QStringLiteral("Coarse"), QStringLiteral("Medium"), QStringLiteral("Fine")});
    m_precision->setCurrentIndex(PrecisionIndexOfStep(m_working.gridStep));
    m_factor->setMaxLength(3);
    // Wider than the range OnKillActive accepts, so that 1 and 15 pass on the way to 150.
    m_factor->setValidator(new QIntValidator(0, 999, m_factor));
    m_spin->SetBuddy(m_factor);
    m_spin->SetRange(kMinZoomFactor, kMaxZoomFactor);
    m_spin->SetAccelerations({{0, 5}, {2000, 10}, {4000, 50}});
    m_target->addItem(Text(kToolBarName), kZoomBarTarget);
    m_target->addItem(Text(kPatchInterface), kZoomPatchTarget);
    // The item data carries the target, not the row: the third page gets kZoomPageTarget + 2,
    // though it stands in the fifth row.
    const std::vector<ResourcePageService*> pages = DocumentPages();
    for (std::size_t page = 0; page < pages.size(); ++page)
        m_target->addItem(QString::fromStdString(pages[page]->GetName()), kZoomPageTarget + static_cast<int>(page));
    m_target->setCurrentIndex(0);
    m_menuSize->addItems({QStringLiteral("Large"), QStringLiteral("Medium"), QStringLiteral("Small")});
    m_menuSize->setCurrentIndex(MenuSizeIndex(m_working.menuItemSize));
    // Size 3 takes string 1721 and size 0 takes 1724. Rows run against the sizes, so the size
    // travels as item data and is looked up with findData.
    for (int size = 3; size >= 0; --size)
        m_keypadSize->addItem(Text(kFirstKeypadSize + static_cast<unsigned>(3 - size)), size);
    m_keypadSize->setCurrentIndex(m_keypadSize->findData(m_working.keypadItemSize));
    // Called by hand to fill the factor, because the signals are connected only below; that way
    // filling the controls does not run the handlers.
    OnTargetChosen();

    connect(m_target, &QComboBox::currentIndexChanged, this, &UserPrefZoomDlg::OnTargetChosen);
    // textEdited comes from the user's typing and not from setText, so text set by the program
    // does not come back through this handler.
    connect(m_factor, &QLineEdit::textEdited, this, &UserPrefZoomDlg::OnFactorTyped);
    connect(m_spin, &UpDownControl::PositionChanged, this, &UserPrefZoomDlg::OnSpin);
    connect(m_precision, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_working.gridStep = GridStepOfPrecision(index); });
    // Takes effect in CMiscVariables before any apply, which is why OnCancel has to undo it even
    // when nothing was applied.
    connect(m_menuSize, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_working.menuItemSize = MenuSizeOfIndex(index);
        CMiscVariables::m_iMenuItemSize = m_working.menuItemSize;
    });
    connect(m_keypadSize, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_working.keypadItemSize = m_keypadSize->itemData(index).toInt(); });

    // Made after the controls, since ArrangePreview reads the factor field and does nothing
    // without it.
    m_preview = ConsoleServices::ObjectViews().CreateZoomPreview(static_cast<QWidget*>(this));
    ArrangePreview();
    m_sheet.OnPageInitialised();
}

int UserPrefZoomDlg::CurrentTarget() const
{
    return m_target ? m_target->currentData().toInt() : kZoomBarTarget;
}

void UserPrefZoomDlg::OnTargetChosen()
{
    const int zoom = ZoomOfTarget(m_working, CurrentTarget()).value_or(100);
    // Without the blocker the new position would reach OnSpin, and merely choosing a target would
    // store a zoom for it, even the fallback of 100.
    const QSignalBlocker quiet(m_spin);
    m_spin->SetPosition(zoom);
}

void UserPrefZoomDlg::OnFactorTyped()
{
    const TypedZoomFactor typed = TypeZoomFactor(m_factor->text().toStdString());
    // A replacement goes through the spin position, which rewrites the field.
    if (typed.shown)
        m_spin->SetPosition(*typed.shown);
    // The spin follows with its signals blocked and the factor is stored directly. When there is
    // nothing to store, this step leaves the target's zoom alone.
    if (typed.stored) {
        const QSignalBlocker quiet(m_spin);
        m_spin->SetPosition(*typed.stored, false);
        SetZoomOfTarget(m_working, CurrentTarget(), *typed.stored);
    }
}

void UserPrefZoomDlg::OnSpin(int value)
{
    SetZoomOfTarget(m_working, CurrentTarget(), value);
}

bool UserPrefZoomDlg::OnKillActive()
{
    if (IsValidZoomFactor(m_factor->text().toStdString()))
        return true;
    ConsoleServices::Shell().MessageBox(kFactorRange, {}, MBD_OK | MBD_ICONWARNING);
    // The whole text is selected so that the next digit typed replaces the refused factor.
    m_factor->setFocus();
    m_factor->selectAll();
    return false;
}

// Used by both apply and cancel. Each setting is compared with its live value first, so unchanged
// ones neither cause a recalculation nor mark the configuration as modified.
void UserPrefZoomDlg::ApplyValues()
{
    bool modified = false;
    if (pSizeInfo_G != nullptr && m_working.gridStep != pSizeInfo_G->GetGridStep()) {
        pSizeInfo_G->SetGridStep(m_working.gridStep);
        modified = true;
    }
    const std::vector<ResourcePageService*> pages = DocumentPages();
    // Both bounds are checked because the document may have gained or lost pages since the
    // constructor took the zooms; a page beyond the copy keeps its own zoom.
    for (std::size_t at = 0; at < pages.size() && at < m_working.pageZooms.size(); ++at) {
        if (pages[at]->GetZoom() == m_working.pageZooms[at])
            continue;
        pages[at]->SetZoom(m_working.pageZooms[at]);
        // The zoom is set through the service interface, but recalculating the objects needs the
        // concrete page; another kind of page only gets the zoom.
        if (auto* page = dynamic_cast<ResourcePage*>(pages[at]))
            page->RecalcAllObjects();
        modified = true;
    }
    // A bar page implies a main frame and a tool bar, so neither is checked again before
    // RecalcSize.
    if (ResourcePage* bar = BarPage(); bar != nullptr && bar->GetZoom() != m_working.barZoom) {
        bar->SetZoom(m_working.barZoom);
        bar->RecalcAllObjects();
        pMainFrame_G->DockToolBar()->RecalcSize();
        modified = true;
    }
    ObjectViewService& views = ConsoleServices::ObjectViews();
    if (views.GetPatchZoom() != m_working.patchZoom) {
        views.SetPatchZoom(m_working.patchZoom);
        views.RelayoutPatchWindows();
        modified = true;
    }
    if (modified)
        MarkModified();
    // Looks at the document's mark and not at the local flag, so changes made earlier also get the
    // pages refreshed.
    if (pDocument_G != nullptr && pDocument_G->IsConfigurationModified()) {
        for (ResourcePageService* page : pages)
            page->Refresh();
    }
    m_sheet.OnPageApplied();
    // The live variable already holds the chosen size, so a change shows only against m_saved.
    if (m_working.menuItemSize != m_saved.menuItemSize)
        MarkModified();
    if (pMainFrame_G != nullptr) {
        pMainFrame_G->ReloadMenuImages();
        pMainFrame_G->UpdatePaneTabIcons();
    }
    views.UpdateImageLists();
    // The keypad size, unlike the menu size, waits for the apply, so here the live variable still
    // holds the old one.
    if (m_working.keypadItemSize != CMiscVariables::m_iCustomKeypadItemsSize) {
        CMiscVariables::m_iCustomKeypadItemsSize = m_working.keypadItemSize;
        MarkModified();
    }
    ConsoleShellService& shell = ConsoleServices::Shell();
    for (int line = 0; line < kTelephoneLines; ++line)
        shell.UpdatePageObjects(line, kTelephoneKind, 255);
    // The preview takes up the factor here; typing or spinning alone does not move it.
    ArrangePreview();
}

void UserPrefZoomDlg::OnApply(bool /*closing*/)
{
    ApplyValues();
}

void UserPrefZoomDlg::OnCancel()
{
    const bool menuChanged = CMiscVariables::m_iMenuItemSize != m_saved.menuItemSize;
    if (menuChanged) {
        CMiscVariables::m_iMenuItemSize = m_saved.menuItemSize;
        if (pMainFrame_G != nullptr)
            pMainFrame_G->ReloadMenuImages();
        ConsoleServices::ObjectViews().UpdateImageLists();
    }
    // Null when the page was never shown. Changing the row runs the handler that writes m_working,
    // so it comes before the copy from m_saved.
    if (m_keypadSize != nullptr)
        m_keypadSize->setCurrentIndex(m_keypadSize->findData(m_saved.keypadItemSize));
    // Every target, the precision and the sizes as found when the sheet opened.
    m_working = m_saved;
    // Putting values back can itself mark the configuration as modified, so the mark found at the
    // start is restored last.
    ApplyValues();
    if (pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(m_savedModified);
}

void UserPrefZoomDlg::ArrangePreview()
{
    if (!m_preview || m_factor == nullptr)
        return;
    // Text that is not a number counts as 0. The layout is recalculated before the window's
    // geometry is read below, so the centring uses the current size.
    m_preview->SetZoom(m_factor->text().toInt());
    m_preview->RecalcLayout();
    QWidget* place = FindControl<QWidget>(*this, IDC_PREVIEW_PLACE);
    // The place only lends its centre: the preview keeps its size, and the place ends up hidden.
    if (auto* window = dynamic_cast<QWidget*>(m_preview.get()); window != nullptr && place != nullptr) {
        QRect frame = window->geometry();
        frame.moveCenter(place->geometry().center());
        window->move(frame.topLeft());
        place->show();
        place->hide();
    }
}
