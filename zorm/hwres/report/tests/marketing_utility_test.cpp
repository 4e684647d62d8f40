// The equipment counts: module variants and iButtons from the consoles' peripheral slots, I/O
// boxes and shelves from their I/O modules, junction boxes, direct cables and DC option boards
// from the channels' interfaces, per console and for the whole system.
#include "zorm/hwres/report/marketing_utility.h"

#include "zorm/dbase/dbase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace marketing_utility_test {

namespace {

using Counter = std::function<int(const MarketingUtility&, int console)>;

// Each test fills the database first and calls Counts() afterwards, because a MarketingUtility
// does not follow later changes to the tables.
class MarketingCounts : public ::testing::Test {
protected:
    MarketingCounts()
    {
        // Consoles 0 and 1 defined, 2 and above free.
        DbConsole console;
        // A new Dbase already holds console 0, so one Add gives the second. Tests that assign a
        // fresh Dbase() lose this one again and work with console 0 alone.
        dbase.m_CslsAr.Add(console);
    }

    // Reaches the record without asking whether the console is defined, which lets a test put
    // settings into a free console slot.
    DbPeripheral& Slot(int console, int slot)
    {
        return dbase.m_CslsAr[static_cast<std::uint32_t>(console)].m_PeripheralAr[static_cast<std::uint32_t>(slot)];
    }
    // The flags are plain numbers here, so that a case can store a dual flag of 255 as well as 0
    // and 1.
    void SetVik(int console, int slot, int gen2, int model, int dualModel, int dual)
    {
        DbPeripheral& p = Slot(console, slot);
        p.m_nType = DbPeripheral::kTypeVik;
        p.m_bGen2 = gen2;
        p.m_nModel = model;
        p.m_nDualModel = dualModel;
        p.m_bDual = dual;
    }
    // The entry is the place in the module table and is independent of the module's address, so
    // two entries may carry the same address.
    void SetModule(int console, int entry, std::uint8_t address, std::uint8_t form)
    {
        DbOprModule& m = dbase.m_CslsAr[static_cast<std::uint32_t>(console)].m_OprModuleAr[static_cast<std::uint32_t>(entry)];
        m.m_bUsed = 1;
        m.m_byAddress = address;
        m.m_byForm = form;
    }
    // Marks the channel as defined as a side effect. A test that needs an undefined channel has to
    // go to m_ChnsAr directly.
    DbChannel& Channel(int index)
    {
        DbChannel& channel = dbase.m_ChnsAr[static_cast<std::uint32_t>(index)];
        channel.m_bIsDefined = true;
        return channel;
    }
    // Sets the place and the signalling and leaves the radio type and connection as they were. The
    // position is the peripheral slot that the DC option board count matches against.
    static void SetInterface(DbChnInterface& i, int console, int position, int signalling)
    {
        i.m_byConsole = static_cast<std::uint8_t>(console);
        i.m_byPosition = static_cast<std::uint8_t>(position);
        i.m_eSignalingMethod = signalling;
    }
    // The position is fixed at 1 because the junction box and cable counts are asked for by model
    // and console, not by slot.
    static void SetMobile(DbChnInterface& i, int console, int model, int connection)
    {
        SetInterface(i, console, 1, DbChnInterface::kSignalingMobile);
        i.m_eMobileRadioType = model;
        i.m_eConnection = connection;
    }
    MarketingUtility Counts() const { return MarketingUtility(dbase.m_CslsAr, dbase.m_ChnsAr); }

