// The page format editor on a document under the recording main frame: the pages as each type
// shows them, the call kinds of the Quorvex page, the inhibit delay of the types without one, the
// regions and change lines of Send Update, names, deleting, the keys, random formats, and the
// view's pictures on its four pages.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/dlg_page_format_pages.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_page_format.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/core/window_messages.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace fview_page_format_test {

namespace {

using View = FViewPageFormat;
using Gen = DlgPageFormatGen;
using Quorvex = DlgPageFormatQuorvex;
using Tone = DlgPageFormatTone;
using Pulse = DlgPageFormatPulse;

// The type's defaults go in first, so the defined flag and the name set after them stand whatever
// the defaults write. Callers then change single fields with WriteField, which needs the same
// type.
DbPageFormat Format(const std::string& name, int type)
{
    DbPageFormat format;
    ApplyTypeDefaults(format, type);
    format.m_bIsDefined = true;
    format.m_strName = name;
    return format;
}

// Each pair puts a format at a chosen slot. The slots may have gaps, as in {0, 11}, which lets the
// tests tell a slot from a row and see where Add places a new entry.
Dbase FormatsDb(const std::vector<std::pair<int, DbPageFormat>>& formats)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    for (const auto& [slot, format] : formats)
        dbase.m_PFormatsAr.SetAt(static_cast<std::uint32_t>(slot), format);
    return dbase;
}

std::vector<QString> Texts(const QComboBox& combo)
{
    return Items(combo);
}

class PageFormatTest : public EditorViewTest<View> {
protected:
    // Goes through the same steps as a user's move in the grid: the leave handler runs while the
    // old row is still current, then the row changes, then the new entry is shown. The index is
    // the slot of the format, not its row.
    void Select(int index)
    {
        auto& grid = static_cast<EntryListGrid&>(view->List());
        grid.onLeaveCell();
        ASSERT_GE(SelectEntryRow(grid, index), 1) << index;
        grid.onSelChange();
        Pump();
    }
    // The type is the key of the list item. Pump lets the events that follow the choice run before
    // a test looks at the controls.
    void ChooseType(int type)
    {
        Choose(view->TypeList(), type);
        Pump();
    }
    static void Type(QLineEdit& edit, const QString& text)
    {
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }
    // Reads the view's working copy. What the document holds is asked through doc and changes when
    // OK has run.
    const DbPageFormat& Entry(int index) const { return (*view->Formats())[static_cast<std::uint32_t>(index)]; }
    bool OkEnabled() const { return FindControl<QPushButton>(*view, IDOK)->isEnabled(); }
    // The page type is a template parameter, so the call to Get needs the word "template" to
    // parse. Controls other than number edits are named by the second argument.
    template <class Page, class Control = ExCEditNum>
    Control& On(Page& page, int id) const
    {
        return page.template Get<Control>(id);
    }
    // isHidden asks for the control's own hidden state. isVisible would also be false for each
    // control on a page that is not the current tab, or in a window not yet shown.
    static bool Shown(const QWidget& control) { return !control.isHidden(); }
    // Labels are found by their id written as the object name, among the direct children alone.
    // The page must have a label with that id, since the pointer is used at once.
    static QString LabelText(const QWidget& page, int id)
    {
        return page.findChild<QLabel*>(QString::number(id), Qt::FindDirectChildrenOnly)->text();
    }
};

