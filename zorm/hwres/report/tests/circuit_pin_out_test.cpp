// The pin-out sections of the configured circuits: auxiliary I/O points with their outputs and
// inputs wherever they are, the auxiliary ground reference, radio channels with their optional
// conductors, cables and relays, receivers, main/standby relays and PA outputs, and the chapter
// listing each channel's auxiliary points with the channel only.
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report/testing/pin_out_probe.h"
#include "zorm/hwres/report/testing/report_page_text.h"
#include "zorm/hwres/report/testing/scripted_report_dialog.h"
#include "zorm/shell/core/zorm_strings.h"

#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace circuit_pin_out_test {

namespace {

constexpr std::string_view kH1 = "SIGNALS          CONSOLE  MODULE  SLOT  CONNECTOR  PIN  COMMENT";
constexpr std::string_view kH2 = "SIGNALS          CONSOLE  MODULE  SLOT  CONNECTOR   PIN  COMMENT";

using Texts = std::vector<std::pair<int, std::string>>;

// A row of a relay or opto on "Csl2"'s I/O module, ZUR II or YEM with the texts that follow.
std::string OnModule(Texts texts, const std::string& module)
{
    texts.insert(texts.end(), {{21, "Csl2"}, {30, module}});
    return PageRow(texts);
}

class CircuitSections : public ::testing::Test {
protected:
    CircuitSections() { LoadZormStrings(); }
};

}  // namespace

TEST_F(CircuitSections, AnAuxiliaryPointListsItsOutputsAndInputsWhereverTheyAre)
{
    Dbase dbase = HarborWithIoModules();
    AddDoorOne(dbase);
    PinOutProbe manual(dbase);
    test_util::LogCapture log;

    manual.At(6);
    manual.WriteAuxIOSection(7, -1, false, -1);
    EXPECT_EQ(manual.Lines(6, 16), (std::vector<std::string>{
                                       "  AUXILIARY IO",
                                       PageRow({{4, "Name: Door 1"}, {18, " (Type C)"}}),
                                       PageRow({{4, std::string(kH1)}}),
                                       Rule(4, 75),
                                       OnModule({{4, "RELAY 1 NO"}, {44, "Relay1 NO"}}, "IO_BOX   31H"),
                                       OnModule({{4, "RELAY 1 NC"}, {44, "Relay1 NC"}}, "IO_BOX   31H"),
                                       OnModule({{4, "RELAY 1 CM"}, {44, "Relay1 CM"}}, "IO_BOX   31H"),
                                       OnModule({{4, "RELAY B NO"}, {44, "REL/OPT/REC  16"}}, "ZUR II    4"),
                                       OnModule({{4, "RELAY B CM"}, {44, "REL/OPT/REC  04"}}, "ZUR II    4"),
                                       // The second input is on a console without a YEM: no row.
                                       OnModule({{4, "OPTO 3 Detect"}, {56, "24"}}, "YEM II    -   Relay/Opto"),
                                       "",
                                   }));
    EXPECT_EQ(manual.Row(), 15);
    EXPECT_TRUE(log.texts().empty());

    // Nothing for a point that is not defined or not there.
    manual.At(30);
    manual.WriteAuxIOSection(8, -1, false, -1);
    manual.WriteAuxIOSection(2048, -1, false, -1);
    EXPECT_EQ(manual.Row(), 30);
    EXPECT_EQ(manual.Line(30), "");
}

