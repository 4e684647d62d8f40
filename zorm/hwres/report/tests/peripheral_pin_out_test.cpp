// The pin-out sections of an operator position's peripherals and of the central processor's
// ports: monitor speakers with the YEM outputs they take, the call director, the YEM relays and
// optos, the recorders, the external clock and the event logging data port.
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report/testing/pin_out_probe.h"
#include "zorm/shell/core/zorm_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace peripheral_pin_out_test {

namespace {

// Shared by the external clock and the serial event logging port. It carries no indent; the
// expected rows place it at column 4.
constexpr std::string_view kH1 = "SIGNALS          CONSOLE  MODULE  SLOT  CONNECTOR  PIN  COMMENT";

// A monitor speaker whose first user entry is the given place.
DbSpeaker Speaker(const char* name, std::uint8_t console, std::uint8_t position, std::uint8_t port)
{
    // Speaker and user entry each have a defined flag, and both are set here. The port counts from
    // 0.
    DbSpeaker speaker;
    speaker.m_bIsDefined = true;
    speaker.m_strName = name;
    DbSpkrUser user;
    user.m_bIsDefined = true;
    user.m_byConsole = console;
    user.m_byPosition = position;
    user.m_byPort = port;
    speaker.m_UserAr.SetAt(0, user);
    return speaker;
}

class PeripheralSections : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the strings are loaded before the test's body
    // creates its database.
    PeripheralSections() { LoadZormStrings(); }
};

}  // namespace

