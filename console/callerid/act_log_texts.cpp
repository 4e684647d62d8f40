/*
 * Turns a caller report into the texts shown for it: who called, what kind of call it was and a
 * qualifier. For the caller, WriteIdentity renders the unit ID by its format, and
 * BuildCallerIDText then prefers the directory's alias over the written number. The call type
 * selects the other two texts, and it also decides how the report's code and value are read.
 * Channel records and the directory are consulted at the time of the call, and nothing is stored
 * here. Inside, an empty string means that no identity could be made; the caller ID text then
 * falls back to the bad ID text.
 */
#include "console/callerid/act_log_texts.h"

#include "console/callerid/caller_id_types.h"
#include "console/callerid/callerid_strings.h"
#include "console/callerid/vexa_private_id.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "support/stdstringx.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using namespace callerid_strings;

// The result texts of trunked calls, by qualifier index; their blanks fill a 16-character display.
constexpr std::array<std::string_view, 127> kResultTexts{
    "Alm:Max fct", "Alm:Concurrency", "Alm:Invalid fct", "Alm:Invalid opc", "Alm:Radio init",
    "Alm:opcod state", "Alm:Info section", "Alm:Execution", "Alm:Data        ", "Alm:Reset       ",
    "Alm:Hw config   ", "Alm:Rad registr ", "Alm:Emerg only  ", "Alm:Out of svc  ", "Alm:Back in svc ",
    "Alm:Phone only  ", "Alm:Isolated op ", "Alm:Disptch only", "Alm:Ur/Ar out   ", "Alm:Fleet/Tk out",
    "Alm:Memb/Pr out ", "Alm:Ur w/o fl   ", "Alm:Inv member  ", "Alm:Inv fleet   ", "Alm:Status out  ",
    "Alm:Tk mode out ", "No key on sec   ", "Service inactive", "Out of service  ", "Radio keyed     ",
    "Radio de-keyed  ", "Radio locked    ", "High battery   ", "High temperature", "Out of Service",
    "Rad Registering", "Radio is Idle", "GC Proceeding", "GC is Active", "Receiving a GC",
    "Transmitting a GC", "PC Proceeding", "PC is Active", "Receiving a PC", "Transmitting a PC",
    "Sending a CA", "Receiving a CA", "GC:Svc started orig", "GC:Svc started term", "GC:Proceeding   ",
    "GC:Unknown error", "GC:Ntk denies   ", "GC:User cancel  ", "GC:Radio timeout", "GC:Radio denies ",
    "GC:Normal term", "GC:Access failed", "GC:Trgt no resp ", "GC:Permit Rx", "GC:Inhibit Rx",
    "GC:Permit Tx", "GC:Inhibit Tx", "GC:Invalid mode ", "GC:Invalid area ", "GC:Svc inactive ",
    "GC:Svc active   ", "GC:Out of svc   ", "GC:Isolated opr ", "GC:Radio locked ", "GC:High battery ",
    "GC:High temp    ", "GC:Mode selected", "GC:Mode selected", "GC:Out of domain", "GC:Mode Index",
    "GC:Talker ID & Status", "GC:Status", "PC:Svc started orig", "PC:Svc started term", "PC:Proceeding   ",
    "PC:Unknown error", "PC:Ntk denies   ", "PC:User cancel  ", "PC:Radio timeout", "PC:Radio denies ",
    "PC:Normal term", "PC:Access failed", "PC:Trgt no resp ", "PC:Trgt non exis", "PC:Permit Rx",
    "PC:Inhibit Rx", "PC:Permit Tx", "PC:Inhibit Tx", "PC:Invalid fleet ", "PC:Svc inactive ",
    "PC:Svc active   ", "PC:Out of svc   ", "PC:Isolated opr ", "PC:Radio locked ", "PC:High battery ",
    "PC:High temp    ", "PC:Out of domain", "CA:Svc started orig", "CA:Svc started term", "CA:Unknown error",
    "CA:Ntk denies   ", "CA:Successful   ", "CA:No Ack       ", "CA:User cancel  ", "CA:Radio timeout",
    "CA:Radio denies ", "CA:Access failed", "CA:Trgt no resp ", "CA:Trgt non exis", "CA:Alrm clear",
    "CA:Invalid fleet ", "CA:Svc inactive ", "CA:Svc active   ", "CA:Out of svc   ", "CA:Isolated opr ",
    "CA:Radio locked ", "CA:High battery ", "CA:High temp    ", "CA:Out of domain", "Radio no respond",
    "Radio link up   ", "Radio link down ",
};