TEST_F(CircuitSections, VotingOutputsAndInputsSayWhichTheyAreAndAnOutputOnNoDefinedConsoleIsLeftOut)
{
    Dbase dbase = HarborWithIoModules();
    DbOutput output;
    output.m_bIsDefined = true;
    output.m_wAuxIndex = 3;
    output.m_byType = 8;
    output.m_strOutputName = "Vote";
    output.m_byConsole = 1;
    output.m_AddrAr[0].m_bUsed = 1;
    output.m_AddrAr[0].m_nPeriphKind = DbOutputAddr::kPeriphIOModule;
    output.m_AddrAr[0].m_byPosition = 0x35;
    output.m_AddrAr[0].m_byPort = 2;
    dbase.m_OutputAr.SetAt(0, output);
    DbInput input;
    input.m_bIsDefined = true;
    input.m_wAuxIndex = 3;
    input.m_byType = 8;
    input.m_strName = "Vote";
    input.m_byConsole = 1;
    input.m_byOptoSlot = 0;
    input.m_nPeriphKind = DbOutputAddr::kPeriphIOModule;
    input.m_byPosition = 0x35;
    input.m_byPort = 7;
    dbase.m_InputAr.SetAt(0, input);
    input.m_byOptoSlot = 1;
    input.m_nPeriphKind = DbOutputAddr::kPeriphZUR;
    input.m_byPort = 1;
    dbase.m_InputAr.SetAt(1, input);
    dbase.RebuildAuxIOInfo();

    PinOutProbe manual(dbase);
    manual.At(6);
    manual.WriteAuxIOSection(3, -1, false, -1);
    const auto shelf = [](const char* signal, const char* pin, const char* comment = "") {
        return OnModule({{4, signal}, {44, "I/O 2"}, {55, pin}, {60, comment}}, "IO_SHELF 35H");
    };
    EXPECT_EQ(manual.Lines(7, 18), (std::vector<std::string>{
                                       PageRow({{4, "Name: Vote"}, {18, " (Type I)"}}),
                                       PageRow({{4, std::string(kH1)}}),
                                       Rule(4, 75),
                                       shelf("NO_RLYA3", "37"),
                                       shelf("NC_RLYA3", "36"),
                                       shelf("COM_RLYA3", "12"),
                                       shelf("NO_RLYB3", "35"),
                                       shelf("NC_RLYB3", "11", "FV Output"),
                                       shelf("COM_RLYB3", "10", "FV Output"),
                                       shelf("OPTO_IN8", "47", "RX input"),
                                       OnModule({{4, "OPTO 2 Detect"}, {44, "REL/OPT/REC  18"}, {60, "Vote input"}}, "ZUR II    4"),
                                       "",
                                   }));

    // An output on a console that the database does not define, or on no console, has no pins in
    // the manual: its rows are left out, quietly, and the inputs follow the rule.
    for (const std::uint8_t console : {std::uint8_t{3}, std::uint8_t{255}}) {
        dbase.m_OutputAr[0].m_byConsole = console;
        dbase.m_OutputAr[0].m_byType = 9;
        dbase.m_CslsAr[3].m_strName = "Old";
        PinOutProbe undefined(dbase);
        test_util::LogCapture log;
        undefined.At(6);
        undefined.WriteAuxIOSection(3, -1, false, -1);
        EXPECT_FALSE(log.contains("Assertion failure")) << int{console};
        EXPECT_EQ(undefined.Line(10), shelf("OPTO_IN8", "47", "RX input")) << int{console};
        EXPECT_EQ(undefined.Lines(11, 12),
                  (std::vector<std::string>{
                      OnModule({{4, "OPTO 2 Detect"}, {44, "REL/OPT/REC  18"}, {60, "Vote input"}}, "ZUR II    4"), ""}))
            << int{console};
    }
}

