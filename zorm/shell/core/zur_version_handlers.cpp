#include "zorm/shell/core/zur_version_handlers.h"

#include "platform/message_target.h"
#include "support/syserrx.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"

#include <ctime>

namespace {

// Message 4: an unused byte, the year, month, day, hour, minute, second and the time format.
constexpr int kDateTimeLength = 9;
// Message 111: the ready byte.
constexpr int kReadyLength = 1;
// Message 34: the version text, then (in the newer form) three digits of the database format.
constexpr int kVersionTextLength = 16;
constexpr int kVersionNumberOffset = 8;
constexpr int kFormatDigits = 3;
// Message 114: up to the first capability pair; at most 39 pairs of a 16-bit id and value follow.
constexpr int kVersionReportHeadLength = 30;
constexpr int kCapabilityPairLength = 4;
constexpr int kMaxCapabilityPairs = 39;

// The database format numbers schemas from this one on.
constexpr int kSchemaFormatBase = 199;

PcClockSetter g_setPcClock = &platform::SetLocalTime;

unsigned Word(const std::uint8_t* bytes)
{
    return static_cast<unsigned>(bytes[0]) << 8 | bytes[1];
}

int Long(const std::uint8_t* bytes)
{
    return static_cast<int>(ReadBigEndian32(bytes));
}

int SchemaOfFormat(std::int64_t format)
{
    return static_cast<int>(format - kSchemaFormatBase);
}

// The decimal number that fills `count` characters, each a digit; false otherwise.
bool ReadDigits(const std::uint8_t* text, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The main frame clock at the local calendar time; false when the run time cannot convert it.
bool SetFrameClock(const platform::LocalTime& time)
{
    long long clock = 0;
    if (!platform::ToCalendarTime(time, clock))
        return false;
    ZormFrame::State().m_pConsoleTime = static_cast<std::time_t>(clock);
    return true;
}

void SaveSettings()
{
    if (!g_pConfigParser || !g_pConfigParser->save_settings(sZORMSettings))
        SYSERR_PRINT(4, "Assertion failure: %s", "g_pConfigParser->save_settings(sZORMSettings)");
}

}  // namespace

void SetPcClockSetter(PcClockSetter setter)
{
    g_setPcClock = setter ? setter : &platform::SetLocalTime;
}

int SetPcClock(const platform::LocalTime& time)
{
    return g_setPcClock(time);
}

int OnZurDateTime(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    if (!ZurPayloadHas(length - kZurFrameHeaderLength, kDateTimeLength, "Date and time message"))
        return 0;

    platform::LocalTime time;
    time.year = static_cast<int>(Word(payload + 1));
    time.month = payload[3];
    time.day = payload[4];
    time.hour = payload[5];
    time.minute = payload[6];
    time.second = payload[7];
    const std::uint8_t timeFormat = payload[8];

    const bool valid = platform::IsValidLocalTime(time);
    // An impossible time sets neither clock; one the run time cannot convert leaves the frame's.
    if (!valid || !SetFrameClock(time)) {
        SYSERR_PRINT(3, "%s date and time %d-%02d-%02d %02d:%02d:%02d received; the clock is left.",
                     valid ? "Unconvertible" : "Impossible", time.year, time.month, time.day, time.hour, time.minute,
                     time.second);
    }

    sZORMSettings.timeFormat = timeFormat != 0;
    if (timeFormat > 1) {
        if (platform::MessageTarget* window = ZormFrame::Services().MainWindow())
            SYSERR_VERIFY(window->Post(WM_APP_SHOW_MESSAGE, kZurDateTimeErrorId, 0));
    }
    SaveSettings();

    if (valid && sZORMSettings.updateBios) {
        const int result = g_setPcClock(time);
        if (result != 0)
            SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(-result),
                               "Setting the PC clock to the central processor's time failed.");
    }
    return 1;
}

int OnZurOlderVersion(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    const int size = length - kZurFrameHeaderLength;
    CZORMWinDoc* doc = ZurFrameDocument(length, kVersionTextLength, "Version message");
    if (!doc)
        return 0;
    const bool withFormat = size > kVersionTextLength;
    if (withFormat && !ZurPayloadHas(size, kVersionTextLength + kFormatDigits, "Version message with a database format"))
        return 0;

    int version = 0;
    if (!ReadDigits(payload + kVersionNumberOffset, 2, version)) {
        SYSERR_PRINT(4, "Version message without a version number; ignored.");
        return 0;
    }
    int format = 0;
    if (withFormat && !ReadDigits(payload + kVersionTextLength, kFormatDigits, format)) {
        SYSERR_PRINT(4, "Version message without a database format number; ignored.");
        return 0;
    }

    Versioning& versioning = doc->m_versioning;
    versioning.Clear();
    doc->m_nZurSoftwareVersion = version;
    if (!withFormat) {
        LeaveLiveUpdateMode();
        ZormFrame::State().m_bLiveUpdateAllowed = false;
        doc->m_byVersionReported = 0;
        return 1;
    }
    doc->m_nSysSchema = SchemaOfFormat(format);
    doc->m_byVersionReported = 1;
    versioning.m_nVersion = version;
    versioning.Evaluate(doc->m_nZurSoftwareVersion, doc->m_nSysSchema);
    return 1;
}

int OnZurReady(const std::uint8_t* frame, int length)
{
    if (!ZurPayloadHas(length - kZurFrameHeaderLength, kReadyLength, "Ready message"))
        return 0;
    g_bZurReady = frame[kZurFrameHeaderLength];
    return 1;
}

int OnZurVersionReport(const std::uint8_t* frame, int length)
{
    const std::uint8_t* payload = frame + kZurFrameHeaderLength;
    const int size = length - kZurFrameHeaderLength;
    CZORMWinDoc* doc = ZurFrameDocument(length, kVersionReportHeadLength, "Version report");
    if (!doc || payload[1] != 0)
        return 0;

    Versioning& versioning = doc->m_versioning;
    versioning.Clear();
    doc->m_nZurSoftwareVersion = Long(payload + 2);
    versioning.m_nVersion = Long(payload + 6);
    // Payload 10 to 25 is the central processor's version text, which nothing shows.
    doc->m_byVersionReported = 1;
    doc->m_nSysSchema = SchemaOfFormat(static_cast<std::uint32_t>(Long(payload + 26)));

    // The list ends at an id of 0, which needs no value after it.
    bool ended = false;
    int offset = kVersionReportHeadLength;
    for (int pair = 0; pair < kMaxCapabilityPairs && offset + 2 <= size; ++pair, offset += kCapabilityPairLength) {
        const int id = static_cast<int>(Word(payload + offset));
        if (id == 0) {
            ended = true;
            break;
        }
        if (offset + kCapabilityPairLength > size)
            break;
        versioning.SetCapability(id, static_cast<int>(Word(payload + offset + 2)));
    }
    if (!ended) {
        SYSERR_PRINT(4, "Version report whose capability list has no end; taken as invalid.");
        versioning.m_bInvalid = 1;
    }
    versioning.Evaluate(doc->m_nZurSoftwareVersion, doc->m_nSysSchema);
    return 1;
}
