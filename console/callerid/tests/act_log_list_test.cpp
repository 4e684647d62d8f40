// A list of the activity log: what its view is told of the rows and when. The window works on the
// rows as they are; the view hears of their changes when the window is next drawn, all of a
// drawing's changes together, and then shows the rows as they are.
#include "console/callerid/act_log_list.h"
#include "console/services/console_strings.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace act_log_list_test {

namespace {

using namespace act_log;

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The notices of a model, counted.
struct Notices {
    explicit Notices(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++inserted; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this] { ++removed; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this] { ++changed; });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { ++moved; });
    }
    int Total() const { return inserted + removed + changed + moved; }
    int inserted = 0;
    int removed = 0;
    int changed = 0;
    int moved = 0;
};

QStringList Texts(int serial, int callType = 1)
{
    QStringList texts(kColumnCount);
    texts[kChannelColumn] = QStringLiteral("Harbor");
    texts[kCallerIdColumn] = QStringLiteral("M: %1").arg(serial % 97, 4, 10, QChar(u'0'));
    texts[kTimeOnColumn] = QStringLiteral("09:%1").arg(serial % 60, 2, 10, QChar(u'0'));
    texts[kChannelIndexColumn] = QString::number(17 + serial % 3);
    texts[kSerialColumn] = QString::number(serial);
    texts[kCallTypeColumn] = QString::number(callType);
    return texts;
}

class ActLogListTest : public ::testing::Test {
protected:
    ActLogListTest()
    {
        LoadConsoleStrings();
        list = new ActLogCustomListCtrl(1304, nullptr);
        frame.setCentralWidget(list);
        frame.resize(600, 400);
        frame.show();
        Pump();
    }

    // What the view shows differs from the list in no row, text or colour.
    void ExpectTheViewShowsTheList() const
    {
        const QAbstractItemModel& view = *list->model();
        ASSERT_EQ(view.rowCount(), list->GetItemCount());
        for (int row = 0; row < list->GetItemCount(); ++row) {
            for (int column = 0; column < kColumnCount; ++column)
                ASSERT_EQ(view.index(row, column).data().toString(), list->GetItemText(row, column)) << row << "," << column;
        }
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        ASSERT_EQ(list->SelectedRow(), selected.isEmpty() ? -1 : selected.front().row());
    }

    QMainWindow frame;
    ActLogCustomListCtrl* list;
};

// A flood's calls between two drawings: each a row in, the oldest out, texts changed. The view
// hears nothing of them until the window is drawn, then one notice for the rows that came and
// one for those that went.
TEST_F(ActLogListTest, TheViewHearsOfADrawingsChangesTogether)
{
    for (int serial = 1; serial <= 50; ++serial)
        list->InsertItem(0, Texts(serial));
    Pump();
    ExpectTheViewShowsTheList();
    const Notices notices(*list->model());
    for (int serial = 51; serial <= 70; ++serial) {
        list->InsertItem(0, Texts(serial));
        list->DeleteItem(list->GetItemCount() - 1);
        list->SetItemText(0, kCallerIdColumn, QStringLiteral("M: 7777"));
        list->SetItemText(0, kTimeOffColumn, QStringLiteral("09:59"));
    }
    list->SetItemText(25, kCallerIdColumn, QStringLiteral("M: 0001"));
    EXPECT_EQ(notices.Total(), 0) << "nothing is told before the window is drawn";
    EXPECT_EQ(list->GetItemText(0, kSerialColumn), "70") << "the window sees the rows as they are";
    EXPECT_EQ(list->FindRow("18", "70"), 0);
    EXPECT_EQ(list->model()->index(0, kSerialColumn).data().toString(), "50") << "the view keeps its rows";

    Pump();
    EXPECT_EQ(notices.inserted, 1);
    EXPECT_EQ(notices.removed, 1);
    EXPECT_EQ(notices.changed, 1) << "only the row that was shown before";
    EXPECT_EQ(notices.moved, 0);
    ExpectTheViewShowsTheList();
}

// Rows that come, go, change and move in any order between drawings, with an order kept or not
// and a row selected: once the window is drawn the view shows the list, and the selection is on
// the row it was on.
TEST_F(ActLogListTest, AfterAnyChangesTheViewShowsTheListAndKeepsTheSelection)
{
    std::mt19937 random(180);
    const auto below = [&random](int bound) { return static_cast<int>(random() % static_cast<unsigned>(bound)); };
    int serial = 0;
    for (; serial < 40; ++serial)
        list->InsertItem(below(serial + 1), Texts(serial, below(13)));
    for (int step = 0; step < 600; ++step) {
        const int count = list->GetItemCount();
        switch (below(10)) {
            case 0:
            case 1:
            case 2:
                list->PlaceRow(list->InsertItem(below(count + 1), Texts(++serial, below(13))));
                break;
            case 3:
            case 4:
                if (count > 0)
                    list->DeleteItem(below(count));
                break;
            case 5:
            case 6:
                if (count > 0) {
                    const int row = below(count);
                    const int column = below(kColumnCount);
                    list->SetItemText(row, column, QStringLiteral("%1").arg(below(500)));
                    list->PlaceRow(row);
                }
                break;
            case 7:
                if (below(4) == 0)
                    list->StopKeepingOrder();
                else
                    list->KeepSortedBy(below(kTitledColumns), below(2) == 0);
                break;
            case 8:
                if (count > 0) {
                    const int row = below(count);
                    const QString selected = list->GetItemText(row, kSerialColumn);
                    list->SelectRow(row);
                    ASSERT_EQ(list->GetItemText(list->SelectedRow(), kSerialColumn), selected);
                }
                break;
            default: {
                // The selected row's serial, which it keeps whatever comes before it.
                const int before = list->SelectedRow();
                const QString selected = before < 0 ? QString() : list->GetItemText(before, kSerialColumn);
                Pump();
                ExpectTheViewShowsTheList();
                const int after = list->SelectedRow();
                if (before >= 0 && after >= 0)
                    ASSERT_EQ(list->GetItemText(after, kSerialColumn), selected) << "step " << step;
            }
        }
        if (list->SelectedRow() >= 0) {
            const int row = list->SelectedRow();
            ASSERT_EQ(list->RowColorsAt(row), ColorsOf(list->GetItemText(row, kCallTypeColumn).toInt(), true));
        }
    }
    Pump();
    ExpectTheViewShowsTheList();
}

// A list off the screen (a tab not shown) is told when it is shown, before it is drawn; what it
// keeps for its view of rows gone meanwhile is bounded.
TEST_F(ActLogListTest, AListOffTheScreenIsToldWhenShown)
{
    for (int serial = 1; serial <= 300; ++serial)
        list->InsertItem(0, Texts(serial));
    Pump();
    list->hide();
    const Notices notices(*list->model());
    for (int serial = 301; serial <= 350; ++serial) {
        list->InsertItem(0, Texts(serial));
        list->DeleteItem(list->GetItemCount() - 1);
    }
    EXPECT_EQ(notices.Total(), 0);
    list->show();
    EXPECT_EQ(notices.inserted, 1);
    EXPECT_EQ(notices.removed, 1);
    ExpectTheViewShowsTheList();

    list->hide();
    for (int serial = 351; serial <= 1000; ++serial) {
        list->InsertItem(0, Texts(serial));
        list->DeleteItem(list->GetItemCount() - 1);
    }
    EXPECT_GE(notices.removed, 3) << "rows gone are let go of before the list is shown again";
}

}  // namespace

}  // namespace act_log_list_test
