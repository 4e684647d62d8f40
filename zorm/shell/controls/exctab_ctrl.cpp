/*
 * Runs a row of tabs and the pages that belong to them. The tab bar, m_tabs and m_arrayStatusTab
 * are parallel lists under one index, so a tab joins or leaves the three together. Changes by the
 * program run with the bar's signals blocked and switch the pages themselves; a click by the user
 * reaches OnCurrentChanged after the bar has already moved, and is followed or put back from
 * there. m_iSelectedTab keeps the last accepted tab for that purpose. Painting asks TabTextColor
 * for the colour, which depends on status, selection and the hot tab.
 */
#include "zorm/shell/controls/exctab_ctrl.h"

#include "support/syserrx.h"

#include <QEvent>
#include <QHoverEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

const char* const kBadIndex = "iIndex < m_arrayStatusTab.GetSize()";

// The tab bar of the control: it draws each tab's text itself in the colour the control chooses,
// and reports the tab under the mouse.
class OwnerDrawnTabBar : public QTabBar {
public:
    OwnerDrawnTabBar(QWidget* parent, std::function<QColor(int)> colorOf, std::function<void(int)> hover)
        : QTabBar(parent), m_colorOf(std::move(colorOf)), m_hover(std::move(hover))
    {
        setAttribute(Qt::WA_Hover);
        setDrawBase(false);
        setExpanding(false);
    }

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            // tabAt answers -1 where there is no tab, so the empty stretch of the bar clears the
            // highlight just as leaving it does.
            m_hover(tabAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
            m_hover(-1);
            break;
        default:
            break;
        }
        return QTabBar::event(event);
    }

    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        const QColor face = palette().color(QPalette::Button);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            option.text.clear();
            option.icon = QIcon();
            style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
            // The face below the top edge, then the title centred on one line.
            const QRect faceRect = option.rect.adjusted(edge, edge, -edge, 0);
            painter.fillRect(faceRect, face);
            painter.setPen(m_colorOf(i));
            // The cut comes before the mnemonic is read, so an "&" in the title counts towards the
            // 62 characters although it is not drawn.
            painter.drawText(faceRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                             tabText(i).left(ExCTabCtrl::kMaxTitleLength));
        }
    }

private:
    std::function<QColor(int)> m_colorOf;
    std::function<void(int)> m_hover;
};

}  // namespace

// The bar keeps two callbacks into the control, one for the colour at paint time and one for the
// tab under the mouse. It is a child widget, so Qt deletes it with the control.
ExCTabCtrl::ExCTabCtrl(QWidget* parent)
    : QWidget(parent),
      m_pTabBar(new OwnerDrawnTabBar(
          this, [this](int i) { return TabTextColor(i); }, [this](int i) { SetHotTab(i); }))
{
    connect(m_pTabBar, &QTabBar::currentChanged, this, &ExCTabCtrl::OnCurrentChanged);
    LayoutTabBar();
}

ExCTabCtrl::~ExCTabCtrl()
{
    m_arrayStatusTab.clear();
}

// ShowPage tests the range quietly instead, because the current index of an empty bar, -1, can
// reach it.
bool ExCTabCtrl::IsIndex(int iIndex) const
{
    return syserr_detail::check(iIndex >= 0 && iIndex < static_cast<int>(m_arrayStatusTab.size()), __FILE__,
                                __LINE__, "verify(%s) failure", kBadIndex);
}

int ExCTabCtrl::AddTab(QWidget* page, const QString& title, int image)
{
    int index = 0;
    {
        // The bar selects its first tab at once and would signal it before the status entry
        // exists, so OnCurrentChanged would meet a bad index.
        const QSignalBlocker blocker(m_pTabBar);
        index = m_pTabBar->addTab(title);
    }
    m_tabs.push_back({page, image});
    m_arrayStatusTab.push_back(1);
    LayoutTabBar();
    if (page) {
        if (page->parentWidget() != this)
            page->setParent(this);
        // Must follow setParent, which moves a widget to (0, 0) of its new parent and hides it;
        // the visibility is set afterwards for the same reason.
        page->move(m_pageOffset);
        page->setVisible(index == 0);
    }
    return index;
}

