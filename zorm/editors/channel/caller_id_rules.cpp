/*
 * Decides which caller-ID formats an interface may use and adjusts channel data when a format is
 * left or saved. The functions keep no state: they work on the channel, interface or key slots
 * passed in. A format change goes through ResetLeftFormatGroups, which also looks at the channel's
 * other interface, while ApplyFormatSaveDefaults settles one interface from its format alone. The
 * remaining functions bound DTMF unit IDs to their digit counts, choose the step for the Pelmo
 * mode boxes and search the key slots, where 0 means free.
 */
#include "zorm/editors/channel/caller_id_rules.h"

#include "zorm/shell/controls/numeric_rules.h"

#include <algorithm>

namespace {

constexpr int kSignalingMobile = 4;
constexpr int kSignalingPelmo = 5;
constexpr int kSignalingVexa = 6;
constexpr int kStandbyPair = 2;

bool InGroup(int format, std::initializer_list<int> group)
{
    return std::find(group.begin(), group.end(), format) != group.end();
}

}  // namespace

// Each rule adds its formats independently and the sort at the end sets the order. For gen2 1 and
// method 5 the result is 0, 2, 4, 5: the digital method rules out 1 and 3, and Pelmo adds 4 and 5.
std::vector<int> CallerIdFormats(int gen2, int model, int method)
{
    std::vector<int> formats;
    const auto add = [&formats](int format) {
        if (std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(format);
    };
    const bool digitalMethod = method == kSignalingMobile || method == kSignalingPelmo || method == kSignalingVexa;
    // A generation other than 0 or 1 gets this format whatever its model and method.
    if ((gen2 == 0 && model == 0) || (gen2 == 1 && !digitalMethod) || (gen2 != 0 && gen2 != 1))
        add(caller_id::kGeStar);
    if (method != kSignalingMobile && method != kSignalingVexa)
        add(caller_id::kQuorvex);
    if (gen2 == 1 && !digitalMethod)
        add(caller_id::kDtmf);
    // With this method the list has no "none" entry; 6 and 7 take its place.
    if (method == kSignalingVexa) {
        add(caller_id::kXqnr);
        add(caller_id::kVkts);
    } else {
        add(caller_id::kNone);
    }
    if (method == kSignalingPelmo) {
        add(caller_id::kPelmo25);
        add(caller_id::kMixedMode);
    }
    std::sort(formats.begin(), formats.end());
    return formats;
}

void ResetLeftFormatGroups(DbChannel& channel, bool mainEdited, int oldFormat, int newFormat)
{
    // Whether no other interface in use keeps a format of the group.
    const auto nobodyElse = [&](std::initializer_list<int> group) {
        // The alternate interface counts only while the standby mode pairs the two. The main
        // interface, tested below, counts in every mode.
        if (mainEdited)
            return channel.m_eStandbyMode != kStandbyPair || !InGroup(channel.m_AltInterface.m_eCallerIdFormat, group);
        return !InGroup(channel.m_MainInterface.m_eCallerIdFormat, group);
    };
    // A move inside a group leaves nothing. Mixed-Mode belongs to two groups, so 5 to 4 can reset
    // only the console word tables, while 5 to 0 can also reset the option flags.
    const auto leaves = [&](std::initializer_list<int> group) {
        return InGroup(oldFormat, group) && !InGroup(newFormat, group) && nobodyElse(group);
    };
    if (leaves({caller_id::kPelmo25, caller_id::kMixedMode}))
        channel.ResetOptionFlags();
    if (leaves({caller_id::kQuorvex, caller_id::kMixedMode}))
        channel.ResetConsoleWordTables();
    if (leaves({caller_id::kDtmf}))
        channel.ResetInterfaceDefaults();
}

void ResetQuorvexSettings(DbChnInterface& face)
{
    face.m_ePttIdType = 1;
    face.m_eRacType = 0;
    face.m_ePretimeType = 0;
    face.m_wDefaultRac = 1;
    face.m_wLeadingPretime = 300;
    face.m_wRacPretime = 0;
    face.m_wTrailingPretime = 0;
    face.m_wDosCoast = 0;
    face.m_byRetryConstant = 5;
    face.m_byLimitedPatience = 0;
    face.m_bBusyTimer = 0;
    face.m_bMuteMonitor = 0;
    face.m_bIgnoreMobileToMobile = 1;
}

// The fields a format does not use get fixed values, so nothing from an earlier format stays
// behind in them.
void ApplyFormatSaveDefaults(DbChnInterface& face, int format)
{
    if (format != caller_id::kQuorvex && format != caller_id::kMixedMode)
        ResetQuorvexSettings(face);
    if (format == caller_id::kGeStar) {
        face.m_byDecoderPosition = face.m_byPosition;
        // Three circuits share one decoder group: circuits 0 to 2 give 0, and circuit 7 gives 2.
        face.m_byDecoderGroup = static_cast<std::uint8_t>(face.m_byCircuit / 3);
    } else {
        face.m_byDecoderPosition = 255;
        face.m_byDecoderGroup = 255;
    }
    if (format != caller_id::kXqnr && format != caller_id::kVkts)
        face.m_byPrivateIdLoad = 0;
    if (format != caller_id::kMixedMode)
        face.m_wMixedModeStopDelay = caller_id::kDefaultStopDelay;
}

std::uint32_t DtmfIdLimit(int maxDigits)
{
    const int digits = std::clamp(maxDigits, 1, 8);
    // Eight digits need their own case because shifting a 32-bit value by 32 is undefined. Three
    // digits give (1 << 12) - 1 = 0xFFF.
    return digits == 8 ? 0xFFFFFFFFu : (1u << (4 * digits)) - 1;
}

std::string DtmfIdText(std::uint32_t id, int digits)
{
    const std::u16string text = numeric_edit::DtmfText(id, std::clamp(digits, 0, 8));
    return std::string(text.begin(), text.end());
}

// With limits 3 and 4, ID 0x12345 of 5 digits becomes 0x2345 of 4, and ID 0xA of 1 digit keeps its
// value with a count of 3. The maximum is applied last, so it wins if the limits cross.
void NormaliseDtmfIds(DbChannel& channel, int minDigits, int maxDigits)
{
    for (std::size_t i = 0; i < DbChannel::kNumConsoleIds; ++i) {
        int digits = channel.m_abyDtmfUnitIdDigits[i];
        std::uint32_t id = channel.m_adwDtmfUnitId[i];
        if (digits < minDigits)
            digits = minDigits;
        if (digits > maxDigits) {
            digits = maxDigits;
            id &= DtmfIdLimit(maxDigits);
        }
        // An ID longer than its count keeps its last digits too.
        id &= DtmfIdLimit(digits);
        channel.m_adwDtmfUnitId[i] = id;
        channel.m_abyDtmfUnitIdDigits[i] = static_cast<std::uint8_t>(digits);
    }
}

PelmoModeStep DecidePelmoModeStep(int checked, bool clicked, bool clickedChecked)
{
    if (checked <= 0)
        return PelmoModeStep::Empty;
    // Checking the first box, or a call without a click, refills. Checking a further box, or
    // clearing one while another stays checked, keeps what is there.
    if (!clicked || (clickedChecked && checked == 1))
        return PelmoModeStep::Refill;
    return PelmoModeStep::Keep;
}

int FindFreeCkrSlot(const CkrSlots& keys)
{
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == 0)
            return static_cast<int>(i);
    return -1;
}

int NextFreeCkrValue(const CkrSlots& keys, int start)
{
    // Starting at 1 or above keeps 0, the mark of a free slot, from being returned. With 1, 2 and
    // 4 held and start 1, the result is 3.
    int value = std::max(start, 1);
    while (std::find(keys.begin(), keys.end(), value) != keys.end())
        ++value;
    return value;
}

// The slot being edited is skipped so that its own value does not count as a duplicate; a slot of
// -1 checks against all of them.
bool IsCkrFree(const CkrSlots& keys, int slot, int value)
{
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (static_cast<int>(i) != slot && keys[i] == value)
            return false;
    return true;
}

int CkrCount(const CkrSlots& keys)
{
    return static_cast<int>(std::count_if(keys.begin(), keys.end(), [](std::uint16_t v) { return v != 0; }));
}
