/*
 * Keeps an alarm that is off, on or acknowledged, and sounds it from a thread of its own. Console
 * reports, acknowledgements and type changes become events; HandleEvent moves the state, queues
 * commands for the thread and calls the listener on the caller's thread. The lock covers only the
 * command queue: state, type and console flags are used by the callers alone and have no lock of
 * their own. The thread is started for a non-zero alarm type and ended when the type returns to 0.
 */
#include "zorm/shell/core/alarm_manager.h"

#include "support/syserrx.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

namespace {

// While beeps repeat, the thread waits in slices this short and reads the clock after each, so
// that the end of the repeat wait is seen at once whatever moves the clock.
constexpr std::int64_t kClockSliceMs = 5;

}  // namespace

// A null beeper or clock selects the system's. The beeper is owned; a clock passed in is borrowed
// and must outlive the manager.
AlarmManager::AlarmManager(std::unique_ptr<Beeper> beeper, platform::Clock* clock)
    : m_beeper(beeper ? std::move(beeper) : MakeSystemBeeper()), m_clock(clock ? clock : &platform::DefaultClock())
{
}

AlarmManager::~AlarmManager()
{
    // Destroying a std::thread that is still joinable terminates the program, so it is stopped
    // first. Exceptions end here for the same reason: none may leave a destructor.
    if (!m_thread.joinable())
        return;
    try {
        StopThread();
    } catch (...) {
        SYSERR_PRINT(4, "failed to stop beeping thread");
    }
}

void AlarmManager::SetListener(Listener listener, void* user)
{
    m_listener = std::move(listener);
    m_listenerUser = user;
}

void AlarmManager::SetAlarmType(int type)
{
    if (type == m_alarmType)
        return;
    // The thread is started before the event below, as commands need a running thread. Going from
    // 0 to 2 with the alarm on starts it, and the event then queues kStartRepeating. A change
    // between non-zero types keeps the thread.
    if (type != 0 && !m_thread.joinable())
        StartThread();
    else if (type == 0 && m_thread.joinable())
        StopThread();
    // Stored before the event is raised, because HandleEvent chooses its command by the new type.
    m_alarmType = type;
    HandleEvent(kTypeChanged);
}

void AlarmManager::SetConsoleOk(bool ok, int console)
{
    if (!SYSERR_CHECK(console >= 0 && console < kConsoles))
        return;
    const int flag = ok ? 1 : 0;
    if (m_consoleOk[console] == flag)
        return;
    // Only a changed flag gets this far. With two consoles down, the first to recover raises
    // nothing; the second makes all flags 1 and raises kAllClear.
    m_consoleOk[console] = flag;
    if (!ok)
        HandleEvent(kConsoleFault);
    else if (std::all_of(m_consoleOk.begin(), m_consoleOk.end(), [](int each) { return each == 1; }))
        HandleEvent(kAllClear);
}

bool AlarmManager::IsConsoleOk(int console) const
{
    return console >= 0 && console < kConsoles && m_consoleOk[console] == 1;
}

void AlarmManager::Acknowledge()
{
    HandleEvent(kAcknowledge);
}

// Type 1 beeps when the alarm leaves the off state and when all is clear, type 2 repeats from a
// fault until it is acknowledged or cleared, and type 3 beeps at each fault.
void AlarmManager::HandleEvent(int event)
{
    const int type = m_alarmType;
    int newState = m_state;
    switch (m_state) {
    case kAlarmOn:
        switch (event) {
        case kConsoleFault:
            if (type == 3)
                PostCommand(kBeepOnce);
            break;
        case kAcknowledge:
            if (type == 2)
                PostCommand(kStopRepeating);
            newState = kAlarmAck;
            break;
        case kAllClear:
            if (type == 1)
                PostCommand(kBeepOnce);
            else if (type == 2)
                PostCommand(kStopRepeating);
            newState = kAlarmOff;
            break;
        case kTypeChanged:
            PostCommand(type == 2 ? kStartRepeating : kStopRepeating);
            break;
        default:
            SYSERR_PRINT_VALUE(4, event, "Unexpected event");
            break;
        }
        break;
    case kAlarmAck:
        switch (event) {
        // A new fault after an acknowledgement turns the alarm on again, so type 2 starts
        // repeating anew.
        case kConsoleFault:
            if (type == 3)
                PostCommand(kBeepOnce);
            else if (type == 2)
                PostCommand(kStartRepeating);
            newState = kAlarmOn;
            break;
        case kAcknowledge:
        case kTypeChanged:
            break;
        case kAllClear:
            if (type == 1)
                PostCommand(kBeepOnce);
            newState = kAlarmOff;
            break;
        default:
            SYSERR_PRINT_VALUE(4, event, "Unexpected event");
            break;
        }
        break;
    case kAlarmOff:
        switch (event) {
        case kConsoleFault:
            if (type == 1 || type == 3)
                PostCommand(kBeepOnce);
            else if (type == 2)
                PostCommand(kStartRepeating);
            newState = kAlarmOn;
            break;
        case kTypeChanged:
            break;
        default:
            SYSERR_PRINT_VALUE(4, event, "Unexpected event");
            break;
        }
        break;
    default:
        SYSERR_PRINT_VALUE(4, m_state, "Invalid Alarm State");
        return;
    }

    // A further fault while the alarm is on may beep, but it is no change of state and the
    // listener is not told.
    if (newState == m_state)
        return;
    // Set before the listener runs, so that a listener calling back into the manager meets the new
    // state, and an exception from it does not undo the change.
    m_state = newState;
    if (!m_listener)
        return;
    try {
        m_listener(newState, m_listenerUser);
    } catch (...) {
        SYSERR_PRINT(4, "Exception thrown from alarm state listener");
    }
}

