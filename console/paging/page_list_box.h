// The page list dialog's entry list: each row is drawn by what the dialog says of its entry (a
// group in bold, an entry that cannot be sent greyed, the selection shown only on a row that may
// be on the stack, a red frame around the focused row).
#pragma once

#include <QListWidget>

class QPainter;
class QPalette;

class PageListBox : public QListWidget {
public:
    static constexpr int kItemHeight = 20;

    explicit PageListBox(QWidget* parent = nullptr);

    // Draws the row into `rect`; a row without text is left as it is.
    void DrawItem(QPainter& painter, const QRect& rect, int row, bool selected, bool focus) const;

    // The background of a row whose entry is not valid: the inactive border's colour.
    static QColor InvalidRowBackground(const QPalette& palette);
};