TEST_F(PageFormatTest, TheGeneralPageShowsTheCodePlansTimesAndLabelsOfTheChosenType)
{
    // One row per type: the code plans, the first label, the upper limit shared by the first tone
    // and the intertone edit, the three default times, and which of two controls are shown.
    struct Case {
        int type;
        std::vector<QString> plans;  // empty: the list hidden
        QString firstLabel;
        int firstMax;
        int first, second, intertone;
        bool secondShown, groupShown;
    };
    const Case cases[] = {
        {2, {"X", "Y", "Z100", "Z400"}, "First Tone Duration:", 10000, 1000, 1000, 200, true, false},
        {1, {"A", "B", "Z"}, "First Tone Duration:", 10000, 1250, 1000, 0, true, true},
        {8, {}, "Tone Duration:", 1000, 60, 0, 40, false, false},
        {13, {}, "Tone Duration:", 1000, 60, 0, 40, false, false},
        {7, {}, "First Tone Duration:", 10000, 2000, 1000, 0, true, false},
        {12, {}, "First Tone Duration:", 10000, 1000, 3000, 0, true, true},
    };
    // The format starts as type 9, which is not among the cases and has another page, so even the
    // first case is a real change of type and has to bring the general page to the front.
    UseDbase(FormatsDb({{0, Format("Fmt", 9)}}));
    OpenView();
    Gen& page = view->GeneralPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ChooseType(c.type);
        EXPECT_EQ(view->Tabs().GetCurSel(), 0);
        EXPECT_EQ(Shown(page.CodePlan()), !c.plans.empty());
        if (!c.plans.empty()) {
            EXPECT_EQ(Texts(page.CodePlan()), c.plans);
            // A freshly chosen type selects the first plan of its list, for example "X" for type
            // 2.
            EXPECT_EQ(page.CodePlan().currentText(), c.plans.front());
        }
        EXPECT_EQ(LabelText(page, Gen::IDC_FIRST_LABEL), c.firstLabel);
        // The bounds start at -1, so a GetRange that wrote nothing would fail the comparison
        // instead of passing on an old value.
        int min = -1, max = -1;
        On(page, Gen::IDC_FIRST_TONE).GetRange(min, max);
        EXPECT_EQ(max, c.firstMax);
        On(page, Gen::IDC_INTERTONE).GetRange(min, max);
        EXPECT_EQ(max, c.firstMax);
        EXPECT_EQ(On(page, Gen::IDC_FIRST_TONE).text().toInt(), c.first);
        // toInt gives 0 for empty text, so a row with 0 here holds for an edit that shows "0" as
        // well as for an empty one.
        EXPECT_EQ(On(page, Gen::IDC_SECOND_TONE).text().toInt(), c.second);
        EXPECT_EQ(On(page, Gen::IDC_INTERTONE).text().toInt(), c.intertone);
        EXPECT_EQ(Shown(On(page, Gen::IDC_SECOND_TONE)), c.secondShown);
        EXPECT_EQ(Shown(On(page, Gen::IDC_GROUP_CALL)), c.groupShown);
        // Stored, the entry holds the type and what the page showed.
        view->StoreControls();
        EXPECT_EQ(Entry(0).m_nType, c.type);
        // ReadField needs the type because the fields share one parameter block; it is read with
        // the type just stored.
        EXPECT_EQ(ReadField(Entry(0), c.type, PageField::FirstTone), c.first);
        EXPECT_EQ(ReadField(Entry(0), c.type, PageField::Intertone), c.intertone);
    }
}

TEST_F(PageFormatTest, AStoredCodePlanIsSelectedAndOneOutsideTheListLeavesNoSelection)
{
    DbPageFormat known = Format("K11", 0);
    // Plan 20 is shown as "Y" in the list of 21. The number stored is the key of an item, and the
    // text is looked up from it.
    WriteField(known, 0, PageField::CodePlan, 20);
    DbPageFormat unknown = Format("K22", 1);
    // Type 1 offers three plans, A, B and Z, and 7 belongs to none of them.
    WriteField(unknown, 1, PageField::CodePlan, 7);
    UseDbase(FormatsDb({{0, known}, {1, unknown}}));
    OpenView();
    EXPECT_EQ(view->GeneralPage().CodePlan().count(), 21);
    EXPECT_EQ(view->GeneralPage().CodePlan().currentText(), QStringLiteral("Y"));
    Select(1);
    // -1 is Qt's index for "nothing selected". Falling back to the first item instead would let
    // the store below replace the 7 without the user having chosen anything.
    EXPECT_EQ(view->GeneralPage().CodePlan().currentIndex(), -1);
    view->StoreControls();
    EXPECT_EQ(ReadField(Entry(1), 1, PageField::CodePlan), 7) << "nothing chosen, nothing stored";
}