TEST_F(PeripheralSections, VikFedMonitorSpeakersTakeTheYemOutputsInTurn)
{
    Dbase dbase = HarborControlSystem();  // "Ops" (2) has a YEM, "Sup" (5) has none
    // Five speakers on the same VIK position that differ only in port, so that different pins and
    // output numbers can be told apart.
    for (std::uint32_t s = 0; s < 5; ++s)
        dbase.m_SpeakerAr.SetAt(s, Speaker(("Spk " + std::to_string(s)).c_str(), 2, 1, static_cast<std::uint8_t>(s)));
    PinOutProbe manual(dbase);
    // The counter holds the last output number taken. Starting from 2, the three speakers below
    // take outputs 3, 4 and 5, and the fourth gets output 6.
    manual.SetSpeakerOutputCounter(2);
    for (int s = 0; s < 3; ++s) {
        // Going back to row 6 lets the three sections overwrite one another; here only their
        // effect on the counter matters.
        manual.At(6);
        manual.WriteMonitorSpeakerSection(2, s, 0);
    }
    EXPECT_EQ(manual.SpeakerOutputCounter(), 5);

    manual.At(6);
    manual.WriteMonitorSpeakerSection(2, 3, 0);
    // Port 3 gives the transmit pins 04 and 29, while the output number 6 comes from the counter
    // and not from the port. The same number appears in the names of the monitor audio inputs.
    EXPECT_EQ(manual.Lines(6, 17), (std::vector<std::string>{
                                       "  MONITOR SPEAKER",
                                       PageRow({{4, "Name : Spk 3"}, {22, "Console: Ops"}}),
                                       "    SIGNALS          CONSOLE  MODULE  SLOT      CONNECTOR   PIN  COMMENT",
                                       Rule(4, 75),
                                       PageRow({{4, "TX+"}, {21, "Ops"}, {30, "VIK"}, {40, "1"}, {48, "TX/RX AUDIO  04"}}),
                                       PageRow({{4, "TX-"}, {21, "Ops"}, {30, "VIK"}, {40, "1"}, {48, "TX/RX AUDIO  29"}}),
                                       "    AUDIO_OUT6+      Ops      YEM II    -         Out 6       4",
                                       "    AUDIO_OUT6-      Ops      YEM II    -         Out 6       5",
                                       "    +12 V            Ops      YEM II    -         Out 6       7",
                                       "    GND              Ops      YEM II    -         Out 6       2",
                                       "    SPK6_IN+         Ops      YEM II    -    Monitor Audio In 7",
                                       "    SPK6_IN-         Ops      YEM II    -    Monitor Audio In 8",
                                   }));
    // The section leaves the position on its last written row, not on the one after it.
    EXPECT_EQ(manual.Row(), 17);

    // The fifth takes output 7 and has no monitor audio inputs.
    manual.At(30);
    // Four heading rows and two transmit rows fill 30 to 35, so the output rows are 36 to 39. With
    // monitor inputs the section would have ended at 41.
    manual.WriteMonitorSpeakerSection(2, 4, 0);
    EXPECT_EQ(manual.Line(36), "    AUDIO_OUT7+      Ops      YEM II    -         Out 7       4");
    EXPECT_EQ(manual.Row(), 39);

    // Without a YEM only the transmit rows, the output still counted.
    dbase.m_SpeakerAr.SetAt(0, Speaker("Sup spk", 5, 2, 0));
    PinOutProbe noYem(dbase);
    noYem.SetSpeakerOutputCounter(2);
    noYem.At(6);
    // Rows 6 to 9 are the heading and 10 and 11 the transmit pair. The counter goes from 2 to 3
    // although no output row is written.
    noYem.WriteMonitorSpeakerSection(5, 0, 0);
    EXPECT_EQ(noYem.Row(), 11);
    EXPECT_EQ(noYem.Line(11), PageRow({{4, "TX-"}, {21, "Sup"}, {30, "VIK"}, {40, "2"}, {48, "TX/RX AUDIO  35"}}));
    EXPECT_EQ(noYem.SpeakerOutputCounter(), 3);

    // A speaker on the YEM itself: its output 2, no output number taken; a port the YEM does not
    // have writes the heading only.
    dbase.m_SpeakerAr.SetAt(0, Speaker("Desk", 2, 5, 1));
    // Position 5 is the YEM. Its port 1 is output 2, so port 2 would be an output 3 of its own,
    // which it lacks.
    dbase.m_SpeakerAr.SetAt(1, Speaker("Odd", 2, 5, 2));
    PinOutProbe onYem(dbase);
    onYem.SetSpeakerOutputCounter(2);
    onYem.At(6);
    onYem.WriteMonitorSpeakerSection(2, 0, 0);
    // The output rows follow the heading directly at row 10, as a speaker on the YEM has no
    // transmit rows from a VIK.
    EXPECT_EQ(onYem.Lines(10, 13), (std::vector<std::string>{
                                       "    AUDIO_OUT2+      Ops      YEM II    -         Out 2       4",
                                       "    AUDIO_OUT2-      Ops      YEM II    -         Out 2       5",
                                       "    +12 V            Ops      YEM II    -         Out 2       7",
                                       "    GND              Ops      YEM II    -         Out 2       2",
                                   }));
    EXPECT_EQ(onYem.SpeakerOutputCounter(), 2);
    onYem.At(30);
    onYem.WriteMonitorSpeakerSection(2, 1, 0);
    // Rows 30 to 33 hold just the four heading rows.
    EXPECT_EQ(onYem.Row(), 33);
}

