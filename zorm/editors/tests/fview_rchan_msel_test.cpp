// The preprogrammed multi-select editor on a document under the recording main frame: the group
// rows named by their labels, the high-priority column, checking a channel that shares a
// transmitter, two channels of one name, the group image and the region of a Send Update.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/channel/fview_rchan_msel.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/generic_view_state.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <random>

namespace fview_rchan_msel_test {

namespace {

using View = FViewRChanMSel;

DbChannel Channel(const char* name)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = std::string(name);
    return channel;
}

void SetGroup(Dbase& dbase, int group, const std::vector<int>& channels, bool high = false)
{
    DbRadMSel& entry = dbase.m_RadMSelAr[static_cast<std::uint32_t>(group)];
    entry.m_abyChannels.fill(DbRadMSel::kNoChannel);
    entry.m_abyIsMember.fill(0);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        entry.m_abyChannels[i] = static_cast<std::uint8_t>(channels[i]);
        entry.m_abyIsMember[static_cast<std::size_t>(channels[i])] = 1;
    }
    entry.m_bHighPriority = high ? 1 : 0;
}

class MSelTest : public EditorViewTest<View> {
protected:
    bool Marked(int channelOrHigh, int group) const
    {
        const int column = channelOrHigh < 0 ? 0 : view->ColumnOf(channelOrHigh);
        return IsMarked(*view->Grid(), column, group);
    }
    void Click(int channelOrHigh, int group)
    {
        ClickCell(*view->Grid(), channelOrHigh < 0 ? 0 : view->ColumnOf(channelOrHigh), group);
        Pump();
    }
};

TEST_F(MSelTest, GroupsAreNamedByTheirLabelsAndHighPriorityNeedsAChannel)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_ChnsAr.SetAt(1, Channel("Fire"));
    dbase.m_ChnsAr.SetAt(2, Channel("EMS"));
    dbase.m_CustomLabelAr[84].m_bUsed = 1;
    dbase.m_CustomLabelAr[84].m_strLabel = "North";
    UseDbase(dbase);
    OpenView();
    const QStringList rows = view->Grid()->RowLabels();
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(rows[0], QStringLiteral("PpMSEL  1"));
    EXPECT_EQ(rows[1], QStringLiteral("North       "));
    EXPECT_EQ(rows[15], QStringLiteral("PpMSEL 16"));
    EXPECT_EQ(view->Grid()->ColumnLabels(), (QStringList{"HIGH PRIORITY", "Fire", "EMS"}));
    SaveScreenshot(*child, "rchan-msel-view");
    Click(-1, 0);
    EXPECT_FALSE(Marked(-1, 0)) << "no channel in the group";
    Click(1, 0);
    Click(-1, 0);
    EXPECT_TRUE(Marked(-1, 0));
    Click(1, 0);
    EXPECT_FALSE(Marked(-1, 0)) << "cleared with its last channel";
    EXPECT_FALSE(view->IsModified() && (*view->Groups())[0].m_bHighPriority == 1);
}

TEST_F(MSelTest, CheckingAChannelClearsThoseSharingItsTransmitter)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    for (const int n : {3, 9, 12})
        dbase.m_ChnsAr.SetAt(static_cast<std::uint32_t>(n), Channel(("Ch" + std::to_string(n)).c_str()));
    dbase.m_ChnsAr[9].m_eMode = DbChannel::kModeMixed;
    dbase.m_ChnsAr[9].m_byTxIndirectChn = 3;
    dbase.m_ChnsAr[3].m_abyIndirectTxChn = {9, 12, DbChannel::kNoChannel};
    SetGroup(dbase, 0, {3, 12});
    UseDbase(dbase);
    OpenView();
    Click(9, 0);
    EXPECT_TRUE(Marked(9, 0));
    EXPECT_FALSE(Marked(3, 0));
    EXPECT_FALSE(Marked(12, 0));
    const DbRadMSel& group = (*view->Groups())[0];
    EXPECT_EQ(group.m_abyChannels[0], 9);
    EXPECT_EQ(group.m_abyChannels[1], DbRadMSel::kNoChannel);
}

TEST_F(MSelTest, TwoChannelsOfOneNameKeepTheirOwnColumns)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_ChnsAr.SetAt(4, Channel("Fire"));
    dbase.m_ChnsAr.SetAt(6, Channel("Fire"));
    SetGroup(dbase, 1, {4, 6});
    UseDbase(dbase);
    OpenView();
    EXPECT_NE(view->ColumnOf(4), view->ColumnOf(6));
    EXPECT_TRUE(Marked(4, 1));
    EXPECT_TRUE(Marked(6, 1));
    Click(4, 2);
    Press(IDOK);
    const DbRadMSel group = (*doc.GetRadMSel(1))[1];
    EXPECT_EQ(group.m_abyChannels[0], 4);
    EXPECT_EQ(group.m_abyChannels[1], 6);
}

TEST_F(MSelTest, SendUpdateSendsTheWholeGroupTableAndTheImageHoldsTheGroup)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_ChnsAr.SetAt(1, Channel("Fire"));
    dbase.m_ChnsAr.SetAt(9, Channel("EMS"));
    UseDbase(dbase);
    EnterLiveMode();
    OpenView();
    Click(1, 2);
    Click(9, 2);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{31, 0, 0, 450236, 528}}));
    EXPECT_FALSE(Logged(ZormString(kNothingToSendId)));
    ASSERT_GT(doc.BuildUploadImage(), 0);
    const std::uint8_t* image = doc.m_pTransferImage.get();
    ASSERT_NE(image, nullptr);
    std::vector<std::uint8_t> expected{0, 1, 9};
    expected.resize(33, 0xFF);
    EXPECT_EQ(std::vector<std::uint8_t>(image + 450302, image + 450302 + 33), expected);
}

TEST_F(MSelTest, RandomGroupSlotsOpenShowAndStoreCleanly)
{
    std::mt19937 random(static_cast<std::uint32_t>(test_util::FuzzSeed(0x4e51)));
    for (int round = 0; round < 5; ++round) {
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
        for (const int n : {0, 5, 9, 127})
            dbase.m_ChnsAr.SetAt(static_cast<std::uint32_t>(n), Channel("Ch"));
        for (std::uint32_t g = 0; g < DbRadMSel::kNumGroups; ++g) {
            DbRadMSel& group = dbase.m_RadMSelAr[g];
            group.m_bHighPriority = static_cast<std::uint8_t>(random());
            for (std::uint8_t& slot : group.m_abyChannels)
                slot = static_cast<std::uint8_t>(random());
            for (std::uint8_t& member : group.m_abyIsMember)
                member = static_cast<std::uint8_t>(random() % 3);
        }
        UseDbase(dbase);
        OpenView();
        Click(5, round);
        Press(IDOK);
        const auto stored = doc.GetRadMSel(1);
        for (std::uint32_t g = 0; g < DbRadMSel::kNumGroups; ++g)
            for (const std::uint8_t slot : (*stored)[g].m_abyChannels)
                EXPECT_TRUE(slot == DbRadMSel::kNoChannel || slot == 0 || slot == 5 || slot == 9 || slot == 127);
    }
}

}  // namespace

}  // namespace fview_rchan_msel_test
