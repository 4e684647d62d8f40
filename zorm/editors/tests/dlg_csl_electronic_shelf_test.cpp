// The shelf slot picker: its rows, the preselection that keeps it open, the disabled central
// processor row, the pick that ends it, Enter and Esc that do nothing, its place on the screen,
// and its picture.
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/dlg_csl_electronic_shelf.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace dlg_csl_electronic_shelf_test {

namespace {

void FillAsCallersDo(DlgCslElectronicShelf& picker)
{
    picker.AddSlot(1, QStringLiteral("Z  U  R"), -1, false);
    picker.AddSlot(4, QStringLiteral("V  I  K"), 1, true);
    picker.AddSlot(3, QStringLiteral("D  U  A  L   V  I  K"), 2, true);
    picker.AddSlot(2, QStringLiteral("V  I  K"), 3, true);
    picker.AddSlot(5, QStringLiteral("ignored"), 9, true);
}

void ClickRow(ExCMSFlexGridShelf& shelf, int row)
{
    const QRect cell = shelf.CellRect(row, 0).translated(-shelf.viewport()->geometry().topLeft());
    QTest::mouseClick(shelf.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCoreApplication::processEvents();
}

// Runs the picker, `whileOpen` acting on it once it runs; a picker still open a while later
// ends with -99, so that a fault fails the test instead of hanging it.
int RunPicker(DlgCslElectronicShelf& picker, const std::function<void()>& whileOpen)
{
    QTimer::singleShot(0, &picker, whileOpen);
    QTimer::singleShot(20000, &picker, [&picker] { picker.done(-99); });
    return picker.DoModal();
}

TEST(DlgCslElectronicShelf, APreselectedSlotIsShownAndOnlyAClickOnAnEnabledRowEndsThePicker)
{
    DlgCslElectronicShelf picker(10, 10);
    EXPECT_EQ(DlgCslElectronicShelf::Current(), &picker);
    EXPECT_EQ(picker.objectName(), QStringLiteral("185"));
    FillAsCallersDo(picker);
    picker.SetInitialSlot(3);
    const int result = RunPicker(picker, [&picker] {
        ExCMSFlexGridShelf& shelf = picker.Shelf();
        EXPECT_EQ(GetZormDialog(ZormDialog::ElectronicShelf), &picker);
        EXPECT_EQ(shelf.GetSelectedSlot(), 1);
        EXPECT_TRUE(picker.isVisible()) << "the preselection keeps it open";
        EXPECT_EQ(shelf.TextMatrix(0, 0), QStringLiteral("Z  U  R"));
        EXPECT_FALSE(shelf.IsSlotEnabled(0));
        EXPECT_EQ(shelf.RowData(3), 1);
        QTest::keyClick(&picker, Qt::Key_Escape);
        QTest::keyClick(&shelf, Qt::Key_Escape);
        QTest::keyClick(&picker, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(picker.isVisible()) << "Enter and Esc";
        ClickRow(shelf, 0);
        EXPECT_TRUE(picker.isVisible()) << "the disabled central processor";
        EXPECT_EQ(picker.ChosenSlot(), 3);
        EXPECT_FALSE(SaveScreenshot(picker, "dlg_csl_electronic_shelf").empty());
        ClickRow(shelf, 2);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(picker.ChosenSlot(), 2);
    EXPECT_EQ(GetZormDialog(ZormDialog::ElectronicShelf), nullptr);
}

TEST(DlgCslElectronicShelf, ClosedOtherwiseItKeepsThePreselection)
{
    DlgCslElectronicShelf picker(10, 10);
    FillAsCallersDo(picker);
    picker.SetInitialSlot(1);
    const int result = RunPicker(picker, [&picker] { picker.reject(); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(picker.ChosenSlot(), 1);
}

TEST(DlgCslElectronicShelf, WithoutAPreselectionNothingIsChosenAndTheFirstClickPicks)
{
    DlgCslElectronicShelf picker(10, 10);
    FillAsCallersDo(picker);
    EXPECT_EQ(picker.ChosenSlot(), -1);
    RunPicker(picker, [&picker] {
        EXPECT_EQ(picker.Shelf().GetSelectedSlot(), -1);
        ClickRow(picker.Shelf(), 3);
    });
    EXPECT_EQ(picker.ChosenSlot(), 1);
}

TEST(DlgCslElectronicShelf, ItOpensInsideTheWorkAreaOfItsScreen)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    DlgCslElectronicShelf picker(area.right() - 5, area.bottom() - 5);
    FillAsCallersDo(picker);
    RunPicker(picker, [&picker, area] {
        const QRect placed = picker.geometry();
        EXPECT_EQ(placed.right(), area.right());
        EXPECT_EQ(placed.bottom(), area.bottom());
        picker.reject();
    });
}

TEST(DlgCslElectronicShelf, OnlyOnePickerIsTheOpenOne)
{
    {
        DlgCslElectronicShelf picker(0, 0);
        EXPECT_EQ(DlgCslElectronicShelf::Current(), &picker);
    }
    EXPECT_EQ(DlgCslElectronicShelf::Current(), nullptr);
}

}  // namespace

}  // namespace dlg_csl_electronic_shelf_test
