// The manual paging dialog's steering: the channels each tab offers, their
// frequencies, the unit aliases of the chosen channel, the request for the last
// inbound unit ID and its answer, the live updates, and placing the dialog back
// into the work area.
#include "console/paging/manual_page_dlg.h"
#include "console/paging/paging_strings.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/shell_service.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include "paging_test_records.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace manual_page_steering_dlg_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// Puts the console's global variables, strings and record database into a known state for one test
// and clears them afterwards, so that no test sees the records of another.
struct SteeringWorld {
    SteeringWorld()
    {
        ResetConsoleVariables();
        LoadPagingStrings();
        // The default records must be built first: the lookup on the next line uses its result
        // without a null check.
        SysResDb_G.BuildDefaultRecords();
        SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0)->SetDefined(true);
    }
    ~SteeringWorld()
    {
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
    }
};

// Makes a directory entry. The ID is text, padded with zeros to eight digits by the callers, and
// channel -1 is used for an entry that belongs to any channel.
CallerIDRecord Pelmo(const std::string& alias, const std::string& id, int channel)
{
    CallerIDRecord record;
    record.alias = alias;
    record.type = "Pelmo Unit";
    record.id = id;
    record.channel = channel;
    return record;
}

class ManualPageSteeringTest : public ::testing::Test {
protected:
    // The dialog member is already constructed when this body runs, so the directory and the
    // channels reach it later, when ShowDialog, a tab change or FillChannelList builds the lists.
    // The last argument of UsableChannel decides which tabs offer the channel: 2 puts it under the
    // type 10 tab, 4 under type 11, and 5 under both.
    ManualPageSteeringTest()
    {
        services.callerId.directoryAnswer = &directory;
        UsableChannel(4, "CH 4", 4);
        UsableChannel(5, "CH 5 ZEF", 2);
        ChannelObjectDbase& digital = UsableChannel(6, "CH 6 DIG", 5);
        digital.CurrentInterface().m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
        digital.CurrentInterface().m_radioLinkState = 1;
        // Channel 6 has a 5 like channel 7, but on this interface type the mask 0x01 keeps it out
        // of the type 11 tab.
        digital.CurrentInterface().m_encryptionModeMask = 0x01;
        UsableChannel(7, "CH 7", 5);
    }

    QComboBox* Combo(int id) { return FindControl<QComboBox>(dialog, id); }
    // Gives each entry as "text=data", so one comparison checks the shown name, the stored number
    // and the order together.
    QStringList Items(int id)
    {
        QStringList items;
        for (int i = 0; i < Combo(id)->count(); ++i)
            items << Combo(id)->itemText(i) + "=" + QString::number(Combo(id)->itemData(i).toInt());
        return items;
    }
    QStringList Aliases()
    {
        QStringList items;
        auto* list = FindControl<QListWidget>(dialog, CManualPageDlg::IDC_ALIASES);
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // The text must match in full, including the blanks that pad the name to eight characters. An
    // unknown text changes nothing, and choosing the tab that is already current raises no change
    // signal.
    void ChooseTab(const QString& text)
    {
        auto* tabs = FindControl<QTabBar>(dialog, CManualPageDlg::IDC_TABS);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == text)
                tabs->setCurrentIndex(i);
        }
    }
    // As the operator does: the list is rebuilt as it drops down, then the
    // channel is chosen.
    void ChooseChannel(int channel)
    {
        dialog.FillChannelList();
        QComboBox* combo = Combo(CManualPageDlg::IDC_CHANNEL);
        // findData returns -1 for a channel the tab does not offer, which clears the selection;
        // the check below then reports it.
        combo->setCurrentIndex(combo->findData(channel));
        // A failed ASSERT in a helper leaves just the helper, so the calling test would carry on
        // after it.
        ASSERT_EQ(dialog.ChannelData(), channel);
    }
    // Builds the expected frame: message code 50, the payload's length, then the payload.
    // Request({4, 1, 0, 0}) gives 50, 4, 4, 1, 0, 0.
    static std::vector<std::uint8_t> Request(std::vector<std::uint8_t> payload)
    {
        // The size is read while the inserted list is being built, before the payload grows, so
        // the two leading bytes are not counted.
        payload.insert(payload.begin(), {50, static_cast<std::uint8_t>(payload.size())});
        return payload;
    }

    // The order of these members matters. The world comes first so that the globals are ready
    // before the dialog is built and outlive it; the directory takes the log of services; the
    // dialog comes last and is destroyed first.
    SteeringWorld world;
    RecordingServices services;
    RecordingCallerIdDirectory directory{services.log};
    RecordingMsgLink link;
    CManualPageDlg dialog;
};

