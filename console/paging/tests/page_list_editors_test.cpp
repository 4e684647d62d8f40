// The page list's editors in their windows: the single page editor's keypad, lists, check boxes
// and live-update question; the group and tab editors; the edit mode commands that open them;
// and the entry list's drawing.
#include "page_list_world.h"
#include "paging_test_records.h"

#include "console/paging/manual_page_dlg.h"
#include "console/paging/page_list_edit_dlgs.h"
#include "console/paging/page_list_validation.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "support/widgets/messageboxdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace page_list_editors_test {

namespace {

using Entry = PageListEditEntryDlg;
using Group = PageListEditGroupDlg;

// Format slots of the manual paging dialog.
constexpr int kToneSlot = 1;   // type 0
// These numbers hold only because the fixture's constructor puts the formats into the same slots,
// so change both together. The saved line expected in the insert test also spells this slot out as
// "3".
constexpr int kAlphaSlot = 3;  // type 1
constexpr int kPelmoSlot = 4;  // type 11, plan 1 with 16-bit IDs
constexpr int kShortSlot = 5;  // type 2, plan 3
constexpr int kZefSlot = 6;    // type 10, plan 4

// A usable channel of that unit-ID format on a conventional digital interface with that mode mask.
ChannelObjectDbase& DigitalChannel(int index, const std::string& name, int unitIdFormat, int modeMask)
{
    // The channel starts as a usable one and only its current interface is changed, so the unit-ID
    // format and the mode mask alone decide which formats offer it.
    ChannelObjectDbase& channel = UsableChannel(index, name, unitIdFormat);
    channel.CurrentInterface().m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    channel.CurrentInterface().m_radioLinkState = 1;
    channel.CurrentInterface().m_encryptionModeMask = modeMask;
    return channel;
}

// Reads the real buttons into a mask with bit n set when key n is enabled, so a whole keypad
// compares in one step. Keys 1 to 9 alone give 0x03FE. The control IDs must run on from IDC_KEY_0
// in key order, and 16 bits hold the keys 0 to F.
std::uint16_t EnabledKeys(const QWidget& dialog)
{
    std::uint16_t mask = 0;
    for (int key = 0; key < kKeypadKeys; ++key) {
        if (FindControl<QPushButton>(dialog, Entry::IDC_KEY_0 + key)->isEnabled())
            mask = static_cast<std::uint16_t>(mask | 1u << key);
    }
    return mask;
}

// The expected side of a comparison with EnabledKeys. Both ends are included, so KeysFromTo(0, 3)
// stands for four keys; a keypad with no key enabled is written as 0 instead.
std::uint16_t KeysFromTo(int lowest, int highest)
{
    return KeyRangeMask(true, lowest, highest);
}

// Keeps the order of the list, so a comparison also fails when the right items stand in the wrong
// order.
QStringList ItemTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

QStringList RowTexts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

// The key of a code character on the keypad: 0 to 9, then A to F.
int KeyOf(QChar character)
{
    // '7' gives 7, and 'b' is raised to 'B' and gives 10 + 1 = 11. Only 0 to 9 and A to F may be
    // passed: 'G' would already give 16, which is past the last key.
    return character.isDigit() ? character.digitValue() : 10 + (character.toUpper().unicode() - 'A');
}

// Sets up five paging formats and four channels around one page list. The helpers work the editors
// through their controls, as an operator would, and the timer helpers act inside a modal window
// while the test body is blocked in the call that opened it.
class PageListEditorsTest : public ::testing::Test {
protected:
    PageListEditorsTest()
    {
        services.paging.manualPageAnswer = &manualPage;
        // After the name come the type, the plan and, for type 11, the flag for 16-bit IDs. Slot 2
        // stays unset, which lets the format list show that it offers only slots in use.
        manual.SetPageFormat(kToneSlot, "TONE", 0, 0, 0, 0);
        manual.SetPageFormat(kAlphaSlot, "ALPHA", 1, 0, 0, 0);
        manual.SetPageFormat(kPelmoSlot, "PELMO", 11, 1, 1, 0);
        manual.SetPageFormat(kShortSlot, "SHORT", 2, 3, 0, 0);
        manual.SetPageFormat(kZefSlot, "ZEF", 10, 4, 0, 0);
        // The four channels are chosen so that the formats offer different lists: PELMO gets
        // channels 4 and 6, TONE gets 4, 5 and 7. Changing a unit-ID format or mask here changes
        // those expected lists.
        UsableChannel(4, "CH 4", 4);
        UsableChannel(5, "CH 5 ZEF", 2);
        DigitalChannel(6, "CH 6 CLEAR", 5, 0x02);
        DigitalChannel(7, "CH 7 ANALOG", 5, 0x01);
    }
    // The mode is a global that EnterEditMode sets. Left on, it would carry over into the next
    // test in the same process.
    ~PageListEditorsTest() override { LayoutReconfigMode_G = false; }