TEST_F(CircuitSections, TheAuxiliaryGroundReferenceNamesEachKindOfInputOnce)
{
    Dbase dbase = HarborWithIoModules();
    const auto addInput = [&dbase](std::uint32_t n, std::uint16_t point, int kind, std::uint8_t address, std::uint8_t console) {
        DbInput input;
        input.m_bIsDefined = true;
        input.m_wAuxIndex = point;
        input.m_byType = 0;
        input.m_byOptoSlot = 0;
        input.m_byConsole = console;
        input.m_nPeriphKind = kind;
        input.m_byPosition = address;
        input.m_byPort = 0;
        dbase.m_InputAr.SetAt(n, input);
    };
    addInput(0, 0, DbOutputAddr::kPeriphZUR, 5, 1);
    addInput(1, 1, DbOutputAddr::kPeriphIOModule, 0x35, 1);
    addInput(2, 2, DbOutputAddr::kPeriphZUR, 5, 1);
    addInput(3, 3, DbOutputAddr::kPeriphIOModule, 0x36, 40);  // on no console: not counted
    dbase.RebuildAuxIOInfo();

    PinOutProbe manual(dbase);
    manual.At(20);
    manual.WriteAuxIOGroundReference();
    EXPECT_EQ(manual.Lines(20, 25), (std::vector<std::string>{
                                        "  AUXILIARY IO GND REFERENCE",
                                        "    SIGNALS MODULE    CONNECTOR    PIN     COMMENT",
                                        Rule(4, 75),
                                        "    GND     ZUR II    E&M         27,29,31,33,35,37,39,41,43,45,47,49",
                                        "    GND     IO_SHELF  All Slots   25,50",
                                        "",
                                    }));
    EXPECT_EQ(manual.Row(), 26);

    PinOutProbe none(HarborWithIoModules());
    none.At(20);
    none.WriteAuxIOGroundReference();
    EXPECT_EQ(none.Row(), 20);
    EXPECT_EQ(none.Line(20), "");
}

TEST_F(CircuitSections, ARadioChannelListsItsAudioRecorderPttAndCorConductors)
{
    Dbase dbase = HarborWithIoModules();
    dbase.m_ChnsAr[3] = TowThree();
    PinOutProbe manual(dbase);
    manual.At(6);
    manual.WriteRadioChannelSection(3, true);
    const auto vik = [](const char* signal, const char* text) {
        return PageRow({{4, signal}, {21, "Ops"}, {30, "VIK"}, {40, "2"}, {44, text}});
    };
    EXPECT_EQ(manual.Lines(6, 20), (std::vector<std::string>{
                                       PageRow({{2, "MAIN RADIO CHANNEL"}, {24, "(Shareable)"}}),
                                       "    Name: Tow 3",
                                       PageRow({{4, std::string(kH2)}}),
                                       Rule(4, 75),
                                       vik("TX+", "TX/RX AUDIO  12"),
                                       vik("TX-", "TX/RX AUDIO  37"),
                                       vik("RX+", "TX/RX AUDIO  13"),
                                       vik("RX-", "TX/RX AUDIO  38"),
                                       vik("REC TX+", "REC/TAKEOVER 12"),
                                       vik("REC TX-", "REC/TAKEOVER 37"),
                                       vik("PTT NO", "E&M          13"),
                                       vik("PTT CM", "E&M          38"),
                                       vik("COR+", "E&M          12"),
                                       vik("GND", "E&M          37"),
                                       "",
                                   }));
    EXPECT_EQ(manual.Row(), 19);

    // Two-wire on position 1, port 3: pairs 72 and 73, the recorder 76 and 77.
    DbChannel& twoWire = dbase.m_ChnsAr[4];
    twoWire = PlainChannel("Two", DbChnInterface::TwoWire, 0);
    twoWire.m_MainInterface.m_byCircuit = 3;
    twoWire.m_MainInterface.m_byConsole = 1;
    PinOutProbe second(dbase);
    second.At(6);
    second.WriteRadioChannelSection(4, true);
    EXPECT_EQ(second.Line(10), PageRow({{4, "RX/TX+"}, {21, "Csl2"}, {30, "VIK"}, {40, "1"}, {44, "TX/RX AUDIO  04"}}));
    EXPECT_EQ(second.Line(11), PageRow({{4, "RX/TX-"}, {21, "Csl2"}, {30, "VIK"}, {40, "1"}, {44, "TX/RX AUDIO  29"}}));
    EXPECT_EQ(second.Line(12), PageRow({{4, "REC TX+"}, {21, "Csl2"}, {30, "VIK"}, {40, "1"}, {44, "REC/TAKEOVER 04"}}));
    EXPECT_EQ(second.Row(), 13);
}

