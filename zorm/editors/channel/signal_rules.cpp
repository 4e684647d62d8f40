/*
 * Decides which signalling methods an interface may use and what follows from choosing one.
 * OfferedSignalingMethods builds the list from the wiring, the channel mode and the VIK, and
 * ResetUnofferedMethod takes that offer to put an interface back to tone when its method is no
 * longer possible. DecideMethodChoice only reports what the pages should show for a method, while
 * StoreSignalingMethod writes the method and its dependent values into the interface and returns
 * the steps left to others. The repeat disable decision stands apart and reads only its inputs.
 */
#include "zorm/editors/channel/signal_rules.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr int kCallerIdNone = 0;
constexpr int kCallerIdQuorvex = 2;
constexpr int kCallerIdVexa = 6;
constexpr int kParallelOff = 0;
constexpr int kParallelXMuted = 2;
constexpr std::uint16_t kPagingPreToneDelay = 1000;

bool IsOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The circuit configuration (model of the VIK half) that serves the radio circuit; -1 none.
int CircuitModel(const DbPeripheral& vik, int circuit)
{
    // A VIK that is not dual has one model for all circuits, so the circuit number is not looked
    // at.
    if (vik.m_bDual == 0)
        return vik.m_nModel;
    // On a dual VIK circuits 0 and 3 belong to the first half, 6 and 9 to the second, which has
    // its own model.
    if (circuit == 0 || circuit == 3)
        return vik.m_nModel;
    if (circuit == 6 || circuit == 9)
        return vik.m_nDualModel;
    return -1;
}

}  // namespace

bool MethodOffer::Offers(int method) const
{
    return std::find(methods.begin(), methods.end(), method) != methods.end();
}

MethodOffer OfferedSignalingMethods(const MethodOfferInputs& inputs)
{
    MethodOffer offer;
    offer.methods.push_back(kMethodTone);
    // Three or four wires leave tone as the only method. This return, like the one without a
    // peripheral, comes before `checked` is set.
    if (inputs.wires == 3 || inputs.wires == 4)
        return offer;
    offer.methods.push_back(kMethodDc);
    offer.methods.push_back(kMethodToneDc);
    // A restricted offer loses every method that depends on the VIK, and "none" as well.
    offer.restricted = inputs.channelMode == 2 || inputs.singleFrequency;
    if (!inputs.peripheral)
        return offer;
    offer.checked = true;
    const DbPeripheral& vik = *inputs.peripheral;
    bool pelmo = false;
    bool mobile = false;
    bool vexa = false;
    // A VIK that is not dual can add Pelmo only; mobile and Vexa need a dual one.
    if (vik.m_bDual == 0) {
        pelmo = vik.m_nModel == DbPeripheral::kModelDigital;
    } else {
        const int model = CircuitModel(vik, inputs.circuit);
        // The models build on each other: a Vexa half also offers Pelmo and mobile, a digital half
        // Pelmo and mobile, a mobile half just mobile.
        pelmo = model == DbPeripheral::kModelDigital || model == DbPeripheral::kModelVexa;
        mobile = pelmo || model == DbPeripheral::kModelMobile;
        vexa = model == DbPeripheral::kModelVexa;
    }
    const bool usable = inputs.wires != kWiresTwo && !offer.restricted;
    if (pelmo && usable)
        offer.methods.push_back(kMethodPelmo);
    if (mobile && usable)
        offer.methods.push_back(kMethodMobile);
    // The alternate may take Vexa only when the main interface already uses it. A dual VIK with a
    // Vexa second half, circuit 6, mode 0, main current, unrestricted and with wiring that passes
    // the tests above yields all seven methods.
    if (vexa && usable && inputs.channelMode == 0 && (inputs.mainCurrent || inputs.mainMethod == kMethodVexa))
        offer.methods.push_back(kMethodVexa);
    if (!offer.restricted)
        offer.methods.push_back(kMethodNone);
    // The methods were added in the order of the tests; the list goes out in ascending order of
    // their values.
    std::sort(offer.methods.begin(), offer.methods.end());
    return offer;
}

bool ResetUnofferedMethod(DbChnInterface& face, const MethodOffer& offer)
{
    // An offer made without looking at the VIK says nothing about these methods, so the stored one
    // stays.
    if (!offer.checked)
        return false;
    const int method = face.m_eSignalingMethod;
    // Only the methods that depend on the VIK are tested against the list. Their plans, radio type
    // and connection go back to defaults together with the method.
    if (IsOneOf(method, {kMethodPelmo, kMethodMobile, kMethodVexa}) && !offer.Offers(method)) {
        face.m_eSignalingMethod = kMethodTone;
        face.m_byTonePlan = 0;
        face.m_byDCPlan = 0;
        face.m_eMobileRadioType = 0;
        face.m_eConnection = DbChnInterface::kConnectionDirect;
        return true;
    }
    // Here only the method changes; the plans and the connection are kept.
    if (offer.restricted && method == kMethodNone) {
        face.m_eSignalingMethod = kMethodTone;
        return true;
    }
    return false;
}