    std::unique_ptr<Entry> NewEntryEditor()
    {
        // The second argument selects insert instead of edit, and the fourth says whether the
        // entry already has a page button. The editor points at the dialog, so it must be gone
        // first; a local pointer in the test body sees to that, as the fixture's members outlive
        // the body.
        return std::make_unique<Entry>(&dialog, true, CPageData(), false, &dialog);
    }
    static void ChooseFormat(Entry& editor, int slot)
    {
        auto* format = FindControl<ExCComboBox>(editor, Entry::IDC_FORMAT);
        // Looks the slot up by item data because slot and row differ: with slot 2 unset, slot 3 is
        // in row 1.
        format->setCurrentIndex(format->FindItemData(static_cast<std::uint32_t>(slot)));
    }
    static void ChooseChannel(Entry& editor, int channel)
    {
        auto* combo = FindControl<ExCComboBox>(editor, Entry::IDC_CHANNEL);
        // Channel 255 is the item "Selected"; the other values are channel record numbers.
        combo->setCurrentIndex(combo->FindItemData(static_cast<std::uint32_t>(channel)));
    }
    static void Type(Entry& editor, const QString& code)
    {
        // A click on a disabled button does nothing, so a key the rules refuse is silently left
        // out and the code comes out shorter than the text passed in. Callers compare Code() to
        // notice that.
        for (const QChar character : code)
            FindControl<QPushButton>(editor, Entry::IDC_KEY_0 + KeyOf(character))->click();
    }

    // The default code has the three characters that a type 0 entry needs, so only tests that want
    // an invalid page or another format pass their own. The tab holds pointers, so the returned
    // reference stays good when more pages are added.
    CPageData& AddPage(CPageTabData& tab, const std::string& name, int format, const std::string& code = "123")
    {
        auto page = Page(dialog.NewPageId(tab), format, code, 255, 0, name);
        ValidatePageEntry(*page);
        tab.m_PageList.push_back(std::move(page));
        return *tab.m_PageList.back();
    }
    // Members name their pages by tab ID and page ID, not by pointer. The tab's own ID is written
    // into each member, so the pages passed in must belong to this same tab. The group is
    // validated once it is in the tab.
    CPageData& AddGroup(CPageTabData& tab, const std::string& name, const std::vector<const CPageData*>& pages)
    {
        auto group = std::make_unique<CPageData>();
        group->m_iPageID = dialog.NewPageId(tab);
        group->m_bSinglePage = 0;
        group->m_csPageName = name;
        for (const CPageData* page : pages) {
            auto member = std::make_unique<CGroupPageData>();
            member->m_iTabID = tab.m_iTabID;
            member->m_iPageID = page->m_iPageID;
            group->m_GroupMembers.push_back(std::move(member));
        }
        tab.m_PageList.push_back(std::move(group));
        dialog.ValidateGroup(*tab.m_PageList.back());
        return *tab.m_PageList.back();
    }
    // Callers add their tabs first, so that the rebuild has something to show. ToggleEditMode
    // switches both ways, and a second call in a test leaves edit mode again. A failed ASSERT here
    // ends only this helper, not the test that called it.
    void EnterEditMode()
    {
        LayoutReconfigMode_G = true;
        dialog.RebuildTabs(0);
        dialog.ToggleEditMode();
        ASSERT_TRUE(dialog.IsEditMode());
    }

    // Runs `step` once the next modal window's event loop runs.
    static void WhenModal(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }
    // Runs `step` once a message box is open.
    static void WhenBoxOpen(std::function<void()> step)
    {
        // Looks once per turn of the event loop and arms itself again until a box is there. It
        // must be armed before the call that opens the box, because that call does not return
        // until the box is answered. The lambda is mutable so that the step can be moved on to the
        // next try.
        QTimer::singleShot(0, [step = std::move(step)]() mutable {
            if (OpenMessageBoxes_G.empty())
                WhenBoxOpen(std::move(step));
            else
                step();
        });
    }
    // Records the front message box and ends it with `answer`.
    void AnswerBox(int answer)
    {
        // Copies the texts and the style before ending the box, so that the test can still check
        // them after the box has closed. Only the last box's values are kept, while the counter
        // runs on through the whole test.
        ASSERT_FALSE(OpenMessageBoxes_G.empty());
        MessageBoxDlg* box = OpenMessageBoxes_G.front();
        boxCaption = box->Caption().toStdString();
        boxText = box->Message().toStdString();
        boxStyle = box->Style();
        ++boxes;
        box->done(answer);
    }

