// The Vexa private-call window: display and edit mode, the check of the ID as it is typed with
// its balloon, the buttons and keys that edit the field, the directory's aliases, and OK.
#include "channel_features_fixture.h"

#include "console/channel/custom_keypad_dialog.h"
#include "console/testing/recording_services.h"
#include "support/widgets/controlid.h"
#include "support/widgets/programstrings.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace keypad_vexa_test {

namespace {

// Each test sets the canned answers of `services` and `directory` first and then opens a window
// with OpenVexa, because the opening itself already checks the ID and searches the aliases. After
// that it drives the dialog with real Qt events and reads the result from its widgets, the
// recorded calls or the frames on `link`.
class VexaTest : public FeaturesTest {
protected:
    VexaTest()
    {
        services.shell.getWorkAreaNearestAnswer = ScreenRect{0, 0, 1920, 1040};
        services.callerId.directoryAnswer = &directory;
        // This is the answer for a text that has no entry in the map below. It keeps the text but
        // leaves OK disabled, so a test that only types "7" needs no entry of its own.
        services.callerId.validatePrivateIdTextAnswer = 6;  // fewer than three parts
        // A text answered with 0 is complete and enables OK. "12*3*45" is the ID the window opens
        // with, "12*3*46" the one the OK test types, and "2*2*2" the one taken from an alias.
        services.callerId.validatePrivateIdTextAnswers = {{"12*3*45", 0}, {"12*3*46", 0}, {"2*2*2", 0}};
        services.callerId.getPrivateIdStructAnswer = 1;
        Controllable(9, INTERFACE_TRUNKED_DIGITAL);
        Site(9).m_unitIdFormat = 6;
        Site(9).m_privateCallId = "12*3*45";
    }

    std::unique_ptr<CustomKeypadDialogVexa> OpenVexa()
    {
        // QRect takes its two corners as inclusive, so this one is 160 by 160 pixels (459 - 300 +
        // 1), and the point at x 460 lies just right of it.
        auto dialog = std::make_unique<CustomKeypadDialogVexa>(&Channel(9), QPoint(460, 500),
                                                               QRect(QPoint(300, 500), QPoint(459, 659)), true, &owner);
        EXPECT_TRUE(dialog->Create(&owner));
        // The window system makes it the active window, as it asks.
        EXPECT_TRUE(test_util::Eventually([&] {
            // Type sends its keys to QApplication::focusWidget(), which is null while no window of
            // the program is active. A test that typed before this came true would have nowhere to
            // send its keys.
            Pump();
            return QApplication::activeWindow() == dialog.get();
        }));
        return dialog;
    }
    // A key down and up to the widget with the focus; whether the press was taken.
    static bool Type(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // The events below carry a key code and modifiers but no text, so a character that reaches
        // the field was worked out from the key. Without a focus widget the expectation fails and
        // the early return avoids sending to null.
        QWidget* to = QApplication::focusWidget();
        EXPECT_NE(to, nullptr);
        if (!to)
            return false;
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(to, &down);
        // The release goes to the widget that got the press, even if the press moved the focus.
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(to, &up);
        Pump();
        // sendEvent handles the event before it returns and leaves its ownership here, so the
        // accepted flag can still be read after the pump.
        return down.isAccepted();
    }
    static void Star() { Type(Qt::Key_Asterisk, Qt::ShiftModifier); }
    static QString Id(const CustomKeypadDialogVexa& dialog) { return dialog.IdBox()->text(); }
    static QPushButton* Button(const CustomKeypadDialogVexa& dialog, int id) { return FindControl<QPushButton>(dialog, id); }
    static bool BalloonShown(const CustomKeypadDialogVexa& dialog)
    {
        // A missing balloon counts as not shown. isHidden() asks for the balloon's own state,
        // whereas isVisible() would also depend on its parents being on screen.
        return dialog.Balloon() && !dialog.Balloon()->isHidden();
    }
    static QStringList Aliases(const CustomKeypadDialogVexa& dialog)
    {
        QStringList texts;
        for (int row = 0; row < dialog.AliasList()->count(); ++row)
            texts << dialog.AliasList()->item(row)->text();
        return texts;
    }
    static QString Selected(const CustomKeypadDialogVexa& dialog)
    {
        // Gives an empty string when nothing is selected and only the first item when several are,
        // so a test that cares about the number must read selectedItems() itself.
        const auto chosen = dialog.AliasList()->selectedItems();
        return chosen.isEmpty() ? QString() : chosen.front()->text();
    }
    // Waits for the alias search that follows a change.
    bool Searched(const CustomKeypadDialogVexa& dialog)
    {
        // The timer can only run out while events are pumped. With no search pending this is true
        // at once, so call it after the change that starts the timer.
        return test_util::Eventually([&] {
            Pump();
            return !dialog.SearchTimer()->isActive();
        });
    }
    std::vector<std::string> Searches()
    {
        // Taking the log empties it, so a second call reports only the searches made since the
        // first. The other calls recorded in between are dropped with it.
        std::vector<std::string> searches;
        for (const std::string& call : services.log.Take()) {
            if (call.rfind("FindRecords", 0) == 0)
                searches.push_back(call);
        }
        return searches;
    }

