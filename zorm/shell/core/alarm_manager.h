// The audible alarm of the PC while a console of the system is reported faulty: one OK flag per
// console, a three-state machine (ALARM ON, ALARM ACK, ALARM OFF) fed by four events, and a worker
// thread that makes the beeps, so that the user-interface thread never waits on the speaker. How
// it beeps follows the alarm type 0-3 of the settings. Each state change goes to a listener.
#pragma once

#include "platform/clock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Plays one tone and returns when it has ended.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};
// The PC's tone: ALSA's default device, or, without one, a logged record and the tone's time
// waited.
std::unique_ptr<Beeper> MakeSystemBeeper();

class AlarmManager {
public:
    enum State { kAlarmOn = 0, kAlarmAck = 1, kAlarmOff = 2 };
    enum Event { kConsoleFault = 0, kAcknowledge = 1, kAllClear = 2, kTypeChanged = 3 };
    enum Command { kBeepOnce = 0, kStartRepeating = 1, kStopRepeating = 2, kEndThread = 3 };
    static constexpr int kConsoles = 36;
    static constexpr int kToneHz = 1000;
    static constexpr int kToneMs = 250;
    static constexpr int kRepeatWaitMs = 4750;

    using Listener = std::function<void(int newState, void* user)>;

    // The beeper and the clock the thread waits by; the system's unless given (tests step time).
    explicit AlarmManager(std::unique_ptr<Beeper> beeper = nullptr, platform::Clock* clock = nullptr);
    ~AlarmManager();
    AlarmManager(const AlarmManager&) = delete;
    AlarmManager& operator=(const AlarmManager&) = delete;

    void SetListener(Listener listener, void* user);
    void SetAlarmType(int type);
    // A console index of 36 or more is ignored with a logged check.
    void SetConsoleOk(bool ok, int console);
    void Acknowledge();
    void HandleEvent(int event);
    void PostCommand(int command);

    int GetState() const { return m_state; }
    int GetAlarmType() const { return m_alarmType; }
    bool IsConsoleOk(int console) const;
    bool HasThread() const { return m_thread.joinable(); }

private:
    void StartThread();
    void StopThread();
    void ThreadMain();

    std::vector<int> m_consoleOk = std::vector<int>(kConsoles, 1);
    int m_state = kAlarmOff;
    int m_alarmType = 0;
    std::thread m_thread;
    std::mutex m_queueLock;
    std::condition_variable m_commandEvent;
    std::deque<int> m_commands;
    Listener m_listener;
    void* m_listenerUser = nullptr;
    std::unique_ptr<Beeper> m_beeper;
    platform::Clock* m_clock;
};