    Dbase dbase;
};

// Each case fills one slot and asks all six counters: the named one must give 1 and the other five
// 0, so no VIK is counted twice or under the wrong variant.
TEST_F(MarketingCounts, VikVariantsAreTellApartByGenerationModelAndDualFlag)
{
    struct Case {
        int gen2, model, dualModel, dual;
        std::string counted;
    };
    const std::vector<std::pair<std::string, Counter>> counters = {
        {"single", [](const MarketingUtility& m, int c) { return m.GetNumOfSingleVik(c); }},
        {"dual", [](const MarketingUtility& m, int c) { return m.GetNumOfDualVik(c); }},
        {"single digital", [](const MarketingUtility& m, int c) { return m.GetNumOfSingleDigitalVik(c); }},
        {"dual digital", [](const MarketingUtility& m, int c) { return m.GetNumOfDualDigitalVik(c); }},
        {"single II", [](const MarketingUtility& m, int c) { return m.GetNumOfSingleVikII(c); }},
        {"dual II", [](const MarketingUtility& m, int c) { return m.GetNumOfDualVikII(c); }},
    };
    // In generation 0 the model tells analog (0) from digital (1) and a non-zero dual flag, 1 or
    // 255, makes it dual; model 2 there counts nowhere. In generation 1 a dual model of 3 means a
    // single VIK II, and another value a dual one even when the dual flag is 0, as in the last
    // case.
    for (const Case& c : std::vector<Case>{{0, 0, 3, 0, "single"},
                                           {0, 0, 3, 1, "dual"},
                                           {0, 0, 3, 255, "dual"},
                                           {0, 1, 3, 0, "single digital"},
                                           {0, 1, 3, 1, "dual digital"},
                                           {0, 2, 3, 0, ""},
                                           {1, 2, 3, 0, "single II"},
                                           {1, 0, 0, 1, "dual II"},
                                           {1, 1, 2, 0, "dual II"}}) {
        dbase = Dbase();
        SetVik(0, 2, c.gen2, c.model, c.dualModel, c.dual);
        const MarketingUtility counts = Counts();
        for (const auto& [name, count] : counters)
            EXPECT_EQ(count(counts, 0), name == c.counted ? 1 : 0)
                << name << " for gen " << c.gen2 << " model " << c.model << "/" << c.dualModel << " dual " << c.dual;
    }
    dbase = Dbase();
    // Generation and dual flag are set as for a single VIK, while the slot's type says it is
    // something else.
    Slot(0, 1).m_nType = 4;
    Slot(0, 1).m_bGen2 = 0;
    Slot(0, 1).m_bDual = 0;
    EXPECT_EQ(Counts().GetNumOfSingleVik(0), 0) << "only VIK slots count";
}

TEST_F(MarketingCounts, IButtonsFollowTheSectionModelsOfVikIIs)
{
    struct Case {
        int model, dualModel;
        int analog, digital, mobile, vexa;
    };
    // Section A takes its iButton from model and section B from dualModel, where 3 means there is
    // no section B. For 4/4 both sections need a Vexa one, hence 2; for 0/3 an analog A and no B
    // need none.
    for (const Case& c : std::vector<Case>{{1, 2, 0, 1, 1, 0},    // dual: A Digital, B Mobile
                                           {0, 0, 1, 0, 0, 0},    // A Analog needs none, B Analog one
                                           {2, 3, 0, 0, 1, 0},    // single: nothing for B
                                           {4, 4, 0, 0, 0, 2},
                                           {0, 3, 0, 0, 0, 0}}) {
        dbase = Dbase();
        // The dual flag is derived from the dual model, so the two agree in each case.
        SetVik(0, 3, 1, c.model, c.dualModel, c.dualModel == 3 ? 0 : 1);
        const MarketingUtility counts = Counts();
        const std::string label = std::to_string(c.model) + "/" + std::to_string(c.dualModel);
        EXPECT_EQ(counts.GetNumOfAnalogIButtons(0), c.analog) << label;
        EXPECT_EQ(counts.GetNumOfDigitalIButtons(0), c.digital) << label;
        EXPECT_EQ(counts.GetNumOfMobileIButtons(0), c.mobile) << label;
        EXPECT_EQ(counts.GetNumOfVexaIButtons(0), c.vexa) << label;
    }
    // A first-generation VIK carries no iButton.
    dbase = Dbase();
    // Models 1/1 with the dual flag set would make two digital iButtons on a VIK II, so it is the
    // generation that brings this to 0.
    SetVik(0, 1, 0, 1, 1, 1);
    EXPECT_EQ(Counts().GetNumOfDigitalIButtons(0), 0);
}

TEST_F(MarketingCounts, IOModulesCountAsBoxesShelvesAndShelfModules)
{
    // The form decides before the address does: 0x3B appears once as a shelf and once as a box,
    // and both entries count. Of the two shelf entries on console 0 one counts as the shelf and
    // the other as a module in it.
    SetModule(0, 0, 0x38, DbOprModule::kFormShelf);
    SetModule(0, 1, 0x3B, DbOprModule::kFormShelf);
    SetModule(0, 2, 0x3B, DbOprModule::kFormBox);
    SetModule(0, 3, 0x34, DbOprModule::kFormBox);
    // Entry 7 with nothing in the entries before it shows that the count does not stop at the
    // first unused entry.
    SetModule(1, 7, 0x30, DbOprModule::kFormShelf);
    // An entry without a module counts nothing, whatever it holds.
    DbOprModule& unused = dbase.m_CslsAr[0].m_OprModuleAr[4];
    // Had this entry been in use, its shelf form would have raised one of console 0's shelf
    // counts.
    unused.m_byAddress = 0x3C;
    unused.m_byForm = DbOprModule::kFormShelf;

    const MarketingUtility counts = Counts();
    EXPECT_EQ(counts.GetNumOfIOShelves(0), 1);
    EXPECT_EQ(counts.GetNumOfIOShelfModules(0), 1);
    EXPECT_EQ(counts.GetNumOfIOBoxes(0), 2);
    // Console -1 asks for the system: one shelf on console 0 and one on console 1.
    EXPECT_EQ(counts.GetNumOfIOShelves(-1), 2);
    EXPECT_EQ(counts.GetNumOfIOShelves(1), 1);
}

TEST_F(MarketingCounts, JunctionBoxesAndDirectCablesByRadioModel)
{
    SetMobile(Channel(0).m_MainInterface, 0, 0, DbChnInterface::kConnectionThroughKtx);
    SetMobile(Channel(1).m_MainInterface, 0, 2, DbChnInterface::kConnectionThroughKtx);
    // The alternate interface counts whatever the channel's alternate mode.
    SetMobile(Channel(1).m_AltInterface, 1, 3, DbChnInterface::kConnectionThroughKtx);
    // Model 4 gets no junction box, so this connection appears in neither count. The next channel
    // has the same model connected directly, and that cable does count.
    SetMobile(Channel(2).m_MainInterface, 0, 4, DbChnInterface::kConnectionThroughKtx);
    SetMobile(Channel(3).m_MainInterface, 1, 4, DbChnInterface::kConnectionDirect);
    SetMobile(Channel(4).m_MainInterface, 0, 0, DbChnInterface::kConnectionDirect);
    // Model 1 has no count of its own, and this direct cable is missing from the totals too.
    SetMobile(Channel(5).m_MainInterface, 0, 1, DbChnInterface::kConnectionDirect);
    // A channel that is not defined counts nothing.
    SetMobile(dbase.m_ChnsAr[6].m_MainInterface, 0, 0, DbChnInterface::kConnectionThroughKtx);

    const MarketingUtility counts = Counts();
    struct Case {
        int model, console, ktx, direct;
    };
    // Junction boxes come from models 0, 2 and 3, which makes 3; direct cables from models 4 and
    // 0, which makes 2. Asking for model 1 gives the same totals as -1. By console the boxes split
    // into 2 and 1, the cables into 1 and 1. Console 36 stands for the whole system, while console
    // 2 is merely undefined and gives 0.
    for (const Case& c : std::vector<Case>{{0, -1, 1, 1},
                                           {2, -1, 1, 0},
                                           {3, -1, 1, 0},
                                           {4, -1, 0, 1},
                                           {1, -1, 3, 2},
                                           {-1, -1, 3, 2},
                                           {-1, 0, 2, 1},
                                           {-1, 1, 1, 1},
                                           {3, 36, 1, 0},
                                           {-1, 2, 0, 0}}) {
        EXPECT_EQ(counts.GetNumOfKtx(c.model, c.console), c.ktx) << "model " << c.model << " console " << c.console;
        EXPECT_EQ(counts.GetNumOfDirectCables(c.model, c.console), c.direct)
            << "model " << c.model << " console " << c.console;
    }
}

TEST_F(MarketingCounts, DcOptionBoardsComeFromTheFirstChannelAtTheVikPosition)
{
    // Both slots have to hold a VIK for the console's sum, which goes through the VIK slots and
    // adds up the boards of each.
    SetVik(1, 2, 1, 0, 0, 1);
    SetVik(1, 3, 1, 0, 0, 1);
    DbChannel& both = Channel(0);
    SetInterface(both.m_MainInterface, 1, 2, DbChnInterface::kSignalingDc);
    SetInterface(both.m_AltInterface, 1, 2, DbChnInterface::kSignalingToneAndDc);
    // This mode puts the alternate interface in use. Its Tone and DC signalling then needs a board
    // next to the one for the main interface, which makes 2 at slot 2.
    both.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    // A later channel at the same position adds nothing; one on the other VIK does.
    SetInterface(Channel(1).m_MainInterface, 1, 2, DbChnInterface::kSignalingDc);
    SetInterface(Channel(2).m_MainInterface, 1, 3, DbChnInterface::kSignalingToneAndDc);
    SetInterface(Channel(3).m_MainInterface, 0, 1, DbChnInterface::kSignalingTone);

    MarketingUtility counts = Counts();
    EXPECT_EQ(counts.GetNumOfDcOptionBoards(1, 2), 2);
    EXPECT_EQ(counts.GetNumOfDcOptionBoards(1, 3), 1);
    EXPECT_EQ(counts.GetNumOfDcOptionBoards(1, 1), 0);
    EXPECT_EQ(counts.GetNumOfDcOptionBoards(1, -1), 3) << "every VIK slot of the console";
    EXPECT_EQ(counts.GetNumOfDcOptionBoards(0, 1), 0) << "Tone needs no board";
    // Console 1 has 2 + 1 boards and console 0 none, so the system's total equals console 1's.
    EXPECT_EQ(counts.GetNumOfDcOptionBoards(-1, -1), 3);
    EXPECT_EQ(counts.GetNumOfDcOptionBoards(5, 2), 0) << "a console that is not defined";

    // The alternate interface counts only while the channel uses it.
    both.m_eStandbyMode = DbChannel::kStandbyAudioRelays;
    // A new MarketingUtility is needed to see the changed mode. Only the main interface's board is
    // left.
    EXPECT_EQ(Counts().GetNumOfDcOptionBoards(1, 2), 1);
    // A slot that holds no VIK is not looked at in the console's sum.
    Slot(1, 3).m_nType = DbPeripheral::kTypeEmpty;
    // Slot 3 drops out with its board, and slot 2 still has the single board of the main
    // interface.
    EXPECT_EQ(Counts().GetNumOfDcOptionBoards(1, -1), 1);
}

TEST_F(MarketingCounts, ConsolesLinesAndOperatorPositionsPerConsoleAndForTheSystem)
{
    // Console 0 keeps the defaults, a YEM and no dual lines. Console 1 is the reverse, so the two
    // columns cannot be mixed up unnoticed.
    dbase.m_CslsAr[1].m_bDualCOLines = true;
    dbase.m_CslsAr[1].m_YEM.m_bWithoutYEM = true;
    SetVik(0, 1, 0, 0, 3, 0);
    SetVik(1, 1, 0, 0, 3, 0);
    // A free console slot's settings count nothing.
    SetVik(7, 1, 0, 0, 3, 0);
    dbase.m_CslsAr[7].m_bDualCOLines = true;

    MarketingUtility counts = Counts();
    struct Case {
        int console, consoles, lines, yems, singles;
    };
    // Numbers beyond the console table, 36 and 1000, give the system totals just as -1 does.
    // Console 7 is within the table but free, so it gives 0 even though it has a VIK and dual
    // lines set.
    for (const Case& c : std::vector<Case>{{0, 1, 0, 1, 1}, {1, 1, 1, 0, 1}, {7, 0, 0, 0, 0},
                                           {-1, 2, 1, 1, 2}, {36, 2, 1, 1, 2}, {1000, 2, 1, 1, 2}}) {
        EXPECT_EQ(counts.GetNumOfConsoles(c.console), c.consoles) << c.console;
        EXPECT_EQ(counts.GetNumOfLineModules(c.console), c.lines) << c.console;
        EXPECT_EQ(counts.GetNumOfYem(c.console), c.yems) << c.console;
        EXPECT_EQ(counts.GetNumOfSingleVik(c.console), c.singles) << c.console;
    }
    EXPECT_EQ(counts.GetNumOfConsolesIfSeveral(), 2);
    // With a single console left the count is 0, not 1: it reports a number only from two consoles
    // on.
    dbase.m_CslsAr.RemoveAt(1);
    EXPECT_EQ(Counts().GetNumOfConsolesIfSeveral(), 0);

    // The counts are of the tables as they were handed over.
    EXPECT_EQ(counts.GetNumOfConsoles(-1), 2);
}

}  // namespace

}  // namespace marketing_utility_test