    // The order of these members matters. The services refer into the world and the recording
    // dialog takes their log, so the world comes first; the page list comes after them and is
    // therefore destroyed before they are.
    PageListWorld world;
    RecordingServices& services = world.services;
    RecordingManualPageDialog manualPage{world.services.log};
    CManualPageDlg manual;
    PageListDlg dialog;
    std::string boxCaption;
    std::string boxText;
    std::uint32_t boxStyle = 0;
    int boxes = 0;
};

// The entry editor.

TEST_F(PageListEditorsTest, AType1EntryTakesFourKeysAndIsCompleteWithANameACodeAndSteering)
{
    // The editor is not run modally in this test. Its controls are worked directly, and their
    // signals update the keypad and OK at once.
    auto editor = NewEntryEditor();
    EXPECT_EQ(editor->windowTitle(), "Insert Page List Entry");
    // The unset slot 2 is missing and the others stand in slot order.
    EXPECT_EQ(ItemTexts(*FindControl<ExCComboBox>(*editor, Entry::IDC_FORMAT)),
              (QStringList{"TONE", "ALPHA", "PELMO", "SHORT", "ZEF"}));
    ChooseFormat(*editor, kAlphaSlot);
    EXPECT_EQ(FindControl<QPushButton>(*editor, Entry::IDC_KEY_0 + 11)->text(), "B");
    EXPECT_EQ(EnabledKeys(*editor), KeysFromTo(0, 11));
    EXPECT_FALSE(FindControl<QPushButton>(*editor, Entry::IDC_CLEAR)->isEnabled());

    Type(*editor, "12AB");
    EXPECT_EQ(editor->Code(), "12AB");
    // Four characters complete a type 1 code, so no key is left, and Back is still there to
    // correct it.
    EXPECT_EQ(EnabledKeys(*editor), 0);
    EXPECT_TRUE(FindControl<QPushButton>(*editor, Entry::IDC_BACK)->isEnabled());
    EXPECT_FALSE(editor->OkButton()->isEnabled()) << "no name";
    QTest::keyClicks(FindControl<ExCEdit>(*editor, Entry::IDC_NAME), "Gate");
    EXPECT_TRUE(editor->OkButton()->isEnabled());

    // Steering that cannot be sent on keeps OK disabled.
    ChooseChannel(*editor, 4);
    EXPECT_TRUE(editor->OkButton()->isEnabled());
    // The record changes without any signal to the editor, so UpdateKeypad has to be called to
    // judge the steering again.
    static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 4))->m_transmitterMode = 1;
    editor->UpdateKeypad();
    EXPECT_FALSE(editor->OkButton()->isEnabled());
    // Back to "Selected" the entry no longer depends on channel 4, so OK returns although that
    // channel still cannot send.
    ChooseChannel(*editor, 255);
    EXPECT_TRUE(editor->OkButton()->isEnabled());

    FindControl<QPushButton>(*editor, Entry::IDC_BACK)->click();
    EXPECT_EQ(editor->Code(), "12A");
    EXPECT_FALSE(editor->OkButton()->isEnabled()) << "the code is short";
    EXPECT_EQ(EnabledKeys(*editor), KeysFromTo(0, 11));
    ChooseFormat(*editor, kToneSlot);
    EXPECT_EQ(editor->Code(), "") << "another format empties the code";
    // Clear is tried on two of three characters, so it is shown to work on an unfinished code and
    // to remove more than Back does.
    Type(*editor, "12");
    FindControl<QPushButton>(*editor, Entry::IDC_CLEAR)->click();
    EXPECT_EQ(editor->Code(), "");
}

TEST_F(PageListEditorsTest, TheKeypadKeepsUnitIdsAndZefCodesWithinTheirPlans)
{
    // The keys field is the mask expected once the typed text has been entered; 0 means that no
    // key may follow.
    struct Case {
        int slot;
        const char* typed;
        std::uint16_t keys;
    };
    const Case cases[] = {
        {kPelmoSlot, "", KeysFromTo(1, 9)},     {kPelmoSlot, "6540", KeysFromTo(0, 9)},
        {kPelmoSlot, "7000", 0},                {kShortSlot, "", KeysFromTo(0, 3)},
        {kZefSlot, "", KeysFromTo(0, 13)},      {kZefSlot, "A", KeysFromTo(0, 14)},
        {kZefSlot, "000", KeysFromTo(1, 14)},
    };
    // A new editor for each row, so that no code or format carries over from the row before.
    for (const Case& c : cases) {
        auto editor = NewEntryEditor();
        ChooseFormat(*editor, c.slot);
        // Typed through the keys while they allow it; a key the rules refuse is not typed.
        for (const QChar character : QString::fromLatin1(c.typed))
            editor->OnKey(KeyOf(character));
        // Checked before the mask: if a key on the way had been refused, the mask would belong to
        // another code.
        EXPECT_EQ(editor->Code(), QString::fromLatin1(c.typed)) << c.slot << " " << c.typed;
        EXPECT_EQ(EnabledKeys(*editor), c.keys) << c.slot << " " << c.typed;
    }
}

TEST_F(PageListEditorsTest, TheChannelListFollowsTheFormatAndTheFrequencyListTheChannel)
{
    auto editor = NewEntryEditor();
    auto* channels = FindControl<ExCComboBox>(*editor, Entry::IDC_CHANNEL);
    auto* frequencies = FindControl<ExCComboBox>(*editor, Entry::IDC_FREQUENCY);
    ChooseFormat(*editor, kPelmoSlot);
    // Channel 5 is left out for its unit-ID format and channel 7 for its mode mask, since channel
    // 6 has the same unit-ID format as channel 7 and is offered.
    EXPECT_EQ(ItemTexts(*channels), (QStringList{"Selected", "CH 4", "CH 6 CLEAR"}));
    ChooseFormat(*editor, kToneSlot);
    EXPECT_EQ(ItemTexts(*channels), (QStringList{"Selected", "CH 4", "CH 5 ZEF", "CH 7 ANALOG"}));
    EXPECT_EQ(ItemTexts(*frequencies), QStringList{"Default"}) << "Selected";

    auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 4));
    // The record is changed in place before the channel is chosen, so the choice already finds two
    // frequencies and their names.
    channel.CurrentInterface().m_frequencyCount = 2;
    channel.CurrentInterface().m_frequencyAliases = {"North", "South"};
    ChooseChannel(*editor, 4);
    EXPECT_EQ(ItemTexts(*frequencies), (QStringList{"Default", "North", "South"}));
    frequencies->setCurrentIndex(2);
    // South is selected when the channel loses its own frequency choice. Refilling must then fall
    // back to "Default" at index 0, as the old index 2 no longer exists.
    channel.m_transmitterMode = 2;
    editor->FillFrequencyCombo();
    EXPECT_EQ(ItemTexts(*frequencies), QStringList{"Default"});
    EXPECT_EQ(frequencies->currentIndex(), 0);

    // A channel that stops being usable leaves the list when it drops down.
    channel.m_transmitterMode = 1;
    // The signal is emitted by hand because no popup is opened here. It makes the editor read the
    // channels again, and a chosen channel that has gone is replaced by "Selected".
    emit channels->dropDown();
    EXPECT_EQ(ItemTexts(*channels), (QStringList{"Selected", "CH 5 ZEF", "CH 7 ANALOG"}));
    EXPECT_EQ(channels->currentText(), "Selected");
}