bool PagerSteeringRefuses(int steering, int method, bool otherCarries)
{
    // `steering` is the highest frequency that a pager steers to, 0 when there is none, and then
    // no method is refused.
    if (steering == 0)
        return false;
    if ((method == kMethodNone || method == kMethodMobile) && !otherCarries)
        return true;
    if (method == kMethodVexa)
        return true;
    // The limits match the frequency counts that DecideMethodChoice allows. Steering to frequency
    // 6 refuses DC and tone/DC, which stop at 4, but not tone, which goes up to 16. Pelmo passes
    // all the tests.
    if ((method == kMethodDc || method == kMethodToneDc) && steering > 4)
        return true;
    return method == kMethodTone && steering > 16;
}

MethodChoiceEffects DecideMethodChoice(int method, int currentCount, int steering)
{
    MethodChoiceEffects e;
    // The count is first raised to what the pager needs and then capped by the method: with a
    // count of 2 and steering 6, tone gives 6 and DC gives 4.
    const int count = std::max(currentCount, steering);
    e.frequencyCount = count;
    switch (method) {
    case kMethodTone:
        e.dcPlanDefault = e.radioTypeDefault = e.connectionDirect = true;
        e.frequencyCount = std::min(count, 16);
        break;
    case kMethodDc:
        e.tonePlanDefault = e.radioTypeDefault = e.connectionDirect = true;
        e.frequencyCount = std::min(count, 4);
        break;
    case kMethodToneDc:
        // Tone/DC resets neither plan, whereas tone resets the DC plan and DC the tone plan.
        e.radioTypeDefault = e.connectionDirect = true;
        e.frequencyCount = std::min(count, 4);
        break;
    case kMethodMobile:
        e.tonePlanDefault = e.dcPlanDefault = e.repeaterNone = true;
        e.frequencyCount = 1;
        e.twoWireOffered = false;
        break;
    // Pelmo puts no cap on the frequency count.
    case kMethodPelmo:
        e.dcPlanDefault = e.radioTypeDefault = e.connectionDirect = e.checkPelmoOptions = true;
        e.twoWireOffered = false;
        e.localRepeaterWithdrawn = true;
        break;
    case kMethodVexa:
        e.tonePlanDefault = e.dcPlanDefault = e.radioTypeDefault = e.connectionDirect = e.repeaterNone = true;
        e.frequencyCount = 1;
        e.twoWireOffered = false;
        e.wiresSelection = kWiresFourFull;
        break;
    case kMethodNone:
        e.tonePlanDefault = e.dcPlanDefault = e.radioTypeDefault = e.connectionDirect = true;
        e.frequencyCount = 1;
        break;
    // An unknown method, such as -1 for no selection, changes nothing but the count raised above.
    default:
        break;
    }
    return e;
}