void ExCTabCtrl::ShowPage(int iIndex, bool show)
{
    if (iIndex < 0 || iIndex >= static_cast<int>(m_tabs.size()))
        return;
    // The page is held by a QPointer: once deleted elsewhere it reads as null, and its tab shows
    // nothing.
    if (QWidget* page = m_tabs[iIndex].page)
        page->setVisible(show);
}

// Does not look at m_bLocked, which holds back the user alone; the program can still switch.
bool ExCTabCtrl::SelectTab(int iIndex)
{
    if (!IsIndex(iIndex))
        return false;
    const int current = m_pTabBar->currentIndex();
    if (m_arrayStatusTab[iIndex] == 0)
        return iIndex == current;
    if (iIndex != current)
        ShowPage(current, false);
    {
        // Unblocked, the signal would run OnCurrentChanged, which puts the bar back while the
        // control is locked.
        const QSignalBlocker blocker(m_pTabBar);
        m_pTabBar->setCurrentIndex(iIndex);
    }
    m_iSelectedTab = iIndex;
    ShowPage(iIndex, true);
    return true;
}

// A current tab that gets disabled stays selected with its page shown. A status other than 0
// counts as enabled.
void ExCTabCtrl::SetTabStatus(int iIndex, int status)
{
    if (!IsIndex(iIndex) || m_arrayStatusTab[iIndex] == status)
        return;
    m_arrayStatusTab[iIndex] = status;
    // The mouse may rest on the tab without moving, so the highlight is dropped here and not at
    // the next hover event.
    if (status == 0 && m_iHotTab == iIndex)
        m_iHotTab = -1;
    UpdateTab(iIndex);
}

int ExCTabCtrl::GetTabStatus(int iIndex) const
{
    return IsIndex(iIndex) ? m_arrayStatusTab[iIndex] : 0;
}

void ExCTabCtrl::RemoveTab(int iIndex)
{
    if (!IsIndex(iIndex))
        return;
    // Must be read, and the page hidden, before the erase calls shift the indexes.
    const bool wasCurrent = iIndex == m_pTabBar->currentIndex();
    if (wasCurrent)
        ShowPage(iIndex, false);
    m_arrayStatusTab.erase(m_arrayStatusTab.begin() + iIndex);
    m_tabs.erase(m_tabs.begin() + iIndex);
    {
        const QSignalBlocker blocker(m_pTabBar);
        m_pTabBar->removeTab(iIndex);
    }
    m_iHotTab = -1;
    // Read back from the bar, whose index shifts: with tabs 0 to 2 and 2 current, removing 0
    // leaves the bar at 1. After the last tab the bar gives -1, stored as 0, and ShowPage ignores
    // the -1 it then gets.
    m_iSelectedTab = std::max(m_pTabBar->currentIndex(), 0);
    // The tab bar moves the selection to a neighbour; its page comes with it.
    if (wasCurrent)
        ShowPage(m_pTabBar->currentIndex(), true);
}

void ExCTabCtrl::RemoveAllTabs()
{
    ShowPage(m_pTabBar->currentIndex(), false);
    m_arrayStatusTab.clear();
    m_tabs.clear();
    // The lists are already empty, so a signal from these removals would reach OnCurrentChanged
    // without a valid index.
    const QSignalBlocker blocker(m_pTabBar);
    while (m_pTabBar->count() > 0)
        m_pTabBar->removeTab(m_pTabBar->count() - 1);
    m_iSelectedTab = 0;
    m_iHotTab = -1;
}

QWidget* ExCTabCtrl::GetCurrentPage() const
{
    const int current = m_pTabBar->currentIndex();
    const bool readable = current >= 0 && current < static_cast<int>(m_tabs.size());
    if (!syserr_detail::check(readable, __FILE__, __LINE__, "Check failed [%s].", "GetItem(GetCurSel(), &item)"))
        return nullptr;
    return m_tabs[current].page;
}

int ExCTabCtrl::GetCurSel() const
{
    return m_pTabBar->currentIndex();
}

int ExCTabCtrl::GetItemCount() const
{
    return m_pTabBar->count();
}

