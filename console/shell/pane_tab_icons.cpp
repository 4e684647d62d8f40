/*
 * Works out which alert icon each page tab carries and draws it. BuildVisibleRecordMap gathers the
 * records that can be seen on shown panes; PaneTabIconIds hands that map to the resource database,
 * which rates each page's alert level against it, and looks up an icon id by size and level;
 * TabAlertIcon turns such an id back into a picture. They share only the constant tables of the
 * header, so each result travels through the caller.
 */
#include "console/shell/pane_tab_icons.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/shell_service.h"
#include "support/syserrx.h"

#include <QPainter>
#include <QPixmap>

#include <functional>

VisibleRecordMap BuildVisibleRecordMap(const PanePageMap& panes, const std::function<bool(std::uint32_t)>& isShown)
{
    VisibleRecordMap visible;
    for (const auto& [paneId, page] : panes) {
        if (!page || !isShown(paneId))
            continue;
        for (const PageObjectView* view : page->PageObjects()) {
            if (!view)
                continue;
            visible[view->GetDbKind()].insert(view->GetDbIndex());
            if (view->GetDbKind() != KIND_SUMMARY_LIST)
                continue;
            // A missing record and one of another class both end as null here; the list's own
            // index then stays in the map without any channels.
            const auto* list = dynamic_cast<const SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, view->GetDbIndex()));
            if (!list)
                continue;
            for (std::size_t position = 0; position < list->GetChannelCount(); ++position) {
                if (const ChannelObjectDbase* channel = list->GetChannel(static_cast<int>(position), true))
                    visible[channel->GetKindCode()].insert(channel->GetIndex());
            }
        }
    }
    return visible;
}

std::optional<std::map<std::uint32_t, int>> PaneTabIconIds(int menuItemSize, const PanePageMap& panes,
                                                           const VisibleRecordMap& visible)
{
    // The size picks the table row for every pane, so a bad one ends the whole call.
    if (!syserr_detail::check(menuItemSize >= 0 && menuItemSize < kTabIconSizes, __FILE__, __LINE__, "verify(%s) failure",
                              "ARRAY_SIZE(iconSzAr) > CMiscVariables::m_iMenuItemSize"))
        return std::nullopt;
    std::map<std::uint32_t, int> ids;
    for (const auto& [paneId, page] : panes) {
        if (!page)
            continue;
        const int state = SysResDb_G.GetPageAlertLevel(page, visible);
        // A level outside the table leaves only this pane out of the result, which differs from
        // level 0, where the pane is present with id 0.
        if (!syserr_detail::check(state >= 0 && state < kTabAlertStates, __FILE__, __LINE__, "verify(%s) failure",
                                  "ARRAY_SIZE(bitmapIDAr) > CMiscVariables::m_iMenuItemSize && "
                                  "ARRAY_SIZE(bitmapIDAr[0]) > tabState"))
            continue;
        // Size 1 at level 2 gives 187, for instance.
        ids[paneId] = kTabIconIds[menuItemSize][state];
    }
    return ids;
}

QIcon TabAlertIcon(int iconId)
{
    for (int size = 0; size < kTabIconSizes; ++size) {
        // State 0 is skipped because its column holds 0 in each row, so id 0 ends in the null
        // icon. The other ids are all different, so an id alone gives size and state: 190 is size
        // 1, state 3, drawn at 25 pixels.
        for (int state = 1; state < kTabAlertStates; ++state) {
            if (kTabIconIds[size][state] != iconId)
                continue;
            // A ringing line is an amber disc, an emergency a red one, both a disc of each half.
            const int pixels = kTabIconPixels[size];
            QPixmap picture(pixels, pixels);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::black, 1));
            const QRectF disc(1.5, 1.5, pixels - 3, pixels - 3);
            const QColor ringing(255, 176, 0);
            const QColor emergency(220, 0, 0);
            if (state == 3) {
                painter.setBrush(ringing);
                // Qt counts angles in sixteenths of a degree, counter-clockwise from three
                // o'clock: from 90 over 180 degrees is the left half, from 270 the right.
                painter.drawPie(disc, 90 * 16, 180 * 16);
                painter.setBrush(emergency);
                painter.drawPie(disc, 270 * 16, 180 * 16);
            } else {
                painter.setBrush(state == 1 ? ringing : emergency);
                painter.drawEllipse(disc);
            }
            painter.end();
            return QIcon(picture);
        }
    }
    return QIcon();
}
