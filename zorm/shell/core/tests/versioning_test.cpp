/*
 * Feeds hand-built payloads to the handlers of messages 114, 34, 111 and 4 and checks what they
 * leave behind. Dispatch answers 1 for a message that was accepted and 0 for one that was refused;
 * the effects are then read from the document, the frame's state, the captured log and globals
 * such as g_bLiveUpdateMode. ZurReportsTest gives each test a new document and frame. The last two
 * tests drive the live mode switch directly and send the live mode check over a Comm link to a
 * ZurPeer.
 */
#include "zorm/shell/core/versioning.h"

#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/testing/zur_peer.h"

#include "core_fixture.h"
#include "platform/system_time.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/core/zur_version_handlers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace versioning_test {

namespace {

using core_test::Bytes;
using core_test::Dispatch;
using Pairs = std::vector<std::pair<int, int>>;

constexpr std::time_t kEarlier = 1900000000;              // 2030-03-17 17:46:40 UTC
constexpr std::time_t kReportedTime = core_test::kClock;  // 2031-02-03 14:05:09 UTC

// Adds a 32-bit value with its most significant byte first, so 138 becomes 0, 0, 0, 0x8A.
void AppendLong(Bytes& bytes, std::uint32_t value)
{
    const Bytes big = core_test::BigEndian(value);
    bytes.insert(bytes.end(), big.begin(), big.end());
}

void AppendText(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The payload of message 114: the two versions, a version text, the database format and the
// capability pairs, ended by an id of 0 unless asked not to.
Bytes VersionReport(int zurVersion, int version, int format, const Pairs& pairs, bool ended = true)
{
    // The second byte tells the kind of report; a 1 there gets the message refused. The fixed part
    // takes 30 bytes: these two, the versions at offsets 2 and 6, the text at 10 and the format at
    // 26.
    Bytes payload{0, 0};
    AppendLong(payload, static_cast<std::uint32_t>(zurVersion));
    AppendLong(payload, static_cast<std::uint32_t>(version));
    // Exactly 16 characters without a closing zero; another length would move the format away from
    // offset 26. The text stays the same whatever zurVersion is, since the tests expect the
    // number, not the text, to be used.
    AppendText(payload, "ZURMAIN V138 REL");
    AppendLong(payload, static_cast<std::uint32_t>(format));
    // Id and value take 16 bits each, high byte first: {2, 1} becomes 0, 2, 0, 1.
    for (const auto& [id, value] : pairs)
        payload.insert(payload.end(), {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id),
                                       static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
    // Writes a whole pair of zeros, although the handler is content with the two bytes of the id.
    if (ended)
        payload.insert(payload.end(), {0, 0, 0, 0});
    return payload;
}

// The payload of message 34 is the text alone, with no leading bytes and no closing zero, so its
// length is the length of the text.
Bytes OlderVersion(const std::string& text)
{
    Bytes payload;
    AppendText(payload, text);
    return payload;
}

// Stands in for setting the PC clock: records each time and answers the result it is given.
struct PcClock {
    // Set is handed over as a plain function pointer, so it has no object to record into and the
    // list is static. It outlives each test, which is why SetUp empties it.
    static std::vector<platform::LocalTime>& Calls()
    {
        static std::vector<platform::LocalTime> calls;
        return calls;
    }
    // What Set will answer: 0 for success, a negative errno value such as -EPERM for a failure.
    static int& Result()
    {
        static int result = 0;
        return result;
    }
    static int Set(const platform::LocalTime& time)
    {
        Calls().push_back(time);
        return Result();
    }
};

// Turns the time into a tuple that can be compared in one check; the year is the full one and
// months count from 1, so February 2031 starts with 2031, 2.
auto Fields(const platform::LocalTime& time)
{
    return std::make_tuple(time.year, time.month, time.day, time.hour, time.minute, time.second);
}

// A document with its change log and a main frame whose clock runs, in UTC; the data folders and
// the settings files in the test's own folder; every global the handlers touch put back
// afterwards.
class ZurReportsTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on a document
    // with a change log. The console time starts at kEarlier, which tells an untouched clock from
    // one set to kReportedTime.
    void SetUp() override
    {
        LoadZormStrings();
        PcClock::Calls().clear();
        PcClock::Result() = 0;
        frame.State().m_pConsoleTime = kEarlier;
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_NE(doc.GetChangeLog(), nullptr);
    }

    // The texts of the logs pane.
    std::vector<std::string> LogTexts() const { return core_test::LogTexts(frame); }
    // Turns on both the mode and the permission, so that finding them off later proves the report
    // took them away. The calls recorded while entering are dropped at the end, leaving only those
    // the test causes.
    void StartInLiveMode()
    {
        EnterLiveUpdateMode();
        frame.State().m_bLiveUpdateAllowed = true;
        frame.ClearCalls();
    }

    // Members are destroyed in reverse order: the globals are put back first, while the document,
    // the frame and the folder still exist.
    core_test::CoreScratch scratch;
    RecordingFrame frame;
    CZORMWinDoc doc;
    core_test::HandlerGlobals globals{&PcClock::Set};
};

// Live updates stay allowed only if the report is compatible, the schema is high enough (9 is, 7
// is not) and capability 2 is reported as 1. One supported version of the two is enough: 500 with
// 105 passes by the second, 145 with 0 by the first, 139 with 94 by neither.
TEST_F(ZurReportsTest, VersionReportsAreEvaluated)
{
    struct Case {
        const char* name;
        Bytes payload;
        int schema;
        bool compatible;
        bool liveAllowed;
        int newTransfer;  // GetCapability(1)
    };
    // The schema follows from the database format, here as format minus 199: 206 gives 7 and 208
    // gives 9. One bad entry, such as id 3 or the value 2, spoils the whole report even when {2,
    // 1} is in it.
    const Case cases[] = {
        {"schema 7", VersionReport(138, 93, 206, {{1, 1}, {2, 1}}), 7, true, false, 1},
        {"schema 9", VersionReport(138, 93, 208, {{1, 1}, {2, 1}}), 9, true, true, 1},
        {"live update refused", VersionReport(138, 93, 208, {{1, 0}, {2, 0}}), 9, true, false, 0},
        {"live update not named", VersionReport(138, 93, 208, {{1, 1}}), 9, true, false, 1},
        {"invalid value", VersionReport(138, 93, 208, {{1, 2}, {2, 1}}), 9, false, false, -1},
        {"unknown id", VersionReport(138, 93, 208, {{3, 1}, {2, 1}}), 9, false, false, -1},
        {"list without its end", VersionReport(138, 93, 208, {{1, 1}, {2, 1}}, false), 9, false, false, -1},
        {"unsupported versions", VersionReport(139, 94, 208, {{2, 1}}), 9, false, false, -1},
        {"second version supported", VersionReport(500, 105, 208, {{2, 1}}), 9, true, true, 0},
        {"newest version", VersionReport(145, 0, 208, {{2, 1}}), 9, true, true, 0},
        // An id of 0 ends the list with no value after it.
        {"bare end", [] {
             // Gives 36 bytes: the fixed 30, one pair of 4 and the 2 of the closing id.
             Bytes payload = VersionReport(138, 93, 208, {{2, 1}}, false);
             payload.insert(payload.end(), {0, 0});
             return payload;
         }(),
         9, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that ends live mode would leave it off for the next one, and the reported flag
        // would still be 1 from the case before, so both are set afresh each time.
        StartInLiveMode();
        doc.m_byVersionReported = 0;
        test_util::LogCapture log;
        ASSERT_EQ(Dispatch(114, c.payload), 1);

        const Versioning& versioning = doc.m_versioning;
        // Rebuilds the low 16 bits from the payload: for version 500 the bytes at 4 and 5 are 1
        // and 0xF4, so 256 + 244 = 500.
        EXPECT_EQ(doc.m_nZurSoftwareVersion, static_cast<int>(c.payload[5]) | c.payload[4] << 8);
        EXPECT_EQ(versioning.m_nVersion, static_cast<int>(c.payload[9]) | c.payload[8] << 8);
        EXPECT_EQ(doc.m_byVersionReported, 1);
        EXPECT_EQ(versioning.m_bReported, 1);
        EXPECT_EQ(doc.m_nSysSchema, c.schema);
        EXPECT_EQ(versioning.m_bCompatible, c.compatible ? 1 : 0);
        EXPECT_EQ(log.contains("Warning: The ZORM is NOT compatible with this ZUR s/w version"), !c.compatible);
        EXPECT_EQ(frame.State().m_bLiveUpdateAllowed, c.liveAllowed);
        EXPECT_EQ(g_bLiveUpdateMode, c.liveAllowed ? 1 : 0) << "live update mode is left when not allowed";
        // Has to run before the next check: the warning about feature id 1 is logged by this call
        // when it answers -1.
        EXPECT_EQ(versioning.GetCapability(Versioning::kCapabilityNewTransfer), c.newTransfer);
        EXPECT_EQ(log.contains("Warning: Unknown version for feature id 1"), c.newTransfer < 0);
    }
}

// GetCapability tells three things apart: the reported value, 0 for a capability the report did
// not name, and -1 with a warning when nothing valid can be said.
TEST_F(ZurReportsTest, ACapabilityIsKnownOnlyForACompatibleProcessor)
{
    ASSERT_EQ(Dispatch(114, VersionReport(138, 93, 208, {{1, 1}, {2, 1}})), 1);
    Versioning& versioning = doc.m_versioning;
    EXPECT_EQ(versioning.GetCapability(2), 1);
    EXPECT_EQ(versioning.GetCapability(0), 0);

    struct Case {
        int id;
        std::uint16_t stored;
    };
    // Ids 3 and -1 lie outside the known ones; id 1 is known, but 7 is no value it can have.
    const Case unknown[] = {{3, 1}, {-1, 1}, {1, 7}};
    for (const Case& c : unknown) {
        // Written straight into the table, because a report with such a value would already be
        // marked incompatible and the check of the stored value would not be reached on its own.
        versioning.m_capabilities[1] = c.stored;
        test_util::LogCapture log;
        EXPECT_EQ(versioning.GetCapability(c.id), -1) << c.id;
        EXPECT_TRUE(log.contains("Warning: Unknown version for feature id " + std::to_string(c.id)));
    }

    // A new report starts from nothing: what the previous one said is gone.
    ASSERT_EQ(Dispatch(114, VersionReport(138, 93, 208, {})), 1);
    // Slot 1 still held the 7 from the loop. Reading 0 and not -1 shows that the table is cleared
    // before the new list is read.
    EXPECT_EQ(versioning.GetCapability(1), 0);
    EXPECT_EQ(versioning.m_bInvalid, 0);
    // Versions and format pass, but the empty list does not name capability 2, and that alone
    // forbids live updates.
    EXPECT_FALSE(frame.State().m_bLiveUpdateAllowed);
}

TEST_F(ZurReportsTest, AReportOfAnotherKindChangesNothing)
{
    doc.m_nZurSoftwareVersion = 5;
    doc.m_nSysSchema = 3;
    Bytes payload = VersionReport(138, 93, 208, {{2, 1}});
    // Everything else in the payload is valid, so the handler must look at this byte before it
    // stores the versions or the schema.
    payload[1] = 1;
    EXPECT_EQ(Dispatch(114, payload), 0);
    EXPECT_EQ(doc.m_nZurSoftwareVersion, 5);
    EXPECT_EQ(doc.m_nSysSchema, 3);
    EXPECT_EQ(doc.m_versioning.m_bReported, 0);
}

// The number after the first space serves as both versions, and the three digits after five more
// characters are the format: 42 and 205 give version 42 and schema 6. Such a text has no
// capability list, so live updates end even when the version is compatible.
TEST_F(ZurReportsTest, AnOlderProcessorReportsItsVersionAsText)
{
    StartInLiveMode();
    ASSERT_EQ(Dispatch(34, OlderVersion("ZURMAIN 42 ABCDE205")), 1);
    EXPECT_EQ(doc.m_nZurSoftwareVersion, 42);
    EXPECT_EQ(doc.m_versioning.m_nVersion, 42);
    EXPECT_EQ(doc.m_nSysSchema, 6);
    EXPECT_EQ(doc.m_byVersionReported, 1);
    EXPECT_EQ(doc.m_versioning.m_bCompatible, 1);
    EXPECT_EQ(doc.m_versioning.GetCapability(1), 0);
    EXPECT_FALSE(frame.State().m_bLiveUpdateAllowed);
    EXPECT_EQ(g_bLiveUpdateMode, 0);

    {
        test_util::LogCapture log;
        ASSERT_EQ(Dispatch(34, OlderVersion("ZURMAIN 50 ABCDE205")), 1);
        EXPECT_EQ(doc.m_versioning.m_bCompatible, 0);
        EXPECT_TRUE(log.contains("Warning: The ZORM is NOT compatible with this ZUR s/w version"));
    }

    // Without the database format: the central processor takes no live updates; the schema stays.
    StartInLiveMode();
    // A value the text cannot give, so that finding 9 afterwards shows the schema was not touched.
    doc.m_nSysSchema = 9;
    ASSERT_EQ(Dispatch(34, OlderVersion("ZURMAIN 23 ABCDE")), 1);
    EXPECT_EQ(doc.m_nZurSoftwareVersion, 23);
    EXPECT_EQ(doc.m_nSysSchema, 9);
    // The flag was 1 after the first report of this test, so a text without the format takes it
    // back.
    EXPECT_EQ(doc.m_byVersionReported, 0);
    EXPECT_EQ(doc.m_versioning.m_bReported, 0);
    EXPECT_FALSE(frame.State().m_bLiveUpdateAllowed);
    EXPECT_EQ(g_bLiveUpdateMode, 0);
    EXPECT_EQ(LogTexts().back(), "Switching to Classic Mode");
}

TEST_F(ZurReportsTest, MalformedReportsAreRefusedWithoutChange)
{
    // Marks that none of the payloads below would produce, so a handler that stores a value before
    // it has checked the whole message is caught.
    doc.m_nZurSoftwareVersion = 5;
    doc.m_nSysSchema = 3;
    g_bZurReady = 7;
    struct Case {
        std::uint8_t type;
        Bytes payload;
        const char* logged;
    };
    Bytes tooShortReport = VersionReport(138, 93, 208, {});
    // Cuts the last byte off the database format, which ends at offset 29; 30 bytes are the least
    // a report needs.
    tooShortReport.resize(29);
    // A text of 16 characters is complete without the format and one of 19 with it; the lengths
    // 15, 17 and 18 are refused. "2O5" has a letter O for its middle digit. Message 4 lacks its
    // ninth byte, the time format.
    const Case cases[] = {
        {114, tooShortReport, "too short"},
        {34, OlderVersion("ZURMAIN 42 ABCD"), "too short"},
        {34, OlderVersion("ZURMAIN 42 ABCDE2"), "too short"},
        {34, OlderVersion("ZURMAIN 42 ABCDE20"), "too short"},
        {34, OlderVersion("ZURMAIN 4x ABCDE205"), "without a version number"},
        {34, OlderVersion("ZURMAIN 42 ABCDE2O5"), "without a database format number"},
        {4, {0, 0x07, 0xEF, 2, 3, 14, 5, 9}, "too short"},
        {111, {}, "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.payload.begin(), c.payload.end()));
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(c.type, c.payload), 0);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_EQ(doc.m_nZurSoftwareVersion, 5);
        EXPECT_EQ(doc.m_nSysSchema, 3);
        EXPECT_EQ(frame.State().m_pConsoleTime, kEarlier);
        EXPECT_EQ(g_bZurReady, 7);
    }

    // Without a document the version reports are refused.
    frame.State().m_pDoc = nullptr;
    // Both payloads are valid in themselves, so the absent document is the only reason for the
    // refusal.
    for (const auto& [type, payload] : {std::pair{114, VersionReport(138, 93, 208, {})},
                                        std::pair{34, OlderVersion("ZURMAIN 42 ABCDE205")}}) {
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(static_cast<std::uint8_t>(type), payload), 0) << type;
        EXPECT_TRUE(log.contains("verify(doc) failure"));
    }
    frame.State().m_pDoc = &doc;
    EXPECT_EQ(doc.m_nZurSoftwareVersion, 5);
}

TEST_F(ZurReportsTest, TheReadyMessageKeepsItsByte)
{
    // The closing 0 shows that the byte is copied each time and that a 1 does not stick.
    for (const int ready : {0, 1, 0}) {
        ASSERT_EQ(Dispatch(111, {static_cast<std::uint8_t>(ready)}), 1);
        EXPECT_EQ(g_bZurReady, ready);
    }
}

// The date and time message with its settings saved to scratch files.
class ZurDateTimeTest : public ZurReportsTest {
protected:
    std::string SettingsFile() const { return test_util::read_file(scratch / "ZORMSettings.INI"); }
};

// Date and time format are judged apart: an impossible date leaves both clocks alone, yet the
// format is still stored and saved, and the message counts as handled.
TEST_F(ZurDateTimeTest, TheProcessorsTimeSetsTheClocksAndTheFormat)
{
    const std::optional<platform::PostedMessage> noMessage;
    const platform::PostedMessage formatError{WM_APP_SHOW_MESSAGE, kZurDateTimeErrorId, 0};
    struct Case {
        const char* name;
        Bytes payload;
        bool updateBios;
        std::time_t clock;
        const char* timeFormat;
        std::optional<platform::PostedMessage> posted;
    };
    // After a first byte that makes no difference here come the year (0x07EF is 2031), month, day,
    // hour, minute, second and the format, 0 for 24 hours and 1 for 12. The format 5 is taken as
    // 12 hours and also posts an error message.
    const Case cases[] = {
        {"24-hour", {0x00, 0x07, 0xEF, 0x02, 0x03, 0x0E, 0x05, 0x09, 0x00}, true, kReportedTime, "False", noMessage},
        {"12-hour", {0x55, 0x07, 0xEF, 0x02, 0x03, 0x0E, 0x05, 0x09, 0x01}, false, kReportedTime, "True", noMessage},
        {"unknown format", {0x00, 0x07, 0xEF, 0x02, 0x03, 0x0E, 0x05, 0x09, 0x05}, true, kReportedTime, "True",
         formatError},
        {"month 13", {0x00, 0x07, 0xEF, 0x0D, 0x03, 0x0E, 0x05, 0x09, 0x00}, true, kEarlier, "False", noMessage},
        {"hour 24", {0x00, 0x07, 0xEF, 0x02, 0x03, 0x18, 0x05, 0x09, 0x01}, true, kEarlier, "True", noMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.State().m_pConsoleTime = kEarlier;
        sZORMSettings.timeFormat = std::string(c.timeFormat) == "False";  // the other value first
        sZORMSettings.updateBios = c.updateBios;
        PcClock::Calls().clear();
        test_util::LogCapture log;

        EXPECT_EQ(Dispatch(4, c.payload), 1);
        const bool valid = c.clock == kReportedTime;
        EXPECT_EQ(frame.State().m_pConsoleTime, c.clock);
        EXPECT_EQ(log.contains("Impossible date and time"), !valid);
        EXPECT_EQ(sZORMSettings.timeFormat, std::string(c.timeFormat) == "True");
        // Reads the file back, so the handler must have saved the format and not just changed the
        // record.
        EXPECT_NE(SettingsFile().find(std::string("Time Format = ") + c.timeFormat), std::string::npos);
        EXPECT_EQ(frame.Window().Take(), c.posted);
        // The PC clock is set only for a possible date and only when updateBios is on; the console
        // time does not depend on updateBios.
        if (valid && c.updateBios) {
            ASSERT_EQ(PcClock::Calls().size(), 1u);
            EXPECT_EQ(Fields(PcClock::Calls()[0]), std::make_tuple(2031, 2, 3, 14, 5, 9));
        } else {
            EXPECT_TRUE(PcClock::Calls().empty());
        }
    }
    EXPECT_EQ(ZormString(kZurDateTimeErrorId), "Error reading Date and Time Msg from ZUR!");
}

// Both failures happen in one message, which shows that neither keeps the other step from being
// tried. The message still counts as handled, and the console time and the format in memory are
// set.
TEST_F(ZurDateTimeTest, FailuresToSaveOrSetThePcClockAreLoggedAndWorkGoesOn)
{
    const Bytes payload{0x00, 0x07, 0xEF, 0x02, 0x03, 0x0E, 0x05, 0x09, 0x00};
    PcClock::Result() = -EPERM;
    g_pConfigParser = nullptr;
    test_util::LogCapture log;
    EXPECT_EQ(Dispatch(4, payload), 1);
    EXPECT_TRUE(log.contains("Assertion failure: g_pConfigParser->save_settings(sZORMSettings)"));
    EXPECT_TRUE(log.contains("Setting the PC clock to the central processor's time failed."));
    EXPECT_EQ(PcClock::Calls().size(), 1u);
    EXPECT_EQ(frame.State().m_pConsoleTime, kReportedTime);
    EXPECT_FALSE(sZORMSettings.timeFormat);
}

// Entering tells all views only when m_bLiveBeforeSwUpload is set; leaving tells all views in
// either case. Each switch also adds one row to the logs pane.
TEST_F(ZurReportsTest, TheModeSwitchTellsTheViewsAndTheChangeLog)
{
    // Leaving classic mode does nothing.
    LeaveLiveUpdateMode();
    EXPECT_EQ(g_bLiveUpdateMode, 0);
    EXPECT_TRUE(frame.Calls().empty());
    EXPECT_TRUE(frame.LogRows().empty());

    struct Case {
        bool liveBeforeUpload;
        const char* enterCall;
    };
    const Case cases[] = {{false, "update mode changed"}, {true, "update mode changed, all views"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enterCall);
        frame.State().m_bLiveBeforeSwUpload = c.liveBeforeUpload;
        frame.ClearCalls();
        // The pane can hold rows from the case before, so only those from this index on are
        // compared.
        const std::size_t rows = frame.LogRows().size();
        EnterLiveUpdateMode();
        EXPECT_EQ(g_bLiveUpdateMode, 1);
        LeaveLiveUpdateMode();
        EXPECT_EQ(g_bLiveUpdateMode, 0);
        EXPECT_EQ(frame.Calls(), (std::vector<std::string>{c.enterCall, "update mode changed, all views"}));
        const std::vector<std::string> texts = LogTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(rows), texts.end()),
                  (std::vector<std::string>{"Switching to Live Update Mode", "Switching to Classic Mode"}));
    }

    // Without a document neither switch does anything.
    frame.State().m_pDoc = nullptr;
    frame.ClearCalls();
    EnterLiveUpdateMode();
    EXPECT_EQ(g_bLiveUpdateMode, 0);
    // Set by hand, since entering has just been refused; without it, a 0 after leaving would prove
    // nothing.
    g_bLiveUpdateMode = 1;
    LeaveLiveUpdateMode();
    EXPECT_EQ(g_bLiveUpdateMode, 1);
    EXPECT_TRUE(frame.Calls().empty());
    frame.State().m_pDoc = &doc;
}

// Sends the request first with no link, where it is only logged as a failure, and then over a
// connected one, where the peer must receive message 53 with a single 0 byte.
TEST(LiveModeCheckTest, TheRequestTravelsToTheProcessor)
{
    {
        CommMsg::SetLink(nullptr);
        test_util::LogCapture log;
        RequestLiveModeCheck();
        EXPECT_TRUE(log.contains("Assertion failure: msg.SendToZur()"));
    }

    ZurPeer peer;
    ASSERT_TRUE(peer.IsValid());
    ASSERT_TRUE(peer.MapCom1());
    RecordingFrame frame;
    test_util::JumpClock clock;
    Comm comm;
    comm.SetClock(clock);
    CommMsg::SetLink(&comm);
    ConnectLinkWhenDue(comm);
    // Takes messages off the window's queue until the connect message turns up; the others are
    // dropped. Once the queue is empty the attempt answers false and Eventually may try again.
    const bool connected = test_util::Eventually([&] {
        while (auto message = frame.Window().Take(5))
            if (message->id == WM_APP_COMM_CONNECT)
                return true;
        return false;
    });
    if (connected) {
        test_util::LogCapture log;
        RequestLiveModeCheck();
        const auto request = peer.WaitFor(53);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->payload, Bytes{0});
        EXPECT_TRUE(log.texts().empty());
    }
    // The link is shut down before CommMsg lets go of it. The result of connecting is asserted
    // only after that, because a failed ASSERT leaves the test at once.
    comm.Shutdown();
    CommMsg::SetLink(nullptr);
    ASSERT_TRUE(connected);
}

}  // namespace

}  // namespace versioning_test