TEST_F(PageFormatTest, TheTonePageListsThePreamblesAndShowsWhatTheToneTypeUses)
{
    UseDbase(FormatsDb({{0, Format("Fmt", 12)}}));
    OpenView();
    Tone& page = view->TonePage();
    ChooseType(DbPageFormat::kTypeKestrova6Tone);
    EXPECT_EQ(view->Tabs().GetCurSel(), 2);
    const std::vector<QString> preambles = Texts(page.Preamble());
    ASSERT_EQ(preambles.size(), 10u);
    EXPECT_EQ(preambles.front(), QStringLiteral("0 : 600"));
    // The number before the colon is the choice, the one after it grows by 141 per step: 600 + 4 *
    // 141 = 1164, and 600 + 9 * 141 = 1869 for the last.
    EXPECT_EQ(preambles[4], QStringLiteral("4 : 1164"));
    EXPECT_EQ(preambles.back(), QStringLiteral("9 : 1869"));
    EXPECT_TRUE(Shown(page.Preamble()));
    EXPECT_TRUE(Shown(On(page, Tone::IDC_X_TONE_GAP)));
    EXPECT_EQ(On(page, Tone::IDC_PREAMBLE_DURATION).text(), QStringLiteral("673"));
    EXPECT_EQ(On(page, Tone::IDC_X_TONE_GAP).text(), QStringLiteral("65"));

    ChooseType(DbPageFormat::kTypeNec5Tone);
    EXPECT_FALSE(Shown(page.Preamble()));
    EXPECT_FALSE(Shown(On(page, Tone::IDC_X_TONE_GAP)));
    // The gap was 65 for the type before. Hidden or not, the control has to take the new type's
    // value, as a leftover 65 could otherwise be stored with it.
    EXPECT_EQ(On(page, Tone::IDC_X_TONE_GAP).text(), QStringLiteral("0"));
    Type(On(page, Tone::IDC_GAP_DELAY), QStringLiteral("70"));
    view->StoreControls();
    EXPECT_EQ(Entry(0).m_nType, DbPageFormat::kTypeNec5Tone);
    EXPECT_EQ(ReadField(Entry(0), 5, PageField::GapDelay), 70);
    // The tone duration was not touched, so this is the default of type 5 and shows that storing
    // one edited field leaves its neighbours right.
    EXPECT_EQ(ReadField(Entry(0), 5, PageField::ToneDuration), 33);
}