// Identity sources of a report.
constexpr std::uint32_t kSourceNone = 0;
constexpr std::uint32_t kSourcePrivateId = 1;
constexpr std::uint32_t kSourceIntercom = 2;

// The largest Zef-coded unit and digit-coded Pelmo unit (9999999 a digit a nibble).
constexpr std::uint32_t kZefUnitMost = 57070;
constexpr std::uint32_t kPelmoCodedMost = 0x09999999;

// Takes the first four identity bytes in the host's byte order; memcpy avoids any alignment or
// aliasing trouble. A private ID doesn't go through here: PrivateIdStructToText is given the whole
// array.
std::uint32_t UnitIdOf(const CallerIdDetectRecord& report)
{
    std::uint32_t unit = 0;
    std::memcpy(&unit, report.unitId.data(), sizeof unit);
    return unit;
}

// The static cast relies on records of KIND_CHANNEL being ChannelObjectDbase objects; callers test
// the result for null before use.
ChannelObjectDbase* ChannelOf(const CallerIdDetectRecord& report)
{
    return static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, report.channel));
}

// The alias the directory holds for the ID of the type on the report's channel.
bool FindAlias(const CallerIdDetectRecord& report, const std::string& type, const std::string& id, std::string& alias)
{
    CallerIdDirectoryService* directory = ConsoleServices::CallerId().Directory();
    return directory && directory->FindAlias(type, id, report.channel, alias);
}

// An identity written by the report's ID format, with the type it is known by in the directory.
// No identity (the format or value does not make one) leaves both empty.
struct Identity {
    std::string text;
    std::string type;
};

// Both limits are inclusive. A unit outside them gives an empty Identity, which BuildCallerIDText
// shows as the bad ID text: a Mobile unit of 70000 exceeds 0xFFFF, so its number isn't written.
Identity Written(std::uint32_t unit, std::uint32_t least, std::uint32_t most, int length, int radix, std::string_view type)
{
    if (unit < least || unit > most)
        return {};
    return {FormatNumberText(unit, length, radix), std::string(type)};
}

Identity WriteIdentity(const CallerIdDetectRecord& report)
{
    const std::uint32_t unit = UnitIdOf(report);
    switch (report.unitIdType) {
    case 1:
        return Written(unit, 0, 0xFFFF, 4, 10, "Mobile");
    case 2:
        return Written(unit, 0, 0xFFFF, 4, 10, "Portable");
    case 3:
        // The upper limit 57070 is 0xDEEE, so the hexadecimal form fits the four places; unit 0 is
        // refused.
        return Written(unit, 1, kZefUnitMost, 4, 16, "Zef Unit");
    case 6: {
        // Here the report's qualifier gives the minimum digit count, and the hexadecimal text is
        // converted in place before it serves as the directory key.
        Identity dtmf{FormatNumberText(unit, report.qualifier, 16), "DTMF"};
        ConvertDtmfHexDigits(dtmf.text);
        return dtmf;
    }
    case 7:
        return Written(unit, 1, 16777215, 8, 10, "Pelmo Unit");
    case 10:
        if (report.secondCode == 1)
            return Written(unit, 1, kZefUnitMost, 4, 16, "Zef Unit");
        // Each nibble holds one decimal digit, so writing in radix 16 gives the digits back:
        // 0x01234567 becomes 01234567. Format 7 carries its Pelmo unit as a plain number and
        // therefore uses radix 10.
        if (report.secondCode == 2)
            return Written(unit, 0, kPelmoCodedMost, 8, 16, "Pelmo Unit");
        return {};
    case 12:
    case 13:
    case 14: {
        std::string text = GetPrivateIdSourceText(report);
        if (text.empty())
            return {};
        return {std::move(text), CallerIDTypeCodeToText(static_cast<int>(report.unitIdType))};
    }
    default:
        // Formats without their own case, 11 among them, are written as decimal with at least four
        // digits and no type, so no alias is looked up for them.
        return Written(unit, 0, 0xFFFF, 4, 10, {});
    }
}

