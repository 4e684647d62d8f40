/*
 * Replays a recorded picture into a rectangle by clipping, moving and scaling the painter, whose
 * state is put back afterwards.
 */
#include "console/shell/picture_play.h"

#include "support/syserrx.h"

#include <QPainter>
#include <QPicture>

void PlayPicture(QPainter& painter, const QPicture& picture, const QRect& target)
{
    if (target.isEmpty())
        return;
    const QRect bounds = picture.boundingRect();
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    // Empty bounds would divide by zero, so such a picture plays unscaled from the target's
    // corner.
    if (!bounds.isEmpty()) {
        painter.scale(static_cast<qreal>(target.width()) / bounds.width(),
                      static_cast<qreal>(target.height()) / bounds.height());
        painter.translate(-bounds.topLeft());
    }
    QPicture copy = picture;  // shares the recording; playing needs a picture of its own
    SYSERR_VERIFY(copy.play(&painter));
    painter.restore();
}