TEST_F(PageListEditorsTest, NamesRefuseTheCharactersTheFileCannotHoldTypedOrPasted)
{
    auto editor = NewEntryEditor();
    auto* name = FindControl<ExCEdit>(*editor, Entry::IDC_NAME);
    // Pasting drops only the refused characters and keeps the rest: both quotes go, the letter
    // between them stays.
    QApplication::clipboard()->setText(QStringLiteral("Gate \"B\""));
    name->paste();
    EXPECT_EQ(name->text(), "Gate B");
    QTest::keyClick(name, '"', Qt::ShiftModifier);
    QTest::keyClick(name, '&', Qt::ShiftModifier);
    // An accepted key after two refused ones shows that the field still takes input.
    QTest::keyClick(name, '2');
    EXPECT_EQ(name->text(), "Gate B2");
    // Setting the text from code is cut to twelve characters as well, which here ends after "Tw".
    name->setText("LongerThanTwelve");
    EXPECT_EQ(name->text(), "LongerThanTw");

    CPageData group;
    group.m_bSinglePage = 0;
    Group groupEditor(&dialog, true, group, dialog);
    auto* label = FindControl<ExCEdit>(groupEditor, Group::IDC_LABEL);
    // Group labels refuse the comma too, so the pasted text loses it and keeps the space.
    QApplication::clipboard()->setText(QStringLiteral("North, South"));
    label->paste();
    EXPECT_EQ(label->text(), "North South");
    EXPECT_EQ(groupEditor.windowTitle(), "Insert Group Page");

    PageListEditTabDlg tabEditor(&dialog, true);
    EXPECT_EQ(tabEditor.windowTitle(), "Insert Page List Tab");
    auto* title = FindControl<ExCEdit>(tabEditor, PageListEditTabDlg::IDC_TITLE);
    // In the tab editor OK depends on the title alone, so it comes and goes with the first
    // character.
    EXPECT_FALSE(tabEditor.OkButton()->isEnabled());
    QTest::keyClicks(title, "R&D");
    EXPECT_EQ(title->text(), "RD");
    EXPECT_TRUE(tabEditor.OkButton()->isEnabled());
    title->clear();
    EXPECT_FALSE(tabEditor.OkButton()->isEnabled());
}

TEST_F(PageListEditorsTest, SafetyFollowsAssignAndBothWaitForAFreeSlot)
{
    // A bound entry: Assign checked, Safety enabled with the entry's flag.
    for (const int flag : {0, 1}) {
        // Runs with the flag off and on, to show that the check box takes its state from the entry
        // and that clearing works from both.
        CPageData entry;
        entry.m_bSafetyButton = flag;
        Entry editor(&dialog, false, entry, true, &dialog);
        auto* assign = FindControl<QCheckBox>(editor, Entry::IDC_ASSIGN);
        auto* safety = FindControl<QCheckBox>(editor, Entry::IDC_SAFETY);
        EXPECT_TRUE(assign->isEnabled() && assign->isChecked());
        EXPECT_TRUE(safety->isEnabled());
        EXPECT_EQ(safety->isChecked(), flag == 1);
        assign->click();
        EXPECT_FALSE(safety->isEnabled() || safety->isChecked()) << "cleared and disabled";
        // Both values change with the click itself, without waiting for OK. Unchecking Assign must
        // also take the safety flag away, or an entry without a page button would keep it.
        EXPECT_EQ(editor.m_bPageButton, 0);
        EXPECT_EQ(editor.m_PageData.m_bSafetyButton, 0);
        assign->click();
        EXPECT_TRUE(safety->isEnabled());
        EXPECT_EQ(editor.m_bPageButton, 1);
    }
    // A new entry with a free slot: Assign offered, Safety waits for it.
    Entry fresh(&dialog, true, CPageData(), false, &dialog);
    EXPECT_TRUE(FindControl<QCheckBox>(fresh, Entry::IDC_ASSIGN)->isEnabled());
    EXPECT_FALSE(FindControl<QCheckBox>(fresh, Entry::IDC_ASSIGN)->isChecked());
    EXPECT_FALSE(FindControl<QCheckBox>(fresh, Entry::IDC_SAFETY)->isEnabled());

    // Every slot bound: a new entry cannot have a page button.
    CPageTabData& tab = AddTab(dialog, "Full", 1);
    // One page of its own for each slot, so that no slot is free afterwards. The last argument
    // leaves the safety flag off.
    for (int slot = 0; slot < kPageButtonSlots; ++slot)
        dialog.BindPageButton(AddPage(tab, "P" + std::to_string(slot), kToneSlot), tab.m_iTabID,
                              static_cast<unsigned>(slot), 0);
    Entry full(&dialog, true, CPageData(), false, &dialog);
    EXPECT_FALSE(FindControl<QCheckBox>(full, Entry::IDC_ASSIGN)->isEnabled());
    EXPECT_FALSE(FindControl<QCheckBox>(full, Entry::IDC_SAFETY)->isEnabled());
    // An entry that has one keeps it.
    Entry bound(&dialog, false, *tab.m_PageList[0], true, &dialog);
    // This page holds slot 0. Its own button counts for it, so the lack of a free slot does not
    // uncheck Assign.
    EXPECT_TRUE(FindControl<QCheckBox>(bound, Entry::IDC_ASSIGN)->isChecked());
}