TEST_F(PageFormatTest, ThePulsePageStartsWithItsDefaultsAndTakesTheFrequencyInTenths)
{
    UseDbase(FormatsDb({{0, Format("Fmt", 12)}}));
    OpenView();
    Pulse& page = view->PulsePage();
    ChooseType(DbPageFormat::kTypeRotaryPulse);
    EXPECT_EQ(view->Tabs().GetCurSel(), 3);
    // The defaults as text. The frequency is the one with a decimal, because it is stored in
    // tenths: "1500.0" stands for 15000.
    const std::vector<std::pair<int, QString>> shown{{Pulse::IDC_FREQUENCY, "1500.0"}, {Pulse::IDC_HEADER, "800"},
                                                     {Pulse::IDC_PULSE_ON, "39"},      {Pulse::IDC_PULSE_OFF, "61"},
                                                     {Pulse::IDC_INTERDIGIT, "800"},   {Pulse::IDC_TRAILER, "5000"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(On(page, id).text(), text) << id;
    Type(On(page, Pulse::IDC_FREQUENCY), QStringLiteral("1250.5"));
    view->StoreControls();
    // 1250.5 * 10 = 12505, so the one decimal survives in an integer field.
    EXPECT_EQ(ReadField(Entry(0), 9, PageField::Frequency), 12505);
    Type(On(page, Pulse::IDC_FREQUENCY), QStringLiteral("150.0"));
    Pump();
    // The edit keeps what was typed and does not pull it up to 200.0. The user sees the wrong
    // value, and OK is disabled instead.
    EXPECT_EQ(On(page, Pulse::IDC_FREQUENCY).text(), QStringLiteral("150.0"));
    EXPECT_FALSE(OkEnabled()) << "out of 200.0 to 3400.0";
    view->StoreControls();
    EXPECT_EQ(ReadField(Entry(0), 9, PageField::Frequency), 12505) << "an invalid value is not stored";
    // Back inside the range, OK has to return by itself, without the entry being selected again.
    Type(On(page, Pulse::IDC_FREQUENCY), QStringLiteral("1500.0"));
    Pump();
    EXPECT_TRUE(OkEnabled());
}

TEST_F(PageFormatTest, QuorvexCallKindsShowTheirControlsAndStoreWhatTheyUse)
{
    DbPageFormat quorvex = Format("Qvx", 10);
    // The entry differs from what a new page would show: a call alert with its flag off and a
    // voice annotation of 9, which a call alert does not use.
    WriteField(quorvex, 10, PageField::CallKind, kCallKindCallAlert);
    WriteField(quorvex, 10, PageField::Flag, 0);
    quorvex.m_byVoiceAnnotation = 9;
    DbPageFormat pelmo = Format("Plm", 11);
    UseDbase(FormatsDb({{0, quorvex}, {1, pelmo}}));
    OpenView();
    Quorvex& page = view->QuorvexPage();
    EXPECT_EQ(view->Tabs().GetCurSel(), 1);
    EXPECT_EQ(page.CallKind().count(), 10);
    EXPECT_EQ(page.CallKind().currentText(), QStringLiteral("Call Alert"));
    EXPECT_TRUE(Shown(page.LongCallAlert()));
    EXPECT_FALSE(page.LongCallAlert().isChecked()) << "the entry's flag";
    EXPECT_FALSE(Shown(view->VoiceAnnotation()));

    // The flag behind the long call alert box also backs the silent monitor box, so changing the
    // kind swaps the check boxes over one stored field.
    Choose(page.CallKind(), kCallKindRemoteMonitor);
    Pump();
    EXPECT_TRUE(Shown(page.Multiplier()));
    EXPECT_EQ(page.Multiplier().text(), QStringLiteral("1"));
    EXPECT_TRUE(Shown(page.SilentMonitor()));
    EXPECT_FALSE(page.SilentMonitor().isChecked());
    EXPECT_FALSE(Shown(page.LongCallAlert()));
    // The annotation falls from 9 to 0 with the choice of the kind itself, before StoreControls is
    // called.
    EXPECT_EQ(Entry(0).m_byVoiceAnnotation, 0);
    view->StoreControls();
    EXPECT_EQ(ReadField(Entry(0), 10, PageField::CallKind), kCallKindRemoteMonitor);
    EXPECT_EQ(ReadField(Entry(0), 10, PageField::Multiplier), 1);
    EXPECT_EQ(ReadField(Entry(0), 10, PageField::Flag), 0);

    Choose(page.CallKind(), kCallKindVoiceAlert);
    Pump();
    EXPECT_TRUE(Shown(view->VoiceAnnotation()));

    // Pelmo 25's call alert is the group call alert; Quorvex's is the long call alert again.
    Select(1);
    // Both types share this page and its controls, so the list is refilled per type: 10 kinds for
    // Quorvex, 6 for Pelmo 25.
    EXPECT_EQ(page.CallKind().count(), 6);
    EXPECT_EQ(page.LongCallAlert().text(), QStringLiteral("Group Call Alert"));
    EXPECT_TRUE(Shown(page.LongCallAlert()));
    Select(0);
    ChooseType(DbPageFormat::kTypeQuorvex);
    Choose(page.CallKind(), kCallKindCallAlert);
    Pump();
    // The check box had been given the other type's caption, and it has to be set again on the way
    // back or it would keep "Group Call Alert".
    EXPECT_EQ(page.LongCallAlert().text(), QStringLiteral("Long Call Alert"));
}

TEST_F(PageFormatTest, QuorvexAndPelmoHideTheInhibitDelayWhichTheEntryKeeps)
{
    DbPageFormat format = Format("Fmt", 12);
    // 1500 is not the default of 1200 that a type with this delay brings along, so the checks can
    // tell a kept value from a reset one.
    format.m_wInhibitDelay = 1500;
    UseDbase(FormatsDb({{0, format}}));
    OpenView();
    EXPECT_EQ(view->InhibitDelay().text(), QStringLiteral("1500"));
    for (const int type : {DbPageFormat::kTypeQuorvex, DbPageFormat::kTypePelmo25}) {
        ChooseType(type);
        EXPECT_FALSE(Shown(view->InhibitDelay())) << type;
        EXPECT_EQ(view->InhibitDelay().text(), QStringLiteral("0"));
        // The hidden control shows 0, yet that 0 must not reach the entry: the two values differ
        // on purpose while such a type is chosen.
        EXPECT_EQ(Entry(0).m_wInhibitDelay, 1500);
        EXPECT_EQ(Entry(0).m_nType, type);
    }
    ChooseType(DbPageFormat::kTypeReach);
    EXPECT_TRUE(Shown(view->InhibitDelay()));
    EXPECT_EQ(view->InhibitDelay().text(), QStringLiteral("1200"));
    // A type that uses the delay writes its default at once. The 1500 lasted through the two
    // hidden types and ends here.
    EXPECT_EQ(Entry(0).m_wInhibitDelay, 1200);
}

TEST_F(PageFormatTest, ChoosingAnotherTypeAndBackShowsTheFirstTypesDefaultsUntilDiscarded)
{
    DbPageFormat format = Format("Fmt", 12);
    WriteField(format, 12, PageField::FirstTone, 1111);
    UseDbase(FormatsDb({{0, format}}));
    EnterLiveMode();
    OpenView();
    Gen& page = view->GeneralPage();
    EXPECT_EQ(On(page, Gen::IDC_FIRST_TONE).text(), QStringLiteral("1111"));
    ChooseType(DbPageFormat::kTypeDtmf);
    ChooseType(DbPageFormat::kTypeTwoToneSequential);
    // 1000 is the default of type 12. The typed 1111 is not remembered across the visit to DTMF,
    // because each change of type starts from defaults.
    EXPECT_EQ(On(page, Gen::IDC_FIRST_TONE).text(), QStringLiteral("1000"));
    // Discarding brings back the entry as the document holds it, in the controls and in the
    // working copy alike, so 1111 returns in both.
    Press(IDC_DISCARD_CHANGES);
    EXPECT_EQ(On(page, Gen::IDC_FIRST_TONE).text(), QStringLiteral("1111"));
    EXPECT_EQ(ReadField(Entry(0), 12, PageField::FirstTone), 1111);
}

TEST_F(PageFormatTest, LiveChangesAddsAndDeletesSendTheEntrysRegion)
{
    UseDbase(FormatsDb({{0, Format("First", 12)}, {11, Format("Eleven", 5)}}));
    EnterLiveMode();
    OpenView();
    Select(11);
    Type(On(view->TonePage(), Tone::IDC_GAP_DELAY), QStringLiteral("80"));
    Press(IDOK);
    // The second number is the slot and the third the operation, here 2 for a change, below 3 for
    // an added and 1 for a deleted entry. The fourth grows by 25 per slot: 424136 for slot 0, and
    // 424136 + 11 * 25 = 424411.
    EXPECT_EQ(Queued(), (std::vector<Region>{{22, 11, 2, 424411, 25}}));
    EXPECT_TRUE(Logged("[Gap Delay] has changed to \"80\""));
    EXPECT_EQ(ReadField(*doc.GetPageFormat(11), 5, PageField::GapDelay), 80);
    // The test posts the result of the update itself and lets Pump deliver it, so this round is
    // finished before the next edit begins. Each later round ends the same way.
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();

    // A type change and a field of the new page log the type alone.
    ChooseType(DbPageFormat::kTypeNec6Tone);
    Type(On(view->TonePage(), Tone::IDC_TONE_DURATION), QStringLiteral("44"));
    Press(IDOK);
    EXPECT_TRUE(Logged("[Page Format] has changed to \"Nec 6 Tone\""));
    // The fields of two types cannot be compared one by one, so the log names the type alone. The
    // 44 is stored all the same, as the check on the document shows.
    EXPECT_FALSE(Logged("[Tone Duration] has changed to \"44\""));
    EXPECT_EQ(doc.GetPageFormat(11)->m_nType, DbPageFormat::kTypeNec6Tone);
    EXPECT_EQ(ReadField(*doc.GetPageFormat(11), 6, PageField::ToneDuration), 44);
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();

    Press(View::IDC_ADD);
    Press(IDOK);
    // The new entry takes slot 1, the first free one between 0 and 11: 424136 + 1 * 25 = 424161.
    EXPECT_EQ(Queued(), (std::vector<Region>{{22, 1, 3, 424161, 25}}));
    EXPECT_TRUE(Logged("Adding the entity [PFrmt1]"));
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();

    Select(0);
    Press(View::IDC_DELETE);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{22, 0, 1, 424136, 25}}));
    EXPECT_TRUE(Logged("Deleting the entity [First]"));
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();
    // Eleven is in slot 11 and PFrmt1 in slot 1, so the rows do not follow the slots. Tests must
    // select by slot for this reason.
    EXPECT_EQ(EntryListTexts(view->List(), 0), (std::vector<std::string>{"Eleven", "PFrmt1"}));
}

