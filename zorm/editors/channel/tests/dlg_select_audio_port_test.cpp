// The audio port selection dialog as its caller fills it: what the peripheral and port lists
// offer, the place it ends with, the change judged against the earlier place (Cancel asks only
// after a change), the twelve-port limit and the Delete button of an existing place.
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "zorm/editors/channel/dlg_select_audio_port.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/common/testing/relay_dialog.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace dlg_select_audio_port_test {

namespace {

using Dlg = DlgSelectAudioPort;

// Returning all entries in order lets one comparison check the texts, their order and that there
// are no others.
std::vector<QString> Texts(const QComboBox& combo)
{
    std::vector<QString> texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.push_back(combo.itemText(i));
    return texts;
}

class SelectAudioPortTest : public EditorTest {
protected:
    // Console "Csl3": its ZUR outputs as given, a VIK at position 1 offering ports 2 and 5 and a
    // dual VIK at position 3 offering none.
    void Fill(Dlg& dialog, bool zur0Taken, bool zur1Taken, bool vikFree = true)
    {
        dialog.SetConsoleName("Csl3");
        dialog.SetConsolePortsTaken(zur0Taken, zur1Taken);
        // The console outputs count as one peripheral, which is offered as long as at least one of
        // the two is free.
        dialog.AddPeripheral(QStringLiteral("ZUR"), !zur0Taken || !zur1Taken, 0);
        dialog.AddPeripheral(QStringLiteral("VIK"), vikFree, 1);
        // A blank name stands for an empty position. It is still added, so that the dual VIK keeps
        // its position 3.
        dialog.AddPeripheral(QStringLiteral(" "), false, 2);
        dialog.AddPeripheral(QStringLiteral("Dual VIK"), false, 3);
        if (vikFree) {
            // Ports are given from 0 and shown from 1: these two appear as "3" and "6".
            dialog.AddPort(1, 2);
            dialog.AddPort(1, 5);
        }
    }
    static void Click(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
};

TEST_F(SelectAudioPortTest, ANewPlaceOnTheConsoleOutputsOrAVikEndsWithThePlaceChosen)
{
    Dlg dialog(nullptr);
    Fill(dialog, true, false);
    // There is no earlier place, as for a new port. SetCurrent then says where the dialog starts,
    // here output 1, which is shown as "2".
    dialog.SetInitial(-1, -1);
    dialog.SetCurrent(0, 1);
    QWidget* registered = nullptr;
    // The function runs while the dialog is open. What holds only during that time, such as the
    // registration, has to be read inside it and checked later.
    const int result = RunModal(dialog, [&] {
        registered = GetZormDialog(ZormDialog::SelectAudioPort);
        EXPECT_EQ(dialog.ConsoleList().currentText(), QStringLiteral("Csl3"));
        EXPECT_FALSE(dialog.ConsoleList().isEnabled());
        EXPECT_EQ(Texts(dialog.PeripheralList()), (std::vector<QString>{"ZUR", "VIK"}));
        EXPECT_EQ(dialog.PeripheralList().currentText(), QStringLiteral("ZUR"));
        EXPECT_EQ(Texts(dialog.PortList()), (std::vector<QString>{"2"})) << "the free console output only";
        EXPECT_TRUE(dialog.DeleteButton().isHidden());
        // In these tests the shelf's slots run against the positions: position 3 is slot 1 and
        // position 1 is slot 3, while slot 0 shows the console outputs.
        EXPECT_FALSE(dialog.Shelf().IsSlotEnabled(1)) << "the dual VIK without a free port";
        // "VIK" picks the highest VIK with a free port.
        dialog.PeripheralList().setCurrentIndex(1);
        emit dialog.PeripheralList().activated(1);
        EXPECT_EQ(dialog.Shelf().GetSelectedSlot(), 3);
        EXPECT_EQ(Texts(dialog.PortList()), (std::vector<QString>{"3", "6"}));
        // No activated signal is sent this time; OK reads the list itself, and its entry "6"
        // becomes port 5.
        dialog.PortList().setCurrentIndex(1);
        Click(*FindControl<QPushButton>(dialog, IDOK));
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(registered, &dialog);
    // The dialog object still exists here, so the registration ends with the run and not with the
    // object.
    EXPECT_EQ(GetZormDialog(ZormDialog::SelectAudioPort), nullptr);
    EXPECT_EQ(dialog.ChosenPosition(), 1);
    EXPECT_EQ(dialog.ChosenPort(), 5);
    EXPECT_FALSE(dialog.Deleted());
    EXPECT_TRUE(frame.Boxes().empty());
}

TEST_F(SelectAudioPortTest, WithNothingFreeBothListsStayEmpty)
{
    Dlg dialog(nullptr);
    Fill(dialog, true, true, false);
    dialog.SetInitial(-1, -1);
    // The current place is output 0, which is taken. Even so, the empty lists must not count as a
    // change, or reject would ask.
    dialog.SetCurrent(0, 0);
    RunModal(dialog, [&] {
        EXPECT_EQ(dialog.PeripheralList().count(), 0);
        EXPECT_EQ(dialog.PortList().count(), 0);
        EXPECT_FALSE(dialog.HasChanges());
        dialog.reject();
    });
    EXPECT_TRUE(frame.Boxes().empty());
}

TEST_F(SelectAudioPortTest, TheSamePortAgainIsNoChangeAndAnotherOneIsAskedAboutOnCancel)
{
    Dlg dialog(nullptr);
    Fill(dialog, false, false);
    // Initial is the place that changes are judged against, current the one shown first. Both are
    // the same here, so the dialog starts without a change.
    dialog.SetInitial(1, 5);
    dialog.SetCurrent(1, 5);
    dialog.ShowDelete(true);
    const int same = RunModal(dialog, [&] {
        EXPECT_EQ(dialog.PortList().currentText(), QStringLiteral("6"));
        // Away to the console outputs and back: the first port is taken, then the same port again.
        dialog.Shelf().SelectSlot(0, true);
        EXPECT_EQ(Texts(dialog.PortList()), (std::vector<QString>{"1", "2"}));
        dialog.Shelf().SelectSlot(3, true);
        // Coming back to the VIK selects its first port, 2, not the port 5 that was left, and this
        // counts as a change until 5 is chosen again.
        EXPECT_EQ(dialog.PortList().currentText(), QStringLiteral("3"));
        EXPECT_TRUE(dialog.HasChanges());
        dialog.PortList().setCurrentIndex(1);
        emit dialog.PortList().activated(1);
        EXPECT_FALSE(dialog.HasChanges());
        Click(*FindControl<QPushButton>(dialog, IDCANCEL));
    });
    EXPECT_EQ(same, QDialog::Rejected);
    EXPECT_TRUE(frame.Boxes().empty());

    // One answer for each Cancel below: No returns to the open dialog, Yes closes it.
    frame.AnswerBoxes({IDNO, IDYES});
    // The same dialog runs a second time and still has port 5 selected from the first run, so
    // index 0, port 2, is a change.
    const int changed = RunModal(dialog, [&] {
        dialog.PortList().setCurrentIndex(0);
        emit dialog.PortList().activated(0);
        EXPECT_TRUE(dialog.HasChanges());
        Click(*FindControl<QPushButton>(dialog, IDCANCEL));
        EXPECT_FALSE(dialog.isHidden()) << "No keeps the dialog open";
        Click(*FindControl<QPushButton>(dialog, IDCANCEL));
    });
    EXPECT_EQ(changed, QDialog::Rejected);
    EXPECT_EQ(frame.Boxes().size(), 2u);
    EXPECT_EQ(dialog.ChosenPort(), 5) << "nothing chosen on Cancel";
}

TEST_F(SelectAudioPortTest, DeleteEndsWithTheDeletedFlagAndAPositionHoldsTwelvePortsAtMost)
{
    Dlg dialog(nullptr);
    Fill(dialog, false, false);
    // Ports 0 to 13 are offered and the last two are dropped. The position takes them although its
    // peripheral was added as having none free.
    for (int port = 0; port < 14; ++port)
        dialog.AddPort(3, port);
    EXPECT_EQ(dialog.OfferedPorts(3).size(), 12u);
    dialog.AddPeripheral(QStringLiteral("VIK"), true, 4);
    dialog.AddPort(4, 0);
    EXPECT_TRUE(dialog.OfferedPorts(4).empty()) << "a record beyond the shelf is ignored";
    dialog.SetInitial(0, 1);
    dialog.SetCurrent(0, 1);
    dialog.ShowDelete(true);
    const int result = RunModal(dialog, [&] {
        EXPECT_FALSE(dialog.DeleteButton().isHidden());
        // The list is moved to port 0 before Delete, so that the 1 expected at the end can only
        // come from SetCurrent.
        dialog.PortList().setCurrentIndex(0);
        Click(dialog.DeleteButton());
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(dialog.Deleted());
    EXPECT_EQ(dialog.ChosenPort(), 1) << "Delete reads no control";
}

}  // namespace

}  // namespace dlg_select_audio_port_test
