// A simulator of the central electronics for demonstrations without them: it keeps a simulated
// state of radio channels, telephone lines and the call director, turns a presenter's action into
// the status messages the central processor would send, and hands each one to the message
// handlers as if it had arrived over the link. The pages, indicators and activity log then change
// as in real operation, and the simulator plays the matching sounds.
//
// Nothing in the program creates a simulator; a demonstration builds one from a description of
// the objects it simulates. User-interface thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChannelObjectDbase;

namespace QVSDemoZURSimulator {

inline constexpr int kGroupCount = 11;

// The sounds the simulator plays, by number.
inline constexpr int kSoundReceivedAudio = 384;
inline constexpr int kSoundRinging = 385;
inline constexpr int kSoundAnswered = 400;
inline constexpr int kSoundAlarm = 401;
inline constexpr int kSoundGrantTone = 381;
inline constexpr int kSoundEmergency = 402;
inline constexpr int kSoundSingleTone = 403;
inline constexpr int kSoundRefused = 994;

// The main-window timers: the level meter's, and those of the flash, line state and speed-dial
// simulations that answers to the console's commands would start (the simulator only stops them).
inline constexpr unsigned kLevelMeterTimer = 100;
inline constexpr unsigned kFlashTimer = 103;
inline constexpr unsigned kLineStateTimer = 107;
inline constexpr unsigned kSpeedDialTimer = 108;
inline constexpr unsigned kLevelMeterPeriodMs = 500;

// Volume as attenuation in hundredths of a decibel: step s of 0 to 15 is (s - 15) * 100; any
// other step -700. Back, the sixteen attenuations give their step and any other step 8.
inline constexpr int kSilence = -10000;
int StepToAttenuation(int step);
int AttenuationToStep(int attenuation);

// One simulated received message.
class MessageSimulator {
public:
    MessageSimulator(const std::vector<std::uint8_t>& payload, std::uint8_t code);
    // Copies at most 255 bytes, as a received message holds.
    MessageSimulator(std::uint8_t code, const void* bytes, std::size_t length);
    virtual ~MessageSimulator() = default;

    std::uint8_t GetCode() const { return m_code; }
    const std::vector<std::uint8_t>& GetPayload() const { return m_payload; }
    // Applies the message at once through the message handlers.
    void Deliver() const;

    // Sees every message delivered, before the handlers do (for tests); none when empty.
    using Observer = std::function<void(std::uint8_t code, const std::vector<std::uint8_t>& payload)>;
    static void SetObserver(Observer observer);

private:
    std::uint8_t m_code;
    std::vector<std::uint8_t> m_payload;
};

// Plays one sound of the program's own at a time. The base is silent: it loads nothing and plays
// nothing, but keeps its volume and flags.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Loads the sound of that number; false (silent afterwards) when it cannot.
    virtual bool Load(int /*sound*/) { return false; }
    // Plays from the position (a byte offset into the samples), once or looped.
    virtual void Play(std::size_t /*position*/, bool /*looped*/) { m_playing = true; }
    virtual void Stop() { m_playing = false; }
    // Attenuation in hundredths of a decibel, 0 the loudest, -10000 silence.
    virtual void SetVolume(int volume) { m_volume = volume; }
    int GetVolume() const { return m_volume; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    bool IsPlaying() const { return m_playing; }

protected:
    int m_volume = 0;
    bool m_enabled = true;
    bool m_playing = false;
};

// Makes the players, each named for what it plays: "received <channel>", "grant <channel>",
// "line <index>", "intercom <index>", "alarm <index>", "tone", "emergency".
using SoundPlayerFactory = std::function<std::unique_ptr<SoundPlayer>(const std::string& role)>;

class Simulator;
class GroupManager;

// An object that can be a member of the groups (patches and multi-select groups): a channel, a
// telephone line or the call director.
class PatchableObject {
public:
    enum class Kind { channel, line, callDirector };

    explicit PatchableObject(Kind kind) : m_kind(kind) {}
    virtual ~PatchableObject() = default;
    PatchableObject(const PatchableObject&) = delete;
    PatchableObject& operator=(const PatchableObject&) = delete;

    Kind GetKind() const { return m_kind; }
    // 1 where the object takes part in the group.
    std::array<bool, kGroupCount> m_groupFlags{};

private:
    Kind m_kind;
};

// Decides which simulated channels are selected: those joined through active groups to the first
// channel that may be selected; the other channels that may be selected are not.
class SelectionManager {
public:
    class ISelectable {
    public:
        virtual ~ISelectable() = default;
        virtual bool CanSelect() const = 0;
        virtual bool IsSelected() const = 0;
        virtual void Select() = 0;
        virtual void Unselect() = 0;
        // Whether a change of the object's groups asks for a new decision.
        virtual bool AsksForSelectionOnGroupChange() const = 0;
    };