TEST_F(PageFormatTest, ANameOfAnotherFormatOrOfBlanksDisablesOkButOtherCaseDoesNot)
{
    UseDbase(FormatsDb({{0, Format("Alpha", 12)}, {1, Format("Beta", 12)}}));
    OpenView();
    Select(1);
    // The name is refused while it equals that of slot 0 exactly. "alpha" further down differs in
    // case alone and is accepted, so the comparison must stay case-sensitive.
    Type(view->Name(), QStringLiteral("Alpha"));
    Pump();
    EXPECT_FALSE(OkEnabled());
    Type(view->Name(), QStringLiteral("   "));
    Pump();
    EXPECT_FALSE(OkEnabled()) << "blanks only";
    Type(view->Name(), QStringLiteral("alpha"));
    Pump();
    EXPECT_TRUE(OkEnabled());
    Press(IDOK);
    EXPECT_EQ(TrimmedName(doc.GetPageFormat(1)->m_strName.GetCString()), "alpha");
}

TEST_F(PageFormatTest, DeletingTheLastFormatEmptiesTheListAndClearsTheDetails)
{
    UseDbase(FormatsDb({{4, Format("Only", 2)}}));
    OpenView();
    EXPECT_EQ(view->Name().text(), QStringLiteral("Only"));
    // No other entry is left to move to, so the view has to clear and disable its details instead
    // of showing the deleted format. Add stays on as the way out of the empty list.
    Press(View::IDC_DELETE);
    EXPECT_FALSE(HasEntryRows(view->List()));
    EXPECT_TRUE(view->Name().text().isEmpty());
    EXPECT_FALSE(view->Name().isEnabled());
    EXPECT_FALSE(view->TypeList().isEnabled());
    EXPECT_FALSE(view->GeneralPage().CodePlan().isEnabled());
    EXPECT_TRUE(On(view->GeneralPage(), Gen::IDC_FIRST_TONE).text().isEmpty());
    EXPECT_FALSE(FindControl<QPushButton>(*view, View::IDC_DELETE)->isEnabled());
    EXPECT_TRUE(FindControl<QPushButton>(*view, View::IDC_ADD)->isEnabled());
    // OK has to work with an empty list too, and the deletion of slot 4 reaches the document with
    // it.
    Press(IDOK);
    EXPECT_EQ(doc.GetPageFormats(1)->GetNumDefined(), 0u);
}

