// The list of the page history window: a report list of seven columns (Type, Format, Code,
// Channel, Frequency, Status, Time) whose rows carry their record as item data. The rows of
// failed and timed-out pages are drawn in red on white, all others in black on white.
#pragma once

#include "console/services/paging_service.h"
#include "support/widgets/listctrl.h"

#include <QColor>

class PageHistListCtrl : public ListCtrl {
    Q_OBJECT

public:
    static constexpr int kControlId = 1015;
    enum Column : int { kType, kFormat, kCode, kChannel, kFrequency, kStatus, kTime, kColumnCount };

    explicit PageHistListCtrl(QWidget* parent = nullptr);

    // The record a row shows; null for a row that does not exist.
    const CPageHistData* RecordAt(int row) const;
    // The colour a row's text is drawn in (by its record's status).
    QColor RowTextColor(int row) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
