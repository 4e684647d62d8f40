// The Enter RAC dialog: its channels, the code the central processor reports, typing a code on
// the keypad with the keys each state allows, the directory's aliases, sending, and live updates.
#include "views_fixture.h"

#include "console/link/msg.h"
#include "console/messages/dispatcher.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "console/shell/testing/box_answerer.h"
#include "console/testing/recording_services.h"
#include "console/views/console_object_views.h"
#include "console/views/enter_rac_dlg.h"
#include "console/views/rac_entry_rules.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/messageboxdlg.h"
#include "testing/widgets/screenshot.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace enter_rac_dlg_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

constexpr int kHarbour2 = 9;
// A character's position is its digit value and also its offset from IDC_KEY_0, so Type and Keys
// translate both ways with this one string.
const QString kAllKeys = QStringLiteral("0123456789ABCDEF");

// Each test plays both operator and central processor: Choose and Type work the controls, Answer
// delivers a reported code through the dispatcher, and the link records what the dialog sends.
// Four prepared channels, two of them eligible, give the combo its contents.
class EnterRacTest : public ViewsTest {
protected:
    EnterRacTest()
    {
        ConsoleServices::SetObjectViews(&views);
        InstallMessageDispatcher();
        // Channels 9 and 10 page with 16-bit unit IDs; 11 has other unit IDs; 12 only receives.
        MakePagingChannel(kHarbour2, 2).SetName("Harbour 2");
        MakePagingChannel(10, 5).SetName("Harbour 3");
        MakePagingChannel(11, 1);
        MakePagingChannel(12, 2).m_transmitterMode = 1;
    }
    // The dispatcher is global and would otherwise stay installed after the test.
    ~EnterRacTest() override { SetMsgDispatcher(nullptr); }

    // Prepares the database record itself and returns it, so a caller can go on to name it or
    // spoil one property, as for channel 12. Called with a dialog already open, it adds a channel
    // that the combo does not show until it is refilled.
    static ChannelObjectDbase& MakePagingChannel(int index, int unitIdFormat)
    {
        auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index));
        channel.m_accessible = 1;
        channel.CurrentInterface().m_interfaceReady = 1;
        channel.CurrentInterface().m_unitIdFormat = unitIdFormat;
        channel.AddView();
        return channel;
    }

    std::unique_ptr<EnterRACDlg> Open()
    {
        auto dialog = std::make_unique<EnterRACDlg>(nullptr);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }
    // The channel must be in the combo already.
    static void Choose(EnterRACDlg& dialog, int channel)
    {
        auto* combo = FindControl<ExCComboBox>(dialog, EnterRACDlg::IDC_CHANNEL);
        const int item = combo->FindItemData(static_cast<std::uint32_t>(channel));
        combo->setCurrentIndex(item);
        // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the signal
        // is sent by hand.
        emit combo->activated(item);
    }
    // Keys must be upper-case hexadecimal digits. A key that the present state disables ignores
    // its click, so a forbidden digit is skipped silently and shows only in the resulting code.
    static void Type(EnterRACDlg& dialog, const QString& keys)
    {
        for (const QChar key : keys)
            FindControl<QPushButton>(dialog, EnterRACDlg::IDC_KEY_0 + static_cast<int>(kAllKeys.indexOf(key)))->click();
    }
    static void Click(EnterRACDlg& dialog, int id) { FindControl<QPushButton>(dialog, id)->click(); }
    static bool Enabled(EnterRACDlg& dialog, int id) { return FindControl<QWidget>(dialog, id)->isEnabled(); }
    // The keys enabled, as their texts.
    static QString Keys(EnterRACDlg& dialog)
    {
        QString keys;
        // Asks the sixteen buttons in digit order, so the expected strings read from 0 upwards.
        for (int digit = 0; digit < 16; ++digit) {
            if (Enabled(dialog, EnterRACDlg::IDC_KEY_0 + digit))
                keys += kAllKeys[digit];
        }
        return keys;
    }
    // Clear, Back and OK enabled, as "CBO" with "-" for each disabled one.
    static std::string Commands(EnterRACDlg& dialog)
    {
        return std::string(Enabled(dialog, EnterRACDlg::IDC_CLEAR) ? "C" : "-") +
               (Enabled(dialog, EnterRACDlg::IDC_BACK) ? "B" : "-") + (Enabled(dialog, IDOK) ? "O" : "-");
    }
    // Reads the digits even while an alias name covers them; Shown gives what the operator sees.
    static QString Code(EnterRACDlg& dialog) { return FindControl<QLineEdit>(dialog, EnterRACDlg::IDC_CODE)->text(); }
    // What the code field shows: the digits, or an alias's name in their place.
    static QString Shown(EnterRACDlg& dialog)
    {
        auto* digits = FindControl<QLineEdit>(dialog, EnterRACDlg::IDC_CODE);
        auto* alias = FindControl<QLineEdit>(dialog, EnterRACDlg::IDC_ALIAS_NAME);
        // The two fields share one place, so exactly one may be hidden. isHidden tells what was
        // set on the field itself, whether or not its parent is on the screen.
        if (digits->isHidden() == alias->isHidden())
            return QStringLiteral("<both or neither>");
        return digits->isHidden() ? alias->text() : digits->text();
    }
    static QStringList Aliases(EnterRACDlg& dialog)
    {
        QStringList texts;
        auto* list = FindControl<QListWidget>(dialog, EnterRACDlg::IDC_ALIASES);
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    // Plays the processor's report of a channel's current code, low byte first: 0x3C7E for channel
    // 9 goes in as 09 7E 3C.
    static void Answer(int channel, std::uint16_t code)
    {
        Msg(46, std::vector<std::uint8_t>{static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(code & 0xFF),
                                         static_cast<std::uint8_t>(code >> 8)})
            .Dispatch();
    }

    RecordingServices services;
    ConsoleObjectViews views;
    // Declared after services because it writes to that member's log, which has to exist first and
    // outlive it.
    RecordingCallerIdDirectory directory{services.log};
};