TEST_F(PageFormatTest, AddNamesTheFormatAfterTheNumbersTheRowsUse)
{
    // The second name has a blank before its number and still counts as 2, so the next free number
    // is 3.
    UseDbase(FormatsDb({{0, Format("PFrmt1", 12)}, {1, Format("PFrmt 2", 12)}}));
    OpenView();
    // Asking for the name does not use it up: Add, called after this, gets the same "PFrmt3" and
    // puts it in slot 2.
    EXPECT_EQ(view->GetDefaultName(), "PFrmt3");
    Press(View::IDC_ADD);
    EXPECT_EQ(TrimmedName(Entry(2).m_strName.GetCString()), "PFrmt3");
    EXPECT_EQ(view->Name().text(), QStringLiteral("PFrmt3"));
}

TEST_F(PageFormatTest, EscInAPageDoesNothingWhileEscInTheViewAndEnterInAPageLeaveIt)
{
    UseDbase(FormatsDb({{0, Format("Fmt", 12)}}));
    OpenView();
    ExCEditNum& first = On(view->GeneralPage(), Gen::IDC_FIRST_TONE);
    // The page is a window of its own inside the view, and Esc there must not close it or the
    // frame around it.
    QTest::keyClick(&first, Qt::Key_Escape);
    Pump();
    EXPECT_FALSE(Gone(child));
    Type(first, QStringLiteral("1234"));
    QTest::keyClick(&first, Qt::Key_Return);
    Pump();
    // The frame is gone, and with it the control behind "first", so that reference must not be
    // used past this point. The stored 1234 is therefore read from the document.
    EXPECT_TRUE(Gone(child)) << "Enter runs OK";
    EXPECT_EQ(ReadField(*doc.GetPageFormat(0), 12, PageField::FirstTone), 1234);

    // The first view has closed, so Esc from a control of the view itself needs a new one.
    OpenView();
    QTest::keyClick(&view->Name(), Qt::Key_Escape);
    Pump();
    EXPECT_TRUE(Gone(child));
}

