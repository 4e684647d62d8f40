// The view of an intercom position on a console page: its name over the hold indicator and the
// button whose picture shows the intercom's state; a click of the button asks the central
// processor to call or answer the position. User-interface thread only.
#pragma once

#include "console/views/line_object_view.h"

class IntercomObjectDbase;

class IntercomObjectView : public LineObjectView {
    Q_OBJECT
public:
    static constexpr int kTagCode = 200;
    static constexpr int kKindCode = 103;

    // An unbound view on the page, for the configuration reader.
    IntercomObjectView(QWidget* page, SizeInfo* sizeInfo);
    // A view bound to `position` and counted on it, for the resources dialog.
    IntercomObjectView(QWidget* page, IntercomObjectDbase* position, SizeInfo* sizeInfo);

    void UpdateMainImage() override;
    void UpdateLowerIndicator() override;
    void OnMainButtonClicked() override;

protected:
    void UpdateTooltips() override;

private:
    void Construct(QWidget* page);
};
