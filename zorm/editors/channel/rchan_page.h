// What the radio channel general editor asks of each of its tab pages. Every page edits the
// channel that the view hands it (the working copy of the selected list row), for the main or the
// alternate interface. The pages do not know each other: a choice on one that changes what another
// offers goes through the view, which decides the steps and hands them to every page; each page
// applies its own share and leaves the rest. User-interface thread only.
#pragma once

#include "zorm/editors/channel/rchan_gen_rules.h"

#include <QWidget>

#include <cstdint>
#include <string>

// What Esc and Ctrl+F4 in a page of the radio channel general editor post to the view: close as
// Cancel does.
inline constexpr std::uint32_t WM_USER_CHANNEL_PAGE_CANCEL = 0x0405;

class DbChannel;
class QLineEdit;

// The pages, in the order of the tab control.
enum class RChanPageRole { Config, Signal, TxRx, CallerId, Pelmo, Receiver, Other };

// The choices the view reads from (and sets on) the page that owns them.
enum class RChanChoice {
    // TX/RX page: the "Mode:" item data; whether the user picked another mode since the page was
    // loaded or committed (0/1).
    Mode,
    ModeChanged,
    // Signal page: the "Signaling Method:" and "Repeater Type:" item data.
    SignalingMethod,
    RepeaterType,
    // Caller ID page: the "Caller ID Format:" item data.
    CallerIdFormat,
    // Pelmo page: how many of "Analog", "Digital Clear" and "Digital Coded" are checked.
    PelmoCallTypes,
    // Configuration page: the console index, the VIK's shelf slot (1..3), the radio circuit and the
    // "Number of Wires:" item data.
    Console,
    VikPosition,
    RadioCircuit,
    Wires,
    // TX/RX page: the frequency count of "TX/RX Multi-Frequency:".
    FrequencyCount,
    // Signal page: whether the repeat disable relay button reads "Edit " (1) or "Add " (0).
    RelayButtonEdit,
};

struct MethodChoiceEffects;
struct MethodStoreSteps;
class DbChnInterface;
class DbReceiverCell;

class RChanPage {
public:
    virtual ~RChanPage() = default;
    // The page itself, as the tab control shows it.
    virtual QWidget* Widget() = 0;
    // Whether the main (true) or the alternate interface is edited.
    virtual void SelectInterface(bool main) = 0;
    // The controls from the channel.
    virtual void Load(const DbChannel& channel, int channelIndex) = 0;
    // The controls into the channel; true when something changed.
    virtual bool Store(DbChannel& channel) = 0;
    // Logs the differences between the working and the stored channel; true when there are.
    virtual bool Compare(const DbChannel& working, const DbChannel& stored) = 0;
    // Whether the page's controls hold valid data.
    virtual bool IsValid() const = 0;
    // While the page is not valid: a sentence that says why and what the user can do, empty when
    // the page has none of its own.
    virtual std::string InvalidReason() const { return {}; }
    virtual void Enable(bool enable, bool clear) = 0;

    // The choice's value, -1 when the page has no such control or it has no selection.
    virtual int Choice(RChanChoice /*which*/) const { return -1; }
    // Selects the item whose data is `value` (the Caller ID page: the first item when there is none).
    virtual void Select(RChanChoice /*which*/, int /*value*/) {}

    // A change of the TX/RX mode: the steps before the signalling choices are refreshed, then the
    // locks applied after.
    virtual void ApplyModeSteps(const ModeSteps& /*steps*/) {}
    virtual void ApplyModeLocks(const ModeSteps& /*steps*/) {}
    // A change of the signalling method (the Configuration page refreshes its radio port choices
    // for its console and the method, the TX/RX page re-applies its enabling).
    virtual void ApplySignalingSteps(const SignalingSteps& /*steps*/) {}
    // A change of the caller ID format (the Caller ID page's inner pages and stop delay, the Pelmo
    // page's enabling).
    virtual void ApplyCallerIdSteps(const CallerIdSteps& /*steps*/) {}
    // A signalling method chosen on the Signal page: the Configuration page's wiring list, the
    // Pelmo page's options.
    virtual void ApplyMethodChoice(const MethodChoiceEffects& /*effects*/) {}
    // The new method stored into the interface: the pages show what it changed there and clear
    // what the method no longer has (Pelmo settings, receiver cells).
    virtual void ApplyMethodStore(const MethodStoreSteps& /*steps*/, const DbChnInterface& /*face*/) {}
    // The TX/RX page's "Mode:" items.
    virtual void SetModeChoices(const ModeChoices& /*choices*/) {}
    // The Configuration page re-applies its I/O choices after a mode change.
    virtual void ReapplyIoChoices() {}
    // The Pelmo page checks and enables its three call type boxes.
    virtual void CheckAllCallTypes() {}
    // The Signal and Caller ID pages rebuild their choice lists after an add.
    virtual void Reload() {}
    // The Signal page offers again the signalling methods of the place and wiring that the
    // Configuration page shows.
    virtual void RefillMethods() {}

    // The Receiver page's copy of the receiver cell table (null on the other pages), a fresh copy
    // handed to it, and the cells of a deleted channel or alternate given back.
    virtual const DbEArray<DbReceiverCell>* CellTable() const { return nullptr; }
    virtual void SetCellTable(const DbEArray<DbReceiverCell>& /*cells*/) {}
    virtual void ReleaseChannelCells(int /*channel*/) {}

    // The Configuration page's name edit, which a new channel's default name is selected in.
    virtual QLineEdit* NameEdit() { return nullptr; }
    // The control that the Tab key enters the page at, null when the key takes its usual path.
    virtual QWidget* EntryControl() { return nullptr; }
};