TEST_F(PageFormatTest, EscAsksTheWindowToCloseEvenWithLiveChanges)
{
    UseDbase(FormatsDb({{0, Format("Fmt", 12)}}));
    EnterLiveMode();
    OpenView();
    Type(view->Name(), QStringLiteral("Other"));
    // Without a pending change the frame could simply close, and the last check would prove
    // nothing.
    ASSERT_TRUE(view->IsModified());
    // Counts the close requests as an event filter on the frame. A frame that stays open looks the
    // same whether it refused or was never asked, so the count is what tells the two apart.
    CloseCounter counter;
    child->installEventFilter(&counter);
    QTest::keyClick(&view->Name(), Qt::Key_Escape);
    Pump();
    EXPECT_EQ(counter.closes, 1);
    // The window keeps live changes: they are sent or discarded, never dropped with it.
    EXPECT_FALSE(Gone(child));
}

TEST_F(PageFormatTest, TabGoesIntoTheCurrentPageAndOutOfItsEdges)
{
    // Type 1 has a code plan list, which makes that list the first stop inside the page.
    UseDbase(FormatsDb({{0, Format("Fmt", 1)}}));
    OpenView();
    area.activateWindow();
    // Asks the window for its focus widget rather than the application, so the answer does not
    // hang on whether the platform has made the window active.
    const auto focus = [this] { return view->window()->focusWidget(); };
    view->TypeList().setFocus();
    QTest::keyClick(&view->TypeList(), Qt::Key_Tab);
    EXPECT_EQ(focus(), &view->GeneralPage().CodePlan());
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so both are sent.
    QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), &view->TypeList());
    ExCEditNum& second = On(view->GeneralPage(), Gen::IDC_SECOND_TONE);
    second.setFocus();
    QTest::keyClick(&second, Qt::Key_Tab);
    EXPECT_EQ(focus(), &view->VoiceAnnotation());
    QTest::keyClick(&view->VoiceAnnotation(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), &second) << "into the page from behind: its last control";
}