TEST_F(CircuitSections, AMobileRadioThroughTheJunctionBoxListsItsCablesAndContinuesWithItsHeading)
{
    Dbase dbase = HarborWithIoModules();
    DbChannel mobile = TowThree();
    mobile.m_MainInterface.m_eSignalingMethod = 4;
    mobile.m_MainInterface.m_eConnection = DbChnInterface::kConnectionThroughKtx;
    mobile.m_MainInterface.m_eMobileRadioType = 2;
    mobile.m_MainInterface.m_byChannelRelay = 0;
    mobile.m_MainInterface.m_byCallDetectOpto = 0;
    dbase.m_ChnsAr[3] = mobile;
    PinOutProbe manual(dbase);
    manual.StartPinOutPage(false);
    manual.At(6);
    manual.WriteRadioChannelSection(3, true);
    const auto cable = [](const char* signal, const char* text) { return PageRow({{4, signal}, {21, "Ops"}, {30, text}}); };
    // Port 3 is in the radio circuit group 1: the mobile conductors of MOBILE 2*, moved to
    // MOBILE 6* for position 2.
    EXPECT_EQ(manual.Line(10), PageRow({{4, "TX+"}, {21, "Ops"}, {30, "VIK"}, {40, "2"}, {44, "MOBILE 6*    04"}}));
    EXPECT_EQ(manual.Line(16), PageRow({{4, "MOBILE DATA+"}, {21, "Ops"}, {30, "VIK"}, {40, "2"}, {44, "MOBILE 6*    08"}}));
    EXPECT_EQ(manual.Line(19), PageRow({{4, "MOBILE BUSY"}, {21, "Ops"}, {30, "VIK"}, {40, "2"}, {44, "MOBILE 6*    02"}}));
    EXPECT_EQ(manual.Lines(20, 26), (std::vector<std::string>{
                                        cable("GND", "KTX       -   DB 25        02,04,10"),
                                        cable("Busy Radio", "KTX       -   DB 25        05"),
                                        cable("Data+ Radio", "KTX       -   DB 25        06"),
                                        cable("Radio Connect", "KTX       -   DB 25        09"),
                                        cable("Rcv Input A", "KTX       -   DB 25        11"),
                                        cable("Radio Tx Out", "KTX       -   DB 25        13"),
                                        cable("Data-Radio", "KTX       -   DB 25        18"),
                                    }));
    EXPECT_EQ(manual.Line(27), cable("GND EXT", "KTX       -   RCH          01"));
    EXPECT_EQ(manual.Line(34), cable("Busy RCH", "KTX       -   RCH          08"));
    EXPECT_EQ(manual.Line(35), cable("GND EXT", "KTX       - Expansion,1-6  01"));
    EXPECT_EQ(manual.Line(42), cable("Data+", "KTX       - Expansion,1-6  08"));
    EXPECT_EQ(manual.Line(43), "");
    EXPECT_EQ(manual.Line(44), "    * Note, if your TVQ backplane is equipped with 36 pin connectors");
    EXPECT_EQ(manual.Line(45), "      (Mobile 1-12), please refer to the installation manual for pin-out");
    EXPECT_EQ(manual.Row(), 45);

    // Lower on the page the RCH rows go to a continuation page that repeats the heading; model 4
    // has no DB 25 rows and is logged.
    dbase.m_ChnsAr[3].m_MainInterface.m_eMobileRadioType = 4;
    PinOutProbe lower(dbase);
    lower.StartPinOutPage(false);
    const int page = lower.PageCounter();
    test_util::LogCapture log;
    lower.At(36);
    lower.WriteRadioChannelSection(3, true);
    EXPECT_EQ(log.texts(), std::vector<std::string>{""});
    EXPECT_EQ(lower.PageCounter(), page + 1) << "rows 50 + 8 would pass the text area";
    EXPECT_EQ(lower.Line(4), "  PIN OUT by circuit   (continued)");
    EXPECT_EQ(lower.Line(6), PageRow({{2, "MAIN RADIO CHANNEL"}, {24, "(Shareable)"}}));
    EXPECT_EQ(lower.Line(7), "    Name: Tow 3           (continued)");
    EXPECT_EQ(lower.Line(8), PageRow({{4, std::string(kH2)}}));
    EXPECT_EQ(lower.Line(10), cable("GND EXT", "KTX       -   RCH          01"));
}

