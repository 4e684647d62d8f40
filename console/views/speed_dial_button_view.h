// The view of a speed-dial button on a console page, laid out as a function button: the record's
// name in a title strip and a button that asks the speed-dial dialog to dial the list entry bound
// to it. The picture shows ready, not available (the button disabled) and, for 2 seconds after a
// refused click, error. User-interface thread only.
#pragma once

#include "console/views/entry_button_view.h"

class FBSpeedDialDb;

class FBSpeedDialView : public EntryButtonView {
    Q_OBJECT
public:
    static constexpr int kTagCode = 1000;
    static constexpr int kKindCode = 168;
    // The view's timer that ends the error picture.
    static constexpr int kErrorTimer = 20;
    // How long the button refuses presses after a release (ms).
    static constexpr int kRearmMs = 200;

    // An unbound view on the page, for the configuration reader.
    FBSpeedDialView(QWidget* page, SizeInfo* sizeInfo);
    // A view bound to `button` and counted on it, for the resources dialog.
    FBSpeedDialView(QWidget* page, FBSpeedDialDb* button, SizeInfo* sizeInfo);

    // The picture and enabling of the record's state.
    void UpdateStateImage() override;

protected:
    Colours ViewColours() const override;
    // Dials the entry bound to the button, or is refused while a dial runs.
    void OnClicked() override;
    void OnErrorTimeOver() override;
};
