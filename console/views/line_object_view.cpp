/*
 * Builds and drives the shared part of the line views. A derived constructor calls
 * CreateLineWindow to make the children and lay them out, and may then bind a record; from there
 * Update routes each refresh code to labels, a picture or a repaint, with the picture work left to
 * virtual methods. Painting reads the rectangles that LayOut stored, so a layout has to come
 * before it. Mouse events that reach eventFilter are checked against the global held-button state
 * before they go on.
 */
#include "console/views/line_object_view.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/resources/page_object_dbase.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/metafile_button.h"
#include "console/shell/resource_page.h"
#include "console/views/line_view_layout.h"
#include "console/views/view_strings.h"
#include "support/widgets/controlid.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kTelephoneTagCode = 175;
constexpr int kIntercomTagCode = 200;
constexpr int kIndicatorId = 0xFFFF;
constexpr unsigned kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;

bool IsMouseButtonEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease;
}

}  // namespace

LineObjectView::LineObjectView(SizeInfo* sizeInfo, QWidget* page) : QuvPageObject(sizeInfo, page) {}

// Takes back the count that BindRecord added, so a record that is still set must outlive the view.
LineObjectView::~LineObjectView()
{
    if (m_pDbase)
        m_pDbase->RemoveView();
}

bool LineObjectView::CreateLineWindow(QWidget* page)
{
    SetControlId(*this, 1);
    InstallButtonInputFilter();
    auto* button = new MetafileButton(true);
    if (button->CreateButton(ViewText(view_strings::kLineCaption), kButtonStyle, QRect(), this, 1)) {
        m_pMainButton = button;
        m_pMainButton->SetLockTime(kRearmMs);
        InstallButtonInputFilter(m_pMainButton);
        // The lambda calls the virtual method, so the click reaches the derived view's handler.
        connect(m_pMainButton, &QAbstractButton::clicked, this, [this] { OnMainButtonClicked(); });
    } else {
        // m_pMainButton stays null here, so later code tests it before use.
        delete button;
    }
    for (PictureStatic*& indicator : m_indicators) {
        indicator = new PictureStatic(this, true);
        SetControlId(*indicator, kIndicatorId);
        indicator->hide();
    }
    // The indicators must exist by now, as LayOut dereferences both; the button may be missing.
    RecalcLayout();
    if (auto* resourcePage = qobject_cast<ResourcePage*>(page))
        SetPageName(resourcePage->GetName());
    else
        UpdateWindowText();
    show();
    return true;
}

void LineObjectView::BindRecord(PageObjectDbase* record)
{
    if (!record)
        return;
    // Meant for one call per view: the destructor takes back a single count.
    SetDbase(record);
    record->AddView();
}

bool LineObjectView::AcceptsTagCode(int code) const
{
    return code == kTelephoneTagCode || code == kIntercomTagCode;
}

void LineObjectView::FocusMainButton()
{
    // Focus moves on only if the view itself holds it, so a call cannot pull it away from another
    // widget.
    if (m_pMainButton && QApplication::focusWidget() == this)
        m_pMainButton->setFocus(Qt::OtherFocusReason);
}

void LineObjectView::RecalcLayout()
{
    LayOut(false);
}

void LineObjectView::LayOut(bool enlarged)
{
    // Without size information the earlier rectangles stay in force; before the first layout they
    // are empty.
    if (!m_pSizeInfo)
        return;
    const LineViewLayout layout =
        PlaceLineView(*this, *m_pSizeInfo, enlarged, m_pMainButton, *m_indicators[0], *m_indicators[1]);
    m_rects[kUpperIndicator] = layout.upperIndicator;
    m_rects[kLowerIndicator] = layout.lowerIndicator;
    m_rects[kInner] = layout.inner;
    m_rects[kTitle] = layout.title;
    m_rects[kNameStrip] = layout.nameStrip;
    m_rects[kSecondStrip] = layout.secondStrip;
    m_rects[kMainButton] = layout.button;
}