TEST_F(CircuitSections, ARepeatDisableRelayIsListedByWhereItIs)
{
    struct Case {
        int location;
        std::uint8_t address;
        std::vector<std::string> rows;
    };
    const auto shelf = [](const char* label, const char* pin) {
        return OnModule({{4, label}, {44, "I/O 2"}, {57, pin}}, "IO_SHELF 35H");
    };
    for (const Case& c : std::vector<Case>{
             {1, 0x35, {shelf("Repeat Dis. NO", "37"), shelf("Repeat Dis. CM", "12"), shelf("Repeat Dis. NO", "35"),
                        shelf("Repeat Dis. CM", "10"), ""}},
             {1, 0x36, {OnModule({{4, "Repeat Dis. NO"}, {44, "Relay3 NO"}}, "IO_BOX   36H"),
                        OnModule({{4, "Repeat Dis. CM"}, {44, "Relay3 CM"}}, "IO_BOX   36H"), "", "", ""}},
             {0, 5, {OnModule({{4, "Repeat Dis. NO"}, {44, "REL/OPT/REC  17"}}, "ZUR II    4"),
                     OnModule({{4, "Repeat Dis. CM"}, {44, "REL/OPT/REC  05"}}, "ZUR II    4"), "", "", ""}},
             {2, 0, {"", "", "", "", ""}},
         }) {
        SCOPED_TRACE(c.location);
        Dbase dbase = HarborWithIoModules();
        DbChannel channel = PlainChannel("Relayed", DbChnInterface::TwoWire, 0);
        channel.m_MainInterface.m_byConsole = 1;
        channel.m_MainInterface.m_eRepeaterType = 2;
        channel.m_MainInterface.m_eRemoteRepeatDisable = 0;
        DbRadioRelay& relay = channel.m_MainInterface.m_RepeatDisableRelay;
        relay.m_eKind = c.location;
        relay.m_byPosition = c.address;
        relay.m_byPort = 2;
        relay.m_eIdleState = DbRadioRelay::kIdleOpen;
        dbase.m_ChnsAr[0] = channel;
        PinOutProbe manual(dbase);
        manual.At(6);
        manual.WriteRadioChannelSection(0, true);
        // Title, name, header, rule, two audio and two recorder rows come first.
        EXPECT_EQ(manual.Lines(14, 18), c.rows);
        EXPECT_EQ(manual.Row(), c.location == 1 && c.address == 0x35 ? 17 : 15);
    }
}

TEST_F(CircuitSections, AReceiverNamesTheChannelItTransmitsThroughAndStartsItsRowsOneLower)
{
    Dbase dbase = HarborWithIoModules();
    dbase.m_ChnsAr[3] = TowThree();
    DbChannel receiver = PlainChannel("Pier RX", DbChnInterface::FourWireFullDuplex, 2);
    receiver.m_byTxIndirectChn = 3;
    receiver.m_byTxIndirectFreq = 3;
    dbase.m_ChnsAr[4] = receiver;
    receiver.m_eMode = 1;
    dbase.m_ChnsAr[5] = receiver;
    PinOutProbe manual(dbase);

    manual.At(6);
    manual.WriteReceiverSection(4, true);
    EXPECT_EQ(manual.Lines(6, 11), (std::vector<std::string>{
                                       PageRow({{2, "MAIN RECEIVER"}, {24, "(Shareable)"}}),
                                       "    Name: Pier RX",
                                       PageRow({{29, "Transmits on frequency 03 of: "}, {59, "Tow 3"}}),
                                       PageRow({{4, std::string(kH2)}}),
                                       Rule(4, 75),
                                       PageRow({{4, "RX+"}, {21, "Csl1"}, {30, "VIK"}, {40, "1"}, {44, "TX/RX AUDIO  03"}}),
                                   }));
    EXPECT_EQ(manual.Line(14), PageRow({{4, "REC TX-"}, {21, "Csl1"}, {30, "VIK"}, {40, "1"}, {44, "TX/RX AUDIO  27"}}));
    EXPECT_EQ(manual.Row(), 14);

    manual.At(30);
    manual.WriteReceiverSection(5, false);
    EXPECT_EQ(manual.Line(30), PageRow({{2, "STANDBY RECEIVER"}, {24, "(Shareable)"}}));
    EXPECT_EQ(manual.Line(32), "") << "a receiver of kind 1 transmits through no other channel";
}

