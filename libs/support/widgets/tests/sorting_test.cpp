/*
 * Checks how list rows and colours are put in order and how a header shows that order. A sort
 * state set on SortHeaderCtrl, 1, -1 or 0 for a column, goes through SortHeaderLayoutOf, which
 * splits the column into text area and arrow. SortListByText moves whole rows with their item
 * data, and ColorComboBox places a colour by CompareColors as it is added. The tests on repeated
 * work share one pattern: let the first measuring or painting happen, start counting from zero,
 * act, then read the count.
 */
#include "support/widgets/colorcombobox.h"
#include "support/widgets/listctrl.h"
#include "support/widgets/sortheaderctrl.h"
#include "support/widgets/sortlistbytext.h"
#include "testing/widgets/event_count.h"
#include "testing/widgets/screenshot.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sorting_test {

namespace {

// --- SortHeaderCtrl ---

// The list with two columns under a header of the kind, shown.
template <class Header>
Header* ShownUnder(ListCtrl& list)
{
    // Belongs to the list, so the returned pointer is good as long as the list lives and must not
    // be deleted by the test.
    auto* header = new Header(&list);
    list.setHeader(header);
    list.InsertColumn(0, QStringLiteral("Channel"));
    list.InsertColumn(1, QStringLiteral("Caller ID"));
    list.resize(300, 200);
    list.show();
    return header;
}

TEST(SortHeaderCtrl, OnlyASortedColumnGetsAnArrowAndPressingMovesItAPixel)
{
    const QRect column(100, 0, 120, 40);
    // State 0 means unsorted: the text keeps the full column.
    const SortHeaderLayout plain = SortHeaderLayoutOf(column, 0, false);
    EXPECT_FALSE(plain.hasArrow);
    EXPECT_EQ(plain.area, column);

    // 8 pixels in from every side, square at the right end: 24 x 24 ending at 212; then
    // trimmed top and bottom by 24 * 0.134 = 3.
    const SortHeaderLayout sorted = SortHeaderLayoutOf(column, 1, false);
    ASSERT_TRUE(sorted.hasArrow);
    // In numbers 188, 11, 24 x 18, from a column that ends at 220.
    EXPECT_EQ(sorted.arrow, QRect(188, 8 + 3, 24, 24 - 6));
    EXPECT_EQ(sorted.area.x() + sorted.area.width(), 188);  // the text ends where the arrow starts

    // Pressed, the arrow's left and top stay at 188 and 11 while its right and bottom edges go one
    // pixel further: 213 and 30 instead of 212 and 29.
    const SortHeaderLayout pressed = SortHeaderLayoutOf(column, -1, true);
    EXPECT_EQ(pressed.arrow.x(), 188);
    EXPECT_EQ(pressed.arrow.x() + pressed.arrow.width(), 213);
    EXPECT_EQ(pressed.arrow.y(), 8 + 3);
    EXPECT_EQ(pressed.arrow.y() + pressed.arrow.height(), 41 - 8 - 3);
}

TEST(SortHeaderCtrl, KeepsOneSortStatePerColumn)
{
    SortHeaderCtrl header;
    header.SetSortColumn(1, true);
    // The third argument keeps the sorts already set. Without it, as in the call for column 0
    // below, the new sort replaces them and column 1 falls back to 0.
    header.SetSortColumn(2, false, true);
    EXPECT_EQ(header.GetColumnState(1), 1);
    EXPECT_EQ(header.GetColumnState(2), -1);
    EXPECT_EQ(header.GetColumnState(0), 0);
    header.SetSortColumn(0, false);
    EXPECT_EQ(header.GetColumnState(0), -1);
    EXPECT_EQ(header.GetColumnState(1), 0);
    header.RemoveSortColumn(0);
    EXPECT_EQ(header.GetColumnState(0), 0);

    // Drawn in a list: the arrow shows at the right of the sorted column only.
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Channel")});
    QTreeView view;
    auto* sortHeader = new SortHeaderCtrl(&view);
    view.setHeader(sortHeader);
    view.setModel(&model);
    view.resize(320, 120);
    // Fixed widths, so that the second column is known to start at 150 when its layout is worked
    // out below. The sections exist only once the model is set.
    sortHeader->resizeSection(0, 150);
    sortHeader->resizeSection(1, 150);
    sortHeader->SetSortColumn(1, true);
    view.show();
    const QImage image = sortHeader->grab().toImage();
    // Counts the pixels darker than grey 100; the comparison adds 0 or 1. A QRect's right() and
    // bottom() are its last pixels inside, hence the <= in both loops.
    const auto darkPixelsIn = [&image](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    const int height = sortHeader->height();
    // The same function the first test checks, called with the drawn column's rectangle, tells
    // where the arrow has to be.
    const SortHeaderLayout layout = SortHeaderLayoutOf(QRect(150, 0, 150, height), 1, false);
    // One column width to the left lies the matching spot of the unsorted column. Finding nothing
    // dark there shows that the dark pixels come from the arrow and not from something all columns
    // have.
    const QRect sameSpotInColumn0 = layout.arrow.translated(-150, 0);
    EXPECT_GT(darkPixelsIn(layout.arrow), 0);
    EXPECT_EQ(darkPixelsIn(sameSpotInColumn0), 0);
    SaveScreenshot(view, "sortheader_arrow");
}

// --- SortListByText ---

TEST(SortListByText, SortsIgnoringCaseAndKeepsEachRowsItemData)
{
    ListCtrl list;
    list.InsertColumn(0, QStringLiteral("Id"));
    list.InsertColumn(1, QStringLiteral("Name"));
    // Names with their item data. Column 0 gets the row number at insertion, a mark that shows
    // later where each row came from.
    const std::vector<std::pair<QString, std::uintptr_t>> rows{
        {QStringLiteral("b"), 0xB}, {QStringLiteral("A"), 0xA}, {QStringLiteral("c"), 0xC}};
    for (int row = 0; row < 3; ++row) {
        list.InsertItem(row, QString::number(row));
        list.SetItemText(row, 1, rows[static_cast<std::size_t>(row)].first);
        list.SetItemData(row, rows[static_cast<std::size_t>(row)].second);
    }
    // Reads the list from top to bottom at the time of the call, so the same helper serves before
    // and after a sort.
    const auto column = [&list](int c) {
        std::vector<QString> texts;
        for (int row = 0; row < list.GetItemCount(); ++row)
            texts.push_back(list.GetItemText(row, c));
        return texts;
    };
    const auto data = [&list] {
        std::vector<std::uintptr_t> values;
        for (int row = 0; row < list.GetItemCount(); ++row)
            values.push_back(list.GetItemData(row));
        return values;
    };

    // The sorter is a temporary and is gone at the end of the statement, so the checks see the
    // item data as it leaves it. Column 0 then reads 1, 0, 2: the rows moved as a whole, not just
    // the sorted column.
    SortListByText(list, 1).Sort(true);
    EXPECT_EQ(column(1), (std::vector<QString>{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(data(), (std::vector<std::uintptr_t>{0xA, 0xB, 0xC}));
    EXPECT_EQ(column(0), (std::vector<QString>{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")}));

    SortListByText(list, 1).Sort(false);
    EXPECT_EQ(column(1), (std::vector<QString>{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("A")}));
    EXPECT_EQ(data(), (std::vector<std::uintptr_t>{0xC, 0xB, 0xA}));

    // A row added while a sorter lives keeps its own data when the sorter goes.
    {
        // Made while the list has three rows; the fourth is added behind its back. The block ends
        // the sorter before the data is read.
        SortListByText sorter(list, 1);
        list.InsertItem(0, QStringLiteral("new"));
        list.SetItemText(0, 1, QStringLiteral("a"));
        list.SetItemData(0, 0x77);
        sorter.Sort(true);
    }
    // "a" sorts with "A"; which of the two comes first is the sort's business.
    const std::vector<std::uintptr_t> after = data();
    // Stops here on a wrong count, since the lines below index and slice the vector.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_TRUE(after[0] == 0x77 || after[1] == 0x77);
    // Only the two equal names may swap; b and c must hold the last two places, which leaves the
    // first two for 0x77 and 0xA.
    EXPECT_EQ(std::vector<std::uintptr_t>(after.begin() + 2, after.end()), (std::vector<std::uintptr_t>{0xB, 0xC}));
    EXPECT_NE(std::find(after.begin(), after.end(), std::uintptr_t{0xA}), after.end());
}

// The header of a list that takes rows measures its titles once, not at each layout of the rows;
// a changed title, font or hidden column is measured again.
class MeasureCountingHeader : public SortHeaderCtrl {
public:
    using SortHeaderCtrl::SortHeaderCtrl;
    // Mutable because the counting happens in a const override; the tests set it back to 0 between
    // steps.
    mutable int measured = 0;

protected:
    // Qt calls this for the size a column's title needs. The count is the only addition, so the
    // header behaves as the real one does.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ++measured;
        return SortHeaderCtrl::sectionSizeFromContents(logicalIndex);
    }
};

// In a flood its list's rows come and go many times a second: the header knows its titles are
// the same from the model's notices, without asking the model for every title at each layout.
class TitleCountingModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    mutable int asked = 0;  // for the columns' titles

    // Counts the horizontal titles for whatever role is asked. The table also asks for its row
    // titles, which are vertical and must not count.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        asked += orientation == Qt::Horizontal ? 1 : 0;
        return QStandardItemModel::headerData(section, orientation, role);
    }
};

TEST(SortHeaderCtrl, RowsThatComeAskTheModelForNoTitle)
{
    TitleCountingModel model(0, 6);
    for (int column = 0; column < 6; ++column)
        model.setHorizontalHeaderItem(column, new QStandardItem(QStringLiteral("Column %1").arg(column)));
    QTableView view;
    auto* header = new SortHeaderCtrl(&view);
    view.setHorizontalHeader(header);
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    // The first call may ask for the titles; the count is cleared after it, so that what showing
    // the view took is left out.
    const QSize size = header->sizeHint();
    model.asked = 0;
    // The layout is forced after every row, so a header that asked at each layout would show up in
    // the count at once.
    for (int row = 0; row < 20; ++row) {
        model.insertRow(0, new QStandardItem(QString::number(row)));
        view.doItemsLayout();
        EXPECT_EQ(header->sizeHint(), size);
    }
    EXPECT_EQ(model.asked, 0);

    // The line feed makes the title two lines high, so a remembered height that was not renewed
    // would be noticed.
    model.setHeaderData(2, Qt::Horizontal, QStringLiteral("A title\nof two lines"));
    EXPECT_GT(header->sizeHint().height(), size.height()) << "a title changed";
    // Child of the view, which therefore deletes it. The change of model must drop what was
    // remembered from the old one: the height goes back to one line.
    auto* other = new QStandardItemModel(0, 2, &view);
    other->setHorizontalHeaderLabels({QStringLiteral("One"), QStringLiteral("Two")});
    view.setModel(other);
    EXPECT_EQ(header->sizeHint().height(), size.height()) << "another model's titles, of one line";
}

TEST(SortHeaderCtrl, MeasuresItsTitlesOnlyWhenTheyOrTheirFontChange)
{
    ListCtrl list;
    MeasureCountingHeader* header = ShownUnder<MeasureCountingHeader>(list);
    // Measures the titles once, so the zero set next stands for a header that already knows its
    // size.
    const int height = header->sizeHint().height();
    header->measured = 0;
    for (int row = 0; row < 20; ++row) {
        list.InsertItem(0, {QStringLiteral("Harbor"), QString::number(row)});
        list.doItemsLayout();
    }
    EXPECT_EQ(header->measured, 0) << "rows came and the titles stayed";
    EXPECT_EQ(header->sizeHint().height(), height);

    list.headerItem()->setText(1, QStringLiteral("Caller"));
    // Asking for the size is what lets the header measure again; the count is read after it.
    header->sizeHint();
    EXPECT_GT(header->measured, 0) << "a title changed";
    header->measured = 0;
    QFont larger = header->font();
    larger.setPointSize(larger.pointSize() * 3);
    header->setFont(larger);
    EXPECT_GT(header->sizeHint().height(), height) << "a larger font";
    header->measured = 0;
    // A hidden column may have been the tallest, so the remembered size no longer holds.
    header->setSectionHidden(1, true);
    header->sizeHint();
    EXPECT_GT(header->measured, 0) << "a column hidden";
}

// Its owner says the sort again whenever its list is refreshed: the header is drawn again only
// when an arrow changes.
TEST(SortHeaderCtrl, IsDrawnAgainOnlyWhenAnArrowChanges)
{
    ListCtrl list;
    SortHeaderCtrl* header = ShownUnder<SortHeaderCtrl>(list);
    header->SetSortColumn(1, false);
    // Gets the paints from showing the list and setting the first sort out of the way before
    // counting starts.
    QCoreApplication::processEvents();
    // Watches the viewport, because a header view paints there and not on the widget itself.
    const test_util::EventCount drawn(*header->viewport(), QEvent::Paint);
    header->SetSortColumn(1, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(drawn.count, 0) << "the same sort";
    header->SetSortColumn(1, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(drawn.count, 1) << "the arrow turned";
    // Keeps the arrow on column 1 and adds one on column 0, which still takes one paint.
    header->SetSortColumn(0, true, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(drawn.count, 2) << "a second arrow";
}

// --- ColorComboBox ---

TEST(ColorComboBox, OrdersColoursByBrightnessThenBlueGreenRed)
{
    // The sums of the channels are 16, 32 and 64, and the smaller sum comes first whatever the
    // channel.
    const COLORREF red = RGB(0x10, 0, 0);
    const COLORREF blue = RGB(0, 0, 0x20);
    const COLORREF green = RGB(0, 0x40, 0);
    EXPECT_LT(CompareColors(red, green), 0);
    EXPECT_LT(CompareColors(blue, green), 0);
    EXPECT_GT(CompareColors(green, red), 0);
    EXPECT_EQ(CompareColors(green, green), 0);
    // Equal sums: more blue first, then more green, then more red.
    EXPECT_LT(CompareColors(RGB(0, 0, 30), RGB(0, 30, 0)), 0);
    // Sums of 30 on both sides and no blue at all, so green decides.
    EXPECT_LT(CompareColors(RGB(0, 30, 0), RGB(30, 0, 0)), 0);
    EXPECT_LT(CompareColors(RGB(0, 20, 10), RGB(25, 0, 5)), 0);  // blue larger wins over green
    EXPECT_GT(CompareColors(RGB(25, 0, 5), RGB(0, 20, 10)), 0);  // and the reverse agrees

    // A strict weak order over a sample with many equal sums: irreflexive, antisymmetric and
    // transitive.
    std::vector<COLORREF> sample;
    // Six values a channel, 0 to 255 in steps of 51, make 216 colours but just 16 different sums,
    // so most comparisons have to go past the sum.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51)
                sample.push_back(RGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                     static_cast<std::uint8_t>(b)));
    for (COLORREF a : sample) {
        EXPECT_EQ(CompareColors(a, a), 0);
        for (COLORREF b : sample) {
            // Both directions must agree, or a sort using the comparison could lose its order.
            EXPECT_EQ(CompareColors(a, b) < 0, CompareColors(b, a) > 0);
            if (CompareColors(a, b) >= 0)
                continue;
            for (COLORREF c : sample) {
                if (CompareColors(b, c) < 0) {
                    // An assertion that ends the test, because a broken order could otherwise
                    // report thousands of triples.
                    ASSERT_LT(CompareColors(a, c), 0);
                }
            }
        }
    }

    // Whatever the order of insertion, the list comes out the same.
    std::vector<COLORREF> colours{green, RGB(0, 0x10, 0), red, blue, RGB(0xFF, 0xFF, 0xFF), RGB(0, 0, 0x10)};
    // The list from the first round, which the later rounds are held against.
    std::vector<COLORREF> first;
    // Sorted by plain number, not by CompareColors: next_permutation goes through all orders only
    // from the ascending one. Six different colours give 720 rounds.
    std::sort(colours.begin(), colours.end());
    do {
        ColorComboBox combo;
        for (COLORREF colour : colours)
            combo.AddColor(colour);
        std::vector<COLORREF> listed;
        for (int i = 0; i < combo.count(); ++i)
            listed.push_back(combo.GetColor(i));
        if (first.empty())
            first = listed;
        ASSERT_EQ(listed, first);
    } while (std::next_permutation(colours.begin(), colours.end()));
    // The first three all sum to 16 and are settled by blue, green, red; then come 32, 64 and
    // white with 765.
    EXPECT_EQ(first, (std::vector<COLORREF>{RGB(0, 0, 0x10), RGB(0, 0x10, 0), red, blue, green, RGB(0xFF, 0xFF, 0xFF)}));
}

TEST(ColorComboBox, SelectedSwatchIsFramedInTheInvertedColour)
{
    COLORREF frame = 0;
    EXPECT_FALSE(InvertedFrame(false, RGB(10, 20, 30), frame));
    // Each channel is taken from 255: 10, 20, 30 become 245, 235, 225. The frame is read only
    // after a true result.
    ASSERT_TRUE(InvertedFrame(true, RGB(10, 20, 30), frame));
    EXPECT_EQ(frame, RGB(245, 235, 225));

    ColorComboBox combo;
    combo.AddColor(RGB(200, 30, 30));
    combo.AddColor(RGB(30, 30, 200));
    // Looked up rather than counted, since adding sorts: both colours sum to 260 and the one with
    // more blue comes first, so the red one added first stands second.
    combo.setCurrentIndex(combo.FindColor(RGB(200, 30, 30)));
    combo.resize(120, 28);
    combo.show();
    EXPECT_EQ(combo.view()->sizeHintForRow(0), ColorComboBox::kItemHeight);
    const QImage image = combo.grab().toImage();
    // A point inside the swatch, clear of the frame, must show the colour itself and not its
    // inverse.
    EXPECT_EQ(image.pixelColor(QPoint(20, combo.height() / 2)), QColor(200, 30, 30));
    SaveScreenshot(combo, "colorcombobox");
}

}  // namespace

}  // namespace sorting_test
