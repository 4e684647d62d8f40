// A drop-down list of colour swatches, kept in order of brightness (the sum of red, green and
// blue). Each item's data is its colour.
#pragma once

#include "support/colorref.h"

#include <QComboBox>

// The list's order: negative when `first` goes before `second`. By the sum of red, green and
// blue, ascending; among equal sums the larger blue first, then the larger green, then the
// larger red; equal colours compare equal.
int CompareColors(COLORREF first, COLORREF second);

// How a list item is framed: in the inverted colour when selected, else not at all.
bool InvertedFrame(bool selected, COLORREF color, COLORREF& frame);

class ColorComboBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 20;

    explicit ColorComboBox(QWidget* parent = nullptr);

    // Inserts the colour at its place in the order, after the colours that compare equal to it;
    // returns its index.
    int AddColor(COLORREF color);
    COLORREF GetColor(int index) const;
    // The index of the colour, or -1.
    int FindColor(COLORREF color) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