void LineObjectView::Update(int updateKind)
{
    switch (updateKind) {
    case kUpdateUpperIndicator:
        UpdateUpperIndicator();
        return;
    case kUpdateLowerIndicator:
        UpdateLowerIndicator();
        return;
    case kUpdateTitle:
        UpdateLabels();
        update(m_rects[kTitle]);
        return;
    case kUpdateName:
        UpdateLabels();
        update(m_rects[kNameStrip]);
        return;
    case kUpdateSecondLine:
        UpdateLabels();
        update(m_rects[kSecondStrip]);
        return;
    case kUpdateMainImage:
        UpdateMainImage();
        return;
    case kUpdateKeypadKeys:
        UpdateKeypadKeys();
        return;
    case kUpdateKeypadDigits:
        UpdateKeypadDigits();
        return;
    case kUpdateAll:
        // The layout comes first so that the closing repaint uses the new rectangles. That repaint
        // covers the whole view, whereas the title, name and second line cases repaint only their
        // own strip.
        RecalcLayout();
        UpdateLabels();
        UpdateMainImage();
        UpdateUpperIndicator();
        UpdateLowerIndicator();
        update();
        return;
    default:
        return;
    }
}

void LineObjectView::UpdateLabels()
{
    std::string name;
    if (!GetDbName(name))
        return;
    m_csLabels[0] = QString::fromStdString(name);
    m_csLabels[1] = SecondLineText();
    UpdateWindowText();
    SetChildWindowText(m_pMainButton, kOtherButton);
}

void LineObjectView::ShowIndicator(int which, int slot)
{
    ShowIndicatorPicture(*m_indicators[static_cast<std::size_t>(which)], slot);
}

void LineObjectView::SetMainImage(int slot)
{
    if (m_pMainButton)
        m_pMainButton->SetMetafile(StoredPicture(slot));
}

void LineObjectView::LogButtonClick() const
{
    ConsoleServices::Shell().WriteEvent(ViewText(view_strings::kButtonClick).toStdString(),
                                        m_pDbase ? m_pDbase->GetName() : std::string());
}

QString LineObjectView::ToolAt(const QPoint& point, QRect& rect) const
{
    // The first tool that contains the point wins, and rect tells the caller the area its text
    // holds for; a miss gives an empty rect and an empty text.
    for (const Tool& tool : m_tools) {
        if (!tool.text.isEmpty() && tool.area.contains(point)) {
            rect = tool.area;
            return tool.text;
        }
    }
    rect = QRect();
    return {};
}

void LineObjectView::DrawBackground(QPainter& painter)
{
    DrawFaceAndBackground(painter, m_rects[kInner], CMiscVariables::m_crLineBackground, m_indicators);
}

void LineObjectView::FillTitleArea(QPainter& painter)
{
    painter.fillRect(m_rects[kTitle], ToQColor(CMiscVariables::m_crLineTitle));
}

void LineObjectView::DrawName(QPainter& painter)
{
    // Read afresh at each paint instead of from m_csLabels, so a repaint alone shows a changed
    // name.
    std::string name;
    if (!GetDbName(name))
        return;
    DrawStripText(*this, painter, m_rects[kNameStrip], QString::fromStdString(name), CMiscVariables::m_crLineText);
}

void LineObjectView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // Later steps paint over earlier ones: the title's fill would cover the texts if it came after
    // them.
    DrawBackground(painter);
    FillTitleArea(painter);
    DrawName(painter);
    DrawSecondLine(painter);
}

bool LineObjectView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (IsMouseButtonEvent(type)) {
        // While a view button is held down no other press gets through; a left release does,
        // unless the held button went down with the Space key.
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const bool leftRelease = type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton;
        // With a button held by the mouse, a left release passes so that the button can come up,
        // while a right release is swallowed like a press. With nothing held, presses pass.
        if (leftRelease ? HeldButtonType_G == kPressKindKeyboard : HeldButtonType_G != 0)
            return true;
        // Refreshed before the event goes on to the base filter, so the tool areas follow the
        // latest layout.
        UpdateTooltips();
    } else if (type == QEvent::MouseMove) {
        UpdateTooltips();
    }
    return PageObject::eventFilter(watched, event);
}
