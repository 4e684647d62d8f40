// The rules of the radio channel editor's "Signaling" page that need no window: which signalling
// methods an interface may use, what a change of method does to the interface and to the other
// pages, when an external pager's channel steering refuses the change, and the state of the
// repeat disable relay button. Plain C++.
#pragma once

#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"

#include <string>
#include <vector>

// The signalling methods (item data of "Signaling Method:").
inline constexpr int kMethodTone = 0;
inline constexpr int kMethodDc = 1;
inline constexpr int kMethodNone = 2;
inline constexpr int kMethodToneDc = 3;
inline constexpr int kMethodMobile = 4;
inline constexpr int kMethodPelmo = 5;
inline constexpr int kMethodVexa = 6;

// The repeater types and remote repeat disable choices.
inline constexpr int kRepeaterNone = 0;
inline constexpr int kRepeaterLocal = 1;
inline constexpr int kRepeaterRemote = 2;
inline constexpr int kRepeaterContinuous = 3;
inline constexpr int kRepeatDisableRelayOnly = 0;
inline constexpr int kRepeatDisableSignalOnly = 1;
inline constexpr int kRepeatDisableRelayAndSignal = 2;

// The numbers of wires.
inline constexpr int kWiresTwo = 0;
inline constexpr int kWiresFourHalf = 1;
inline constexpr int kWiresFourFull = 2;

// What decides the methods an interface is offered.
struct MethodOfferInputs {
    int wires = kWiresFourFull;
    int channelMode = 0;
    // DbChannel::IsSingleFrequency of the channel.
    bool singleFrequency = false;
    bool mainCurrent = true;
    int mainMethod = kMethodTone;
    // The VIK of the interface's slot, null when the console has none there.
    const DbPeripheral* peripheral = nullptr;
    // The radio circuit (0, 3, 6 or 9).
    int circuit = 0;
};
struct MethodOffer {
    // The methods offered, by item data.
    std::vector<int> methods;
    // Whether the list was built past the six-wire and missing-VIK stops (only then is an
    // unoffered method reset).
    bool checked = false;
    bool restricted = false;
    bool Offers(int method) const;
};
MethodOffer OfferedSignalingMethods(const MethodOfferInputs& inputs);
// An interface whose method the offer no longer holds gets Tone with the default plans, radio type
// and a direct connection; a restricted one with None gets Tone. True when it changed.
bool ResetUnofferedMethod(DbChnInterface& face, const MethodOffer& offer);

// Whether the channel steering of an external pager (`steering`, the highest steered frequency,
// 0 none) refuses the change to `method`; `otherCarries` when the channel has an alternate
// interface whose method is neither None nor Mobile.
bool PagerSteeringRefuses(int steering, int method, bool otherCarries);

// What choosing a method does at once to the interface's other choices.
struct MethodChoiceEffects {
    bool tonePlanDefault = false;
    bool dcPlanDefault = false;
    bool radioTypeDefault = false;
    bool connectionDirect = false;
    bool repeaterNone = false;
    bool checkPelmoOptions = false;
    // The frequency count the TX/RX page shows.
    int frequencyCount = 1;
    // Whether "2W Half Duplex" stays in the Configuration page's wiring list, and the wiring it
    // then shows (-1: the interface's own, or "4W Half Duplex" when that is not offered).
    bool twoWireOffered = true;
    int wiresSelection = -1;
    bool localRepeaterWithdrawn = false;
};
// `currentCount` the interface's frequency count, `steering` the external pager's steered
// frequency.
MethodChoiceEffects DecideMethodChoice(int method, int currentCount, int steering);

// What storing a new method does beyond the interface (the view and the other pages do it).
struct MethodStoreSteps {
    bool releaseMainStandby = false;
    bool releaseEncryptionIo = false;
    bool clearPelmoSettings = false;
    bool clearReceiverCells = false;
    // Frequencies 2.. of the channel withdrawn from (or offered again to) indirect transmitters.
    bool withdrawIndirect = false;
    bool offerIndirect = false;
    bool resetPelmoFlags = false;
};
// Writes the new method and what goes with it into the interface (caller ID format, impedance,
// wiring, talkgroup, call detection, parallel unit and the TX/RX values) and the channel (mute
// receivers on transmit); `otherKeepsPelmo` when the channel's other interface keeps Conv. Pelmo.
MethodStoreSteps StoreSignalingMethod(DbChannel& channel, DbChnInterface& face, int method, bool otherKeepsPelmo);

// The repeat disable relay button and the "Remote Repeat Disable:" list.
struct RepeatDisableInputs {
    int repeaterType = kRepeaterNone;
    int method = kMethodTone;
    int channelMode = 0;
    int remoteRepeatDisable = kRepeatDisableSignalOnly;
    bool relayConfigured = false;
    // The console has a free relay of its own or on an I/O module.
    bool freeRelay = false;
};
struct RepeatDisableState {
    bool buttonEnabled = false;
    // "Edit" (a relay is configured) or "Add".
    bool edit = false;
    bool listEnabled = false;
    // The choice the list is set to, -1 as it is.
    int listValue = -1;
};
RepeatDisableState DecideRepeatDisable(const RepeatDisableInputs& inputs);
// Whether the relay holds a port.
bool RelayConfigured(const DbRadioRelay& relay);

// The text of a module position: "%2xH" (0x3b gives "3bH").
std::string ModulePositionText(int position);
