// The radio channel general editor as the program opens it, with its "Caller ID" page (format
// list, inner pages, stop delay, save and log) and its "Conventional Pelmo" page (channel modes,
// key references, unit IDs), on a document under the recording main frame.
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/channel/caller_id_rules.h"
#include "zorm/editors/channel/dlg_rchan_gen_caller_id.h"
#include "zorm/editors/channel/dlg_rchan_gen_pelmo.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/view_registry.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace dlg_rchan_gen_caller_id_test {

namespace {

// Console 0 to 2 defined; console 0's peripheral 1 a second-generation analog VIK, 2 a
// first-generation digital one, 3 a second-generation one.
Dbase ConsolesAndChannels()
{
    Dbase dbase;
    dbase.m_CslsAr.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    for (std::uint32_t c = 0; c < 3; ++c) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = "Desk " + std::to_string(c + 1);
        dbase.m_CslsAr.SetAt(c, console);
    }
    DbPeripheral& gen2 = dbase.m_CslsAr[0].m_PeripheralAr[1];
    gen2.m_nType = DbPeripheral::kTypeVik;
    gen2.m_bGen2 = 1;
    gen2.m_nModel = DbPeripheral::kModelAnalog;
    DbPeripheral& gen1 = dbase.m_CslsAr[0].m_PeripheralAr[2];
    gen1.m_nType = DbPeripheral::kTypeVik;
    gen1.m_bGen2 = 0;
    gen1.m_nModel = DbPeripheral::kModelDigital;
    // The reference still points to peripheral 1, so that one must be filled in completely before
    // it is copied here and in the loop below.
    dbase.m_CslsAr[0].m_PeripheralAr[3] = gen2;
    // Desks 2 and 3 carry a dual VIK whose first half is Mobile or Vexa, for the channels of
    // those methods.
    for (const auto& [console, model] : {std::pair{1u, DbPeripheral::kModelMobile}, std::pair{2u, DbPeripheral::kModelVexa}}) {
        // The copy brings type and generation along, after which the first half gets the special
        // model and the second half becomes analog.
        DbPeripheral& dual = dbase.m_CslsAr[console].m_PeripheralAr[1];
        dual = gen2;
        dual.m_bDual = 1;
        dual.m_nModel = model;
        dual.m_nDualModel = DbPeripheral::kModelAnalog;
    }
    dbase.m_ChnsAr.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    dbase.m_NetAudioTsAr.SetNumOfObjs(0);
    dbase.m_NetAudioTsAr.SetNumOfObjs(Dbase::kTimeslots);
    return dbase;
}

// A channel whose place offers its method: Conv. Pelmo on the digital VIK of Desk 1, Mobile and
// Vexa on the dual VIKs of Desks 2 and 3, the others where the test says (the analog VIK of
// Desk 1 unless told).
DbChannel& AddChannel(Dbase& dbase, int slot, const std::string& name, int method, int format, int position = 0)
{
    // Position 0 means "choose by the method": method 5 goes to console 0, position 2; method 4 to
    // console 1, position 1; method 6 to console 2, position 1; the rest to console 0, position 1.
    // A position given by the test is taken as it is, on console 0.
    int console = 0;
    if (position == 0) {
        position = method == DbChnInterface::kSignalingConventionalPelmo ? 2 : 1;
        console = method == DbChnInterface::kSignalingMobile ? 1 : method == DbChnInterface::kSignalingVexa ? 2 : 0;
    }
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = name;
    channel.m_byAccess = DbChannel::RCHN_ACCESS_LOCAL;
    // Both interfaces get the same values, so a test that wants a pair has to set just the standby
    // mode.
    for (DbChnInterface* face : {&channel.m_MainInterface, &channel.m_AltInterface}) {
        face->m_byConsole = static_cast<std::uint8_t>(console);
        face->m_byPosition = static_cast<std::uint8_t>(position);
        face->m_byCircuit = 0;
        face->m_eSignalingMethod = method;
        face->m_eCallerIdFormat = format;
        face->m_byNumOfFrequencies = 1;
    }
    dbase.m_ChnsAr.SetAt(static_cast<std::uint32_t>(slot), channel);
    // The reference leads to the channel in the array, not to the local one. Further fields set
    // through it reach the view as long as they are set before OpenView.
    return dbase.m_ChnsAr[static_cast<std::uint32_t>(slot)];
}

