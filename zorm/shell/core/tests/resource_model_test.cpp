// The hardware resource seam: the stand-in the editors use while the program has no tree, the
// document's own tree, and the table-driven tree of the editors' tests answering as the real one
// is to answer.
#include "testing/log_capture.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace resource_model_test {

namespace {

TEST(NoResourceModel, NothingIsFreeEditsFailAndEveryRefusalCheckLogsWhy)
{
    NoResourceModel model;
    int console = -1, location = -1, position = -1, number = -1;
    EXPECT_FALSE(model.HasFreeAudioPort(0));
    EXPECT_FALSE(model.AnyConsoleHasFireAmpPort());
    EXPECT_TRUE(model.HasNoRadioCircuits(0));
    EXPECT_FALSE(model.FirstFreeRelayInSystem(console, location, position, number));
    EXPECT_EQ(model.FirstFreeRelayOnIOModule(0, 0x30), -1);
    EXPECT_EQ(model.CountFreeOptosInSystem(), 0);
    EXPECT_FALSE(model.HasFreeIORelays(1));
    EXPECT_FALSE(model.ReserveRelay(0, kLocationYem, 0, 1, kResourceYemFunction));
    EXPECT_FALSE(model.ReleaseRelay(0, kLocationYem, 0, 1));
    EXPECT_FALSE(model.AddConsole(3));
    EXPECT_FALSE(model.HasFreeIOAddress());

    for (const auto& check : std::vector<std::function<bool()>>{
             [&] { return model.CanDeleteConsole(3); }, [&] { return model.CanDeleteVik(3, 1); },
             [&] { return model.CanDeleteIOModule(3, 0x30); }, [&] { return model.CanMakeVikSingle(3, 1, true); },
             [&] { return model.CanChangeVikCircuit(3, 1, 2, 3, true); },
             [&] { return model.ChannelsAllowCircuitKind(3, 1, 0, 1, 1, 0); }}) {
        test_util::LogCapture log;
        EXPECT_FALSE(check());
        EXPECT_TRUE(log.contains("No hardware resource model"));
    }
    EXPECT_NE(dynamic_cast<NoResourceModel*>(model.Clone().get()), nullptr);
}

TEST(ResourceModelSeam, TheDocumentKeepsTheFactorysTreeAndHandsOutItsOwn)
{
    ScratchDataFolders folders{"zorm-resource-model"};
    RecordingFrame frame;
    CZORMWinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetResourceModel(), nullptr);

    SetResourceModelFactory([] {
        auto model = std::make_unique<FakeResourceModel>();
        model->AddFakeConsole(0);
        return model;
    });
    doc.SetAppDbase(Dbase());
    SetResourceModelFactory(nullptr);
    auto* own = dynamic_cast<FakeResourceModel*>(doc.GetResourceModel());
    ASSERT_NE(own, nullptr);
    // A reservation in the document's own tree shows in the next copy.
    EXPECT_TRUE(own->ReserveConsoleRelay(0, 0, kResourcePA));
    const auto copy = doc.GetResourceInfo();
    EXPECT_FALSE(copy->IsConsoleRelayAvailable(0, 0, kResourceFree));
    EXPECT_TRUE(copy->IsConsoleRelayAvailable(0, 0, kResourcePA));
}

TEST(FakeResourceModel, AnswersFromItsTableAsTheTreeDoes)
{
    FakeResourceModel model;
    model.AddFakeConsole(0);
    model.AddFakeIOModule(0, 0x30).relays = {{0, 0}, {1, 0}, {2, 3}};
    model.AddFakeConsole(1);
    model.AddFakeIOModule(1, 0x31).relays = {{0, 0}, {1, 0}};
    // Free I/O relays count per console, not across consoles.
    EXPECT_TRUE(model.HasFreeIORelays(2));
    EXPECT_FALSE(model.HasFreeIORelays(3));

    // A reservation by location: the shelf only at the central processor's position.
    EXPECT_FALSE(model.ReserveRelay(0, kLocationShelf, 1, 0, kResourceAuxIO));
    EXPECT_TRUE(model.ReserveRelay(0, kLocationShelf, kShelfCentralPosition, 0, kResourceAuxIO));
    EXPECT_FALSE(model.ReserveRelay(0, kLocationShelf, kShelfCentralPosition, 0, kResourceAuxIO));
    EXPECT_TRUE(model.IsConsoleRelayAvailable(0, 0, kResourceAuxIO));
    int number = -1, location = -1, position = -1;
    ASSERT_TRUE(model.FirstFreeRelay(0, number, location, position));
    EXPECT_EQ(std::tie(number, location, position), std::make_tuple(0, 2, 0));
    EXPECT_EQ(model.FirstFreeRelayOnIOModule(0, 0x30), 0);
    EXPECT_TRUE(model.ReleaseRelay(0, kLocationShelf, kShelfCentralPosition, 0));
    EXPECT_TRUE(model.IsConsoleRelayAvailable(0, 0, kResourceFree));

    // Fire amplifier ports: kind-1 circuits of Gen II VIKs only.
    model.AddFakeVik(0, 1, {1, 3, 255, 255});
    model.AddFakeVik(1, 2, {3, 1, 255, 255}, true);
    EXPECT_FALSE(model.HasFreeFireAmpPort(0));
    int console = -1, port = -1;
    ASSERT_TRUE(model.FirstFreeFireAmpPort(console, position, port));
    EXPECT_EQ(std::tie(console, position, port), std::make_tuple(1, 2, 3));
    EXPECT_FALSE(model.HasNoRadioCircuits(0));
    EXPECT_TRUE(model.HasNoRadioCircuits(7));

    // Refusal checks answer as scripted and record the call; an allowed deletion happens.
    model.answers["CanDeleteConsole"] = false;
    EXPECT_FALSE(model.CanDeleteConsole(1));
    ASSERT_NE(model.FindFakeConsole(1), nullptr);
    model.answers.clear();
    EXPECT_TRUE(model.CanDeleteConsole(1));
    EXPECT_EQ(model.FindFakeConsole(1), nullptr);
    EXPECT_EQ(model.calls, (std::vector<std::string>{"CanDeleteConsole 1", "CanDeleteConsole 1"}));
}

}  // namespace

}  // namespace resource_model_test