TEST_F(EnterRacTest, OnlyPagingChannelsWithSixteenBitUnitIdsAreOfferedAndNothingIsChosen)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Enter RAC");
    auto* combo = FindControl<ExCComboBox>(*dialog, EnterRACDlg::IDC_CHANNEL);
    // Of the four channels only 9 and 10 qualify: 11 fails on its unit ID format and 12 on its
    // transmitter mode.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Harbour 2");
    EXPECT_EQ(combo->Key(0), 9u);
    EXPECT_EQ(combo->Key(1), 10u);
    // No channel is preselected, so no code is requested until the operator picks one.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(dialog->EntryState(), 0);
    EXPECT_EQ(Commands(*dialog), "---");
    EXPECT_EQ(Keys(*dialog), "");
    EXPECT_FALSE(Enabled(*dialog, EnterRACDlg::IDC_ALIASES));
    EXPECT_FALSE(Enabled(*dialog, EnterRACDlg::IDC_SELECT_ALIAS));
    // The channel combo and Cancel stay usable in state 0, or there would be no way on or out.
    EXPECT_TRUE(Enabled(*dialog, EnterRACDlg::IDC_CHANNEL));
    EXPECT_TRUE(Enabled(*dialog, IDCANCEL));
    EXPECT_EQ(pDlg_EnterRACDlg_G, dialog.get());
    // Live updates reach the dialog through this target, so it must be withdrawn when the dialog
    // goes.
    EXPECT_EQ(views.EnterRacDialogTarget(), &dialog->Target());
    dialog.reset();
    EXPECT_EQ(pDlg_EnterRACDlg_G, nullptr);
    EXPECT_EQ(views.EnterRacDialogTarget(), nullptr);
}

