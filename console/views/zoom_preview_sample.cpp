/*
 * Lays out and labels a sample button at a zoom of its own. SetZoom only stores the percentage;
 * RecalcLayout must follow before the new size shows.
 */
#include "console/views/zoom_preview_sample.h"

#include "console/channel/emf_image_store.h"
#include "console/shell/metafile_button.h"
#include "console/shell/size_info.h"
#include "console/views/view_strings.h"
#include "support/string_table.h"

namespace {

constexpr int kHoldSlot = 430;

}  // namespace

ZoomPreviewSample::ZoomPreviewSample(QWidget* parent, SizeInfo* sizeInfo) : FunctionButtonPageObject(parent, sizeInfo)
{
    if (MetafileButton* button = Button())
        button->SetMetafile(StoredPicture(kHoldSlot));
    // Virtual dispatch in a constructor stops at this class, which the qualified name makes plain;
    // m_zoom is already 100 here.
    ZoomPreviewSample::RecalcLayout();
}

void ZoomPreviewSample::SetZoom(int percent)
{
    m_zoom = percent;
}

void ZoomPreviewSample::RecalcLayout()
{
    if (!m_pSizeInfo)
        return;
    QSize size = LogicalSize();
    // ToDevice converts in place; size and position take the same zoom, so the offset scales too.
    m_pSizeInfo->ToDevice(size, m_zoom);
    QPoint position = PageObject::GetPosition();
    m_pSizeInfo->ToDevice(position, m_zoom);
    setGeometry(QRect(position, size));
    LayoutElements();
}

void ZoomPreviewSample::GetDefaultLabel(QString& label) const
{
    label = ViewText(view_strings::kSampleFunctionName);
}

void ZoomPreviewSample::DrawLabel(QPainter& painter)
{
    DrawTitleText(painter, ViewText(view_strings::kSampleLabel));
}