TEST_F(ManualPageSteeringTest, EachTabOffersTheChannelsOfItsUnitIdFormat)
{
    dialog.SetPageFormat(0, "ALERT   ", 0, 0, 0, 0);
    dialog.SetPageFormat(1, "ZEF     ", 10, 2, 0, 0);
    dialog.SetPageFormat(2, "PELMO   ", 11, 0, 0, 0);
    dialog.ShowDialog();
    EXPECT_EQ(Items(CManualPageDlg::IDC_CHANNEL),
              (QStringList{"Selected=255", "CH 4=4", "CH 5 ZEF=5", "CH 6 DIG=6", "CH 7=7"}));
    // A channel that becomes usable is offered when the list next drops down.
    UsableChannel(8, "CH 8", 0);
    // Dropping the list down is what triggers the rebuild, so channel 8 shows up without a change
    // of tab.
    Combo(CManualPageDlg::IDC_CHANNEL)->showPopup();
    Combo(CManualPageDlg::IDC_CHANNEL)->hidePopup();
    EXPECT_EQ(Items(CManualPageDlg::IDC_CHANNEL).last(), "CH 8=8");
    // Takes channel 8 away again, or it would appear in the lists expected below.
    static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 8))->SetDefined(false);

    ChooseTab("ZEF     ");
    EXPECT_EQ(Items(CManualPageDlg::IDC_CHANNEL), (QStringList{"Selected=255", "CH 5 ZEF=5", "CH 6 DIG=6", "CH 7=7"}));
    ChooseTab("PELMO   ");
    EXPECT_EQ(Items(CManualPageDlg::IDC_CHANNEL), (QStringList{"Selected=255", "CH 4=4", "CH 7=7"}))
        << "a conventional digital interface needs the clear mode";
    // Both unit-ID tabs offer channel 7, so the choice can survive the change of tab.
    ChooseChannel(7);
    ChooseTab("ZEF     ");
    EXPECT_EQ(dialog.ChannelData(), 7) << "the choice is kept";
    ChooseTab("PELMO   ");

    // A live update rebuilds the list, keeping the choice, and empties the code.
    static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 4))->m_transmitterMode = 1;
    FindControl<QPushButton>(dialog, CManualPageDlg::IDC_KEY_0 + 1)->click();
    ASSERT_EQ(dialog.Code(), "1");
    // Post just queues the update. There is no running event loop here, so sendPostedEvents has to
    // deliver it before the results are read.
    dialog.Target()->Post(WM_USER_LIVE_UPDATE_CHANGED, 100, 4);
    QCoreApplication::sendPostedEvents(&dialog);
    // Channel 4 was given transmitter mode 1 just before, and the rebuilt list no longer offers
    // it.
    EXPECT_EQ(Items(CManualPageDlg::IDC_CHANNEL), (QStringList{"Selected=255", "CH 7=7"}));
    EXPECT_EQ(dialog.ChannelData(), 7);
    EXPECT_EQ(dialog.Code(), "");
}

TEST_F(ManualPageSteeringTest, TheChosenChannelsNamedFrequenciesFollowDefault)
{
    ChannelObjectDbase& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 4));
    channel.CurrentInterface().m_frequencyCount = 3;
    channel.CurrentInterface().m_frequencyAliases = {"F1", "F2", "F3"};
    dialog.FillChannelList();
    ChooseChannel(4);
    // The stored number is the position: 0 is Default and the named frequencies count from 1.
    EXPECT_EQ(Items(CManualPageDlg::IDC_FREQUENCY), (QStringList{"Default=0", "F1=1", "F2=2", "F3=3"}));
    Combo(CManualPageDlg::IDC_FREQUENCY)->setCurrentIndex(2);
    // The refill must bring back F2 by its number, 2.
    dialog.FillFrequencyList();
    EXPECT_EQ(dialog.FrequencyData(), 2) << "the choice is kept";

    // The three names are still there, but a single frequency offers no choice, so the list falls
    // back to Default and the earlier choice of 2 becomes 0.
    channel.CurrentInterface().m_frequencyCount = 1;
    dialog.FillFrequencyList();
    EXPECT_EQ(Items(CManualPageDlg::IDC_FREQUENCY), QStringList{"Default=0"});
    EXPECT_EQ(dialog.FrequencyData(), 0);
}