void AlarmManager::PostCommand(int command)
{
    // Without a running thread the command is reported and dropped, not kept for a later one.
    if (!::syserr_detail::check(m_thread.joinable(), __FILE__, __LINE__, "verify(%s) failure", "m_thread"))
        return;
    {
        std::lock_guard lock(m_queueLock);
        m_commands.push_back(command);
    }
    // Notified after the lock is released, so that the woken thread need not wait for it.
    m_commandEvent.notify_one();
}

void AlarmManager::StartThread()
{
    try {
        // If the start fails, m_thread stays unjoinable, and the next change to a non-zero type
        // tries again.
        m_thread = std::thread(&AlarmManager::ThreadMain, this);
    } catch (const std::system_error& error) {
        ::syserr_detail::log_errno_assert(error.code().value(), __FILE__, __LINE__, "m_thread");
    }
}

void AlarmManager::StopThread()
{
    // The end command queues behind earlier ones, so those are carried out first and the join also
    // waits for their tone.
    PostCommand(kEndThread);
    try {
        m_thread.join();
    } catch (const std::system_error& error) {
        // The thread cannot be waited for: it is let go, so that the manager holds no handle.
        ::syserr_detail::log_errno_assert(error.code().value(), __FILE__, __LINE__, "m_thread.join()");
        m_thread.detach();
    }
}

void AlarmManager::ThreadMain()
{
    // Whether the wait for a command is limited to the repeat wait, and when that wait began.
    bool repeating = false;
    std::int64_t waitStart = 0;
    // When the last tone ended; a beeper that returns before its tone's time (a silent one) has
    // the tone's time counted all the same.
    std::int64_t quietFrom = 0;

    const auto beep = [&] {
        // Runs without the queue lock, so callers can post during a tone. If a silent beeper
        // returns at once at time 1000, quietFrom is still 1000 + kToneMs.
        const std::int64_t start = m_clock->NowMs();
        SYSERR_CATCH(m_beeper->Beep(kToneHz, kToneMs));
        quietFrom = std::max(m_clock->NowMs(), start + kToneMs);
    };
    // False when the repeat wait ended before a command came.
    const auto waitForCommand = [&] {
        std::unique_lock lock(m_queueLock);
        if (!repeating) {
            // The condition also catches a command posted before the wait began, whose signal
            // would otherwise be missed.
            m_commandEvent.wait(lock, [&] { return !m_commands.empty(); });
            return true;
        }
        while (m_commands.empty()) {
            // Worked out afresh after every slice: with 800 left the thread waits 5 ms, with 3
            // left only 3.
            const std::int64_t left = waitStart + kRepeatWaitMs - m_clock->NowMs();
            if (left <= 0)
                return false;
            m_commandEvent.wait_for(lock, std::chrono::milliseconds(std::min(left, kClockSliceMs)));
        }
        return true;
    };
    // Commands that come while a batch is carried out join it, as they share its signal.
    const auto takeCommand = [&](int& command) {
        std::lock_guard lock(m_queueLock);
        if (m_commands.empty())
            return false;
        command = m_commands.front();
        m_commands.pop_front();
        return true;
    };

    for (;;) {
        if (!waitForCommand()) {
            beep();
            // Counted from the end of the tone, so the repeat wait is the silence between two
            // tones.
            waitStart = quietFrom;
            continue;
        }
        // One batch sounds at most one tone: two kBeepOnce commands waiting together are heard as
        // one.
        bool beeped = false;
        for (int command = 0; takeCommand(command);) {
            switch (command) {
            case kBeepOnce:
                if (!beeped)
                    beep();
                beeped = true;
                break;
            case kStartRepeating:
                // A start while already repeating adds no tone and leaves the rhythm to the wait
                // below.
                if (!repeating) {
                    if (!beeped)
                        beep();
                    beeped = true;
                    repeating = true;
                }
                break;
            case kStopRepeating:
                repeating = false;
                break;
            case kEndThread:
                return;
            default:
                SYSERR_PRINT_VALUE(4, command, "Unknown command");
                break;
            }
        }
        // Any batch begins the repeat wait anew, from now or from the end of the last tone,
        // whichever is later.
        waitStart = std::max(m_clock->NowMs(), quietFrom);
    }
}