TEST_F(PageListEditorsTest, EditingShowsTheEntryAndAnInvalidOneStartsWithoutItsCode)
{
    auto& channel = UsableChannel(4, "CH 4", 4);
    channel.CurrentInterface().m_frequencyCount = 2;
    channel.CurrentInterface().m_frequencyAliases = {"North", "South"};
    // Frequency 2 is the second alias, because index 0 is "Default": 1 is North and 2 is South.
    auto valid = Page(1, kPelmoSlot, "4711", 4, 2, "Dock");
    ValidatePageEntry(*valid);
    // The checks below expect the code to be shown, which holds only for a valid entry, so the
    // test stops here if it is not one.
    ASSERT_EQ(valid->m_bValid, 1);
    Entry editor(&dialog, false, *valid, false, &dialog);
    EXPECT_EQ(editor.windowTitle(), "Edit Page List Entry");
    EXPECT_EQ(FindControl<ExCEdit>(editor, Entry::IDC_NAME)->text(), "Dock");
    EXPECT_EQ(editor.Code(), "4711");
    EXPECT_EQ(FindControl<ExCComboBox>(editor, Entry::IDC_FORMAT)->currentText(), "PELMO");
    EXPECT_EQ(FindControl<ExCComboBox>(editor, Entry::IDC_CHANNEL)->currentText(), "CH 4");
    EXPECT_EQ(FindControl<ExCComboBox>(editor, Entry::IDC_FREQUENCY)->currentText(), "South");
    EXPECT_TRUE(editor.OkButton()->isEnabled());

    // Two characters are one short for type 0, and the page is not passed to ValidatePageEntry.
    // The editor keeps its format and drops only the code.
    auto invalid = Page(2, kToneSlot, "12", 255, 0, "Old");
    Entry stale(&dialog, false, *invalid, false, &dialog);
    EXPECT_EQ(stale.Code(), "");
    EXPECT_EQ(FindControl<ExCComboBox>(stale, Entry::IDC_FORMAT)->currentText(), "TONE");
}

// The live-update question, asked while the editor runs from the page list's Edit command.
TEST_F(PageListEditorsTest, ALiveUpdateAsksWhetherToKeepTheEditAndIgnoresASecondNotice)
{
    CPageTabData& tab = AddTab(dialog, "North", 1);
    AddPage(tab, "Gate", kToneSlot);
    EnterEditMode();
    // No has to come before Yes. The refused edit must leave "Gate" in place, and after a Yes the
    // entry would already be called "Pier".
    for (const int answer : {IDNO, IDYES}) {
        // Armed before OnEntryEdit, which does not return until the editor has closed.
        WhenModal([this, answer] {
            Entry* editor = pDlg_PageListEditEntryDlg_G;
            ASSERT_NE(editor, nullptr);
            FindControl<ExCEdit>(*editor, Entry::IDC_NAME)->setText("Pier");
            EXPECT_TRUE(editor->OkButton()->isEnabled());
            // Only queued here: the notice is handled after this step returns to the editor's
            // event loop, by which time the next step is waiting for the box.
            editor->Target().Post(WM_USER_LIVE_UPDATE_CHANGED, 22, 0);
            WhenBoxOpen([this, editor, answer] {
                // The second notice arrives while the first one's question is still open. Sending
                // the posted events delivers it at once, so the count below is taken after it was
                // handled.
                editor->Target().Post(WM_USER_LIVE_UPDATE_DELETED, 22, 0);
                QCoreApplication::sendPostedEvents(editor);
                EXPECT_EQ(OpenMessageBoxes_G.size(), 1u) << "the second notice is ignored";
                AnswerBox(answer);
            });
        });
        dialog.OnEntryEdit();
        EXPECT_EQ(boxCaption, "Live Update Message Received");
        EXPECT_EQ(boxText, "The system database has been modified. We need to close the dialog box. "
                           "Do you want to keep all valid changes?");
        // The second button, No, is the default, so a hasty Enter does not keep the edit.
        EXPECT_EQ(boxStyle, MBD_YESNO | MBD_ICONQUESTION | MBD_DEFBUTTON2);
        EXPECT_EQ(pDlg_PageListEditEntryDlg_G, nullptr);
        EXPECT_EQ(tab.m_PageList[0]->m_csPageName, answer == IDYES ? "Pier" : "Gate") << answer;
    }

    // OK disabled: the notice only closes the editor.
    auto editor = NewEntryEditor();
    WhenBoxOpen([this] { AnswerBox(IDOK); });
    editor->Target().Post(WM_USER_LIVE_UPDATE_CHANGED, 17, 0);
    // This editor has no event loop of its own, so the notice is delivered by hand. The call
    // blocks in the message box, whose loop then runs the step armed above.
    QCoreApplication::sendPostedEvents(editor.get());
    EXPECT_EQ(boxText, "The system database has been modified. We need to close the dialog box.");
    EXPECT_EQ(boxStyle, MBD_OK | MBD_ICONWARNING);
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    // Two questions from the loop above and this one warning.
    EXPECT_EQ(boxes, 3);
}

// The edit mode commands.

