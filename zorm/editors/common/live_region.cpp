/*
 * Measures one record for a live update, using a buffer set to the document's system schema for
 * both its offset and its size.
 */
#include "zorm/editors/common/live_region.h"

#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_object.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

LiveUpdateRegion RecordRegion(RegionKind kind, std::uint16_t index, std::uint16_t sub, const DbObject& record,
                              const ImageOffsetOf& offsetOf)
{
    LiveUpdateRegion region;
    region.kind = kind;
    region.index = index;
    region.sub = sub;
    const CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc)
        return region;
    Buffer buffer;
    buffer.SetDbSchema(static_cast<std::uint32_t>(doc->m_nSysSchema));
    // The schema is read back from the buffer, so offset and size rest on the same one.
    region.offset = static_cast<int>(offsetOf(buffer.GetDbSchema()));
    region.length = static_cast<int>(record.GetImageSize(buffer));
    return region;
}