// Drives the real view the way a user does: OpenView loads the database, the helpers select a row,
// show a tab, choose a format or press OK, and Stored reads back what reached the document. A test
// can thus compare the view's working channel with the saved one.
class CallerIdPageTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Reopen creates the view by its class name, so the views have to be registered before a
        // test opens one.
        RegisterRadioChannelViews();
    }
    // The view as the program makes it, with its pages, on the database (in live update mode: OK
    // sends the update, logs the changes and keeps the view).
    void OpenView(const Dbase& dbase, bool live = false)
    {
        UseDbase(dbase);
        if (live)
            EnterLiveMode();
        // Live mode is entered after the database is loaded and before the view is made. Without
        // it, a test that goes on after OK calls Reopen before it uses the pages again.
        Reopen();
    }
    // The view once more, on what the document holds now.
    void Reopen()
    {
        view = dynamic_cast<FViewRChanGen*>(CreateView("FViewRChanGen"));
        // A failed ASSERT leaves this helper, not the test that called it. The test then runs on
        // with null pointers, so the first failure reported is the one to look at.
        ASSERT_NE(view, nullptr);
        child = Open(view);
        callerId = dynamic_cast<DlgRChanGenCallerID*>(view->Page(RChanPageRole::CallerId));
        pelmo = dynamic_cast<DlgRChanGenPelmo*>(view->Page(RChanPageRole::Pelmo));
        ASSERT_NE(callerId, nullptr);
        ASSERT_NE(pelmo, nullptr);
    }
    // Rows count from 1 and follow the defined channels, not their slots: with slots 0, 1, 2 and 4
    // in use, slot 4 is row 4. The alternate interface of a pair has a row of its own after the
    // main one.
    void SelectRow(int row)
    {
        view->ChannelList().SelectRow(row);
        view->ShowSelectedChannel();
        Pump();
    }
    // The view's tab of the page with that title; -1 when there is none.
    int TabOf(const QString& title) const
    {
        for (int tab = 0; tab < view->Tabs().TabBar()->count(); ++tab)
            if (view->Tabs().TabBar()->tabText(tab) == title)
                return tab;
        return -1;
    }
    int CallerIdTab() const { return TabOf(QStringLiteral("Caller ID")); }
    int PelmoTab() const { return TabOf(QStringLiteral("Conventional Pelmo")); }
    // Shows the Caller ID page (0) or the Pelmo page (1).
    void ShowTab(int page)
    {
        view->Tabs().SelectTab(page == 0 ? CallerIdTab() : PelmoTab());
        Pump();
    }
    // The user picks the format of that text.
    void ChooseFormat(const QString& text)
    {
        ExCComboBox& list = callerId->Format();
        const int index = list.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        // Qt does not emit activated for an index set by the program, so the signal is sent by
        // hand to make the page react as to a user's choice. A text that is not offered gives
        // index -1 and stops before this.
        list.setCurrentIndex(index);
        emit list.activated(index);
        Pump();
    }
    QStringList FormatTexts() const
    {
        QStringList texts;
        for (int i = 0; i < callerId->Format().count(); ++i)
            texts << callerId->Format().itemText(i);
        return texts;
    }
    void PressOk()
    {
        // Pending events are handled first, so that the button is judged in the state the last
        // edit left it in.
        Pump();
        auto* ok = FindControl<QPushButton>(*view, IDOK);
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        Pump();
    }
    // Selects the whole text and types the keys.
    static void Type(QLineEdit& edit, const QString& keys)
    {
        edit.setFocus();
        edit.selectAll();
        // The first key replaces the selected text and the others follow one at a time, so the
        // edit's checks also see the incomplete texts in between. Typing "275" passes through "2"
        // and "27".
        QTest::keyClicks(&edit, keys);
    }
    // Returns a copy from the document, not the view's working channel. Edits that have not been
    // saved do not show in it, and a later save does not change a copy already taken.
    DbChannel Stored(int slot) const { return (*doc.GetChannels(1))[static_cast<std::uint32_t>(slot)]; }
    static std::vector<QString> Column(const ExCMSFlexGrid& grid, int column)
    {
        std::vector<QString> texts;
        // Starts below the heading rows, so an empty list gives an empty vector.
        for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
            texts.push_back(grid.TextMatrix(row, column));
        return texts;
    }

    // These two become null when their objects are deleted. The page pointers below do not, and
    // they hold good just as long as the view they were taken from, which is why Reopen fetches
    // them again.
    QPointer<FViewRChanGen> view;
    QPointer<CChildFrame> child;
    DlgRChanGenCallerID* callerId = nullptr;
    DlgRChanGenPelmo* pelmo = nullptr;
};