TEST_F(ManualPageSteeringTest, AUnitIdTabAsksForTheLastInboundIdAndTakesOnlyTheMatchingAnswer)
{
    // Both parameters at 1 limit the IDs of this tab to 16 bits.
    dialog.SetPageFormat(2, "PELMO   ", 11, 1, 1, 0);
    dialog.SetPageFormat(3, "ZEF     ", 10, 5, 0, 0);
    ChooseTab("PELMO   ");
    EXPECT_EQ(link.Take(), Frames{}) << "no channel chosen yet";
    ChooseChannel(4);
    // The payload is the channel, the kind (1 for type 11, 0 for type 10), the plan and a sequence
    // number. The first request carries sequence 0, and type 11 sends plan 0 although its
    // parameter is 1.
    EXPECT_EQ(link.Take(), Frames{Request({4, 1, 0, 0})});
    ChooseChannel(7);
    EXPECT_EQ(link.Take(), Frames{Request({7, 1, 0, 1})});

    // The last argument is the sequence number. Request 1, for channel 7, is the latest, so an
    // answer numbered 0 is stale even though its channel fits.
    dialog.ShowLastInboundId(7, 0, 1, 65000, 0);
    EXPECT_EQ(dialog.Code(), "") << "an earlier request's answer";
    dialog.ShowLastInboundId(4, 0, 1, 65000, 1);
    EXPECT_EQ(dialog.Code(), "") << "another channel";
    // Channel and sequence fit this time, but 70000 is above 65535. A refused answer does not use
    // up the request: the next one with the same number is taken.
    dialog.ShowLastInboundId(7, 0, 1, 70000, 1);
    EXPECT_EQ(dialog.Code(), "") << "beyond 16 bits with parameters 1 and 1";
    dialog.ShowLastInboundId(7, 0, 1, 65000, 1);
    EXPECT_EQ(dialog.Code(), "65000");
    EXPECT_TRUE(FindControl(dialog, CManualPageDlg::IDC_SEND)->isEnabled());

    ChooseTab("ZEF     ");
    // Changing the tab sends a new request at once, for kind 0 and plan 5 with the next sequence
    // number.
    EXPECT_EQ(link.Take(), Frames{Request({7, 0, 5, 2})});
    // For type 10 the ID becomes four hexadecimal characters.
    dialog.ShowLastInboundId(7, 0, 0, 0xE123, 2);
    EXPECT_EQ(dialog.Code(), "E123");

    // While a page is under way, no answer changes the code.
    dialog.OnSend();
    dialog.ShowLastInboundId(7, 0, 0, 0xE124, 2);
    EXPECT_EQ(dialog.Code(), "E123");
}