TEST_F(PeripheralSections, CallDirectorAndYemRelaysAndOptosShowWhatIsUsed)
{
    Dbase dbase = HarborControlSystem();
    DbConsole& ops = dbase.m_CslsAr[2];
    // The settings go in before the probe is made, and one probe then serves both the call
    // director and the relay section.
    ops.m_YEM.m_CallDir.m_eType = DbCallDir::kTypeBasic;
    ops.m_YEM.m_RelayAr[0].m_nFunction = DbYEMRelay::kFunctionSelectedActivity;
    ops.m_YEM.m_RelayAr[2].m_nFunction = 5;  // a usage without a comment (the record keeps no 2)
    ops.m_YEM.m_OptoAr[0].m_nUsage = 1;
    PinOutProbe manual(dbase);

    manual.At(6);
    manual.WriteCallDirectorSection(2);
    // Builds one expected row. Module, connector and pin form a single text from column 30, as
    // their spacing does not vary between the signals.
    const auto row = [](const char* signal, const char* text) { return PageRow({{4, signal}, {21, "Ops"}, {30, text}}); };
    EXPECT_EQ(manual.Lines(6, 17), (std::vector<std::string>{
                                       PageRow({{2, "CALL DIRECTOR"}, {16, "(Basic)"}}),
                                       "    Console: Ops",
                                       "    SIGNALS          CONSOLE  MODULE    CONNECTOR  PIN  COMMENT",
                                       Rule(4, 75),
                                       row("HDST_CALL_N", "YEM II  Call Director 1"),
                                       row("HDST_CALL_P", "YEM II  Call Director 2"),
                                       row("OPTIN-1", "YEM II  Call Director 3"),
                                       row("OPTIN-2", "YEM II  Call Director 4"),
                                       row("2L2-4WR1", "YEM II  Call Director 5"),
                                       row("2L2-4WT1", "YEM II  Call Director 6"),
                                       row("JACK_IN", "YEM II  Call Director 7"),
                                       row("GND", "YEM II  Call Director 8"),
                                   }));
    // Without a call director the section is shortened, not skipped: JACK_IN moves up to the first
    // row below the heading, where HDST_CALL_N stands for the basic type, and one more row follows
    // it.
    dbase.m_CslsAr[0].m_YEM.m_CallDir.m_eType = DbCallDir::kTypeNone;
    PinOutProbe none(dbase);
    none.At(6);
    none.WriteCallDirectorSection(0);
    EXPECT_EQ(none.Line(6), PageRow({{2, "CALL DIRECTOR"}, {16, "(None)"}}));
    EXPECT_EQ(none.Line(10), PageRow({{4, "JACK_IN"}, {21, "Csl1"}, {30, "YEM II  Call Director 7"}}));
    EXPECT_EQ(none.Row(), 11);

    manual.At(30);
    manual.WriteYemRelayOptoSection(2);
    // The pin is passed as text so that one-digit pins keep their leading blank and line up with
    // the others.
    const auto yem = [](const char* signal, const char* pin, const char* comment) {
        return PageRow({{4, signal}, {21, "Ops"}, {30, "YEM II     Relay/Opto"}, {56, pin}, {60, comment}});
    };
    // A used relay takes three rows, and relays 2 and 4 are left out altogether. The pins follow
    // the relay's number: relay 1 has 2, 14 and 18, relay 3 has each of them two higher. A
    // function without a comment still gets its rows. The blank last row shows that no further
    // opto is listed.
    EXPECT_EQ(manual.Lines(30, 41), (std::vector<std::string>{
                                        "  YEM II RELAY/OPTO",
                                        "    Console: Ops",
                                        "    SIGNALS          CONSOLE  MODULE      CONNECTOR    PIN  COMMENT",
                                        Rule(4, 75),
                                        yem("RLY1CM", " 2", "Select Activity"),
                                        yem("RLY1NO", "14", "Select Activity"),
                                        yem("RLY1NC", "18", "Select Activity"),
                                        yem("RLY3CM", " 4", ""),
                                        yem("RLY3NO", "16", ""),
                                        yem("RLY3NC", "20", ""),
                                        yem("OPTO 1", "22", "AuxIO"),
                                        "",
                                    }));
}