TEST_F(EnterRacTest, TheProcessorsCodeIsShownAndTheKeypadFollowsTheEntryStates)
{
    auto dialog = Open();
    Choose(*dialog, kHarbour2);
    // Choosing a channel asks the processor for its code: one byte follows the count, the channel.
    EXPECT_EQ(link.Take(), (Frames{{0x24, 0x01, 0x09}}));
    EXPECT_EQ(Commands(*dialog), "---") << "nothing before the answer";
    EXPECT_EQ(Keys(*dialog), "");

    // A late answer for a channel that is no longer chosen must not fill in its code.
    Answer(10, 0x1111);
    EXPECT_EQ(dialog->EntryState(), 0) << "another channel's code";
    Answer(kHarbour2, 0x3C7E);
    EXPECT_EQ(Code(*dialog), "3C7E");
    // State 1 is a complete code that was not typed. It can be sent as it is, edited with Back, or
    // replaced by typing.
    EXPECT_EQ(dialog->EntryState(), 1);
    EXPECT_EQ(dialog->CurrentRAC(), 0x3C7E);
    EXPECT_EQ(Commands(*dialog), "CBO");
    // E is missing because the next digit would be the first of a new code, and neither E nor F
    // may come first.
    EXPECT_EQ(Keys(*dialog), "0123456789ABCD");

    Click(*dialog, EnterRACDlg::IDC_BACK);
    EXPECT_EQ(Code(*dialog), "3C7");
    // Back turns the complete code into three typed digits, state 5. OK goes off, and E is allowed
    // since the next digit is not the first.
    EXPECT_EQ(dialog->EntryState(), 5);
    EXPECT_EQ(Commands(*dialog), "CB-");
    EXPECT_EQ(Keys(*dialog), "0123456789ABCDE");

    // A fresh answer puts the whole code back and returns to state 1, the starting point for
    // typing over it.
    Answer(kHarbour2, 0x3C7E);
    Type(*dialog, "A");
    EXPECT_EQ(Code(*dialog), "A") << "a digit after a complete code starts a new one";
    EXPECT_EQ(dialog->EntryState(), 3);
    EXPECT_EQ(Keys(*dialog), "0123456789ABCDE");
    // Three more digits lead from state 3 through 4 and 5 to 6, a complete typed code.
    Type(*dialog, "5C3");
    EXPECT_EQ(Code(*dialog), "A5C3");
    EXPECT_EQ(dialog->EntryState(), 6);
    EXPECT_EQ(Commands(*dialog), "CBO");
    // In state 6 a further digit is refused, unlike in state 1, where it starts a new code.
    EXPECT_EQ(Keys(*dialog), "");

    Click(*dialog, IDOK);
    // Three bytes follow the count: the channel, then 0xA5C3 as C3 and A5.
    EXPECT_EQ(link.Take(), (Frames{{0x25, 0x03, 0x09, 0xC3, 0xA5}})) << "low byte first";
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(EnterRacTest, ClearBackAndTheZeroKeyAfterThreeZeros)
{
    auto dialog = Open();
    Choose(*dialog, kHarbour2);
    // Some code has to be present first, since Clear is disabled in state 0.
    Answer(kHarbour2, 0x0001);
    Click(*dialog, EnterRACDlg::IDC_CLEAR);
    EXPECT_EQ(Code(*dialog), "");
    EXPECT_EQ(dialog->EntryState(), 2);
    EXPECT_EQ(Commands(*dialog), "---");
    // The field is empty again, so the rule for a first digit applies and E is left out.
    EXPECT_EQ(Keys(*dialog), "0123456789ABCD");
    Click(*dialog, EnterRACDlg::IDC_BACK);  // disabled: nothing
    Type(*dialog, "000");
    // Three digits, so only the last one is open; a 0 there would complete 0000, and that key is
    // withheld.
    EXPECT_EQ(dialog->EntryState(), 5);
    EXPECT_EQ(Keys(*dialog), "123456789ABCDE") << "no code of four zeros";
    // The 1 completes 0001. The two Backs then take the states from 6 to 5 to 4 and leave 00.
    Type(*dialog, "1");
    Click(*dialog, EnterRACDlg::IDC_BACK);
    Click(*dialog, EnterRACDlg::IDC_BACK);
    EXPECT_EQ(Code(*dialog), "00");
    EXPECT_EQ(dialog->EntryState(), 4);
    // 009 has three digits too, but a 0 would now make 0090, so the key is back.
    Type(*dialog, "9");
    EXPECT_EQ(Keys(*dialog), "0123456789ABCDE");
}

// Every state, the keys and commands it enables; "F" is never one of them.
TEST(RacEntryRules, EachStateEnablesItsControls)
{
    using namespace rac_entry;
    // In the mask, key 0 is bit 15 and the digits count down to key F at bit 0, with OK at bit 16
    // and Clear and Back in the two bits above. So 0xFFFC is keys 0 to D, 0x6FFFE is Clear, Back
    // and keys 0 to E, and 0x67FFE, for 000, is the same without key 0.
    const struct {
        int state;
        const char* text;
        std::uint32_t mask;
    } cases[] = {
        {0, "", 0},           {1, "3C7E", 0x7FFFC}, {2, "", 0xFFFC},     {3, "A", 0x6FFFE},   {4, "A5", 0x6FFFE},
        {5, "A5C", 0x6FFFE}, {5, "000", 0x67FFE},  {5, "00A", 0x6FFFE}, {6, "A5C3", 0x70000}, {7, "", 0},
        {-1, "", 0},
    };
    for (const auto& each : cases) {
        // States outside 0 to 6, here 7 and -1, enable nothing, just as state 0 does.
        EXPECT_EQ(EnabledControls(each.state, each.text), each.mask) << each.state << " " << each.text;
        EXPECT_EQ(EnabledControls(each.state, each.text) & KeyBit(15), 0u);
    }
    EXPECT_EQ(ValidState(9), 0);
    // A digit leads from 1 or 2 to 3, then to 4, 5 and 6. No digit is accepted in 6 or 0, and the
    // function answers 0 for both.
    EXPECT_EQ((std::vector<int>{StateAfterDigit(1), StateAfterDigit(2), StateAfterDigit(3), StateAfterDigit(5),
                                StateAfterDigit(6), StateAfterDigit(0)}),
              (std::vector<int>{3, 3, 4, 6, 0, 0}));
    // Both complete states, 1 and 6, go back to three digits, state 5. An empty code stays in 2,
    // and state 0 has nothing to remove.
    EXPECT_EQ((std::vector<int>{StateAfterBack(1), StateAfterBack(6), StateAfterBack(5), StateAfterBack(3),
                                StateAfterBack(2), StateAfterBack(0)}),
              (std::vector<int>{5, 5, 4, 2, 2, 0}));
}

TEST(RacEntryCode, OnlyFourCharactersMakeACode)
{
    // A character that is no hexadecimal digit counts as 0 in its place: 1, 2, 0, 4.
    EXPECT_EQ(EnterRACDlg::ParseCode("12G4"), 0x1204);
    // A wrong length gives 0, which can stand for no code because the keypad never completes 0000.
    EXPECT_EQ(EnterRACDlg::ParseCode("123"), 0);
    EXPECT_EQ(EnterRACDlg::ParseCode("12345"), 0);
    EXPECT_EQ(EnterRACDlg::ParseCode("a5c3"), 0xA5C3);
    // The parser accepts F although the keypad never offers it; that limit lies in the entry rules
    // alone.
    EXPECT_EQ(EnterRACDlg::ParseCode("FFFF"), 0xFFFF);
    // The accented letter takes two bytes in UTF-8 but is one character, so the length is four and
    // the result is 0, 1, A, 2.
    EXPECT_EQ(EnterRACDlg::ParseCode(QStringLiteral("\u00e91A2")), 0x01A2) << "four characters, not bytes";
}

TEST_F(EnterRacTest, TheDirectorysUnitsAreOfferedAndACodeOfOneShowsItsName)
{
    services.callerId.directoryAnswer = &directory;
    // The answers are keyed by the channel searched for; -1 is the dialog's second search. The
    // three-character ID 12G parses to 0 and therefore gets no row.
    directory.findRecordsAnswers[kHarbour2] = {{"Truck 7", "Zef Unit", "A5C3", kHarbour2},
                                               {"Nobody", "Zef Unit", "12G", kHarbour2}};
    directory.findRecordsAnswers[-1] = {{"Dispatch", "Zef Unit", "0BEE", -1}};
    auto dialog = Open();
    // Drops whatever opening the dialog logged, so only the calls caused by the choice remain.
    services.log.Clear();
    Choose(*dialog, kHarbour2);
    std::vector<std::string> searches;
    for (const std::string& call : services.log.Take()) {
        // True only when the entry starts with that name; other logged calls are passed over.
        if (call.rfind("FindRecords", 0) == 0)
            searches.push_back(call);
    }
    // The chosen channel is searched before -1, and the alias rows follow in the same order.
    EXPECT_EQ(searches, (std::vector<std::string>{"FindRecords(\"\", \"Zef Unit\", \"\", 9, false)",
                                                  "FindRecords(\"\", \"Zef Unit\", \"\", -1, false)"}));
    EXPECT_EQ(Aliases(*dialog), QStringList({"Truck 7", "Dispatch"})) << "an ID that is no code is left out";
    EXPECT_TRUE(Enabled(*dialog, EnterRACDlg::IDC_ALIASES));
    EXPECT_FALSE(Enabled(*dialog, EnterRACDlg::IDC_SELECT_ALIAS)) << "no alias selected";

    Answer(kHarbour2, 0x0001);
    Click(*dialog, EnterRACDlg::IDC_CLEAR);
    // Three digits match no alias, so the field still shows them. The fourth completes A5C3 and
    // the name takes their place.
    Type(*dialog, "A5C");
    EXPECT_EQ(Shown(*dialog), "A5C");
    Type(*dialog, "3");
    EXPECT_EQ(Shown(*dialog), "Truck 7");
    SaveScreenshot(*dialog, "enter_rac_dlg_alias");
    // The code is incomplete again, so the digits must come back; otherwise the operator would
    // edit behind a name.
    Click(*dialog, EnterRACDlg::IDC_BACK);
    EXPECT_EQ(Shown(*dialog), "A5C");

    auto* list = FindControl<QListWidget>(*dialog, EnterRACDlg::IDC_ALIASES);
    // Row 1 is Dispatch, the entry found by the second search.
    list->setCurrentRow(1);
    EXPECT_TRUE(Enabled(*dialog, EnterRACDlg::IDC_SELECT_ALIAS));
    Click(*dialog, EnterRACDlg::IDC_SELECT_ALIAS);
    EXPECT_EQ(Code(*dialog), "0BEE");
    EXPECT_EQ(Shown(*dialog), "Dispatch");
    // A code taken from an alias counts as state 1, like a reported one, so the next digit would
    // replace it and not be refused.
    EXPECT_EQ(dialog->EntryState(), 1);
    EXPECT_EQ(Commands(*dialog), "CBO");
    Click(*dialog, IDOK);
    // The link was not emptied earlier, so the request made on choosing comes first. The code
    // 0x0BEE follows as EE and 0B.
    EXPECT_EQ(link.Take(), (Frames{{0x24, 0x01, 0x09}, {0x25, 0x03, 0x09, 0xEE, 0x0B}}));
}

TEST_F(EnterRacTest, DroppingTheListDownRefillsItAndKeepsAChannelStillListed)
{
    auto dialog = Open();
    auto* combo = FindControl<ExCComboBox>(*dialog, EnterRACDlg::IDC_CHANNEL);
    Choose(*dialog, 10);
    Answer(10, 0x1234);
    // Discards the request sent by Choose, so the checks below see only what a refill causes.
    link.Take();
    // Added behind the open dialog; the combo learns of it only when it drops down.
    MakePagingChannel(3, 5);
    emit combo->dropDown();
    EXPECT_EQ(combo->count(), 3);
    // The selection is kept by channel number, since its row may move when the list is refilled.
    EXPECT_EQ(dialog->SelectedChannel(), 10);
    EXPECT_EQ(Code(*dialog), "1234");
    // The kept channel is not requested again. An answer to a new request would overwrite digits
    // already typed.
    EXPECT_EQ(link.Take(), Frames{});

    // Now the chosen channel itself goes away. Channels 3 and 9 remain, and with the selection the
    // code and the state must go too, or OK could send a code for a channel that is not listed.
    SysResDb_G.FindRecord(KIND_CHANNEL, 10)->SetDefined(false);
    emit combo->dropDown();
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(dialog->SelectedChannel(), -1);
    EXPECT_EQ(Code(*dialog), "");
    EXPECT_EQ(dialog->EntryState(), 0);
    EXPECT_EQ(Commands(*dialog), "---");
    EXPECT_EQ(link.Take(), Frames{});
}

// The live-update question: with OK enabled Yes sends the code and closes, No closes without
// sending; with OK disabled the notice only closes the dialog.
TEST_F(EnterRacTest, ALiveUpdateAsksWhetherToKeepTheCode)
{
    // Each pass needs a new dialog, because either answer closes it.
    for (const int answer : {IDYES, IDNO}) {
        auto dialog = Open();
        Choose(*dialog, kHarbour2);
        Answer(kHarbour2, 0x3C7E);
        link.Take();
        BoxAnswerer user(answer);
        dialog->Target().Post(WM_USER_LIVE_UPDATE_ADDED, 11, kHarbour2);
        // The notice waits in the dialog's queue. Delivering it runs the question to its end, so
        // the result can be checked on the next line.
        QCoreApplication::sendPostedEvents(dialog.get());
        EXPECT_EQ(user.styles, std::vector<std::uint32_t>{0x2404});
        EXPECT_EQ(user.texts, std::vector<std::string>{"The system database has been modified. We need to close the "
                                                       "dialog box. Do you want to keep all valid changes?"});
        EXPECT_TRUE(dialog->isHidden());
        if (answer == IDYES) {
            // Yes sends the same frame as OK would: channel 9, then 0x3C7E as 7E and 3C.
            EXPECT_EQ(link.Take(), (Frames{{0x25, 0x03, 0x09, 0x7E, 0x3C}}));
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(link.Take(), Frames{});
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
        }
    }
    // No channel is chosen this time, so there is no code to keep. The other style expected below
    // tells the plain notice from the question.
    auto dialog = Open();
    BoxAnswerer user(IDOK);
    dialog->Target().Post(WM_USER_LIVE_UPDATE_CHANGED, 11, 0);
    QCoreApplication::sendPostedEvents(dialog.get());
    EXPECT_EQ(user.styles, std::vector<std::uint32_t>{0x101});
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(link.Take(), Frames{});
}

}  // namespace

}  // namespace enter_rac_dlg_test