TEST_F(CallerIdPageTest, ChoosingDtmfOnFireStoresTheFormatAndTheFirstTimeDtmfDefaults)
{
    Dbase dbase = ConsolesAndChannels();
    DbChannel& fire = AddChannel(dbase, 3, "Fire", 0, 0);
    // Digit bounds, IDs and digit counts all start away from the defaults, so the values found
    // after the save must have been written by the choice of DTMF and cannot be leftovers.
    fire.m_MainInterface.m_byMinDigits = 3;
    fire.m_MainInterface.m_byMaxDigits = 8;
    fire.m_adwDtmfUnitId.fill(0x555);
    fire.m_abyDtmfUnitIdDigits.fill(7);
    OpenView(dbase, true);
    ASSERT_GE(CallerIdTab(), 0);
    ASSERT_EQ(PelmoTab(), CallerIdTab() + 1);
    EXPECT_EQ(FormatTexts(), (QStringList{"None", "GE-STAR", "Quorvex", "DTMF"}));
    EXPECT_FALSE(callerId->SubPages().isVisibleTo(callerId)) << "format None";

    ChooseFormat("DTMF");
    EXPECT_TRUE(callerId->SubPages().isVisibleTo(callerId));
    // The inner pages are 0 for Quorvex, 1 for DTMF and 2 for XQNR and VKTS. Format None shows
    // none of them.
    EXPECT_EQ(callerId->SubPages().GetCurSel(), 1);
    EXPECT_EQ(callerId->Dtmf().MinDigits().text(), QStringLiteral("4"));
    EXPECT_FALSE(callerId->StopDelay().isVisibleTo(callerId));
    EXPECT_FALSE(SaveScreenshot(*child, "caller_id_dtmf").empty());
    PressOk();

    const DbChannel stored = Stored(3);
    const DbChnInterface& main = stored.m_MainInterface;
    EXPECT_EQ(main.m_eCallerIdFormat, 3);
    // In order: 4 to 6 digits, a digit duration of 40, a last digit wait of 200 and no selective
    // call. The loop below finds ID 1 with 4 digits, the new minimum, for every console.
    EXPECT_EQ(std::vector<int>({main.m_byMinDigits, main.m_byMaxDigits, main.m_wDigitDuration, main.m_wLastDigitWait,
                                main.m_bDtmfSelectiveCall}),
              (std::vector<int>{4, 6, 40, 200, 0}));
    for (std::size_t c = 0; c < DbChannel::kNumConsoleIds; ++c) {
        EXPECT_EQ(stored.m_adwDtmfUnitId[c], 1u) << c;
        EXPECT_EQ(stored.m_abyDtmfUnitIdDigits[c], 4) << c;
    }
    EXPECT_TRUE(Logged("[Caller ID Format] has changed to \"DTMF\""));
}

TEST_F(CallerIdPageTest, FormatListsFollowThePeripheralAndGeStarStoresItsDecoder)
{
    Dbase dbase = ConsolesAndChannels();
    AddChannel(dbase, 0, "Gen1", 0, 0, 2);
    AddChannel(dbase, 1, "Mobile", 4, 0);
    AddChannel(dbase, 2, "Vexa", 6, 0);
    DbChannel& geStar = AddChannel(dbase, 4, "Star", 0, 0, 3);
    // The decoder fields saved with GE-STAR come from the interface's place: position 3 is taken
    // over and circuit 7 gives group 2.
    geStar.m_MainInterface.m_byCircuit = 7;
    OpenView(dbase);
    // Row 1 is a Tone channel on the first-generation digital VIK and so gets no DTMF. Rows 2 and
    // 3 are limited by their methods, Mobile and Vexa.
    const std::vector<QStringList> lists{{"None", "Quorvex"}, {"None"}, {"XQNR", "VKTS"}};
    for (int row = 1; row <= 3; ++row) {
        SelectRow(row);
        EXPECT_EQ(FormatTexts(), lists[static_cast<std::size_t>(row - 1)]) << row;
    }
    EXPECT_EQ(callerId->Format().currentText(), QStringLiteral("XQNR")) << "a stored None that is not offered";

    SelectRow(4);
    ChooseFormat("GE-STAR");
    PressOk();
    EXPECT_EQ(Stored(4).m_MainInterface.m_byDecoderPosition, 3);
    EXPECT_EQ(Stored(4).m_MainInterface.m_byDecoderGroup, 2);
    Reopen();
    SelectRow(4);
    ChooseFormat("Quorvex");
    PressOk();
    // GE-STAR is the format that uses the decoder fields. Saving another one writes 255 to both,
    // so the old place does not linger in the record.
    EXPECT_EQ(Stored(4).m_MainInterface.m_byDecoderPosition, 255);
    EXPECT_EQ(Stored(4).m_MainInterface.m_byDecoderGroup, 255);
}