TEST_F(PageFormatTest, RandomFormatsShowSwitchTypesAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x9f0a));
    // Draws a fresh number for each byte and keeps its low 8 bits.
    const auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
    Dbase dbase = FormatsDb({});
    // Steps of 4 fill slots 0, 4, up to 28, which makes 8 formats with gaps between them. The
    // count at the end relies on this.
    for (std::uint32_t i = 0; i < 32; i += 4) {
        DbPageFormat format;
        format.m_bIsDefined = true;
        format.m_strName = "R" + std::to_string(i);
        format.m_byVoiceAnnotation = byte();
        format.m_wInhibitDelay = static_cast<std::uint16_t>(random());
        // Types in and out of range, code plans and call kinds beyond their lists.
        format.m_nType = static_cast<int>(random() % 20);
        for (std::uint8_t& b : format.m_abyParams)
            b = byte();
        // Purely random bytes would hardly ever hit a listed plan. 0 to 39 gives both known and
        // unknown ones, for example against the 21 plans of type 0.
        if (format.m_nType <= 2)
            format.SetParamInt(0, static_cast<int>(random() % 40));
        // 0 to 11 goes past the 10 kinds of one type and the 6 of the other, so a stored kind
        // without a list item occurs too.
        if (format.m_nType == 10 || format.m_nType == 11)
            format.SetParamInt(0, static_cast<int>(random() % 12));
        dbase.m_PFormatsAr.SetAt(i, format);
    }
    UseDbase(dbase);
    OpenView();
    for (std::uint32_t i = 0; i < 32; i += 4) {
        Select(static_cast<int>(i));
        // Stores the random entry as it was shown, before the type is changed, so that odd values
        // pass through the controls once in their own type.
        view->StoreControls();
        // Unlike the stored types, the chosen one is drawn below kNumTypes, as the list offers no
        // others.
        const int type = static_cast<int>(random() % DbPageFormat::kNumTypes);
        ChooseType(type);
        // The count is checked before it is used as a divisor below. Key turns the random row into
        // the key that Choose expects.
        if (PageOfType(type) == PageFormatPage::Quorvex && view->QuorvexPage().CallKind().count() > 0) {
            Choose(view->QuorvexPage().CallKind(), view->QuorvexPage().CallKind().Key(
                                                       static_cast<int>(random() % view->QuorvexPage().CallKind().count())));
            Pump();
        }
        view->StoreControls();
        EXPECT_EQ(Entry(static_cast<int>(i)).m_nType, type);
    }
    Press(IDOK);
    // Nothing may be lost or added on the way: the 8 formats put in are the 8 the document holds
    // after OK.
    EXPECT_EQ(doc.GetPageFormats(1)->GetNumDefined(), 8u);
}

TEST_F(PageFormatTest, Pictures)
{
    DbPageFormat quorvex = Format("Qvx", 10);
    WriteField(quorvex, 10, PageField::CallKind, kCallKindRemoteMonitor);
    // Types 1, 10, 4 and 9 are placed in slots 0 to 3 in the order of the tabs, so one counter
    // serves as slot, expected tab and index of the picture's name.
    UseDbase(FormatsDb({{0, Format("PFrmt1", 1)}, {1, quorvex}, {2, Format("Tones", 4)}, {3, Format("Pulses", 9)}}));
    OpenView();
    const char* names[] = {"fview_page_format_general", "fview_page_format_quorvex", "fview_page_format_tone",
                           "fview_page_format_pulse"};
    for (int i = 0; i < 4; ++i) {
        Select(i);
        EXPECT_EQ(view->Tabs().GetCurSel(), i);
        EXPECT_FALSE(SaveScreenshot(*child, names[i]).empty());
    }
}

}  // namespace

}  // namespace fview_page_format_test
