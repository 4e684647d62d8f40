/*
 * Paints the button face behind a document's pages, keeps a label as a strip across the full width
 * at the top, and makes pages as children of the view that the caller owns through the returned
 * pointer.
 */
#include "console/shell/multiple_page_view.h"

#include "console/shell/resource_page.h"
#include "support/syserrx.h"
#include "support/widgets/widgetcolors.h"

#include <QLabel>
#include <QPainter>
#include <QPaintEvent>

CMultiplePageView::CMultiplePageView(QWidget* parent)
    : QWidget(parent), m_Font(QStringLiteral("Arial"), 8, QFont::Normal), m_strip(new QLabel(this))
{
    ::syserr_detail::check(parent != nullptr, __FILE__, __LINE__, "Check failed [%s].", "pParentWnd");
    // paintEvent fills the whole exposed rectangle itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_strip->setObjectName(QString::number(kStripId));
    m_strip->setGeometry(0, 0, width(), kStripHeight);
}

CMultiplePageView::~CMultiplePageView() = default;

std::unique_ptr<ResourcePage> CMultiplePageView::CreatePage(const std::string& name, SizeInfo* sizeInfo)
{
    return std::make_unique<ResourcePage>(this, sizeInfo, name);
}

void CMultiplePageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), ToQColor(SystemColor(QPalette::Button)));
}

void CMultiplePageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_strip->setGeometry(0, 0, width(), kStripHeight);
}