    // Must stay above `directory`, which is built with a reference to this object's log: members
    // are constructed in the order of declaration and destroyed in reverse.
    RecordingServices services;
    RecordingCallerIdDirectory directory{services.log};
};

TEST_F(VexaTest, ItOpensShowingTheCurrentIdAndTypingStartsANewOne)
{
    auto dialog = OpenVexa();
    EXPECT_EQ(Id(*dialog), "12*3*45");
    EXPECT_FALSE(dialog->IsEditMode());
    EXPECT_FALSE(dialog->IdBox()->m_whiteBackground) << "on the button face";
    EXPECT_EQ(Button(*dialog, CustomKeypadDialogVexa::IDC_EDIT_BACK)->text(), "&Edit");
    EXPECT_TRUE(Button(*dialog, CustomKeypadDialogVexa::IDC_OK)->isEnabled());
    // GetKey takes the column first and then the row: (0, 3) is the first key of the bottom row,
    // and (1, 0), clicked further down, is the top row's second key, which types a 2.
    EXPECT_FALSE(dialog->MainKeypad()->GetKey(0, 3)->isHidden()) << "'*' for XQNR IDs";
    EXPECT_TRUE(dialog->MainKeypad()->GetKey(2, 3)->isHidden());
    EXPECT_EQ(dialog->GetHelpTopicId(), 108u);

    // In display mode the first character replaces the whole ID rather than extending it:
    // "12*3*45" becomes "7", not "12*3*457". The window enters edit mode by the same key.
    Type(Qt::Key_7);
    EXPECT_EQ(Id(*dialog), "7");
    EXPECT_TRUE(dialog->IsEditMode());
    EXPECT_EQ(Button(*dialog, CustomKeypadDialogVexa::IDC_EDIT_BACK)->text(), "&Back");
    EXPECT_TRUE(dialog->IdBox()->m_whiteBackground);
    // "7" has no entry in the map, so it gets the default answer 6 and is not yet an ID that can
    // be called.
    EXPECT_FALSE(Button(*dialog, CustomKeypadDialogVexa::IDC_OK)->isEnabled());

    // The dial pad's keys type as well.
    QWidget* key = dialog->MainKeypad()->GetKey(1, 0);
    clock.Advance(1000);
    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
    Pump();
    EXPECT_EQ(Id(*dialog), "72");
}

TEST_F(VexaTest, ARefusedCharacterIsTakenBackAndTheBalloonSaysTheForm)
{
    // The check sees the text as it would be with the new character. "7" and "7*" get the default
    // 6 and stay; "7**" gets 3 and the field goes back to "7*".
    services.callerId.validatePrivateIdTextAnswers["7**"] = 3;  // two stars in a row
    auto dialog = OpenVexa();
    Type(Qt::Key_7);
    Star();
    Star();
    EXPECT_EQ(Id(*dialog), "7*");
    ASSERT_TRUE(BalloonShown(*dialog));
    EXPECT_EQ(dialog->Balloon()->Title(), "Private ID format:");
    EXPECT_EQ(dialog->Balloon()->Text(),
              QString::fromUtf8("A XQNR contains 3 decimal numbers separated by \u2018*\u2019, each ranging from 0-1048575."));
    const QLineEdit* field = dialog->IdBox();
    // The tip points at the middle of the field's right edge, in screen coordinates because the
    // balloon is placed on the screen.
    EXPECT_EQ(dialog->Balloon()->Tip(), field->mapToGlobal(QPoint(field->width(), field->height() / 2)));
    EXPECT_TRUE(dialog->BalloonTimer()->isActive());
    EXPECT_EQ(dialog->BalloonTimer()->interval(), 8000);
    EXPECT_TRUE(dialog->isVisible()) << "the balloon does not take the window's activation";

    // The next key hides it.
    Type(Qt::Key_1);
    EXPECT_FALSE(BalloonShown(*dialog));
    EXPECT_EQ(Id(*dialog), "7*1");

    // So does its time.
    services.callerId.validatePrivateIdTextAnswers["7*1*"] = 5;
    Star();
    ASSERT_TRUE(BalloonShown(*dialog));
    // Restarts the running timer with one millisecond, so that the test need not wait the full
    // eight seconds.
    dialog->BalloonTimer()->start(1);
    EXPECT_TRUE(test_util::Eventually([&] {
        Pump();
        return !BalloonShown(*dialog);
    }));
    // start(1) also changed the timer's stored interval. Were it left at one millisecond, a later
    // start() without a time could hide the balloon expected for answer 9 before the test looks at
    // it.
    dialog->BalloonTimer()->setInterval(CustomKeypadDialogVexa::kBalloonTimeMs);

    // The other answers.
    const struct {
        // Three outcomes are covered: 0 keeps the text and enables OK, 1, 6, 8 and 11 keep it with
        // OK disabled, and 9 takes the character back and shows the balloon.
        int answer;
        bool okEnabled;
        bool balloon;
        const char* left;  // the field after typing "9"
    } answers[] = {
        {0, true, false, "7*19"},
        {1, false, false, "7*19"},
        {6, false, false, "7*19"},
        {8, false, false, "7*19"},
        {11, false, false, "7*19"},
        {9, false, true, "7*1"},
    };
    for (const auto& a : answers) {
        // Every round starts with "7*1" in the field, since the star answered with 5 above was
        // refused, and gives the text "7*19" a different answer before the 9 is typed.
        services.callerId.validatePrivateIdTextAnswers["7*19"] = a.answer;
        test_util::LogCapture log;
        Type(Qt::Key_9);
        EXPECT_EQ(Id(*dialog), a.left) << a.answer;
        EXPECT_EQ(Button(*dialog, CustomKeypadDialogVexa::IDC_OK)->isEnabled(), a.okEnabled) << a.answer;
        EXPECT_EQ(BalloonShown(*dialog), a.balloon) << a.answer;
        const std::vector<std::string> logged = log.texts();
        // Looks for a log entry whose text is empty. Answers 8 and 11 leave the field and OK just
        // as 1 and 6 do, so this entry is the only difference the test can see.
        const bool emptyLogged = std::find(logged.begin(), logged.end(), std::string()) != logged.end();
        EXPECT_EQ(emptyLogged, a.answer == 8 || a.answer == 11) << a.answer;
        // Brings the field back to "7*1" for the next round. After answer 9 it already is, and a
        // Backspace would then take the 1 as well.
        if (Id(*dialog) == "7*19")
            Type(Qt::Key_Backspace);
        Type(Qt::Key_Shift);  // a key that hides the balloon and types nothing
    }
}

TEST_F(VexaTest, AVktsIdHasNoStarAndItsOwnForm)
{
    // The format has to be set before the window opens, because the star key is already hidden and
    // the balloon's text already chosen when OpenVexa returns.
    Site(9).m_unitIdFormat = 7;
    // If the star were tried as a character, this answer would refuse it and leave "12". The "128"
    // expected below therefore shows that the key was read as a digit from the start.
    services.callerId.validatePrivateIdTextAnswers["12*"] = 2;
    auto dialog = OpenVexa();
    EXPECT_TRUE(dialog->MainKeypad()->GetKey(0, 3)->isHidden());
    EXPECT_EQ(dialog->Balloon()->Text(), "An VKTS is a decimal number ranging from 0-1099511627775.");
    Type(Qt::Key_1);
    Type(Qt::Key_2);
    Star();
    EXPECT_EQ(Id(*dialog), "128") << "Shift+8 is an 8 without the star";
}

TEST_F(VexaTest, TheButtonsAndKeysEditTheField)
{
    auto dialog = OpenVexa();
    QPushButton* clear = Button(*dialog, CustomKeypadDialogVexa::IDC_CLEAR);
    QPushButton* editBack = Button(*dialog, CustomKeypadDialogVexa::IDC_EDIT_BACK);
    // One button does two things. In display mode it is Edit and only changes the mode; in edit
    // mode it is Back, so the second click turns "12*3*45" into "12*3*4".
    QTest::mouseClick(editBack, Qt::LeftButton);
    EXPECT_TRUE(dialog->IsEditMode()) << "Edit keeps the text";
    EXPECT_EQ(Id(*dialog), "12*3*45");
    QTest::mouseClick(editBack, Qt::LeftButton);
    EXPECT_EQ(Id(*dialog), "12*3*4") << "Back takes the last character";
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(Id(*dialog), "");
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_FALSE(editBack->isEnabled());

    // The clicks went to buttons, and both are disabled now that the field is empty. Type follows
    // the focus, so it is put on the field explicitly.
    dialog->IdBox()->setFocus();
    Type(Qt::Key_4);
    Type(Qt::Key_2);
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_TRUE(Type(Qt::Key_Backspace));
    EXPECT_EQ(Id(*dialog), "4");
    Type(Qt::Key_Backspace);
    EXPECT_EQ(Id(*dialog), "");
    EXPECT_TRUE(Type(Qt::Key_Backspace)) << "on an empty field: a beep, and the key is taken";
    EXPECT_EQ(Id(*dialog), "");

    Type(Qt::Key_5);
    EXPECT_TRUE(Type(Qt::Key_Delete));
    EXPECT_EQ(Id(*dialog), "") << "Delete clears";
    // Edit mode is still on from the typing above, so it is switched off first; otherwise Insert
    // would have nothing to change.
    dialog->SetEditMode(false);
    Type(Qt::Key_Insert);
    EXPECT_TRUE(dialog->IsEditMode()) << "Insert enters edit mode";
}

TEST_F(VexaTest, TheAliasesOfTheIdAreListedAndChoosingOneTakesItsId)
{
    // The answers are keyed by channel: 9 is the window's own channel, and -1 is the second search
    // that is made each time. The records are out of order here so that the sorting shows.
    directory.findRecordsAnswers[9] = {{"Zulu", "Vexa XQNR", "1*1*1", 9}, {"Alpha", "Vexa XQNR", "12*3*45", 9}};
    directory.findRecordsAnswers[-1] = {{"Mike", "Vexa XQNR", "2*2*2", -1}};
    auto dialog = OpenVexa();
    ASSERT_TRUE(Searched(*dialog));
    // One alias search is two directory calls, the channel's own first and then -1, both with the
    // name of the ID's form and the ID in the field.
    EXPECT_EQ(Searches(), (std::vector<std::string>{"FindRecords(\"\", \"Vexa XQNR\", \"12*3*45\", 9, false)",
                                                    "FindRecords(\"\", \"Vexa XQNR\", \"12*3*45\", -1, false)"}));
    // The records of both answers are merged and sorted by alias. Alpha is selected because its ID
    // equals the one in the field.
    EXPECT_EQ(Aliases(*dialog), QStringList({"Alpha", "Mike", "Zulu"}));
    EXPECT_EQ(Selected(*dialog), "Alpha");

    // Choosing Mike puts its ID in the field, in display mode, with no new search.
    dialog->SetEditMode(true);
    QListWidget* list = dialog->AliasList();
    list->item(1)->setSelected(true);
    EXPECT_EQ(Id(*dialog), "2*2*2");
    EXPECT_FALSE(dialog->IsEditMode());
    // A new ID typed by hand empties the list and starts this timer. An ID taken from the list
    // must not, or the aliases would vanish under the user's selection.
    EXPECT_FALSE(dialog->SearchTimer()->isActive());
    EXPECT_EQ(Aliases(*dialog), QStringList({"Alpha", "Mike", "Zulu"}));

    // A new ID empties the list and searches again.
    Type(Qt::Key_3);
    EXPECT_EQ(list->count(), 0);
    ASSERT_TRUE(Searched(*dialog));
    // Again two calls, because the first two were taken from the log above. The same three records
    // come back, as the answers depend on the channel only, but none has the ID "3".
    EXPECT_EQ(Searches().size(), 2u);
    EXPECT_EQ(Selected(*dialog), QString()) << "no alias has the ID 3";
}

TEST_F(VexaTest, WithoutADirectoryTheListStaysEmpty)
{
    // Set before the opening, which makes the first search. The timer still runs its course, so
    // Searched can be waited for as usual.
    services.callerId.directoryAnswer = nullptr;
    auto dialog = OpenVexa();
    ASSERT_TRUE(Searched(*dialog));
    EXPECT_EQ(dialog->AliasList()->count(), 0);
    EXPECT_TRUE(Searches().empty());
}

TEST_F(VexaTest, OkCallsANewIdOnlyAndCloses)
{
    auto dialog = OpenVexa();
    QPushButton* ok = Button(*dialog, CustomKeypadDialogVexa::IDC_OK);
    // Throws away the frames sent so far, so that the check after the click sees only what OK
    // itself sends.
    link.Take();
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(link.Take(), std::vector<std::vector<std::uint8_t>>{}) << "the same ID sends nothing";

    auto second = OpenVexa();
    // Edit mode comes first so that the button acts as Back: "12*3*45" becomes "12*3*4" and then
    // "12*3*46". That text has the answer 0 in the fixture, without which OK would be disabled and
    // the click would do nothing.
    second->SetEditMode(true);
    QTest::mouseClick(Button(*second, CustomKeypadDialogVexa::IDC_EDIT_BACK), Qt::LeftButton);
    Type(Qt::Key_6);
    EXPECT_EQ(Id(*second), "12*3*46");
    QTest::mouseClick(Button(*second, CustomKeypadDialogVexa::IDC_OK), Qt::LeftButton);
    const auto frames = link.Take();
    // An assertion rather than an expectation, because the lines below index the first frame and
    // must not run when there is none.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][0], 75);
    EXPECT_EQ(frames[0][1], 18);
    EXPECT_EQ(frames[0][3], 4) << "the private call";
    // The channel number the dialog was opened for.
    EXPECT_EQ(frames[0][4], 9);
    ASSERT_TRUE(Closed(2));
}

TEST_F(VexaTest, AClickWhileTheBalloonShowsOnlyHidesIt)
{
    services.callerId.validatePrivateIdTextAnswers["7**"] = 3;
    directory.findRecordsAnswers[9] = {{"Alpha", "Vexa XQNR", "7*1*1", 9}};
    auto dialog = OpenVexa();
    // Works from display mode and from an empty field alike: in both the 7 starts a new text, and
    // the second star is refused, which leaves "7*" and the balloon.
    const auto balloonUp = [&] {
        Type(Qt::Key_7);
        Star();
        Star();
        return BalloonShown(*dialog);
    };
    QPushButton* clear = Button(*dialog, CustomKeypadDialogVexa::IDC_CLEAR);
    ASSERT_TRUE(balloonUp());
    QWidget* key = dialog->MainKeypad()->GetKey(1, 0);
    clock.Advance(1000);
    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
    EXPECT_FALSE(BalloonShown(*dialog));
    // The key clicked types a 2, so a click that got through would have given "7*2".
    EXPECT_EQ(Id(*dialog), "7*") << "the click on a key was only the balloon's";

    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(Id(*dialog), "") << "Clear takes the click without a balloon";
    // Clear behaves differently from the dial pad: with the balloon up, a single click both hides
    // it and empties the field.
    ASSERT_TRUE(balloonUp());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(BalloonShown(*dialog));
    EXPECT_EQ(Id(*dialog), "") << "and with one";
}

// Random directory answers: nothing fails, and only an alias with exactly the field's ID is chosen.
TEST_F(VexaTest, RandomDirectoryAnswersSelectOnlyAnExactId)
{
    // A fixed seed, so that a round that fails comes back on the next run.
    std::mt19937 random(1215);
    // Near misses of the field's ID: a trailing space, one digit short, one too many, nothing at
    // all and a letter in front. The exact ID stands here twice, so it is drawn in two cases of
    // seven.
    const std::vector<std::string> ids = {"12*3*45", "12*3*45 ", "12*3*4", "12*3*450", "", "X12*3*45", "12*3*45"};
    // Gives 0 to n - 1, so n must be greater than zero.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto dialog = OpenVexa();
    for (int round = 0; round < 25; ++round) {
        directory.findRecordsAnswers.clear();
        for (int channel : {9, -1}) {
            auto& answer = directory.findRecordsAnswers[channel];
            const int count = pick(6);
            for (int at = 0; at < count; ++at) {
                // About one alias in four is a single letter repeated 200 to 499 times. The others
                // are just A, B or C, so equal aliases with different IDs come up often.
                std::string alias = pick(4) == 0 ? std::string(static_cast<std::size_t>(200 + pick(300)), 'a' + char(pick(26)))
                                                 : std::string(1, 'A' + char(pick(3)));
                answer.push_back({alias, "Vexa XQNR", ids[static_cast<std::size_t>(pick(static_cast<int>(ids.size())))], channel});
            }
        }
        // Called directly instead of waiting for the timer, so each round has its result at once.
        // The ID stays "12*3*45" throughout.
        dialog->SearchAliases();
        int exact = 0;
        for (const auto& [channel, answer] : directory.findRecordsAnswers)
            exact += static_cast<int>(std::count_if(answer.begin(), answer.end(), [](const auto& r) { return r.id == "12*3*45"; }));
        const auto chosen = dialog->AliasList()->selectedItems();
        ASSERT_LE(chosen.size(), 1);
        // Several records may have the exact ID, yet one at most is selected; with no exact match
        // nothing is, however close the others come.
        EXPECT_EQ(chosen.size() == 1, exact > 0) << round;
        EXPECT_EQ(Id(*dialog), "12*3*45") << "the search never changes the field";
    }
}

TEST_F(VexaTest, Screenshots)
{
    services.callerId.validatePrivateIdTextAnswers["7**"] = 3;
    // Only the first record has exactly the ID in the field. The other two differ from it by one
    // digit more or less, so the picture shows one selected alias among unselected ones.
    directory.findRecordsAnswers[9] = {{"Car 12", "Vexa XQNR", "12*3*45", 9}, {"Dispatch", "Vexa XQNR", "12*3*450", 9}};
    directory.findRecordsAnswers[-1] = {{"Supervisor", "Vexa XQNR", "12*3*4", -1}};
    auto dialog = OpenVexa();
    ASSERT_TRUE(Searched(*dialog));
    EXPECT_FALSE(SaveScreenshot(*dialog, "keypad_vexa_display_aliases").empty());
    Type(Qt::Key_7);
    Star();
    Star();
    ASSERT_TRUE(BalloonShown(*dialog));
    EXPECT_FALSE(SaveScreenshot(*dialog, "keypad_vexa_edit").empty());
    // The balloon is saved by itself as well, in addition to the picture of the dialog.
    EXPECT_FALSE(SaveScreenshot(*dialog->Balloon(), "keypad_vexa_balloon").empty());
}

}  // namespace

}  // namespace keypad_vexa_test