TEST_F(PeripheralSections, TheClockAndTheEventLoggingPortNameTheirSerialPort)
{
    Dbase dbase = HarborControlSystem();
    // Type 0 is the clock named in the heading below. The port counts from 0, so port 1 is printed
    // as COM2.
    dbase.m_ClockSync.m_nClockType = 0;
    dbase.m_ClockSync.m_byHostCsl = 0;
    dbase.m_ClockSync.m_nPort = 1;
    PinOutProbe manual(dbase);
    manual.At(6);
    manual.WriteExternalClockSection();
    // The defaults describe the clock's port; the event logging cases replace console and COM port
    // and keep the remaining columns.
    const auto port = [](const char* signal, const char* pin, const char* console = "Csl1", const char* com = "TVQ COM2") {
        return PageRow({{4, signal}, {21, console}, {30, "ZUR II    4"}, {44, com}, {56, pin}});
    };
    EXPECT_EQ(manual.Lines(6, 11), (std::vector<std::string>{
                                       PageRow({{2, "EXTERNAL CLOCK"}, {17, "(NETCLOCK/2)"}}),
                                       PageRow({{4, std::string(kH1)}}),
                                       Rule(4, 75),
                                       port("TX", "3"),
                                       port("RX", "2"),
                                       port("GND", "5"),
                                   }));
    // A type without a name loses the bracketed part of the heading as well as the signal table.
    dbase.m_ClockSync.m_nClockType = 1;
    PinOutProbe unknown(dbase);
    unknown.At(6);
    unknown.WriteExternalClockSection();
    EXPECT_EQ(unknown.Lines(6, 8), (std::vector<std::string>{"  EXTERNAL CLOCK", "    Unknown", ""}));

    struct Case {
        int host;
        std::uint8_t console;
        std::vector<std::string> rows;
    };
    // The host kind selects the layout: 1 is the parallel port and ignores the console, 3 a
    // console's serial port, and 2 is unknown. Kind 3 with console 40, which does not exist,
    // leaves nothing but the heading.
    for (const Case& c : std::vector<Case>{
             {1, 255, {"  EVENT LOGGING DATA PORT", "    SIGNALS          MODULE    CONNECTOR     PIN  COMMENT", Rule(4, 70),
                       PageRow({{4, "DATA"}, {21, "ZORM"}, {31, "LPT1"}, {45, "5"}}), ""}},
             {3, 2, {PageRow({{2, "EVENT LOGGING DATA PORT"}, {26, "(Serial)"}}), PageRow({{4, std::string(kH1)}}), Rule(4, 70),
                     port("TX", "3", "Ops", "TVQ COM3"), port("RX", "2", "Ops", "TVQ COM3")}},
             {3, 40, {"  EVENT LOGGING DATA PORT", "", "", "", ""}},
             {2, 255, {"  EVENT LOGGING DATA PORT", Rule(4, 70), "    Unknown", "", ""}},
         }) {
        SCOPED_TRACE(c.host);
        dbase.m_Statistic.m_nHostKind = c.host;
        dbase.m_Statistic.m_byHostCsl = c.console;
        // The same port is set for each case, but it shows only in the serial one, where port 2
        // becomes COM3.
        dbase.m_Statistic.m_nPort = 2;
        // A new probe per case starts from an empty page, so no rows of the case before can remain
        // in the compared lines.
        PinOutProbe logging(dbase);
        logging.At(20);
        logging.WriteEventLoggingPortSection();
        EXPECT_EQ(logging.Lines(20, 24), c.rows);
    }
}

TEST_F(PeripheralSections, TheRecorderSectionAddsTheYemRecordersOnlyWhenAConsoleHasAYem)
{
    Dbase nothing;
    // Without any console there can be none with a YEM, yet the general recorder block is still
    // written.
    nothing.m_CslsAr.RemoveAt(0);  // a new database's console
    PinOutProbe empty(nothing);
    empty.StartPinOutPage(false);
    // At comes after the page start, so that the section begins on row 6 wherever the page start
    // leaves the position.
    empty.At(6);
    empty.WriteConsoleRecorderSection();
    EXPECT_EQ(empty.Lines(6, 12), (std::vector<std::string>{
                                      "  CONSOLE RECORDER",
                                      "    Console: ALL",
                                      "    SIGNALS          MODULE  SLOT  CONNECTOR  PIN  COMMENT",
                                      Rule(4, 75),
                                      "    RECP             ZUR II    4   RECORDERS   5",
                                      "    RECN             ZUR II    4   RECORDERS   9",
                                      "    RELAYACM         ZUR II    4   RECORDERS   4",
                                  }));
    // The block has one more row after RELAYACM and then the section ends, with no YEM recorder
    // below it.
    EXPECT_EQ(empty.Row(), 13);

    PinOutProbe harbor(HarborControlSystem());
    harbor.StartPinOutPage(false);
    harbor.At(6);
    harbor.WriteConsoleRecorderSection();
    // The first block ends on row 13 as before, row 14 separates the two, and the YEM recorders
    // start here because "Ops" has a YEM.
    EXPECT_EQ(harbor.Line(15), "  YEM RECORDER");
    EXPECT_EQ(harbor.Line(16), "    Console: ONLY those with a YEM");
    EXPECT_EQ(harbor.Line(24), "  INSTANT RECALL REC 1");
    EXPECT_EQ(harbor.Line(31), "  INSTANT RECALL REC 2");
    EXPECT_EQ(harbor.Line(36), "    RECORDER_TX      YEM II      Rec 2      2A,5A");
    // The second instant recall block is the last one, and the position stays on its final row.
    EXPECT_EQ(harbor.Row(), 36);
}

}  // namespace peripheral_pin_out_test
