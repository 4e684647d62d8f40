// The view of a page button on a console page: a single-button page bound to one entry of the
// page list, laid out as a function button. A click starts paging that entry through the page
// list; a second click on the same button aborts it. An entry marked as a safety page first has
// the central processor asked whether the safety button is pressed. The button's picture shows
// idle (with or without safety, enabled or disabled), transmitting, talking and, for 2 seconds
// after a refused click, error. User-interface thread only.
#pragma once

#include "console/views/entry_button_view.h"

class PageButtonDbase;

class PageButtonObjectView : public EntryButtonView {
    Q_OBJECT
public:
    static constexpr int kTagCode = 975;
    static constexpr int kKindCode = 167;
    // The view's timer that ends the error picture.
    static constexpr int kErrorTimer = 19;
    // The page list's page button index while no page button started the page being sent.
    static constexpr int kNoPageButton = 0xFFFF;

    // An unbound view on the page, for the configuration reader.
    PageButtonObjectView(QWidget* page, SizeInfo* sizeInfo);
    // A view bound to `button` and counted on it, for the resources dialog.
    PageButtonObjectView(QWidget* page, PageButtonDbase* button, SizeInfo* sizeInfo);

    // The picture of the button's state; in the idle states the button is enabled only while its
    // page list entry exists and is valid.
    void UpdateStateImage() override;

protected:
    Colours ViewColours() const override;
    // Starts, aborts or refuses the page.
    void OnClicked() override;
    void OnErrorTimeOver() override;

private:
    PageButtonDbase* Record() const;
    // An idle picture: enabled, or disabled with the focus moved off the button first.
    void ShowIdle(int slot, bool enabled);
};