TEST_F(PageListEditorsTest, InsertSingleBindsTheNewEntryAndLeavingEditModeWritesItsSlot)
{
    CPageTabData& tab = AddTab(dialog, "North", 7);
    EnterEditMode();
    WhenModal([] {
        Entry* editor = pDlg_PageListEditEntryDlg_G;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Insert Page List Entry");
        QTest::keyClicks(FindControl<ExCEdit>(*editor, Entry::IDC_NAME), "Gate");
        ChooseFormat(*editor, kAlphaSlot);
        Type(*editor, "12AB");
        // Assign must be clicked first. Safety is disabled until then, and a click on it would do
        // nothing.
        FindControl<QCheckBox>(*editor, Entry::IDC_ASSIGN)->click();
        FindControl<QCheckBox>(*editor, Entry::IDC_SAFETY)->click();
        editor->OkButton()->click();
        // If OK was refused, the editor would stay open and the click that opened it would never
        // return. Rejecting it lets the test go on and fail at its checks.
        if (editor->isVisible())
            editor->reject();
    });
    FindControl<QPushButton>(dialog, PageListDlg::IDC_INSERT_SINGLE)->click();
    ASSERT_EQ(tab.m_PageList.size(), 1u);
    const CPageData& entry = *tab.m_PageList[0];
    EXPECT_EQ(entry.m_csPageName, "Gate");
    EXPECT_EQ(entry.m_csPageCode, "12AB");
    EXPECT_EQ(entry.m_bValid, 1);
    EXPECT_EQ(entry.m_wPageButton, 0) << "the first free slot";
    EXPECT_EQ(dialog.PageButton(0).m_iTabID, 7);
    EXPECT_EQ(dialog.PageButton(0).m_bSafetyButton, 1);
    // The binding must exist as a record as well as in the dialog, and for slot 0 only.
    EXPECT_EQ(PageButtonRecords(), std::set<int>{0});
    EXPECT_EQ(RowTexts(*dialog.EntryList()), QStringList{"Gate*"});

    // Leaving edit mode writes the file, so the file is read only after this call.
    dialog.ToggleEditMode();
    const std::string bytes = test_util::read_file(PageListFilePath());
    // The first two bytes are not part of the text. The rest is read as 16-bit units in the byte
    // order of the host, so a file of 102 bytes gives 50 units.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                            static_cast<qsizetype>(bytes.size() - 2) / 2);
    // The page ID comes from the entry because the dialog assigned it. Among the fixed fields, 3
    // is the slot of ALPHA and 255 the channel "Selected". The line end is part of the match.
    const QString line = QStringLiteral("\"%1\"\"Gate\"\"3\"\"12AB\"\"255\"\"0\"\"0\"\"1\"\r\n").arg(entry.m_iPageID);
    EXPECT_TRUE(text.contains(line)) << text.toStdString();
}

TEST_F(PageListEditorsTest, TabInsertPutsTheNewTabAfterTheSelectedOne)
{
    AddTab(dialog, "North", 1);
    AddTab(dialog, "South", 2);
    EnterEditMode();
    WhenModal([] {
        ASSERT_NE(pDlg_PageListEditTabDlg_G, nullptr);
        QTest::keyClicks(FindControl<ExCEdit>(*pDlg_PageListEditTabDlg_G, PageListEditTabDlg::IDC_TITLE), "Middle");
        pDlg_PageListEditTabDlg_G->OkButton()->click();
        if (pDlg_PageListEditTabDlg_G->isVisible())
            pDlg_PageListEditTabDlg_G->reject();
    });
    FindControl<QPushButton>(dialog, PageListDlg::IDC_TAB_INSERT)->click();
    // The place and the ID are separate: the tab goes in at index 1, right after the selected
    // North, but gets ID 3, as 1 and 2 are taken. It also becomes the current tab, so the Edit
    // command below opens it.
    ASSERT_EQ(dialog.Tabs().size(), 3u);
    EXPECT_EQ(dialog.Tabs()[1]->m_csPageTabName, "Middle");
    EXPECT_EQ(dialog.Tabs()[1]->m_iTabID, 3);
    EXPECT_EQ(dialog.TabBar()->currentIndex(), 1);

    WhenModal([] {
        ASSERT_NE(pDlg_PageListEditTabDlg_G, nullptr);
        EXPECT_EQ(pDlg_PageListEditTabDlg_G->windowTitle(), "Edit Page List Tab");
        auto* title = FindControl<ExCEdit>(*pDlg_PageListEditTabDlg_G, PageListEditTabDlg::IDC_TITLE);
        EXPECT_EQ(title->text(), "Middle");
        // The title is changed before the editor is rejected, so the check afterwards shows that
        // Cancel throws away a real change.
        title->setText("Centre");
        pDlg_PageListEditTabDlg_G->reject();
    });
    FindControl<QPushButton>(dialog, PageListDlg::IDC_TAB_EDIT)->click();
    EXPECT_EQ(dialog.Tabs()[1]->m_csPageTabName, "Middle") << "Cancel";
}

// The group editor.