TEST_F(CircuitSections, MainStandbyRelaysListTheirGroupsAndARelayElsewhereKeepsItsLabels)
{
    Dbase dbase = HarborWithIoModules();
    DbChannel channel = PlainChannel("Dual", DbChnInterface::TwoWire, 0);
    channel.m_eStandbyMode = DbChannel::kStandbyAudioRelays;
    channel.m_Relays.m_byHostCslId = 1;
    channel.m_Relays.m_aRelays[0] = SteeringRelay(DbRadioRelay::kKindIoModule, 0x36, 0);
    channel.m_Relays.m_aRelays[1] = SteeringRelay(DbRadioRelay::kKindIoModule, 0x36, 1);
    dbase.m_ChnsAr[0] = channel;
    const auto box = [](const char* label, const char* relay) {
        return OnModule({{4, label}, {44, relay}}, "IO_BOX   36H");
    };
    {
        PinOutProbe manual(dbase);
        manual.At(6);
        manual.WriteMainStandbyRelays(0);
        EXPECT_EQ(manual.Lines(6, 16), (std::vector<std::string>{
                                           "  RADIO CHANNEL MAIN/STANDBY RELAYS",
                                           "    Name: Dual",
                                           PageRow({{4, std::string(kH1)}}),
                                           Rule(4, 75),
                                           box("RX/TX+ Relay NC", "Relay1 NC"),
                                           box("RX/TX+ Relay CM", "Relay1 CM"),
                                           box("RX/TX+ Relay NO", "Relay1 NO"),
                                           box("RX/TX- Relay NC", "Relay2 NC"),
                                           box("RX/TX- Relay CM", "Relay2 CM"),
                                           box("RX/TX- Relay NO", "Relay2 NO"),
                                           "",
                                       }));
        EXPECT_EQ(manual.Row(), 15);
    }

    dbase.m_ChnsAr[0].m_Relays.m_aRelays[0].m_eKind = DbRadioRelay::kKindConsole;
    PinOutProbe manual(dbase);
    manual.At(6);
    manual.WriteMainStandbyRelays(0);
    EXPECT_EQ(manual.Lines(10, 16), (std::vector<std::string>{
                                        PageRow({{4, "RX/TX+ Relay NC"}, {21, "Csl2"}}),
                                        PageRow({{4, "RX/TX+ Relay CM"}, {21, "Csl2"}}),
                                        PageRow({{4, "RX/TX+ Relay NO"}, {21, "Csl2"}}),
                                        box("RX/TX- Relay NC", "Relay2 NC"),
                                        box("RX/TX- Relay CM", "Relay2 CM"),
                                        box("RX/TX- Relay NO", "Relay2 NO"),
                                        "",
                                    }));

    // Four-wire on an I/O shelf: each group's labels twice over its six contact rows; a
    // receiver-only channel has the RX groups only.
    DbChannel& fourWire = dbase.m_ChnsAr[0];
    fourWire.m_MainInterface.m_eNumOfWires = DbChnInterface::FourWireFullDuplex;
    for (std::uint32_t i = 0; i < 4; ++i)
        fourWire.m_Relays.m_aRelays[i] = SteeringRelay(DbRadioRelay::kKindIoModule, 0x39, static_cast<std::uint8_t>(i));
    for (const int mode : {0, 1}) {
        dbase.m_ChnsAr[0].m_eMode = mode;
        PinOutProbe shelf(dbase);
        shelf.At(6);
        shelf.WriteMainStandbyRelays(0);
        EXPECT_EQ(shelf.Row(), 9 + (mode == 0 ? 4 : 2) * 6);
        EXPECT_EQ(shelf.Line(10), OnModule({{4, "RX+ Relay NC"}, {44, "I/O 2"}, {55, "30"}}, "IO_SHELF 39H"));
        EXPECT_EQ(shelf.Line(15), OnModule({{4, "RX+ Relay NO"}, {44, "I/O 2"}, {55, "29"}}, "IO_SHELF 39H"));
        EXPECT_EQ(shelf.Line(16).substr(0, 16), "    RX- Relay NC");
    }
}