TEST_F(CallerIdPageTest, QuorvexDefaultsOnceAndTheStopDelayFollowsTheFormat)
{
    Dbase dbase = ConsolesAndChannels();
    DbChannel& pelmoChannel = AddChannel(dbase, 41, "Pelmo", 5, 0);
    pelmoChannel.m_MainInterface.m_wMixedModeStopDelay = 320;
    pelmoChannel.m_bModeAnalog = 1; // a Conv. Pelmo channel needs a call mode to be saved
    OpenView(dbase);
    EXPECT_EQ(FormatTexts(), (QStringList{"None", "Quorvex", "Pelmo 25", "Mixed-Mode"}));

    ChooseFormat("Quorvex");
    // This is the view's working channel, read before OK. The Quorvex defaults are written when
    // the format is chosen, not when it is saved.
    const DbChannel& working = *view->CurrentChannel();
    for (std::size_t c = 0; c < DbChannel::kNumConsoleIds; ++c) {
        EXPECT_EQ(working.m_awQuorvexUnitId[c], 0x042) << c;
        EXPECT_EQ(working.m_awQuorvexGroupId[c], 1) << c;
    }
    EXPECT_EQ(Column(callerId->Quorvex().IdGrid(), 1), (std::vector<QString>{"0042", "0042", "0042"}));
    EXPECT_EQ(callerId->SubPages().GetCurSel(), 0);
    EXPECT_TRUE(callerId->StopDelay().isVisibleTo(callerId));
    // For a Quorvex format the stop delay is shown but disabled and empty. It opens up with
    // Mixed-Mode, which shares the inner page with Quorvex.
    EXPECT_FALSE(callerId->StopDelay().isEnabled());
    EXPECT_TRUE(callerId->StopDelay().text().isEmpty());
    EXPECT_FALSE(SaveScreenshot(*child, "caller_id_quorvex").empty());
    PressOk();
    EXPECT_EQ(Stored(41).m_awQuorvexUnitId[5], 0x042);
    EXPECT_EQ(Stored(41).m_MainInterface.m_wMixedModeStopDelay, 150) << "saved with a format but Mixed-Mode";

    // Stored once: a switch within the group keeps the IDs a user gave.
    EnterLiveMode();
    Reopen();
    // Stands for an ID the user entered. Quorvex and Mixed-Mode belong to the same group, so the
    // switch must keep 0x777 here and 0x042 for the next console.
    view->CurrentChannel()->m_awQuorvexUnitId[0] = 0x777;
    ChooseFormat("Mixed-Mode");
    EXPECT_EQ(view->CurrentChannel()->m_awQuorvexUnitId[0], 0x777);
    EXPECT_EQ(view->CurrentChannel()->m_awQuorvexUnitId[1], 0x042);
    EXPECT_TRUE(callerId->StopDelay().isEnabled());
    // The value is 150, not the 320 set at the start, because the save with Quorvex had already
    // replaced it.
    EXPECT_EQ(callerId->StopDelay().text(), QStringLiteral("150"));
    // An empty stop delay makes the page invalid, a valid one editable again.
    callerId->StopDelay().clear();
    EXPECT_FALSE(callerId->IsValid());
    // An invalid page withdraws the editable state of the whole view, not just its own.
    EXPECT_FALSE(view->IsEditable());
    Type(callerId->StopDelay(), "275");
    EXPECT_TRUE(view->IsEditable());
    PressOk();
    EXPECT_EQ(Stored(41).m_MainInterface.m_eCallerIdFormat, 5);
    EXPECT_EQ(Stored(41).m_MainInterface.m_wMixedModeStopDelay, 275);
    EXPECT_EQ(Stored(41).m_awQuorvexUnitId[0], 0x777);
    EXPECT_TRUE(Logged("[Mixed-Mode Stop Delay] has changed to \"275\""));
}

TEST_F(CallerIdPageTest, QuorvexIdEditsTakeBackTheKeyThatMakesThemInvalid)
{
    Dbase dbase = ConsolesAndChannels();
    DbChannel& channel = AddChannel(dbase, 0, "Q", 0, 2);
    channel.m_awQuorvexUnitId.fill(0x123);
    channel.m_awQuorvexGroupId.fill(1);
    OpenView(dbase, true);
    DlgRChanGenCallerIDQuorvex& quorvex = callerId->Quorvex();
    ASSERT_TRUE(quorvex.UnitId().isEnabled());
    // "Trailing" off: no trailing pretime; "No RAC": default RAC 1, both disabled.
    EXPECT_FALSE(quorvex.TrailingPretime().isEnabled());
    EXPECT_FALSE(quorvex.DefaultRac().isEnabled());
    EXPECT_EQ(quorvex.DefaultRac().text(), QStringLiteral("0001"));

    // The edit keeps its leading zeros as it is typed in.
    Type(quorvex.UnitId(), "E123");
    // The keys E, 1 and 2 give 0xE12. The 3 would make 0xE123, which the edit does not accept, so
    // that key is taken back and 0xE12 remains.
    EXPECT_EQ(quorvex.UnitId().GetValue(), 0xE12u);
    EXPECT_EQ(quorvex.IdGrid().TextMatrix(1, 1), quorvex.UnitId().text());
    Type(quorvex.UnitId(), "0000");
    // Zero is not a valid unit ID, so the key that completes "0000" is taken back. The text left
    // is incomplete, and the grid is locked so that no other console can be selected until a valid
    // ID such as D0A1 stands there.
    EXPECT_NE(quorvex.UnitId().text(), QStringLiteral("0000"));
    EXPECT_FALSE(quorvex.IsValid());
    EXPECT_FALSE(quorvex.IdGrid().isEnabled()) << "incomplete";
    Type(quorvex.UnitId(), "D0A1");
    EXPECT_TRUE(quorvex.IdGrid().isEnabled());
    EXPECT_EQ(quorvex.IdGrid().TextMatrix(1, 1), QStringLiteral("D0A1"));
    // The group ID follows the same rule with three digits: "000" is refused, while "0E1" is
    // accepted and stored as 0x0E1.
    Type(quorvex.GroupId(), "000");
    EXPECT_NE(quorvex.GroupId().text(), QStringLiteral("000"));
    Type(quorvex.GroupId(), "0E1");
    PressOk();
    EXPECT_EQ(Stored(0).m_awQuorvexUnitId[0], 0xD0A1);
    EXPECT_EQ(Stored(0).m_awQuorvexGroupId[0], 0x0E1);
    // Row 1 is the first console. The edit writes the ID of the selected row and leaves the others
    // at 0x123.
    EXPECT_EQ(Stored(0).m_awQuorvexUnitId[1], 0x123) << "another console";
    EXPECT_TRUE(Logged("[Console-Channel Quorvex IDs - Unit ID] modified."));
    EXPECT_TRUE(Logged("[Console-Channel Quorvex IDs - Grp ID] modified."));
}