std::string PrefixOfFormat(std::uint32_t format)
{
    switch (format) {
    case 1:
        return CallerIdText(kMobilePrefix);
    case 2:
        return CallerIdText(kPortablePrefix);
    case 11:
        return CallerIdText(kUnknownPrefix);
    default:
        return {};
    }
}

// A status or message report's text: the number's alias, else the caption and the number.
std::string NumberedText(const CallerIdDetectRecord& report, unsigned caption, const std::string& type)
{
    // The padded text is also the directory key: value 7 is looked up as 007, whereas
    // BuildUnitStatusText looks its code up unpadded.
    const std::string number = FormatNumberText(report.value, 3, 10);
    std::string alias;
    if (FindAlias(report, type, number, alias))
        return alias;
    return CallerIdText(caption) + number;
}

std::string Phased(unsigned format, unsigned phase)
{
    return FormatWithText(CallerIdText(format), CallerIdText(phase));
}

void AddTalkgroup(const CallerIdDetectRecord& report, std::string& text)
{
    const ChannelObjectDbase* channel = ChannelOf(report);
    if (!channel)
        return;
    const std::vector<std::string>& names = channel->CurrentInterface().m_talkgroupAliases;
    const std::size_t talkgroup = report.code;
    // Talkgroups count from 1 and names from 0: code 1 takes names[0], and with three names code 4
    // gets the numbered text. Zero has to be handled first, since talkgroup - 1 would wrap round.
    if (talkgroup == 0)
        text += CallerIdText(kNotAffiliated);
    else if (talkgroup <= names.size())
        text += names[talkgroup - 1];
    else
        text += FormatWithNumber(CallerIdText(kTalkgroup), static_cast<long long>(talkgroup));
}

}  // namespace

// Converts first, then pads on the left until minimumLength is reached; a longer number isn't cut.
// Value 0x2B with length 4 and radix 16 gives 002B when the zero text is 0. A radix outside 2 to
// 36 falls back to 10, because to_chars requires that range.
std::string FormatNumberText(std::uint32_t value, int minimumLength, int radix)
{
    if (radix < 2 || radix > 36)
        radix = 10;
    std::array<char, 40> digits{};
    // Decimal goes through a signed type, so values from 0x80000000 up come out with a minus sign;
    // the other radices stay unsigned.
    const auto written = radix == 10
        ? std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::int32_t>(value))
        : std::to_chars(digits.data(), digits.data() + digits.size(), value, radix);
    std::string text(digits.data(), written.ptr);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string tableZero = CallerIdText(kZero);
    // A table without it must not stop the padding.
    const std::string_view zero = tableZero.empty() ? std::string_view("0") : std::string_view(tableZero);
    const auto length = static_cast<std::size_t>(std::max(minimumLength, 0));
    std::string padded;
    while (padded.size() + text.size() < length)
        padded += zero;
    padded += text;
    return padded;
}

std::string GetPrivateIdSourceText(const CallerIdDetectRecord& report)
{
    switch (report.unitIdExtension) {
    case kSourcePrivateId: {
        const ChannelObjectDbase* channel = ChannelOf(report);
        std::string text;
        if (channel && PrivateIdStructToText(channel->CurrentInterface().m_unitIdFormat, text, report.unitId))
            return text;
        return {};
    }
    case kSourceIntercom: {
        // Only the low byte of the unit ID selects the intercom record: 0x0105 selects record 5.
        const PageObjectDbase* intercom = FindResourceRecord(KIND_INTERCOM, static_cast<int>(UnitIdOf(report) & 0xFF));
        return intercom ? intercom->GetName() : std::string();
    }
    case kSourceNone:
    default:
        return {};
    }
}

// An alias replaces the whole text, prefix included; without one the prefix goes before the number
// or the bad ID text. Format 1 with unit 42 is looked up as Mobile 0042 and, if not found, shows
// the Mobile prefix and 0042.
std::string BuildCallerIDText(const CallerIdDetectRecord& report)
{
    const Identity identity = WriteIdentity(report);
    std::string alias;
    // Only a written identity of a known type is looked up: "Bad ID" never takes an alias.
    if (!identity.type.empty() && FindAlias(report, identity.type, identity.text, alias))
        return alias;
    return PrefixOfFormat(report.unitIdType) + (identity.text.empty() ? CallerIdText(kBadId) : identity.text);
}

