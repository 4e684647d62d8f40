// The sample function button of the zoom preferences: a hold button titled "Hold", bound to no
// record, drawn at the zoom being chosen so the operator sees the size a view will have.
#pragma once

#include "console/services/object_view_service.h"
#include "console/views/function_button_page_object.h"

class ZoomPreviewSample : public FunctionButtonPageObject, public ZoomPreviewView {
    Q_OBJECT

public:
    // The sample on `parent` at zoom 100, with the hold picture on its button.
    ZoomPreviewSample(QWidget* parent, SizeInfo* sizeInfo);

    // The zoom the sample is drawn at from its next layout.
    void SetZoom(int percent) override;
    int Zoom() const { return m_zoom; }

    // 16 x 16 millimetres at the sample's own zoom, then its rectangles.
    void RecalcLayout() override;
    // "This is a sample resource".
    void GetDefaultLabel(QString& label) const override;
    // "Hold", whatever the sample is bound to.
    void DrawLabel(QPainter& painter) override;

private:
    int m_zoom = 100;
};
