/*
 * Pins down the rules for connections between buses: which timeslots a bus takes, how a packed
 * entry becomes a row of texts, when the list repaints, and which bytes the orders carry. The
 * tests call free functions with fixed values and share no state, so they can run in any order.
 */
#include "zorm/diagnostics/core/connection_rules.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace connection_rules_test {

namespace {

// The cases sit on the edges of the valid ranges. EAST1 refuses 8 but takes 9, since its ranges
// run 5-7 and 9-11; EAST4 refuses 16, which lies between 4-15 and 20-31. PCM and DSP buses take
// even timeslot 0, which no EAST or WEST range contains.
TEST(ConnectionTimeslots, EachBusTakesTheTimeslotsItsFrameLeaves)
{
    using F = TimeslotFault;
    const std::vector<std::tuple<int, int, TimeslotFault>> cases = {
        {kBusEast1, 8, F::East1West1},    {kBusEast1, 9, F::None},          {kBusWest1, 20, F::East1West1},
        {kBusWest1, 21, F::None},         {kBusEast1, 3, F::East1West1},    {kBusEast2, 100, F::None},
        {kBusWest3, 3, F::OtherEastWest}, {kBusEast4, 16, F::OtherEastWest}, {kBusWest2, 33, F::OtherEastWest},
        {kBusWest4, 127, F::None},        {kBusPcm, 0, F::None},            {kBusDsp1, 0, F::None},
        {kBusDsp2, 64, F::None},
    };
    for (const auto& [bus, timeslot, fault] : cases)
        EXPECT_EQ(CheckTimeslot(bus, timeslot), fault) << bus << " " << timeslot;
}

TEST(ConnectionTimeslots, RefusalsNameTheValidRanges)
{
    EXPECT_EQ(TimeslotRefusal(kBusPcm, 0, "EAST / WEST"), std::nullopt);
    // The label passed in is not used for the first pair of buses, which have a fixed message,
    // while the other pairs put the label into theirs.
    EXPECT_EQ(TimeslotRefusal(kBusWest1, 4, "EAST / WEST"), East1West1TimeslotMessage());
    EXPECT_EQ(TimeslotRefusal(kBusEast3, 2, "EAST2 / WEST2"),
              "Valid EAST2 / WEST2 timeslots are: \n      4-15, 20-31, 36-47, 52-63,\n"
              "      68-79, 84-95, 100-111, 116-127.");
    EXPECT_EQ(East1West1TimeslotMessage(),
              "Valid EAST1 / WEST1 timeslots are: \n"
              "      5-7, 9-11, 13-15, 21-23, 25-27, 29-31, 37-39, 41-43, 45-47,\n"
              "      53-55, 57-59, 61-63, 69-71, 73-75, 77-79, 85-87, 89-91, 93-95,\n"
              "      101-103, 105-107, 109-111, 117-119, 121-123, 125-127.");
}

TEST(ConnectionList, AnEntryDecodesIntoItsRow)
{
    const ConnectionEntry entry = DecodeConnection(0xD8571609u);
    // The -1 marks an end without a timeslot and is shown as " - ". The last field is a step and
    // not a decibel value: 9 is shown as "-15 dB".
    EXPECT_EQ(entry, (ConnectionEntry{kBusPcm, -1, kBusWest1, 22, 9}));
    EXPECT_EQ(ConnectionRowTexts(entry), (std::array<std::string, 5>{"PCM", " - ", "WEST1", "22", "-15 dB"}));
    EXPECT_EQ(ConnectionRowTexts(DecodeConnection(0x10128010u)),
              (std::array<std::string, 5>{"DSP1", "1", "DSP2", " - ", " - "}));
    EXPECT_EQ(OfferedBuses(kConnectionDspOnly), (std::vector<int>{kBusDsp1, kBusDsp2}));
    EXPECT_EQ(OfferedBuses(kConnectionNormal).front(), kBusPcm);
    EXPECT_EQ(OfferedBuses(kConnectionNormal).size(), 11u);
}

TEST(ConnectionList, TheGridPaintsAgainEveryTwentyTwoRows)
{
    // The rows before an append, the heading counted.
    for (const int rows : {1, 2, 21, 23, 43})
        EXPECT_FALSE(RepaintsBeforeAppend(rows)) << rows;
    // The heading is one of the rows, so the first repaint comes with 21 connections listed,
    // before the 22nd is added.
    for (const int rows : {22, 44, 66})
        EXPECT_TRUE(RepaintsBeforeAppend(rows)) << rows;
}

TEST(ConnectionOrders, PayloadsOfMessage22)
{
    // The second byte tells the orders apart: 0x52 lists, 0x50 connects and 0x51 disconnects. The
    // connection type comes last in each.
    EXPECT_EQ(ListOrderPayload(4, kDirectionSource, kBusEast3, 21, kConnectionNormal),
              (std::vector<std::uint8_t>{4, 0x52, 1, 9, 21, 0}));
    const ConnectionEntry connection{kBusDsp2, 3, kBusDsp1, 5, 2};
    // Both ends follow as bus and timeslot, here 2, 3 and 1, 5, then the entry's last field 2 and
    // the type 1. The disconnect order below leaves that last field out and is one byte shorter.
    EXPECT_EQ(ConnectOrderPayload(7, connection, kConnectionDspOnly),
              (std::vector<std::uint8_t>{7, 0x50, 2, 3, 1, 5, 2, 1}));
    EXPECT_EQ(DisconnectOrderPayload(7, connection, kConnectionDspOnly),
              (std::vector<std::uint8_t>{7, 0x51, 2, 3, 1, 5, 1}));
}

TEST(ConnectionOrders, TheModificationStartsFromWhatTheTypeCanMake)
{
    const ConnectionEntry dsp{kBusDsp2, 3, kBusDsp1, 5, 2};
    const ConnectionEntry east{kBusEast1, 7, kBusDsp1, -1, 9};
    // With no connection to start from, both ends get the first bus the type offers, timeslot 0,
    // and the last field is 4.
    EXPECT_EQ(ModifyPrefill(nullptr, kConnectionNormal), (ConnectionEntry{kBusPcm, 0, kBusPcm, 0, 4}));
    EXPECT_EQ(ModifyPrefill(nullptr, kConnectionDspOnly), (ConnectionEntry{kBusDsp1, 0, kBusDsp1, 0, 4}));
    EXPECT_EQ(ModifyPrefill(&dsp, kConnectionDspOnly), dsp);
    // One end on a bus the type does not offer discards the whole connection: the DSP end is not
    // carried over, and the last field goes back from 9 to 4.
    EXPECT_EQ(ModifyPrefill(&east, kConnectionDspOnly), (ConnectionEntry{kBusDsp1, 0, kBusDsp1, 0, 4}));
    // An end without a timeslot starts at 0.
    EXPECT_EQ(ModifyPrefill(&east, kConnectionNormal), (ConnectionEntry{kBusEast1, 7, kBusDsp1, 0, 9}));
}

}  // namespace

}  // namespace connection_rules_test