// Some call types share a text (4 and 11, 5 and 10, 12 and 13), so code that needs the difference
// must use callType, not this result. Types without a case, such as 0, 1 and 25, give the bad ID
// text.
std::string BuildCallTypeText(const CallerIdDetectRecord& report)
{
    switch (report.callType) {
    case 2: return CallerIdText(421);
    case 3: return CallerIdText(422);
    case 4:
    case 11: return CallerIdText(423);
    case 5:
    case 10: return CallerIdText(424);
    case 6: return NumberedText(report, kStatus, "Status");
    case 7: return NumberedText(report, kMessage, "Message");
    case 8: return CallerIdText(kVehicle) + FormatNumberText(report.value, 3, 10);
    case 9: return CallerIdText(428);
    case 12:
    case 13: return CallerIdText(460);
    case 14: return CallerIdText(429);
    case 15: return NumberedText(report, kStatus, "Pelmo Status");
    case 16: return NumberedText(report, kMessage, "Pelmo Message");
    case 17: return CallerIdText(869);
    case 18: return CallerIdText(870);
    case 19: return CallerIdText(871);
    case 20: return CallerIdText(872);
    case 21: return CallerIdText(873);
    case 22: return CallerIdText(874);
    case 23: return CallerIdText(875);
    case 24: return CallerIdText(876);
    case 26: return CallerIdText(774);
    case 27: return CallerIdText(134);
    case 28: return Phased(kGroupCall, kStarted);
    case 29: return Phased(kGroupCall, kContinued);
    case 30: return Phased(kGroupCall, kStopped);
    case 31: return Phased(kPrivateCall, kStarted);
    case 32: return Phased(kPrivateCall, kContinued);
    case 33: return Phased(kPrivateCall, kStopped);
    case 34: return CallerIdText(967);
    case 35: return CallerIdText(965);
    case 36: return CallerIdText(966);
    case 37: return CallerIdText(990);
    case 38: return CallerIdText(998);
    case 39: return Phased(kGroupEmergency, kContinued);
    case 40: return Phased(kGroupEmergency, kStopped);
    case 41: return CallerIdText(418);
    default: return CallerIdText(kBadId);
    }
}

// Transmitting is tested first, so a channel with both states set shows > rather than <. The
// states are the channel's at the time of the call, not part of the report.
std::string GetChannelActivityPrefix(const CallerIdDetectRecord& report)
{
    const ChannelObjectDbase* channel = ChannelOf(report);
    if (!channel)
        return {};
    if (channel->m_transmitState != 0)
        return "> ";
    if (channel->m_callIndicatorState != 0)
        return "< ";
    return {};
}

// Code 0 returns before text is touched, so whatever the caller had in it stays.
void BuildUnitStatusText(const CallerIdDetectRecord& report, std::string& text)
{
    if (report.code == 0)
        return;
    const std::string number = std::to_string(report.code);
    std::string alias;
    text = FindAlias(report, "Vexa Status", number, alias) ? alias : CallerIdText(kStatus) + number;
}

// The call type decides what the report's code means: a result index (30, 33, 37, 40), a unit
// status (34 to 36) or a talkgroup (28, 29, 38, 39, 41). Type 32 uses the activity prefix alone.
// Call types without a case leave text as it was.
void BuildQualifierText(const CallerIdDetectRecord& report, std::string& text)
{
    switch (report.callType) {
    case 30:
    case 33:
    case 37:
    case 40:
        // A code of 127 or more has no entry and leaves text unchanged; code 55 gives GC:Normal
        // term.
        if (report.code < kResultTexts.size())
            text = kResultTexts[report.code];
        break;
    case 32:
        text = GetChannelActivityPrefix(report);
        break;
    case 34:
    case 35:
    case 36:
        BuildUnitStatusText(report, text);
        break;
    case 29:
    case 39:
    case 41:
        text = GetChannelActivityPrefix(report);
        AddTalkgroup(report, text);
        break;
    case 28:
    case 38:
        // Unlike the case above, text isn't set first, so the talkgroup goes after whatever the
        // caller passed in.
        AddTalkgroup(report, text);
        break;
    default:
        break;
    }
}
