/*
 * Swaps a dual grid in for a form's placeholder, wires its clicks and corner painting to the
 * caller, and supplies the padded labels for the grid's members.
 */
#include "zorm/editors/common/check_grid.h"

#include "support/syserrx.h"
#include "support/widgets/widgetcolors.h"
#include "zorm/dbase/db_object.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/generic_view_state.h"

#include <QImage>
#include <QPainter>

#include <utility>

namespace {

// The picture sits this far right and down of the grid's corner.
constexpr QPoint kPictureOffset(10, 5);

}  // namespace

ExDualGridCtrl* CreateCheckGrid(QWidget& content, int placeholderId, QObject& context,
                                std::function<void(int column, int row)> onClick, const QImage& picture)
{
    auto* grid = new ExDualGridCtrl;
    if (!grid->CreateFromStatic(content, placeholderId)) {
        SYSERR_PRINT(4, "Assertion failure: %s", "m_grkCheckGrid->CreateFromStatic(*ContentArea(), IDC_CHECK_GRID)");
        // The grid was made without a parent, so one that could not take the placeholder's place
        // is freed here.
        delete grid;
        return nullptr;
    }
    grid->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    grid->SetBackColor(SystemColor(QPalette::Button));
    QObject::connect(grid, &ExDualGridCtrl::CellClick, &context, std::move(onClick));
    // The picture is captured by reference, so one loaded after this call still shows at the next
    // paint.
    QObject::connect(grid, &ExDualGridCtrl::CornerPaint, &context, [&picture](QPainter& painter, const QRect& corner) {
        if (picture.isNull())
            return;
        painter.setClipRect(corner);
        painter.drawImage(corner.topLeft() + kPictureOffset, picture);
    });
    return grid;
}

std::string CheckGridLabel(const String& name)
{
    std::string label = TrimTrailingBlanks(name.GetCString());
    // A name of 7 characters grows to 12, while names of 8 to 11 keep their length.
    if (label.size() < 8)
        label.resize(12, ' ');
    return label;
}