    explicit SelectionManager(Simulator& simulator) : m_simulator(simulator) {}
    void Decide();

private:
    Simulator& m_simulator;
};

// What a simulated channel is at the start.
struct ChannelSetup {
    int index = 0;
    std::string name;
    int volumeStep = 8;
    bool selectable = true;
    bool silentWhenUnselected = false;
    bool secondTransmit = false;
    bool siteFlag = false;
    std::array<bool, kGroupCount> groupFlags{};
};

// A group's members (channel and line indexes, the call director) and its active flag at the
// start.
struct GroupSetup {
    std::vector<int> channels;
    std::vector<int> lines;
    bool callDirector = false;
    bool active = false;
};

struct LineSetup {
    int index = 0;
    bool defined = true;
    int state = 0;
    std::array<bool, kGroupCount> groupFlags{};
};

struct IntercomSetup {
    int index = 0;
    bool defined = true;
    int state = 0;
};

struct AlarmSetup {
    int index = 0;  // 0 to 31
    bool defined = true;
    int state = 0;  // 0 to 3
};

// A general I/O point: its 16-bit point number and its name.
struct IoPointSetup {
    std::uint16_t point = 0;
    std::string name;
};

struct CallDirectorSetup {
    std::array<bool, kGroupCount> groupFlags{};
};

// The objects a simulator simulates.
// The objects a simulator simulates. An object's position in its list is its record index (for
// channels and lines the setup's index); general I/O points are at their positions.
struct SimulatorSetup {
    std::vector<ChannelSetup> channels;
    std::vector<LineSetup> lines;
    std::vector<IntercomSetup> intercoms;
    std::vector<AlarmSetup> alarms;
    std::vector<IoPointSetup> ioPoints;
    CallDirectorSetup callDirector;
    std::array<GroupSetup, kGroupCount> groups;
};

// One call of a simulated channel: its serial number, its state (1 active, 2 emergency) and the
// caller: the unit ID (12 bytes as three words) and the ID extension.
struct SimulatedCall {
    std::int32_t serial = 0;
    std::int32_t state = 2;
    std::array<std::uint8_t, 12> unitId{};
    std::int32_t extension = 0;
};

// A simulated radio channel: the values its status messages carry, its calls and its players.
class Channel : public PatchableObject, public SelectionManager::ISelectable {
public:
    Channel(Simulator& simulator, const ChannelSetup& setup);
    ~Channel() override;

    int GetIndex() const { return m_index; }
    const std::string& GetName() const { return m_name; }

    // An incoming call of a kind (0 regular, 1 emergency, 2 push-to-talk ID, 3 call alert,
    // 4 message, 5 status) from the unit ID typed, or (start false) the end of the channel's call.
    void Call(bool start, int kind, const std::string& idText);

    // ISelectable: a channel may be selected while its selectable flag is set.
    bool CanSelect() const override { return m_selectable; }
    bool IsSelected() const override { return m_status.selected != 0; }
    void Select() override { m_status.selected = 1; }
    void Unselect() override { m_status.selected = 0; }
    bool AsksForSelectionOnGroupChange() const override { return true; }

    // The group's part: starting and ending to receive what the group's owner receives, asked to
    // transmit and to end the transmission.
    void StartReceivingFromGroup();
    void StopReceivingFromGroup();
    void MemberTransmit();
    void EndTransmission();
    // The channel's call ends: the receiving stops, and a trunked call is reported ended.
    void EndCall();

    // The channel status messages (message 25) of the simulated values, then the emergency tone.
    void SendStatus();
    // The received audio at the channel's volume, or silent.
    void ApplyVolume();

    // What the status messages carry.
    struct Status {
        int receiveIndicator = 0;
        int selected = 0;
        int muteState = 0;
        int transmitIndicator = 0;
        int emergency = 0;  // 0 no call, 1 a call, 2 an emergency call
        int frequency = 0;
        int codedSquelch = 0;
        int encryptionMode = 0;
        int repeatDisable = 0;
        int takeover = 0;
        int wildcard1 = 0;
        int wildcard2 = 0;
        int aux1 = 0;
        int aux2 = 0;
        int muteR2 = 0;
        int markerTone = 0;
        int digitalEncryptionMode = 0;
        int selectedKey = 0;
        int phonePatchInhibit = 0;
        int scanControl = 0;
        int autoKey = 0;
        int keyIndex = 0;
    };
    Status m_status;
    bool m_receiving = false;
    int m_volumeStep = 8;
    int m_savedAttenuation = 0;
    bool m_silentWhenUnselected = false;
    bool m_selectable = true;
    bool m_secondTransmit = false;
    bool m_siteFlag = false;
    std::int32_t m_transmitRequests = 0;
    std::vector<SimulatedCall> m_calls;

