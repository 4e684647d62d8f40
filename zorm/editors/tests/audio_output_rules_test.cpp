// Where PA outputs and monitor speakers may go: the VIK port rule, the free places of each kind
// that leave out what other entries hold, and the speaker counts per console.
#include "consoles_fixture.h"

#include "zorm/editors/audio_output_rules.h"
#include "zorm/shell/core/testing/fake_resource_model.h"

#include <gtest/gtest.h>

namespace audio_output_rules_test {

namespace {

DbPeripheral Vik(int dual, std::array<int, 4> kinds)
{
    DbPeripheral vik;
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bDual = dual;
    vik.m_nCircuit1 = kinds[0];
    vik.m_nCircuit2 = kinds[1];
    vik.m_nCircuit3 = kinds[2];
    vik.m_nCircuit4 = kinds[3];
    return vik;
}

std::vector<int> Offered(const DbPeripheral& vik)
{
    std::vector<int> ports;
    for (int port = -1; port <= 12; ++port)
        if (VikOffersAudioPort(vik, port))
            ports.push_back(port);
    return ports;
}

TEST(AudioOutputRules, AVikOffersItsPortsBySizeAndAKindFiveGroupOnlyItsThirdPort)
{
    const struct {
        int dual;
        std::array<int, 4> kinds;
        std::vector<int> ports;
    } cases[] = {
        {0, {1, 1, 255, 255}, {0, 1, 2, 3, 4, 5}},
        {0, {5, 1, 255, 255}, {2, 3, 4, 5}},
        {1, {1, 5, 1, 5}, {0, 1, 2, 5, 6, 7, 8, 11}},
        {2, {1, 1, 1, 1}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Offered(Vik(c.dual, c.kinds)), c.ports) << c.dual << " " << c.kinds[0];
}

TEST(AudioOutputRules, ThePaTreeLeavesOutWhatOtherPasAndOtherUsersHold)
{
    DbRArray<DbConsole> consoles;
    consoles.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_PeripheralAr[1] = Vik(0, {5, 1, 255, 255});
    console.m_OprModuleAr[0].m_bUsed = 1;
    console.m_OprModuleAr[0].m_byAddress = 0x31;
    consoles.SetAt(0, console);
    consoles.SetAt(1, console);
    FakeResourceModel model;
    for (const int c : {0, 1}) {
        model.AddFakeVik(c, 1, {5, 1, 255, 255});
        model.AddFakeIOModule(c, 0x31);
    }
    model.ReserveAudioPort(0, 1, 3, kResourceMonitorSpeaker);
    model.ReserveConsoleRelay(1, 0, kResourceAuxIO);
    DbRArray<DbPA> pas;
    pas.SetNumOfObjs(MAX_NUM_PA);
    DbPA pa;
    pa.m_bIsDefined = true;
    pa.m_byAudioConsole = 0;
    pa.m_byAudioPosition = 1;
    pa.m_byAudioPort = 4;
    pa.m_bRelay = 1;
    pa.m_nRelayPeriphKind = 1;
    pa.m_byRelayPosition = 0x31;
    pa.m_byRelayPort = 2;
    pas.SetAt(0, pa);

    PaFreeLocationTree tree;
    tree.Rebuild(&consoles, pas, &model);
    ASSERT_EQ(tree.Consoles().size(), 2u);
    EXPECT_EQ(tree.Consoles()[0].viks.at(0).ports, (std::vector<int>{2, 5}));
    EXPECT_EQ(tree.Consoles()[1].viks.at(0).ports, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(tree.Consoles()[0].modules.at(0).relays, (std::vector<int>{0, 1, 3, 4, 5}));
    EXPECT_TRUE(tree.HasFreeConsoleRelay(0));
    EXPECT_FALSE(tree.HasFreeConsoleRelay(1));
    EXPECT_FALSE(tree.IsModuleRelayFree(0, 0x31, 2));
    EXPECT_TRUE(tree.IsModuleRelayFree(1, 0x31, 2));

    tree.Rebuild(&consoles, pas, nullptr);
    EXPECT_FALSE(tree.AnyFreePort());
}

TEST(AudioOutputRules, SpeakerCountsZurOutputsAndTheConsolesThatOfferAPlace)
{
    DbRArray<DbConsole> consoles;
    consoles.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_PeripheralAr[1] = Vik(1, {1, 1, 1, 1});
    consoles.SetAt(0, console);
    FakeResourceModel model;
    model.AddFakeVik(0, 1, {1, 1, 1, 1});
    DbRArray<DbSpeaker> speakers;
    speakers.SetNumOfObjs(MAX_NUM_SPEAKERS);
    for (int s = 0; s < 6; ++s) {
        DbSpeaker speaker;
        speaker.m_bIsDefined = true;
        DbSpkrUser user;
        user.m_bIsDefined = true;
        user.m_byConsole = 0;
        user.m_byPosition = s < 4 ? 1 : kZurPosition;
        user.m_byPort = static_cast<std::uint8_t>(s < 4 ? s : s - 4);
        speaker.m_UserAr.SetAt(3, user);
        speakers.SetAt(static_cast<std::uint32_t>(s), speaker);
    }
    SpeakerFreePortTree tree;
    tree.Rebuild(&consoles, speakers, &model);
    EXPECT_EQ(tree.FreePorts(0, 1), (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(CountVikUsers(speakers, 0), 4);
    EXPECT_EQ(FindSpeakerUser(speakers, 2, 0), 3);
    EXPECT_EQ(FindSpeakerUser(speakers, 2, 1), -1);
    ZurOutputFlags zur = MarkZurOutputs(speakers);
    EXPECT_TRUE(zur[0][0] && zur[0][1]);
    EXPECT_FALSE(SpeakerConsoleOffersPlace(tree, speakers, zur, 0)) << "four on its VIKs, both outputs taken";
    zur[0][1] = false;
    EXPECT_TRUE(SpeakerConsoleOffersPlace(tree, speakers, zur, 0));
    speakers.RemoveAt(0);
    zur = MarkZurOutputs(speakers);
    EXPECT_TRUE(SpeakerConsoleOffersPlace(tree, speakers, zur, 0)) << "three on its VIKs";
    EXPECT_EQ(LowestFreeName("Spkr", {"Spkr1   ", "Spkr3"}), "Spkr2");
}

}  // namespace

}  // namespace audio_output_rules_test
