// The ALI, CAD and sequenced CRC-16 protocols as an endpoint builds them by layer-2 type.
#include "communication/ali_layer2.h"
#include "communication/belgium_ali_layer2.h"
#include "communication/cad_layer2.h"
#include "communication/hlim_layer2.h"
#include "communication/layer_types.h"
#include "communication/smart_layer2.h"
#include "communication/srdb_layer2.h"
#include "communication/veltrane_layer2.h"

#include "scripted_medium_fixture.h"
#include "strand_fixture.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace ali_cad_seq_connect_test {

namespace {

using strand_test::Callback;
using strand_test::RecordingStrand;

// Types 2 and 6 share one class, as do 7 to 10, so the class alone does not tell the types apart;
// the segment size is compared with each type's own row as well.
TEST(AliCadSeqConnect, EachTypeBuildsItsClassWithItsSegmentSize)
{
    const std::pair<std::int32_t, const std::type_info*> rows[] = {
        {2, &typeid(CGTE_ALILayer2)},        {3, &typeid(CBelgium_ALILayer2)},  {4, &typeid(CPCALILayer2)},
        {5, &typeid(CVRNALILayer2)},         {6, &typeid(CGTE_ALILayer2)},      {7, &typeid(CRockwellAliLayer2)},
        {8, &typeid(CRockwellAliLayer2)},    {9, &typeid(CRockwellAliLayer2)},  {10, &typeid(CRockwellAliLayer2)},
        {11, &typeid(CATnT10DigitAliLayer2)}, {14, &typeid(CSRDBLayer2)},       {15, &typeid(CHlimLayer2)},
        {17, &typeid(CSMARTLayer2)},         {20, &typeid(CCADMsgLayer2)},      {21, &typeid(CVeltraneLayer2)},
        {27, &typeid(CCadProxyLayer2)},
    };
    for (const auto& [type, expected] : rows) {
        SCOPED_TRACE(type);
        link_test::ProtocolRig rig;
        // Declared after the rig, so the protocol is destroyed before the medium it points to.
        auto protocol = CreateLayer2ByType(type, &rig.medium, nullptr);
        ASSERT_TRUE(protocol);
        // typeid on a reference to a polymorphic object yields the class actually built, not
        // CLayer2.
        const CLayer2& made = *protocol;
        EXPECT_EQ(typeid(made), *expected);
        EXPECT_EQ(protocol->GetMaxSegmentSize(), FindLayer2Type(type)->maxSegmentSize);
    }
}

TEST(AliCadSeqConnect, RockwellTakesTheShortestStxRecordFromItsRow)
{
    // Five bytes counting STX and ETX: just enough for type 7, too short for types 8, 9 and 10,
    // which hand up nothing.
    const link_test::Bytes five = {0x02, 'x', 'y', 'z', 0x03};
    for (const std::int32_t type : {7, 8, 9, 10}) {
        SCOPED_TRACE(type);
        link_test::ProtocolRig rig;
        rig.Attach(CreateLayer2ByType(type, &rig.medium, nullptr));
        rig.medium.Feed(five);
        rig.Poll();
        EXPECT_EQ(rig.layer3.Take().size(), type == 7 ? 1u : 0u);
    }
}

// A console end and an ALI computer on the two sides of a wire, each a full endpoint.
TEST(AliCadSeqConnect, AliEndpointsExchangeARequest)
{
    // Both endpoints share this wire, one as side 0 and the other as side 1, and both run on the
    // one manual clock, so protocol time moves only when the test advances it.
    auto wire = std::make_shared<strand_test::LoopbackWire>();
    test_util::ManualClock clock;
    RecordingStrand console(1024, wire, 0);
    RecordingStrand computer(1024, wire, 1);
    console.SetClock(clock);
    computer.SetClock(clock);
    ASSERT_EQ(computer.Connect(11, "EmulateALIComputer", strand_test::kLoopbackLayer1, nullptr), 0);
    ASSERT_EQ(console.Connect(11, nullptr, strand_test::kLoopbackLayer1, nullptr), 0);
    EXPECT_EQ(console.Write("x", 1), STRAND_E_LINK_DOWN);

    // The console's first heartbeat, 2 s on, is acknowledged and brings its link up.
    clock.Advance(2000);
    // The acknowledgement is itself handed up as a message, so it is the console's first receive,
    // and the reply to the request below is its second.
    ASSERT_TRUE(console.WaitForCount(Callback::Receive, 1));
    EXPECT_TRUE(console.IsConnected());
    EXPECT_EQ(console.Messages().at(0), strand_test::Bytes{0x06});

    // 14 digits, their check character and CR. The digits sum to 55, and 55 + 1 is a multiple of
    // 8, hence '1'. A wrong check character would be answered with NAK and never reach the
    // computer's messages.
    const std::string request = "12345678901234" "1" "\r";
    ASSERT_EQ(console.Write(request.data(), static_cast<std::int32_t>(request.size())), 0);
    ASSERT_TRUE(computer.WaitForCount(Callback::Receive, 1));
    EXPECT_EQ(computer.Messages().at(0), strand_test::Bytes(request.begin(), request.end()));
    ASSERT_TRUE(console.WaitForCount(Callback::Receive, 2));
    EXPECT_EQ(console.Messages().at(1), strand_test::Bytes{0x06});
}

}  // namespace

}  // namespace ali_cad_seq_connect_test