TEST_F(PageListEditorsTest, TheGroupEditorRefusesMixedPagesAndReordersItsMembers)
{
    CPageTabData& tab = AddTab(dialog, "North", 1);
    const CPageData& fire = AddPage(tab, "Fire", kToneSlot);
    const CPageData& flood = AddPage(tab, "Flood", kToneSlot);
    const CPageData& dock = AddPage(tab, "Dock", kPelmoSlot, "4711");
    const CPageData& pier = AddPage(tab, "Pier", kPelmoSlot, "815");
    // The group starts with one PELMO page, which fixes the class that the refused Add below runs
    // into.
    CPageData& units = AddGroup(tab, "Units", {&dock});

    Group editor(&dialog, false, units, dialog);
    auto* pages = FindControl<QListWidget>(editor, Group::IDC_PAGES);
    auto* members = FindControl<QListWidget>(editor, Group::IDC_MEMBERS);
    EXPECT_EQ(editor.windowTitle(), "Edit Group Page");
    // Dock is missing because it is already a member, and the group itself is not offered although
    // it is on the same tab.
    EXPECT_EQ(RowTexts(*pages), (QStringList{"Fire", "Flood", "Pier"}));
    EXPECT_EQ(RowTexts(*members), QStringList{"Dock"});
    EXPECT_TRUE(editor.OkButton()->isEnabled());

    pages->setCurrentRow(0);
    // Armed before the click, since Add does not return until the error box has been answered.
    WhenBoxOpen([this] { AnswerBox(IDOK); });
    FindControl<QPushButton>(editor, Group::IDC_ADD)->click();
    EXPECT_EQ(boxText, "Error!!\nPelmo25 pages can not be mixed with other types of pages.");
    EXPECT_EQ(boxStyle, MBD_ICONERROR);
    // A refused page must stay in the one list and not appear in the other.
    EXPECT_EQ(RowTexts(*members), QStringList{"Dock"});
    EXPECT_EQ(RowTexts(*pages), (QStringList{"Fire", "Flood", "Pier"}));

    pages->setCurrentRow(2);
    FindControl<QPushButton>(editor, Group::IDC_ADD)->click();
    EXPECT_EQ(RowTexts(*members), (QStringList{"Dock", "Pier"}));
    EXPECT_EQ(RowTexts(*pages), (QStringList{"Fire", "Flood"}));
    members->setCurrentRow(1);
    EXPECT_FALSE(FindControl<QPushButton>(editor, Group::IDC_DOWN)->isEnabled());
    FindControl<QPushButton>(editor, Group::IDC_UP)->click();
    EXPECT_EQ(RowTexts(*members), (QStringList{"Pier", "Dock"}));
    // The selection moves with the member, so the Down click below takes the same member back to
    // where it was.
    EXPECT_EQ(members->currentRow(), 0);
    EXPECT_EQ(editor.Working().m_GroupMembers[0]->m_iPageID, pier.m_iPageID);
    FindControl<QPushButton>(editor, Group::IDC_DOWN)->click();
    EXPECT_EQ(RowTexts(*members), (QStringList{"Dock", "Pier"}));

    // Cancel: the group is as it was.
    editor.reject();
    // The editor changes a working copy. Two pages were in that copy when it was rejected, and the
    // group in the tab still has its one.
    ASSERT_EQ(units.m_GroupMembers.size(), 1u);
    EXPECT_EQ(units.m_GroupMembers[0]->m_iPageID, dock.m_iPageID);

    // OK is refused without a label, without members and for a mixed group.
    CPageData& mixed = AddGroup(tab, "Mixed", {&fire, &dock});
    Group mixedEditor(&dialog, false, mixed, dialog);
    EXPECT_EQ(mixedEditor.FormatClass(), kMixedPageClass);
    EXPECT_FALSE(mixedEditor.OkButton()->isEnabled());
    // No row is chosen first: the editor starts with the first member selected, so Fire goes. What
    // is left has one class, and OK comes back.
    FindControl<QPushButton>(mixedEditor, Group::IDC_REMOVE)->click();
    EXPECT_EQ(RowTexts(*FindControl<QListWidget>(mixedEditor, Group::IDC_MEMBERS)), QStringList{"Dock"});
    EXPECT_TRUE(mixedEditor.OkButton()->isEnabled());
    FindControl<ExCEdit>(mixedEditor, Group::IDC_LABEL)->clear();
    EXPECT_FALSE(mixedEditor.OkButton()->isEnabled());
    FindControl<ExCEdit>(mixedEditor, Group::IDC_LABEL)->setText("Docks");
    FindControl<QPushButton>(mixedEditor, Group::IDC_REMOVE)->click();
    EXPECT_FALSE(mixedEditor.OkButton()->isEnabled()) << "no member";
    EXPECT_FALSE(FindControl<QPushButton>(mixedEditor, Group::IDC_REMOVE)->isEnabled());
    auto* mixedPages = FindControl<QListWidget>(mixedEditor, Group::IDC_PAGES);
    // Removed pages have returned to the list, so the row is looked up by its text and not
    // assumed.
    mixedPages->setCurrentRow(RowTexts(*mixedPages).indexOf("Flood"));
    // With no member left there is no class to clash with, so a type 0 page can go into what was
    // last a PELMO group.
    FindControl<QPushButton>(mixedEditor, Group::IDC_ADD)->click();
    // Only OK copies the label and the members into the group in the tab, which the checks below
    // read through the same reference.
    mixedEditor.OkButton()->click();
    EXPECT_EQ(mixed.m_csPageName, "Docks");
    ASSERT_EQ(mixed.m_GroupMembers.size(), 1u);
    EXPECT_EQ(mixed.m_GroupMembers[0]->m_iPageID, flood.m_iPageID);
}