MethodStoreSteps StoreSignalingMethod(DbChannel& channel, DbChnInterface& face, int method, bool otherKeepsPelmo)
{
    MethodStoreSteps steps;
    // Kept because the later decisions depend on the method being left, and the interface's own
    // field is overwritten at the end.
    const int previous = face.m_eSignalingMethod;
    if (previous == method)
        return steps;
    const bool special = IsOneOf(method, {kMethodMobile, kMethodPelmo, kMethodVexa});
    steps.clearPelmoSettings = previous == kMethodPelmo;
    // The flags are reset only when the other interface does not keep Pelmo; the settings of this
    // interface are cleared either way.
    steps.resetPelmoFlags = previous == kMethodPelmo && !otherKeepsPelmo;
    steps.releaseMainStandby = special;
    steps.releaseEncryptionIo = method != kMethodTone && method != kMethodToneDc;

    // A reference, so each assignment below writes straight into the interface. Pelmo keeps format
    // 2 and drops the others, Vexa forces 6, and tone, DC, tone/DC and none keep 0 to 3: format 3
    // survives a change to tone, format 6 becomes 0.
    int& format = face.m_eCallerIdFormat;
    if (method == kMethodMobile)
        format = kCallerIdNone;
    else if (method == kMethodPelmo)
        format = format == kCallerIdQuorvex ? kCallerIdQuorvex : kCallerIdNone;
    else if (method == kMethodVexa)
        format = kCallerIdVexa;
    else if (format > 3)
        format = kCallerIdNone;

    if (method == kMethodVexa) {
        face.m_byImpedance = 0;
        face.m_eNumOfWires = kWiresFourFull;
        steps.clearReceiverCells = true;
    } else {
        face.m_byTalkgroup = 1;
    }
    if (special)
        face.m_byCallDetectOpto = 0;
    // Vexa turns the parallel unit off in every case, mobile only when it is X-muted or the
    // connection is direct.
    if (method == kMethodVexa || (method == kMethodMobile && (face.m_eParallelUnit == kParallelXMuted ||
                                                              face.m_eConnection == DbChnInterface::kConnectionDirect)))
        face.m_eParallelUnit = kParallelOff;

    // The two sets of new methods do not overlap, so one change cannot both withdraw and offer the
    // indirect mode.
    steps.withdrawIndirect = IsOneOf(method, {kMethodNone, kMethodMobile, kMethodPelmo, kMethodVexa});
    steps.offerIndirect = IsOneOf(previous, {kMethodNone, kMethodMobile, kMethodPelmo}) &&
                          IsOneOf(method, {kMethodTone, kMethodDc, kMethodToneDc});

    // The TX/RX page's values.
    if (method != kMethodTone && method != kMethodToneDc) {
        face.m_byNumOfWildcards = 0;
        face.m_byNumOfPlDpl = 0;
    }
    if (method == kMethodMobile) {
        face.m_wPagingPreToneDelay = kPagingPreToneDelay;
        face.m_bPlStrip = 0;
        face.m_bHighSpeedMute = 0;
        face.m_bPagingDeEmphasis = 0;
    } else if (method == kMethodNone) {
        face.m_bPlStrip = 0;
    } else if (method == kMethodVexa) {
        // This value belongs to the channel, not the interface, so the change reaches the main and
        // the alternate alike.
        channel.m_bMuteRxOnTx = 0;
        face.m_bPlStrip = 0;
        face.m_bPagingDeEmphasis = 0;
        face.m_wPagingPreToneDelay = kPagingPreToneDelay;
    }
    // Mobile and Vexa clear the de-emphasis, so leaving them for another method turns it on again.
    // A change between these two leaves it at 0.
    if ((previous == kMethodMobile || previous == kMethodVexa) && method != kMethodMobile && method != kMethodVexa)
        face.m_bPagingDeEmphasis = 1;
    face.m_eSignalingMethod = method;
    return steps;
}

RepeatDisableState DecideRepeatDisable(const RepeatDisableInputs& in)
{
    RepeatDisableState state;
    // A choice exists only for a remote repeater in channel mode 0 with tone, DC, tone/DC or no
    // signalling; all else is fixed to the signal.
    if (in.repeaterType != kRepeaterRemote || IsOneOf(in.method, {kMethodPelmo, kMethodMobile, kMethodVexa}) ||
        in.channelMode != 0) {
        state.listValue = kRepeatDisableSignalOnly;
        return state;
    }
    // Without signalling there is no signal to send, which leaves the relay as the only way,
    // whether or not one is free.
    if (in.method == kMethodNone) {
        state.buttonEnabled = true;
        state.edit = in.relayConfigured;
        state.listValue = kRepeatDisableRelayOnly;
        return state;
    }
    // The list can be opened only when a relay is configured or could be; the button is not
    // enabled while the signal alone is selected.
    if (in.remoteRepeatDisable == kRepeatDisableSignalOnly) {
        state.listEnabled = in.freeRelay || in.relayConfigured;
        return state;
    }
    // A configured relay goes before a free one, because it can be edited even when no other relay
    // is left. With neither, the value falls back to the signal.
    if (in.relayConfigured) {
        state.buttonEnabled = state.edit = state.listEnabled = true;
    } else if (in.freeRelay) {
        state.buttonEnabled = state.listEnabled = true;
    } else {
        state.listValue = kRepeatDisableSignalOnly;
    }
    return state;
}

bool RelayConfigured(const DbRadioRelay& relay)
{
    // Port 255 means that no relay is set; port 0 counts as configured.
    return relay.m_byPort != 255;
}

std::string ModulePositionText(int position)
{
    char text[16];
    // The mask limits the value to two hex digits, padded with a blank instead of a zero: 26 gives
    // "1aH", 5 gives " 5H" and -1 gives "ffH".
    std::snprintf(text, sizeof text, "%2xH", static_cast<unsigned>(position) & 0xFFU);
    return text;
}