TEST_F(ManualPageSteeringTest, TheChannelsUnitAliasesFillTheCodeAndNameIt)
{
    ChannelObjectDbase& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 4));
    // Makes channel 9 the transmitter of channel 4, so the aliases of channel 9 are listed with
    // those of channel 4.
    channel.m_transmitterChannel = 9;
    // The answers are keyed by the channel asked for, with -1 for entries of any channel. Boat's
    // ID 99999999 is above 16777215, so it must not be listed.
    directory.findRecordsAnswers[4] = {Pelmo("Truck", "00012345", 4), Pelmo("Boat", "99999999", 4)};
    directory.findRecordsAnswers[9] = {Pelmo("Mast", "00000555", 9)};
    directory.findRecordsAnswers[-1] = {Pelmo("Base", "00000777", -1)};
    dialog.SetPageFormat(2, "PELMO   ", 11, 0, 0, 0);
    dialog.SetPageFormat(3, "ALERT   ", 0, 0, 0, 0);
    // The dialog has to be shown because Qt reports isVisible as false for every child of a hidden
    // window.
    dialog.ShowDialog();
    ChooseTab("PELMO   ");
    EXPECT_TRUE(Aliases().isEmpty()) << "no channel chosen";
    EXPECT_FALSE(FindControl(dialog, CManualPageDlg::IDC_ALIASES)->isEnabled());
    ChooseChannel(4);
    // Three lookups are merged into one list ordered by name, not by the channel they came from.
    EXPECT_EQ(Aliases(), (QStringList{"Base", "Mast", "Truck"})) << "the channel, its transmitter and any channel";
    EXPECT_FALSE(FindControl(dialog, CManualPageDlg::IDC_SELECT_ALIAS)->isEnabled()) << "none chosen";

    auto* list = FindControl<QListWidget>(dialog, CManualPageDlg::IDC_ALIASES);
    list->setCurrentRow(static_cast<int>(Aliases().indexOf("Truck")));
    ASSERT_TRUE(FindControl(dialog, CManualPageDlg::IDC_SELECT_ALIAS)->isEnabled());
    FindControl<QPushButton>(dialog, CManualPageDlg::IDC_SELECT_ALIAS)->click();
    // The leading zeros of "00012345" are dropped when the alias fills the code.
    EXPECT_EQ(dialog.Code(), "12345");
    EXPECT_EQ(dialog.ShownAlias(), "Truck");
    // The alias name takes the place of the code field while the code matches a listed alias; the
    // two are not shown together.
    EXPECT_FALSE(FindControl(dialog, CManualPageDlg::IDC_CODE)->isVisible());
    EXPECT_TRUE(FindControl(dialog, CManualPageDlg::IDC_ALIAS_NAME)->isVisible());
    SaveScreenshot(dialog, "manual_page_aliases");

    // Removing the last digit leaves 1234, which no alias has, so the code field has to come back.
    dialog.OnBack();
    EXPECT_EQ(dialog.Code(), "1234");
    EXPECT_EQ(dialog.ShownAlias(), "") << "no alias has that ID";
    EXPECT_TRUE(FindControl(dialog, CManualPageDlg::IDC_CODE)->isVisible());

    ChooseTab("ALERT   ");
    EXPECT_TRUE(Aliases().isEmpty()) << "not a unit-ID format";
    // The lists are filled again on a change of tab, which is when the missing directory is
    // noticed; it must give an empty list.
    services.callerId.directoryAnswer = nullptr;
    ChooseTab("PELMO   ");
    EXPECT_TRUE(Aliases().isEmpty()) << "no directory";
}

TEST_F(ManualPageSteeringTest, MoveIntoWorkAreaShiftsTheWindowInsideAndKeepsItsSize)
{
    services.shell.getWorkAreaNearestAnswer = ScreenRect{0, 0, 1280, 1024};
    QWidget window;
    window.setGeometry(-30, 50, 400, 400);
    // Positions are compared by the frame, which includes any border and title bar, because the
    // whole window has to fit and not just its contents.
    const QRect before = window.frameGeometry();
    CManualPageDlg::MoveIntoWorkArea(window);
    // The left edge is outside the area, so the window moves right by exactly that distance; its
    // vertical position already fits and must not change.
    EXPECT_EQ(window.frameGeometry(), before.translated(-before.left(), 0));

    // From 1000, 900 a window of 400 by 400 passes both the right edge at 1280 and the bottom edge
    // at 1024.
    window.move(1000, 900);
    const QRect low = window.frameGeometry();
    CManualPageDlg::MoveIntoWorkArea(window);
    // It moves back just far enough for its right and bottom edges to meet those of the work area.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(1280 - low.width(), 1024 - low.height()));
    EXPECT_EQ(window.frameGeometry().size(), low.size());

    services.shell.getWorkAreaNearestAnswer.reset();
    window.move(-30, 50);
    CManualPageDlg::MoveIntoWorkArea(window);
    EXPECT_EQ(window.pos(), QPoint(-30, 50)) << "no work area known: it stays";
}

}  // namespace

}  // namespace manual_page_steering_dlg_test
