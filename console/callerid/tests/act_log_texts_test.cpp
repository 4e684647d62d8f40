// The texts of a caller's report: the caller-ID text by ID format and identity source, the
// type-of-call text, the qualifier, and the aliases the directory gives them.
#include "console/callerid/act_log_texts.h"
#include "console/callerid/callerid_strings.h"
#include "console/callerid/vexa_private_id.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/testing/recording_services.h"

#include <gtest/gtest.h>

#include <cstring>

namespace act_log_texts_test {

namespace {

using Calls = std::vector<std::string>;

// The expected lookups in these tests end in a literal 4, the same number as this index, so the
// two have to be kept in step by hand.
constexpr int kChannel = 4;
constexpr int kIntercom = 5;

// The records live in the global SysResDb_G, so the fixture builds them before each test and
// removes them afterwards. Otherwise names, talkgroups and undefined channels set by one test
// would carry over to the next.
class ActLogTextsTest : public ::testing::Test {
protected:
    ActLogTextsTest()
    {
        LoadCallerIdStrings();
        // The records have to exist before the lines below, which dereference what FindRecord
        // returns without a check.
        SysResDb_G.BuildDefaultRecords();
        // An undefined channel counts as missing: the trunked formats then give "Bad ID" and the
        // talkgroup qualifiers lose their text.
        Channel().SetDefined(true);
        PageObjectDbase& intercom = *SysResDb_G.FindRecord(KIND_INTERCOM, kIntercom);
        intercom.SetDefined(true);
        intercom.SetName("Dock office");
        services.callerId.directoryAnswer = &directory;
    }
    ~ActLogTextsTest() override { SysResDb_G.RemoveAllRecords(); }

    // The cast is unchecked, so this may be called only between BuildDefaultRecords and
    // RemoveAllRecords.
    static ChannelObjectDbase& Channel()
    {
        return *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, kChannel));
    }
    // A report on the channel of an ID format and unit ID (machine order, as message 67 leaves it).
    static CallerIdDetectRecord Report(std::uint32_t format, std::uint32_t unit)
    {
        CallerIdDetectRecord report;
        report.channel = kChannel;
        report.unitIdType = format;
        // Copies the four bytes in the machine's own order and leaves the rest of the array as the
        // record made it. On a little-endian machine 42 becomes 2A 00 00 00.
        std::memcpy(report.unitId.data(), &unit, sizeof unit);
        return report;
    }
    static CallerIdDetectRecord Call(int callType, std::uint8_t parameter = 0, std::uint8_t qualifierIndex = 0)
    {
        // The caller is a mobile with unit ID 42. The parameter goes into value and the qualifier
        // index into code. The field named qualifier is not set here; the ID format test uses it
        // for a digit count.
        CallerIdDetectRecord report = Report(1, 42);
        report.callType = static_cast<std::uint8_t>(callType);
        report.value = parameter;
        report.code = qualifierIndex;
        return report;
    }
    // The directory answering every lookup with the alias.
    void Answer(const std::string& alias)
    {
        // The answer holds for the rest of the test, whatever type or number is looked up. The
        // lookups are still logged.
        directory.findAliasAnswer = true;
        directory.findAliasText = alias;
    }
    // The directory's lookups so far.
    Calls Lookups()
    {
        Calls lookups;
        // Take empties the log, so each call returns the lookups made since the one before.
        // Entries of other kinds are dropped along the way.
        for (const std::string& call : services.log.Take()) {
            if (call.starts_with("FindAlias("))
                lookups.push_back(call);
        }
        return lookups;
    }

    // Must stay declared before the directory, which is built from its log: members are
    // constructed in the order of declaration.
    RecordingServices services;
    RecordingCallerIdDirectory directory{services.log};
};