TEST_F(PageListEditorsTest, InsertGroupAppendsAValidGroupToTheTab)
{
    CPageTabData& tab = AddTab(dialog, "North", 1);
    AddPage(tab, "Fire", kToneSlot);
    AddPage(tab, "Flood", kToneSlot);
    EnterEditMode();
    WhenModal([] {
        Group* editor = pDlg_PageListEditGroupDlg_G;
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Insert Group Page");
        EXPECT_FALSE(editor->OkButton()->isEnabled());
        FindControl<ExCEdit>(*editor, Group::IDC_LABEL)->setText("Both");
        auto* add = FindControl<QPushButton>(*editor, Group::IDC_ADD);
        // Two clicks without choosing a row work because the editor selects a remaining page after
        // each one. With both pages taken, Add goes off.
        add->click();
        add->click();
        EXPECT_FALSE(add->isEnabled()) << "no page left";
        editor->OkButton()->click();
        if (editor->isVisible())
            editor->reject();
    });
    FindControl<QPushButton>(dialog, PageListDlg::IDC_INSERT_GROUP)->click();
    ASSERT_EQ(tab.m_PageList.size(), 3u);
    // The group is stored last, at index 2, while the list on screen shows it first because its
    // rows are in name order. A row number is therefore not an index into m_PageList.
    const CPageData& group = *tab.m_PageList[2];
    EXPECT_EQ(group.m_bSinglePage, 0);
    EXPECT_EQ(group.m_csPageName, "Both");
    EXPECT_EQ(group.m_GroupMembers.size(), 2u);
    EXPECT_EQ(group.m_bValid, 1);
    EXPECT_FALSE(group.IsBound());
    EXPECT_EQ(RowTexts(*dialog.EntryList()), (QStringList{"Both", "Fire", "Flood"}));
}

// The entry list's drawing.

class PageListBoxTest : public PageListEditorsTest {
protected:
    // The row drawn alone into a picture of its size.
    QImage Draw(int row, bool selected, bool focus = false)
    {
        // Draws the row with the states passed in, whatever is selected in the list itself. The
        // image starts black, so background that DrawItem left unpainted would fail the colour
        // checks.
        const QRect rect(0, 0, 120, PageListBox::kItemHeight);
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        dialog.EntryList()->DrawItem(painter, rect, row, selected, focus);
        return image;
    }
    // The text alone is not enough, as a page and a group may share a name. The result is -1 if no
    // row fits, so it has to be checked before it is used as a row.
    int RowOf(const QString& text, bool group)
    {
        for (int row = 0; row < dialog.EntryList()->count(); ++row) {
            if (dialog.EntryList()->item(row)->text() == text && dialog.IsEntryGroup(row) == group)
                return row;
        }
        return -1;
    }
    // Counts pixels with a grey value below 128 as dark. Bold text covers more of them, so two
    // rows with the same text and background can be compared without knowing the font.
    static int DarkPixels(const QImage& image)
    {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    }
};

TEST_F(PageListBoxTest, GroupsAreBoldInvalidRowsGreyAndOnlySelectableRowsHighlighted)
{
    CPageTabData& tab = AddTab(dialog, "North", 1);
    const CPageData& same = AddPage(tab, "Same", kToneSlot);
    AddGroup(tab, "Same", {&same});
    // One character is too short for type 0, which makes this page invalid.
    AddPage(tab, "Broken", kToneSlot, "1");
    dialog.RebuildTabs(0);
    const QPalette palette = dialog.EntryList()->palette();
    const int single = RowOf("Same", false);
    const int group = RowOf("Same", true);
    const int broken = RowOf("Broken", false);
    ASSERT_GE(single, 0);
    ASSERT_GE(group, 0);
    ASSERT_GE(broken, 0);
    ASSERT_FALSE(dialog.IsEntryValid(broken));
    EXPECT_EQ(dialog.EntryList()->visualItemRect(dialog.EntryList()->item(0)).height(), 20);

    EXPECT_GT(DarkPixels(Draw(group, false)), DarkPixels(Draw(single, false))) << "bold";
    // Right of the short texts, in the middle of the 20 pixel row and inside the focus frame, so
    // this pixel shows the background alone.
    const QPoint blank(110, 10);
    EXPECT_EQ(Draw(single, false).pixelColor(blank), palette.color(QPalette::Base));
    EXPECT_EQ(Draw(single, true).pixelColor(blank), palette.color(QPalette::Highlight));
    EXPECT_EQ(Draw(broken, false).pixelColor(blank), PageListBox::InvalidRowBackground(palette));
    EXPECT_EQ(Draw(broken, true).pixelColor(blank), PageListBox::InvalidRowBackground(palette))
        << "an invalid single cannot go on the stack";
    EXPECT_EQ(Draw(single, false, true).pixelColor(0, 0), QColor(255, 0, 0)) << "the focus frame";

    // A full stack: a valid row that is not on it cannot be selected any more.
    for (int i = 0; i < 50; ++i)
        AddPage(tab, "Stacked", kToneSlot);
    // The new rows appear only after the rebuild, and they can move the older ones, so row numbers
    // taken before it must be looked up again.
    dialog.RebuildTabs(0);
    for (int row = 0; row < dialog.EntryList()->count(); ++row) {
        if (dialog.EntryList()->item(row)->text() == "Stacked")
            dialog.EntryList()->item(row)->setSelected(true);
    }
    // Selecting a row puts its entry on the stack. The checks below mean something only if all
    // fifty got there, so the test stops otherwise.
    ASSERT_EQ(dialog.Stack().size(), 50u);
    const int full = RowOf("Same", false);
    EXPECT_FALSE(dialog.IsEntrySelectable(full));
    // Drawn as selected and still in the base colour: the drawing asks whether the row can be
    // selected and does not rely on the state passed in.
    EXPECT_EQ(Draw(full, true).pixelColor(blank), palette.color(QPalette::Base));
    EXPECT_TRUE(dialog.IsEntrySelectable(RowOf("Stacked", false))) << "on the stack";
}

}  // namespace

}  // namespace page_list_editors_test