Dbase DtmfChannel()
{
    Dbase dbase = ConsolesAndChannels();
    DbChannel& channel = AddChannel(dbase, 0, "D", 0, 3);
    channel.m_MainInterface.m_byMinDigits = 3;
    channel.m_MainInterface.m_byMaxDigits = 6;
    channel.m_MainInterface.m_bDtmfSelectiveCall = 1;
    // The copy is made after the DTMF settings are in place, so both interfaces hold the same
    // digit bounds.
    channel.m_AltInterface = channel.m_MainInterface;
    // An ID keeps its digits as hexadecimal nibbles, with the count beside it because leading
    // zeros matter. The third console is left at its default, ID 1 with 4 digits, and is shown as
    // "0001".
    channel.m_adwDtmfUnitId[0] = 0x123;
    channel.m_abyDtmfUnitIdDigits[0] = 3;
    channel.m_adwDtmfUnitId[1] = 0x123456;
    channel.m_abyDtmfUnitIdDigits[1] = 6;
    return dbase;
}

TEST_F(CallerIdPageTest, DtmfIdTypedAsKeysIsStoredInHexadecimalWithItsDigitCount)
{
    OpenView(DtmfChannel());
    DlgRChanGenCallerIDDTMF& dtmf = callerId->Dtmf();
    ASSERT_TRUE(dtmf.SelectiveCall().isChecked());
    EXPECT_EQ(Column(dtmf.IdGrid(), 1), (std::vector<QString>{"123", "123456", "0001"}));
    // Row 3 is the third console, index 2 in the channel's arrays.
    dtmf.IdGrid().SelectRow(3);
    Type(dtmf.UnitId(), "7#0*");
    EXPECT_EQ(dtmf.IdGrid().TextMatrix(3, 1), QStringLiteral("7#0*"));
    EXPECT_TRUE(dtmf.IsValid());
    PressOk();
    // The # key is stored as F and the * key as E, so "7#0*" becomes 0x7F0E with 4 digits.
    EXPECT_EQ(Stored(0).m_adwDtmfUnitId[2], 0x7F0Eu);
    EXPECT_EQ(Stored(0).m_abyDtmfUnitIdDigits[2], 4);
}

TEST_F(CallerIdPageTest, DtmfDigitBoundsPadAndCutTheIds)
{
    OpenView(DtmfChannel());
    DlgRChanGenCallerIDDTMF& dtmf = callerId->Dtmf();
    // A higher minimum pads with zeros in front: 0x123 keeps its value and gets the count 5, the
    // default becomes "00001", and the ID of six digits is long enough already.
    Type(dtmf.MinDigits(), "5");
    EXPECT_EQ(Column(dtmf.IdGrid(), 1), (std::vector<QString>{"00123", "123456", "00001"}));
    EXPECT_EQ(dtmf.UnitId().text(), QStringLiteral("00123"));
    // The minimum goes down again first, as a maximum of 4 would otherwise lie below the minimum
    // of 5.
    Type(dtmf.MinDigits(), "3");
    Type(dtmf.MaxDigits(), "4");
    // A lower maximum cuts the leading digits and keeps the last ones: 0x123456 becomes 0x3456
    // with the count 4. The working channel changes at once, before any save.
    EXPECT_EQ(dtmf.IdGrid().TextMatrix(2, 1), QStringLiteral("3456"));
    EXPECT_EQ(view->CurrentChannel()->m_adwDtmfUnitId[1], 0x3456u);
    EXPECT_EQ(view->CurrentChannel()->m_abyDtmfUnitIdDigits[1], 4);
    Type(dtmf.MinDigits(), "7");
    EXPECT_EQ(dtmf.MinDigits().text(), QStringLiteral("3")) << "above the maximum: back to the old minimum";
}

TEST_F(CallerIdPageTest, DtmfSettingsEditedOnAnAltRowGoIntoBothInterfaces)
{
    Dbase dbase = ConsolesAndChannels();
    DbChannel& channel = AddChannel(dbase, 0, "Pair", 0, 3);
    // Standby mode 2 gives the channel its second interface, and with it row 2 in the list.
    channel.m_eStandbyMode = 2;
    OpenView(dbase, true);
    SelectRow(2);
    ASSERT_FALSE(view->IsMainInterfaceCurrent());
    Type(callerId->Dtmf().DigitDuration(), "90");
    PressOk();
    // The DTMF settings are one set for the pair, so the value typed on the alternate row must be
    // saved in the main interface too.
    EXPECT_EQ(Stored(0).m_MainInterface.m_wDigitDuration, 90);
    EXPECT_EQ(Stored(0).m_AltInterface.m_wDigitDuration, 90);
    EXPECT_TRUE(Logged("[DTMF Decode Settings - Digit Duration] has changed to \"90\""));
}