TEST_F(CircuitSections, APaListsItsTransmitConductorsAndItsPttRelayOnBothPoles)
{
    Dbase dbase = HarborWithIoModules();
    DbPA pa;
    pa.m_bIsDefined = true;
    pa.m_strName = "Lobby PA";
    pa.m_byAudioConsole = 1;
    pa.m_byAudioPosition = 1;
    pa.m_byAudioPort = 0;
    pa.m_bRelay = 1;
    pa.m_nRelayPeriphKind = 1;
    pa.m_byRelayPosition = 0x34;
    pa.m_byRelayPort = 1;
    pa.m_nRelayIdleState = DbPA::kRelayClosed;
    dbase.m_PAAr[2] = pa;
    pa.m_bRelay = 0;
    dbase.m_PAAr[3] = pa;
    PinOutProbe manual(dbase);

    manual.At(6);
    manual.WritePASection(2);
    const auto shelf = [](const char* label, const char* pin) {
        return OnModule({{4, label}, {44, "I/O 1"}, {57, pin}}, "IO_SHELF 34H");
    };
    EXPECT_EQ(manual.Lines(6, 16), (std::vector<std::string>{
                                       "  PA",
                                       "    Name: Lobby PA",
                                       PageRow({{4, std::string(kH2)}}),
                                       Rule(4, 75),
                                       PageRow({{4, "TX+"}, {21, "Csl2"}, {30, "VIK"}, {40, "1"}, {44, "TX/RX AUDIO  02"}}),
                                       PageRow({{4, "TX-"}, {21, "Csl2"}, {30, "VIK"}, {40, "1"}, {44, "TX/RX AUDIO  27"}}),
                                       shelf("PTT RELAY NC", "33"),
                                       shelf("PTT RELAY CM", "9"),
                                       shelf("PTT RELAY NC", "8"),
                                       shelf("PTT RELAY CM", "7"),
                                       "",
                                   }));
    EXPECT_EQ(manual.Row(), 15);

    manual.At(30);
    manual.WritePASection(3);
    EXPECT_EQ(manual.Row(), 35) << "three heading rows and the two TX rows";
    EXPECT_EQ(manual.Line(36), "");
}

class CircuitChapter : public ::testing::Test {
protected:
    CircuitChapter() { LoadZormStrings(); }

    test_util::ScratchFolder scratch{"report-circuits"};
    std::string path = scratch / "ZORMConfig.html";
};