void ExCTabCtrl::OnCurrentChanged(int iNewTab)
{
    // Only the user's changes arrive here; the control's own ones block the signal.
    if (m_bLocked || !IsIndex(iNewTab) || m_arrayStatusTab[iNewTab] == 0) {
        // The bar goes back before the signal is sent, so a slot that calls GetCurSel sees the tab
        // that stayed.
        ReturnTo(m_iSelectedTab);
        if (m_bLocked)
            emit LockedChangeRefused(iNewTab);
        return;
    }
    // The bar is already on the new tab, so m_iSelectedTab is the one record of the page to hide
    // and must be overwritten last.
    ShowPage(m_iSelectedTab, false);
    ShowPage(iNewTab, true);
    m_iSelectedTab = iNewTab;
}

void ExCTabCtrl::ReturnTo(int iIndex)
{
    // Without the blocker, putting the bar back would itself count as a change by the user.
    const QSignalBlocker blocker(m_pTabBar);
    m_pTabBar->setCurrentIndex(iIndex);
}

// The first match wins: disabled, selected, hot, normal. The current tab therefore keeps its
// selected colour under the mouse, and a disabled current tab is drawn as disabled.
QColor ExCTabCtrl::TabTextColor(int iIndex) const
{
    const QPalette& colors = palette();
    if (iIndex >= 0 && iIndex < static_cast<int>(m_arrayStatusTab.size()) && m_arrayStatusTab[iIndex] == 0)
        return m_disabledColor.isValid() ? m_disabledColor : colors.color(QPalette::Disabled, QPalette::ButtonText);
    if (iIndex == m_pTabBar->currentIndex())
        return m_selectedColor.isValid() ? m_selectedColor : colors.color(QPalette::Active, QPalette::ButtonText);
    if (m_hotColor.isValid() && iIndex == m_iHotTab)
        return m_hotColor;
    return m_normalColor.isValid() ? m_normalColor : colors.color(QPalette::Active, QPalette::ButtonText);
}

void ExCTabCtrl::SetHotTab(int iIndex)
{
    if (!m_hotColor.isValid())
        return;
    const bool enabled = iIndex >= 0 && iIndex < static_cast<int>(m_arrayStatusTab.size()) && m_arrayStatusTab[iIndex] != 0;
    const int hot = enabled ? iIndex : -1;
    // Hover moves arrive in quick succession; repainting waits until the tab under the mouse
    // differs.
    if (hot == m_iHotTab)
        return;
    const int previous = m_iHotTab;
    m_iHotTab = hot;
    UpdateTab(previous);
    UpdateTab(hot);
}

void ExCTabCtrl::UpdateTab(int iIndex)
{
    if (iIndex >= 0 && iIndex < m_pTabBar->count())
        m_pTabBar->update(m_pTabBar->tabRect(iIndex));
}

void ExCTabCtrl::SetSelectedTextColor(const QColor& color)
{
    m_selectedColor = color;
    m_pTabBar->update();
}

void ExCTabCtrl::SetDisabledTextColor(const QColor& color)
{
    m_disabledColor = color;
    m_pTabBar->update();
}

void ExCTabCtrl::SetNormalTextColor(const QColor& color)
{
    m_normalColor = color;
    m_pTabBar->update();
}

void ExCTabCtrl::SetHotTextColor(const QColor& color)
{
    m_hotColor = color;
    m_pTabBar->update();
}

void ExCTabCtrl::LayoutTabBar()
{
    // The pages are neither moved nor resized with the control; they keep the offset AddTab gave
    // them.
    m_pTabBar->setGeometry(0, 0, width(), m_pTabBar->sizeHint().height());
}

void ExCTabCtrl::resizeEvent(QResizeEvent* event)
{
    LayoutTabBar();
    QWidget::resizeEvent(event);
}

void ExCTabCtrl::paintEvent(QPaintEvent* /*event*/)
{
    // The frame of the page area, just under the tabs.
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    // With a bar 26 pixels high and an overlap of 2 the frame starts at 24. The bar, being a
    // child, paints over those two rows.
    frame.rect = rect().adjusted(0, m_pTabBar->sizeHint().height() - overlap, 0, 0);
    frame.tabBarSize = m_pTabBar->sizeHint();
    frame.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}