TEST_F(CallerIdPageTest, PrivateIdLoadIsSavedForXqnrAndClearedForOtherFormats)
{
    Dbase dbase = ConsolesAndChannels();
    AddChannel(dbase, 0, "Vexa", 6, 6);
    OpenView(dbase);
    DlgRChanGenCallerID_XQNR_VKTS& xqnr = callerId->XqnrVkts();
    EXPECT_EQ(callerId->SubPages().GetCurSel(), 2);
    EXPECT_TRUE(xqnr.ManualLoad().isChecked());
    // Automatic load is stored as 1 and manual load as 0.
    QTest::mouseClick(&xqnr.AutoLoad(), Qt::LeftButton);
    PressOk();
    EXPECT_EQ(Stored(0).m_MainInterface.m_byPrivateIdLoad, 1);

    // The method changed to Tone, as the Signaling page does it: "Quorvex" is offered.
    EnterLiveMode();
    Reopen();
    view->CurrentChannel()->m_MainInterface.m_eSignalingMethod = 0;
    // The method was written straight into the working channel, so the page has to be reloaded
    // before its format list offers "Quorvex".
    callerId->Reload();
    ChooseFormat("Quorvex");
    // Choosing another format does not touch the private ID load yet. The save clears it, and as
    // live mode keeps the view open, the page then shows Manual again.
    EXPECT_TRUE(callerId->XqnrVkts().AutoLoad().isChecked());
    PressOk();
    EXPECT_EQ(Stored(0).m_MainInterface.m_byPrivateIdLoad, 0);
    EXPECT_TRUE(callerId->XqnrVkts().ManualLoad().isChecked());
}