TEST_F(CircuitChapter, AChannelsAuxiliaryPointIsListedWithTheChannelOnly)
{
    Dbase dbase = HarborWithIoModules();
    AddDoorOne(dbase);
    DbChannel tow = TowThree();
    tow.m_bAuxIO1Used = 1;
    tow.m_wAuxIO1Index = 10;  // output 10, the output of point 7
    dbase.m_ChnsAr[3] = tow;

    ScriptedReportDialog dialog;
    int first = 0;
    {
        ConfigurationManual manual(path, &dialog, ReportTablesOf(dbase));
        ASSERT_TRUE(manual.Generate());
        first = manual.PinOutPage();
    }
    const std::string file = test_util::read_file(path);
    const std::vector<std::string> page = ReportPageLines(file, first);
    ASSERT_EQ(page.size(), 59u);
    EXPECT_EQ(TrimRightCopy(page[6]), PageRow({{2, "MAIN RADIO CHANNEL"}, {24, "(Shareable)"}}));
    EXPECT_EQ(TrimRightCopy(page[7]), "    Name: Tow 3");
    EXPECT_EQ(TrimRightCopy(page[21]), "  RADIO CHANNEL AUX1");
    EXPECT_EQ(TrimRightCopy(page[22]), PageRow({{4, "Name: Tow 3"}, {28, "(Door 1 Type C)"}}));
    EXPECT_EQ(TrimRightCopy(page[25]), OnModule({{4, "RELAY 1 NO"}, {44, "Relay1 NO"}}, "IO_BOX   31H"));
    std::size_t own = 0;
    for (int p = first; !ReportPageLines(file, p).empty(); ++p)
        for (const std::string& line : ReportPageLines(file, p))
            own += TrimRightCopy(line) == "  AUXILIARY IO";
    EXPECT_EQ(own, 0u) << "no section of its own";
    // Its input on the YEM brings the ground reference.
    EXPECT_NE(file.find("AUXILIARY IO GND REFERENCE"), std::string::npos);
}

TEST_F(CircuitChapter, NamesFromTheDatabaseReadBackLiterallyAndBringNoMarkup)
{
    Dbase dbase = HarborWithIoModules();
    dbase.m_SysFeature.m_strSystemName = "R&D <b>NORTH</b>";
    DbConsole first = dbase.m_CslsAr[0];
    first.m_strName = "A&nbsp;B";
    dbase.m_CslsAr.SetAt(0, first);
    DbConsole second = dbase.m_CslsAr[1];
    second.m_strName = "C\n</tt>";
    dbase.m_CslsAr.SetAt(1, second);
    DbChannel tow = TowThree();
    tow.m_strName = "Tow <i>3\n</body>";
    dbase.m_ChnsAr[3] = tow;

    ScriptedReportDialog dialog;
    {
        ConfigurationManual manual(path, &dialog, ReportTablesOf(dbase));
        ASSERT_TRUE(manual.Generate());
    }
    const std::string file = test_util::read_file(path);

    // Every page reads back as 59 rows of 77 characters under the system's name as it is.
    std::string text;
    int pages = 0;
    for (int number = 1; number < 200; ++number) {
        const std::vector<std::string> page = ReportPageLines(file, number);
        if (page.empty())
            continue;
        ++pages;
        ASSERT_EQ(page.size(), 59u) << "page " << number;
        for (const std::string& line : page) {
            EXPECT_EQ(line.size(), 77u) << "page " << number << ": " << line;
            text += line + "\n";
        }
        EXPECT_EQ(page[0].substr(0, 24), "System: R&D <b>NORTH</b>") << "page " << number;
    }
    ASSERT_GT(pages, 5);
    EXPECT_NE(text.find("A&nbsp;B"), std::string::npos);
    EXPECT_NE(text.find("C </tt>"), std::string::npos) << "the line feed is a blank";
    EXPECT_NE(text.find("Name: Tow <i>3 </body>"), std::string::npos);

    // The file's markup is its own: no tag of a name, one body and one closing text.
    for (const char* tag : {"<b>", "</b>", "<i>"})
        EXPECT_EQ(file.find(tag), std::string::npos) << tag;
    const auto count = [&file](std::string_view what) {
        std::size_t found = 0;
        for (std::size_t at = file.find(what); at != std::string::npos; at = file.find(what, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("</body>"), 1u);
    EXPECT_EQ(count("<tt>"), count("</tt>"));
    EXPECT_EQ(count("A&nbsp;B"), 0u) << "the name's reference is written as text";
    EXPECT_GT(count("A&amp;nbsp;B"), 0u);
}

}  // namespace circuit_pin_out_test