    // Called when the channel goes; the group manager takes the channel out of its groups.
    std::vector<std::pair<const void*, std::function<void(Channel&)>>> m_listeners;

private:
    ChannelObjectDbase* Record() const;
    bool IsTrunked() const;
    // The call's caller ID, by the conventional rules or the trunked sequences.
    void ConventionalCallerId(int kind, const std::string& idText);
    void TrunkedCallerId(int kind, const std::string& idText);
    void TrunkedTransmit();
    void TrunkedEndOfTransmission();
    // A new call (emergency), and the removal of the first.
    std::int32_t NewCall(const std::array<std::uint8_t, 12>& unitId);
    void RemoveFirstCall();
    // The current call ends with record (30, 0, code).
    void EndCurrentCall(int code, const std::array<std::uint8_t, 12>& unitId);
    void StartReceivedAudio();
    // Message 67 and message 90.
    void SendCallerId(int callType, std::uint16_t unitId, std::uint16_t number = 0) const;
    void SendRecord(int callType, int extension, int code, const std::array<std::uint8_t, 12>& unitId) const;
    void SendNumberedRecord(int callType, int extension, int code, const std::array<std::uint8_t, 12>& unitId,
                            std::int32_t number) const;
    void SendRecord(int subType, int callType, int extension, int code, const std::array<std::uint8_t, 12>& unitId,
                    std::int32_t number) const;
    void SendTrunk(int subType, int value) const;
    int MuteState() const;

    Simulator& m_simulator;
    int m_index;
    std::string m_name;
    std::unique_ptr<SoundPlayer> m_receivedAudio;
    std::unique_ptr<SoundPlayer> m_grantTone;
};

// A simulated party that rings when called, is answered when called again and hangs up: a
// telephone line or an intercom position.
class RingingParty {
public:
    RingingParty(Simulator& simulator, int index, int state, bool defined, std::unique_ptr<SoundPlayer> sound);
    virtual ~RingingParty() = default;
    RingingParty(const RingingParty&) = delete;
    RingingParty& operator=(const RingingParty&) = delete;

    int GetIndex() const { return m_index; }
    // "Call" and "Hangup" of the presenter's dialog, each followed by the dialog's status message.
    void Call();
    void Hangup();
    virtual void SendStatus() const = 0;

    int m_state = 0;
    bool m_defined = true;
    bool m_answered = false;

protected:
    virtual void FullHangup() = 0;

    Simulator& m_simulator;
    int m_index;
    std::unique_ptr<SoundPlayer> m_sound;
};

// A simulated telephone line: its state (0 idle, 1 ringing, others as the telephone status
// message gives them), its groups and its sound.
class Line : public PatchableObject, public RingingParty {
public:
    Line(Simulator& simulator, const LineSetup& setup);
    // Message 34.
    void SendStatus() const override;

private:
    void FullHangup() override;
};

// A simulated intercom position.
class IntercomPosition : public RingingParty {
public:
    IntercomPosition(Simulator& simulator, const IntercomSetup& setup);
    // Message 33 ([position, state]).
    void SendStatus() const override;

private:
    void FullHangup() override;
};

// A simulated alarm (index 0 to 31, state 0 to 3).
class Alarm {
public:
    Alarm(Simulator& simulator, const AlarmSetup& setup);
    int GetIndex() const { return m_index; }
    void Activate();
    void Deactivate();

    int m_state = 0;
    bool m_defined = true;

private:
    Simulator& m_simulator;
    int m_index;
    std::unique_ptr<SoundPlayer> m_sound;
};

// A simulated general I/O point.
struct IoPoint {
    std::uint16_t point = 0;
    std::string name;
};

// The simulated call director: selected by the groups it belongs to.
class CallDirector : public PatchableObject {
public:
    CallDirector(Simulator& simulator, const CallDirectorSetup& setup);
    void Select();
    void Deselect();
    // "Off Hook" and "On Hook" of the presenter's dialog.
    void OffHook();
    void OnHook();
    // Message 55.
    void SendStatus() const;

    int m_line = 0;  // 0 to 2
    bool m_offHook = false;
    int m_selections = 0;

private:
    Simulator& m_simulator;
};

// The eleven groups shared by the patches and the multi-select groups.
class GroupManager {
public:
    struct Group {
        std::vector<PatchableObject*> members;
        int owner = -1;  // the channel whose received audio the group carries
        bool active = false;
        bool mute = false;
    };

    explicit GroupManager(Simulator& simulator) : m_simulator(simulator) {}