TEST_F(CallerIdPageTest, TabHandsTheFocusOnByTheFormatAndAroundTheStopDelay)
{
    Dbase dbase = ConsolesAndChannels();
    AddChannel(dbase, 0, "Mixed", 5, 5);
    AddChannel(dbase, 1, "Dtmf", 0, 3);
    OpenView(dbase);
    area.activateWindow();
    SelectRow(1);
    // Asks the window for its focus widget, which Qt remembers even while the window is not the
    // active one. The test thus does not depend on the desktop activating it.
    const auto focus = [this] { return view->window()->focusWidget(); };
    DlgRChanGenCallerIDQuorvex& quorvex = callerId->Quorvex();

    callerId->Format().setFocus();
    QTest::keyClick(&callerId->Format(), Qt::Key_Tab);
    EXPECT_EQ(focus(), &quorvex.PttIdType());
    quorvex.DosCoast().setFocus();
    QTest::keyClick(&quorvex.DosCoast(), Qt::Key_Tab);
    // The stop delay lies on the outer page, while its neighbours in the tab order lie on the
    // inner Quorvex page. Tab has to leave the inner page after the DOS coast and come back at the
    // busy timer; Shift+Tab takes the same way in reverse.
    EXPECT_EQ(focus(), &callerId->StopDelay()) << "Mixed-Mode: the stop delay follows the DOS coast";
    QTest::keyClick(&callerId->StopDelay(), Qt::Key_Tab);
    EXPECT_EQ(focus(), &quorvex.BusyTimer());
    QTest::keyClick(&quorvex.BusyTimer(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), &callerId->StopDelay());
    QTest::keyClick(&callerId->StopDelay(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), &quorvex.DosCoast());

    SelectRow(2);
    callerId->Format().setFocus();
    QTest::keyClick(&callerId->Format(), Qt::Key_Tab);
    EXPECT_EQ(focus(), &callerId->Dtmf().MinDigits());
    callerId->Format().setFocus();
    QTest::keyClick(&callerId->Format(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Either the tab control or the tab bar inside it may hold the focus, and both count as the
    // same stop.
    EXPECT_TRUE(focus() == &view->Tabs() || view->Tabs().TabBar() == focus()) << "the view's tab control";
}

// ---- Conventional Pelmo ------------------------------------------------------------------

Dbase PelmoChannel(int method, int format)
{
    Dbase dbase = ConsolesAndChannels();
    DbChannel& channel = AddChannel(dbase, 0, "Pelmo", method, format);
    // Keys 1, 2, 3 and 6 fill the first four slots and leave gaps at 4 and 5. The next key added
    // must therefore be 4, in slot 4, and not 7.
    channel.m_awEncryptionKeyRef[0] = 1;
    channel.m_awEncryptionKeyRef[1] = 2;
    channel.m_awEncryptionKeyRef[2] = 3;
    channel.m_awEncryptionKeyRef[3] = 6;
    // Just the second console gets an ID of its own; the others show their default 1, padded to
    // eight digits.
    channel.m_adwPelmoUnitId[1] = 4711;
    return dbase;
}

TEST_F(CallerIdPageTest, PelmoChannelModesFillAndEmptyTheLists)
{
    OpenView(PelmoChannel(5, 4));
    ShowTab(1);
    EXPECT_TRUE(pelmo->Analog().isEnabled());
    EXPECT_FALSE(pelmo->CkrGrid().isEnabled()) << "no mode checked";
    // A grid with nothing but its heading rows is empty.
    EXPECT_EQ(pelmo->CkrGrid().Rows(), pelmo->CkrGrid().FixedRows());

    ASSERT_EQ(view->Tabs().GetCurSel(), PelmoTab());
    ASSERT_TRUE(pelmo->isVisible());
    pelmo->Analog().click();
    ASSERT_TRUE(pelmo->Analog().isChecked());
    // The first mode checked fills both lists from the channel. The keys had been stored all along
    // and were merely not shown while no mode was on.
    EXPECT_EQ(Column(pelmo->CkrGrid(), 1), (std::vector<QString>{"00001", "00002", "00003", "00006"}));
    EXPECT_EQ(Column(pelmo->UnitGrid(), 1), (std::vector<QString>{"00000001", "00004711", "00000001"}));
    EXPECT_TRUE(pelmo->PttId().isEnabled()) << "format Pelmo 25";
    EXPECT_TRUE(pelmo->TovixPhonePatch().isEnabled());
    // A second mode refills nothing: the selected key stays selected.
    pelmo->CkrGrid().SelectRow(3);
    pelmo->DigitalClear().click();
    EXPECT_EQ(pelmo->CkrGrid().Row(), 3);
    EXPECT_FALSE(SaveScreenshot(*child, "pelmo_page").empty());
    // Two modes are on at this point. Taking the first away keeps the lists, taking the second
    // away empties and disables them.
    pelmo->Analog().click();
    pelmo->DigitalClear().click();
    EXPECT_EQ(pelmo->CkrGrid().Rows(), pelmo->CkrGrid().FixedRows());
    EXPECT_FALSE(pelmo->UnitGrid().isEnabled());
    EXPECT_FALSE(pelmo->PttId().isEnabled());
    EXPECT_FALSE(pelmo->IsValid()) << "a Conv. Pelmo channel carries a mode";
}

TEST_F(CallerIdPageTest, PelmoAddTakesTheSmallestFreeKeyUpToSixteen)
{
    OpenView(PelmoChannel(5, 0), true);
    ShowTab(1);
    pelmo->Analog().click();
    EXPECT_FALSE(pelmo->PttId().isEnabled()) << "format None";
    pelmo->AddButton().click();
    EXPECT_EQ(view->CurrentChannel()->m_awEncryptionKeyRef[4], 4);
    EXPECT_EQ(pelmo->CkrValue().text(), QStringLiteral("00004"));
    // Slots 0 to 4 are taken, so the keys from 5 to 15 make eleven more and fill all 16 slots. The
    // button is then disabled until a key is deleted, which leaves the 15 keys that are saved.
    for (int key = 5; key < 16; ++key)
        pelmo->OnAdd();
    EXPECT_FALSE(pelmo->AddButton().isEnabled());
    pelmo->OnDelete();
    EXPECT_TRUE(pelmo->AddButton().isEnabled());
    PressOk();
    EXPECT_EQ(Stored(0).m_bModeAnalog, 1);
    EXPECT_EQ(CkrCount(Stored(0).m_awEncryptionKeyRef), 15);
    EXPECT_TRUE(Logged("[Common Encryption Key References] added."));
}

TEST_F(CallerIdPageTest, PelmoSaveOffConvPelmoClearsModesAndKeysAndAPttIdChangeIsLogged)
{
    Dbase dbase = PelmoChannel(0, 0);
    // A mode on a Tone channel is a setting its method does not use. Together with the keys and
    // the ID 4711 it gives the save something to clear.
    dbase.m_ChnsAr[0].m_bModeAnalog = 1;
    // A Conv. Pelmo channel needs a call mode before it can be saved.
    AddChannel(dbase, 1, "P25", 5, 4).m_bModeDigitalCoded = 1;
    OpenView(dbase);
    SelectRow(1);
    ShowTab(1);
    EXPECT_FALSE(pelmo->Analog().isEnabled());
    // The page is disabled for a Tone channel, so no edit there could mark the view as modified.
    // It is marked by hand, because PressOk requires an enabled button.
    view->MarkModified(true, "Pelmo");
    PressOk();
    const DbChannel cleared = Stored(0);
    EXPECT_EQ(cleared.m_bModeAnalog, 0);
    EXPECT_EQ(CkrCount(cleared.m_awEncryptionKeyRef), 0);
    // Clearing puts the unit ID back to its default 1, not to 0.
    EXPECT_EQ(cleared.m_adwPelmoUnitId[1], 1u);

    EnterLiveMode();
    Reopen();
    SelectRow(2);
    ShowTab(1);
    ASSERT_TRUE(pelmo->PttId().isChecked());
    pelmo->PttId().click();
    PressOk();
    EXPECT_EQ(Stored(1).m_bPttId, 0);
    EXPECT_TRUE(Logged("[Pelmo 25 Settings - PTT ID] has changed to \"0\""));
}

TEST_F(CallerIdPageTest, RandomCallerIdBytesLoadShowAndSaveCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x5ca11e7));
    std::uniform_int_distribution<int> byte(0, 255);
    Dbase dbase = ConsolesAndChannels();
    for (int slot = 0; slot < 12; ++slot) {
        // The method runs from 0 to 7, one past Vexa, so a method without a name occurs as well.
        // The format given here is replaced in the loop below.
        DbChannel& channel = AddChannel(dbase, slot, "R" + std::to_string(slot), byte(random) % 8, 12);
        channel.m_eStandbyMode = byte(random) % 3;
        for (DbChnInterface* face : {&channel.m_MainInterface, &channel.m_AltInterface}) {
            face->m_eCallerIdFormat = byte(random) % 2 ? 12 : byte(random) % 8;
            // Half of the positions may be any byte and the rest lie between 0 and 4. Since
            // peripherals exist at positions 1 to 3 at most, the channels hit both fitted and
            // empty places; the console is mixed in a similar way.
            face->m_byPosition = static_cast<std::uint8_t>(byte(random) % 2 ? byte(random) : byte(random) % 5);
            face->m_byConsole = static_cast<std::uint8_t>(byte(random) % 2 ? byte(random) : 0);
            face->m_wMixedModeStopDelay = 900;
            face->m_byMinDigits = static_cast<std::uint8_t>(byte(random) % 12);
            face->m_byMaxDigits = static_cast<std::uint8_t>(byte(random) % 12);
            face->m_bDtmfSelectiveCall = static_cast<std::uint8_t>(byte(random) % 3);
            face->m_ePttIdType = byte(random) % 5;
            face->m_eRacType = byte(random) % 5;
            face->m_wDefaultRac = static_cast<std::uint16_t>(byte(random) * 300);
            face->m_byPrivateIdLoad = static_cast<std::uint8_t>(byte(random) % 4);
        }
        for (std::size_t c = 0; c < DbChannel::kNumConsoleIds; ++c) {
            // An ID of 32 bits holds at most 8 hexadecimal digits, so a count of 11 cannot be
            // right and has to be dealt with on loading, showing and saving.
            channel.m_abyDtmfUnitIdDigits[c] = 11;
            // The cast comes before the shift because a byte of 128 or more, shifted by 24 as a
            // signed int, would reach the sign bit.
            channel.m_adwDtmfUnitId[c] = static_cast<std::uint32_t>(byte(random)) << 24 | 0xFFFFFF;
            // Multiplying by 257 repeats the byte in both halves: 0x12 gives 0x1212, and 255 gives
            // 0xFFFF, which still fits.
            channel.m_awQuorvexUnitId[c] = static_cast<std::uint16_t>(byte(random) * 257);
            channel.m_awQuorvexGroupId[c] = static_cast<std::uint16_t>(byte(random) * 17);
            channel.m_adwPelmoUnitId[c] = static_cast<std::uint32_t>(byte(random)) << 24;
        }
        channel.m_awEncryptionKeyRef.fill(0xFFFF);
        channel.m_bModeAnalog = static_cast<std::uint8_t>(byte(random) % 2);
        channel.m_byRetryConstant = static_cast<std::uint8_t>(byte(random));
    }
    UseDbase(dbase);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The rounds share one document, so a later round loads what the earlier ones saved.
        Reopen();
        for (int step = 0; step < 8; ++step) {
            const ExCMSFlexGrid& grid = view->ChannelList();
            // Picks a row below the headings. The twelve channels keep the divisor above zero.
            SelectRow(grid.FixedRows() + byte(random) % (grid.Rows() - grid.FixedRows()));
            ShowTab(byte(random) % 2);
            // An empty format list is passed over, since there would be nothing to choose and the
            // remainder would divide by zero.
            if (callerId->Format().count() > 0)
                ChooseFormat(callerId->Format().itemText(byte(random) % callerId->Format().count()));
            // The click toggles the mode, so repeated steps fill and empty the lists. On a channel
            // where the box is disabled, Qt ignores it.
            pelmo->Analog().click();
            if (byte(random) % 2 && pelmo->AddButton().isEnabled())
                pelmo->OnAdd();
            Pump();
        }
        // The view is marked modified and editable by force, so that the save is also tried on
        // records the pages would hold back. If OK is still disabled, the round ends through
        // Cancel.
        view->MarkModified(true, "R");
        view->SetEditable(true);
        auto* ok = FindControl<QPushButton>(*view, IDOK);
        ASSERT_NE(ok, nullptr);
        if (ok->isEnabled())
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            view->OnCancel();
        Pump();
        // A view that is still open after OK or Cancel is deleted here, so that the next round
        // starts without one. The QPointer turns null with the deletion.
        if (!Gone(child))
            delete child.data();
        ASSERT_TRUE(Gone(child));
    }
}

}  // namespace

}  // namespace dlg_rchan_gen_caller_id_test
