#include "support/widgets/listctrl.h"

#include <QAbstractItemModel>

#include <gtest/gtest.h>

namespace listctrl_test {

namespace {

// A row inserted with its texts reaches the view whole: one notice of a row inserted and none of
// a change, with the texts of the columns there are and the row's data.
TEST(ListCtrl, ARowInsertedWithItsTextsReachesTheViewWhole)
{
    ListCtrl list;
    for (int column = 0; column < 3; ++column)
        list.InsertColumn(column, QString::number(column));
    list.InsertItem(0, QStringLiteral("older"));
    int inserted = 0;
    int changed = 0;
    QObject::connect(list.model(), &QAbstractItemModel::rowsInserted, [&inserted] { ++inserted; });
    QObject::connect(list.model(), &QAbstractItemModel::dataChanged, [&changed] { ++changed; });

    EXPECT_EQ(list.InsertItem(0, {QStringLiteral("Harbor"), QString(), QStringLiteral("09:00"), QStringLiteral("past")}, 42),
              0);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("Harbor"));
    EXPECT_EQ(list.GetItemText(0, 1), QString());
    EXPECT_EQ(list.GetItemText(0, 2), QStringLiteral("09:00"));
    EXPECT_EQ(list.Row(0)->columnCount(), 3) << "no text past the last column";
    EXPECT_EQ(list.GetItemData(0), 42u);
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("older"));
    EXPECT_EQ(list.InsertItem(-1, QStringList{QStringLiteral("x")}), -1);
    EXPECT_EQ(list.InsertItem(99, QStringList{QStringLiteral("last")}), 2) << "past the end appends";
}

}  // namespace

}  // namespace listctrl_test