    // The first active group that lists the object and in which its flag is set; -1 for none.
    int GroupOf(const PatchableObject& object) const;
    Group& GetGroup(int group) { return m_groups[static_cast<std::size_t>(group)]; }
    const Group& GetGroup(int group) const { return m_groups[static_cast<std::size_t>(group)]; }
    void AddMember(int group, PatchableObject& object);
    // The member leaves the group; an emptied group is reset and its patch turned off.
    void RemoveMember(int group, PatchableObject& object);
    // The channel becomes the group's owner, and the other members follow it.
    void TakeOwner(int group, Channel& owner);
    // The owner lets the group go: the other members stop.
    void ReleaseOwner(int group);

private:
    Simulator& m_simulator;
    std::array<Group, kGroupCount> m_groups;
};

// The simulator: its objects, the groups, the level meter and the shared players.
class Simulator {
public:
    // Without a factory the players play the program's own sounds through the process's sound
    // output; without a level source the levels are random, 7 to 14.
    explicit Simulator(const SimulatorSetup& setup, SoundPlayerFactory players = {},
                       std::function<int()> levels = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // The simulated channel of that record index; null when none.
    Channel* FindChannel(int index) const;
    Line* FindLine(int index) const;
    const std::vector<std::unique_ptr<Channel>>& GetChannels() const { return m_channels; }
    CallDirector& GetCallDirector() { return *m_callDirector; }
    GroupManager& Groups() { return *m_groups; }
    SelectionManager& Selection() { return m_selection; }

    const std::vector<std::unique_ptr<Line>>& GetLines() const { return m_lines; }
    const std::vector<std::unique_ptr<IntercomPosition>>& GetIntercoms() const { return m_intercoms; }
    const std::vector<std::unique_ptr<Alarm>>& GetAlarms() const { return m_alarms; }
    const std::vector<IoPoint>& GetIoPoints() const { return m_ioPoints; }
    IntercomPosition* FindIntercom(int index) const;
    Alarm* FindAlarm(int index) const;

    // The presenter's dialog: a channel call; "Call" and "Hangup" on a line or an intercom
    // position (each followed by the position's message 33 [position, state, 0] or the line's 34);
    // an alarm activated or deactivated; a sub-point (0 to 2) of the general I/O point at a
    // position switched on or off.
    void ChannelCall(int channel, bool start, int kind, const std::string& idText);
    void PhoneCall(bool intercom, int index);
    void PhoneHangup(bool intercom, int index);
    void ActivateAlarm(int index);
    void DeactivateAlarm(int index);
    void SwitchIoPoint(int position, int subPoint, bool on);

    // The digits dialled on a line (0 to 71), at most the last 32; the line being dialled, -1 for
    // none.
    void StoreDialledDigits(int line, const std::string& digits);
    const std::string& GetDialledDigits(int line) const;
    int m_dialledLine = -1;
    // The flash state of the flash simulation, and the number the speed-dial simulation dials
    // (empty for none); answers to the console's commands would set them.
    int m_flashState = 0;
    std::string m_speedDialNumber;
    // After a message of a line or intercom position itself: timer 107 stops unless one is in
    // state 5.
    void StopLineStateTimerUnlessNeeded();

    // The level meter: in use while its count is above 0; the main window's timer ticks it.
    void StartLevelMeter();
    void ReleaseLevelMeter();
    void LevelMeterTick();
    int GetLevelMeterCount() const { return m_levelMeterCount; }

    // Plays the emergency tone while a channel that may be selected is in emergency.
    void CheckEmergencyTone();
    // The serial number of the next call.
    std::int32_t NextCallSerial() { return ++m_callCounter; }
    std::unique_ptr<SoundPlayer> MakePlayer(const std::string& role) const;
    SoundPlayer& SingleTonePlayer() { return *m_singleTone; }

private:
    SoundPlayerFactory m_players;
    std::function<int()> m_levels;
    std::unique_ptr<GroupManager> m_groups;
    SelectionManager m_selection{*this};
    std::vector<std::unique_ptr<Channel>> m_channels;
    std::vector<std::unique_ptr<Line>> m_lines;
    std::vector<std::unique_ptr<IntercomPosition>> m_intercoms;
    std::vector<std::unique_ptr<Alarm>> m_alarms;
    std::vector<IoPoint> m_ioPoints;
    std::array<std::string, 72> m_dialledDigits;
    std::unique_ptr<CallDirector> m_callDirector;
    std::unique_ptr<SoundPlayer> m_singleTone;
    std::unique_ptr<SoundPlayer> m_emergencyTone;
    int m_levelMeterCount = 0;
    std::int32_t m_callCounter = 0;
};

// The main window's timer of the level meter fired.
void OnLevelMeterTimer();

}  // namespace QVSDemoZURSimulator