TEST_F(ActLogTextsTest, EachIdFormatWritesItsIdentityAndLooksItUpByItsType)
{
    struct Case {
        std::uint32_t format;
        std::uint32_t unit;
        // Matters to format 6, whose text is padded to this many digits; the other rows leave it
        // 0.
        std::uint8_t digits;
        // Nonzero just in the format 10 rows, where 1 gives the four-digit text, 2 the eight-digit
        // one and 3 is refused.
        std::uint8_t subKind;
        const char* text;
        const char* lookup;  // empty when the directory is not asked
    };
    // The rows sit on the limits. 65535 outgrows the four-digit padding and is still written in
    // full, while 65536 is bad. Format 3 writes hex, accepts up to 57070 (DEEE) and refuses 0.
    // Format 6 reads hex digits with E as * and F as #: 4847 is 0x12EF, padded to six digits as
    // 0012*#. Format 7 is decimal, refusing 0 and 16777216. Format 10 goes by its sub-kind, and
    // its eight-digit form ends at 0x9999999.
    const Case cases[] = {
        {1, 42, 0, 0, "M: 0042", R"(FindAlias("Mobile", "0042", 4))"},
        {1, 65535, 0, 0, "M: 65535", R"(FindAlias("Mobile", "65535", 4))"},
        {1, 65536, 0, 0, "M: Bad ID", ""},
        {2, 7, 0, 0, "P: 0007", R"(FindAlias("Portable", "0007", 4))"},
        {11, 42, 0, 0, "?: 0042", ""},
        {0, 42, 0, 0, "0042", ""},
        {4, 65536, 0, 0, "Bad ID", ""},
        {3, 0xDEE, 0, 0, "0DEE", R"(FindAlias("Zef Unit", "0DEE", 4))"},
        {3, 57070, 0, 0, "DEEE", R"(FindAlias("Zef Unit", "DEEE", 4))"},
        {3, 57071, 0, 0, "Bad ID", ""},
        {3, 0, 0, 0, "Bad ID", ""},
        {6, 0xE5F, 5, 0, "00*5#", R"(FindAlias("DTMF", "00*5#", 4))"},
        {6, 4847, 6, 0, "0012*#", R"(FindAlias("DTMF", "0012*#", 4))"},
        {7, 57, 0, 0, "00000057", R"(FindAlias("Pelmo Unit", "00000057", 4))"},
        {7, 0, 0, 0, "Bad ID", ""},
        {7, 16777216, 0, 0, "Bad ID", ""},
        {10, 0xABC, 0, 1, "0ABC", R"(FindAlias("Zef Unit", "0ABC", 4))"},
        {10, 0x123456, 0, 2, "00123456", R"(FindAlias("Pelmo Unit", "00123456", 4))"},
        {10, 0x9999999, 0, 2, "09999999", R"(FindAlias("Pelmo Unit", "09999999", 4))"},
        {10, 0x999999A, 0, 2, "Bad ID", ""},
        {10, 42, 0, 3, "Bad ID", ""},
        {15, 42, 0, 0, "0042", ""},
    };
    for (const Case& c : cases) {
        CallerIdDetectRecord report = Report(c.format, c.unit);
        // Both fields are set for each case, as zeros too, so one loop serves formats that read
        // them and formats that do not.
        report.qualifier = c.digits;
        report.secondCode = c.subKind;
        EXPECT_EQ(BuildCallerIDText(report), c.text) << c.format << " " << c.unit;
        // Reading the lookups inside the loop empties the log for the next case. The empty
        // expectation also proves that a bad ID, or a format without a directory type, never
        // reaches the directory.
        EXPECT_EQ(Lookups(), *c.lookup ? Calls{c.lookup} : Calls{}) << c.format << " " << c.unit;
    }
}

TEST_F(ActLogTextsTest, AKnownCallerIsNamedByItsAliasAndABadIdNever)
{
    Answer("Truck 7");
    // The alias replaces the whole text, including the "M: " prefix. The prefix is not part of the
    // lookup either, which carries the bare 0042.
    EXPECT_EQ(BuildCallerIDText(Report(1, 42)), "Truck 7");
    EXPECT_EQ(Lookups(), Calls{R"(FindAlias("Mobile", "0042", 4))"});
    // 57071 is one above the limit of format 3. The directory would answer "Truck 7" to any
    // question, so "Bad ID" here means that it was not asked, as the empty lookups below confirm.
    EXPECT_EQ(BuildCallerIDText(Report(3, 57071)), "Bad ID");
    EXPECT_EQ(BuildCallerIDText(Report(0, 42)), "0042") << "a format without a type is not looked up";
    EXPECT_EQ(Lookups(), Calls{});

    // Without a directory the identity is shown.
    services.callerId.directoryAnswer = nullptr;
    // The same report as at the start of the test, now with its prefix and number again, since a
    // null directory is allowed.
    EXPECT_EQ(BuildCallerIDText(Report(1, 42)), "M: 0042");
}

TEST_F(ActLogTextsTest, TrunkedFormatsWriteTheIdentityOfTheirSource)
{
    // Read as three big-endian groups of four bytes: 000FFFFF is 1048575, 00000000 is 0 and
    // 00011170 is 70000. The expected text joins them with asterisks.
    const PrivateIdBytes xqnr{0x00, 0x0F, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x11, 0x70};
    // The source goes into unitIdExtension: 1 takes the identity from the private ID bytes and 2
    // names an intercom. The unit ID given to Report is 0 because all its bytes are replaced here.
    auto Trunked = [&](std::uint32_t format, std::uint8_t source) {
        CallerIdDetectRecord report = Report(format, 0);
        report.unitId = xqnr;
        report.unitIdExtension = source;
        return report;
    };
    // The text depends on the channel's format as well as on the report's, so this has to be set
    // before each group of checks.
    Channel().CurrentInterface().m_unitIdFormat = 6;
    EXPECT_EQ(BuildCallerIDText(Trunked(12, 1)), "1048575*0*70000");
    EXPECT_EQ(BuildCallerIDText(Trunked(14, 1)), "1048575*0*70000");
    // Formats 12 and 14 write the same identity but ask for different alias types.
    EXPECT_EQ(Lookups(), (Calls{R"(FindAlias("Vexa XQNR", "1048575*0*70000", 4))",
                                R"(FindAlias("Vexa Status", "1048575*0*70000", 4))"}));
    // The channel's unit-ID format says how the bytes read: VKTS takes the first five.
    Channel().CurrentInterface().m_unitIdFormat = 7;
    // The first five bytes, 00 0F FF FF 00, read as one big-endian number are 0x0FFFFF00, or
    // 268435200.
    EXPECT_EQ(BuildCallerIDText(Trunked(13, 1)), "268435200");
    // An intercom position: the name of the intercom whose index is the unit ID's low byte.
    CallerIdDetectRecord intercom = Report(12, 0x0300 + kIntercom);
    // The unit ID is 0x0305. Its low byte 5 picks the intercom, and the 3 above it must have no
    // effect.
    intercom.unitIdExtension = 2;
    EXPECT_EQ(BuildCallerIDText(intercom), "Dock office");
    EXPECT_EQ(GetPrivateIdSourceText(intercom), "Dock office");
    // The result is thrown away on purpose: this empties the log, so that the check at the end of
    // the test sees just the failing cases below.
    Lookups();

    // No source, an unknown one, a format that is no private ID, a missing intercom or channel.
    EXPECT_EQ(BuildCallerIDText(Trunked(12, 0)), "Bad ID");
    EXPECT_EQ(BuildCallerIDText(Trunked(12, 3)), "Bad ID");
    // Format 5 is neither of the two that describe a private ID, so the bytes cannot be read even
    // with a valid source.
    Channel().CurrentInterface().m_unitIdFormat = 5;
    EXPECT_EQ(BuildCallerIDText(Trunked(12, 1)), "Bad ID");
    intercom = Report(12, 40);  // no such intercom
    intercom.unitIdExtension = 2;
    EXPECT_EQ(BuildCallerIDText(intercom), "Bad ID");
    // Puts the working format back, so that the undefined channel is the one thing left to make
    // the next text bad.
    Channel().CurrentInterface().m_unitIdFormat = 6;
    Channel().SetDefined(false);
    EXPECT_EQ(BuildCallerIDText(Trunked(12, 1)), "Bad ID");
    EXPECT_EQ(Lookups(), Calls{});
}

TEST_F(ActLogTextsTest, CallTypesHaveTheirTexts)
{
    struct Case {
        int callType;
        std::uint8_t parameter;
        const char* text;
    };
    // The parameter is written with three digits for types 6, 7, 8, 15 and 16. Several types share
    // a text, such as 4 and 11 or 5 and 10, so the text does not lead back to the type. Numbers
    // without a text, among them 0, 1, 25 and those above 41, give "Bad ID".
    const Case cases[] = {
        {6, 42, "Status : 042"}, {7, 5, "Message:005"},        {8, 42, "Vehicle:042"},     {15, 255, "Status : 255"},
        {16, 5, "Message:005"},  {2, 0, "PTT ID"},             {3, 0, "Call Alert"},       {4, 0, "Acked Emerg"},
        {11, 0, "Acked Emerg"},  {5, 0, "Emerg Alarm"},        {10, 0, "Emerg Alarm"},     {9, 0, "Voice Alert"},
        {12, 0, "Emerg Call"},   {13, 0, "Emerg Call"},        {14, 0, "Clear Emerg"},     {17, 0, "Radio Check Ack"},
        {18, 0, "Remote Monitor Ack"}, {19, 0, "Manual RAC Ack"}, {20, 0, "Repeat Enable Ack"},
        {21, 0, "Repeat Disable Ack"}, {22, 0, "Call Alert Ack"}, {23, 0, "Radio Enable Ack"},
        {24, 0, "Radio Disable Ack"}, {26, 0, "Selective Call"}, {27, 0, "Emer Cancellation"},
        {28, 0, "GC Started"},   {29, 0, "GC Continued"},      {30, 0, "GC Stopped"},      {31, 0, "PC Started"},
        {32, 0, "PC Continued"}, {33, 0, "PC Stopped"},        {34, 0, "CA Sent"},         {35, 0, "CA Acked"},
        {36, 0, "CA Received"},  {37, 0, "CA Failed"},         {38, 0, "GC in Emergency"}, {39, 0, "GC Emerg Continued"},
        {40, 0, "GC Emerg Stopped"}, {41, 0, "Caller ID"},     {0, 0, "Bad ID"},           {1, 0, "Bad ID"},
        {25, 0, "Bad ID"},       {42, 0, "Bad ID"},            {255, 0, "Bad ID"},
    };
    // The lookups are read after the loop, not within it, so the four expected below are all that
    // the whole table caused, in table order.
    for (const Case& c : cases)
        EXPECT_EQ(BuildCallTypeText(Call(c.callType, c.parameter)), c.text) << c.callType;
    // Only statuses and messages ask the directory, by their number and type.
    EXPECT_EQ(Lookups(), (Calls{R"(FindAlias("Status", "042", 4))", R"(FindAlias("Message", "005", 4))",
                                R"(FindAlias("Pelmo Status", "255", 4))", R"(FindAlias("Pelmo Message", "005", 4))"}));
    Answer("Low fuel");
    // The alias replaces the label and the number together. The vehicle text stays as it was
    // because type 8 does not ask the directory.
    EXPECT_EQ(BuildCallTypeText(Call(6, 42)), "Low fuel");
    EXPECT_EQ(BuildCallTypeText(Call(8, 42)), "Vehicle:042");
}

TEST_F(ActLogTextsTest, ResultQualifiersFillASixteenCharacterDisplay)
{
    struct Case {
        int callType;
        std::uint8_t index;
        const char* text;
    };
    // The index alone picks the text: 85 gives a "PC:" text although type 40 is a group call.
    // Trailing spaces belong to the text and must not be trimmed. Index 126 still has a text while
    // 127 and 255 have none, and types 31 and 2 take no result qualifier; in those cases the
    // caller's string is left untouched.
    const Case cases[] = {
        {30, 55, "GC:Normal term"}, {30, 8, "Alm:Data        "}, {33, 0, "Alm:Max fct"},
        {37, 126, "Radio link down "}, {40, 85, "PC:Normal term"}, {30, 127, "before"},
        {30, 255, "before"}, {31, 5, "before"}, {2, 5, "before"},
    };
    for (const Case& c : cases) {
        // Starting from a known word shows whether the call replaced the string or left it alone.
        std::string text = "before";
        BuildQualifierText(Call(c.callType, 0, c.index), text);
        EXPECT_EQ(text, c.text) << c.callType << " " << int(c.index);
    }
    std::string text;
    BuildQualifierText(Call(30, 0, 8), text);
    EXPECT_EQ(text.size(), 16u);
}

TEST_F(ActLogTextsTest, TalkgroupQualifiersFollowTheChannelsActivity)
{
    // Talkgroups count from 1, so index 2 is "South". Index 0 means not affiliated, and one past
    // the end of the list is written by its number, as in "Talkgroup 9".
    Channel().CurrentInterface().m_talkgroupAliases = {"North", "South", "East"};
    // Both states are set at first, and the expected "> " shows that transmitting wins over the
    // call indicator.
    Channel().m_transmitState = 1;
    Channel().m_callIndicatorState = 1;
    struct Case {
        int callType;
        std::uint8_t index;
        const char* text;
    };
    // Types 29, 39 and 41 replace the text with an arrow and the talkgroup. Types 28 and 38 append
    // the talkgroup to what is there, without an arrow. Type 32 writes the arrow alone.
    const Case transmitting[] = {
        {29, 2, "> South"}, {29, 9, "> Talkgroup 9"}, {39, 0, "> Not Affiliated"}, {41, 3, "> East"},
        {28, 1, "beforeNorth"}, {38, 4, "beforeTalkgroup 4"}, {32, 1, "> "},
    };
    for (const Case& c : transmitting) {
        std::string text = "before";
        BuildQualifierText(Call(c.callType, 0, c.index), text);
        EXPECT_EQ(text, c.text) << c.callType << " " << int(c.index);
    }
    Channel().m_transmitState = 0;
    std::string text;
    // With transmitting off the call indicator decides, and the arrow turns round. The string is
    // reused for the next call, which works because type 29 replaces its content.
    BuildQualifierText(Call(29, 0, 2), text);
    EXPECT_EQ(text, "< South") << "receiving";
    Channel().m_callIndicatorState = 0;
    BuildQualifierText(Call(29, 0, 2), text);
    EXPECT_EQ(text, "South") << "idle";
    text = "before";
    // Type 32 has nothing but its arrow, so on an idle channel it empties the string instead of
    // leaving it.
    BuildQualifierText(Call(32, 0, 2), text);
    EXPECT_EQ(text, "");

    // Without the channel record nothing is known of it.
    Channel().m_transmitState = 1;
    Channel().SetDefined(false);
    // Transmitting is on again, yet no arrow appears. Type 29 still replaces the text, now with
    // nothing, while type 28, which appends, adds nothing and keeps "before".
    text = "before";
    BuildQualifierText(Call(29, 0, 2), text);
    EXPECT_EQ(text, "");
    text = "before";
    BuildQualifierText(Call(28, 0, 2), text);
    EXPECT_EQ(text, "before");
}

TEST_F(ActLogTextsTest, UnitStatusQualifiersAreNamedByTheirNumber)
{
    // These three go through BuildQualifierText and end in the same unit status text. The number
    // is not padded here, unlike the three digits of a status call type.
    for (const int callType : {34, 35, 36}) {
        std::string text = "before";
        BuildQualifierText(Call(callType, 0, 9), text);
        EXPECT_EQ(text, "Status : 9") << callType;
    }
    // One equal lookup for each of the three call types.
    EXPECT_EQ(Lookups(), Calls(3, R"(FindAlias("Vexa Status", "9", 4))"));
    std::string text = "before";
    // Status 0 stands for none: the text is kept and the directory is not asked.
    BuildUnitStatusText(Call(34, 0, 0), text);
    EXPECT_EQ(text, "before") << "no status";
    EXPECT_EQ(Lookups(), Calls{});
    Answer("At depot");
    BuildUnitStatusText(Call(34, 0, 120), text);
    EXPECT_EQ(text, "At depot");
    EXPECT_EQ(Lookups(), Calls{R"(FindAlias("Vexa Status", "120", 4))"});
}

TEST_F(ActLogTextsTest, NumbersAreWrittenInTheirRadixAndPadded)
{
    struct Case {
        std::uint32_t value;
        int length;
        int radix;
        const char* text;
    };
    // The length is a minimum, so 12345 is not cut to three digits, and 0 or a negative length
    // adds no padding. Radix 10 reads the value as signed, which turns 0xFFFFFFFF into -1, while
    // radix 16 writes it unsigned. Letters are upper case: 35 in radix 36 is Z, padded to 0Z.
    const Case cases[] = {
        {42, 4, 10, "0042"}, {0xabc, 4, 16, "0ABC"}, {0, 3, 10, "000"}, {12345, 3, 10, "12345"},
        {0xFFFFFFFF, 0, 16, "FFFFFFFF"}, {0xFFFFFFFF, 0, 10, "-1"}, {35, 2, 36, "0Z"}, {5, -1, 10, "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberText(c.value, c.length, c.radix), c.text) << c.value << " " << c.radix;
}

}  // namespace

}  // namespace act_log_texts_test
