#include "zorm/shell/core/alarm_manager.h"

#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace alarm_manager_test {

namespace {

using test_util::Eventually;

constexpr int kOn = AlarmManager::kAlarmOn;
constexpr int kAck = AlarmManager::kAlarmAck;
constexpr int kOff = AlarmManager::kAlarmOff;

// The tones asked for, each with the time the test's clock gave when it began. A test may hold
// the beeping thread inside its tones until it lets it go.
class ToneLog {
public:
    struct Tone {
        std::int64_t time;
        int frequencyHz;
        int durationMs;
    };

    explicit ToneLog(test_util::SteppingClock& clock) : m_clock(clock) {}

    void Play(int frequencyHz, int durationMs)
    {
        std::unique_lock lock(m_mutex);
        m_tones.push_back({m_clock.NowMs(), frequencyHz, durationMs});
        m_readingsAtLastTone = m_clock.Readings();
        m_released.wait(lock, [&] { return !m_holding; });
    }
    // How many times the clock had been read when the last tone was stamped.
    int ReadingsAtLastTone()
    {
        std::lock_guard lock(m_mutex);
        return m_readingsAtLastTone;
    }
    bool IsHolding()
    {
        std::lock_guard lock(m_mutex);
        return m_holding;
    }
    void Hold()
    {
        std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_holding = false;
        }
        m_released.notify_all();
    }
    std::vector<Tone> Tones()
    {
        std::lock_guard lock(m_mutex);
        return m_tones;
    }
    std::vector<std::int64_t> Times()
    {
        std::vector<std::int64_t> times;
        for (const Tone& tone : Tones())
            times.push_back(tone.time);
        return times;
    }
    std::size_t Count() { return Tones().size(); }

private:
    test_util::SteppingClock& m_clock;
    int m_readingsAtLastTone = 0;
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<Tone> m_tones;
    bool m_holding = false;
};

class RecordingBeeper final : public Beeper {
public:
    explicit RecordingBeeper(ToneLog& log) : m_log(log) {}
    void Beep(int frequencyHz, int durationMs) override { m_log.Play(frequencyHz, durationMs); }

private:
    ToneLog& m_log;
};

class AlarmManagerTest : public ::testing::Test {
protected:
    AlarmManagerTest()
    {
        manager->SetListener(
            [this](int state, void* user) {
                EXPECT_EQ(user, this);
                states.push_back(state);
            },
            this);
    }
    // A thread held in a tone is let go before the manager stops it.
    ~AlarmManagerTest() override { tones.Release(); }

    // Every command sent so far has been carried out once the manager (and its thread) is gone:
    // the tones made by then are all there will be.
    std::vector<std::int64_t> FinalTimes()
    {
        manager.reset();
        return tones.Times();
    }
    // The tones have been made and, unless the test holds the thread inside its tone, the batch
    // of commands that made the last one is over: the thread reads the clock twice after a tone's
    // stamp once its batch found no more commands (the tone's end, then the wait's start). A
    // command posted before that would join the batch and share its tone.
    bool TonesReach(std::size_t count)
    {
        return Eventually([&] {
            return tones.Count() >= count &&
                   (tones.IsHolding() || clock.Readings() >= tones.ReadingsAtLastTone() + 2);
        });
    }
    // The beeping thread has read the clock a few times since the test set it, so a tone due by
    // that time has been made (and one not made is not due). Only while beeps repeat: otherwise
    // the thread does not look at the clock.
    void LetThreadSeeTheTime()
    {
        const int seen = clock.Readings();
        ASSERT_TRUE(Eventually([&] { return clock.Readings() >= seen + 4; }));
    }
    // Repeated beeps: the 4750 ms wait after a 250 ms tone passes without one, the next comes
    // when the 5 s are full.
    void PassOneRepeat()
    {
        const std::size_t made = tones.Count();
        clock.Advance(4750);
        ASSERT_NO_FATAL_FAILURE(LetThreadSeeTheTime());
        EXPECT_EQ(tones.Count(), made);
        clock.Advance(250);
        ASSERT_TRUE(TonesReach(made + 1));
    }

    // A step of 0 leaves the time to the test; the reads are counted all the same.
    test_util::SteppingClock clock{0};
    ToneLog tones{clock};
    std::vector<int> states;
    std::unique_ptr<AlarmManager> manager =
        std::make_unique<AlarmManager>(std::make_unique<RecordingBeeper>(tones), &clock);
};

TEST_F(AlarmManagerTest, TypeOneBeepsWhenTheAlarmStartsAndWhenEveryConsoleIsOkAgain)
{
    test_util::LogCapture log;
    manager->SetAlarmType(1);
    EXPECT_TRUE(manager->HasThread());
    EXPECT_EQ(manager->GetState(), kOff);

    manager->SetConsoleOk(false, 4);
    ASSERT_TRUE(TonesReach(1));
    manager->Acknowledge();
    manager->SetConsoleOk(false, 9);
    EXPECT_EQ(manager->GetState(), kOn);
    manager->SetConsoleOk(true, 4);
    EXPECT_EQ(manager->GetState(), kOn) << "console 9 is still faulty";
    manager->SetConsoleOk(true, 9);
    EXPECT_EQ(manager->GetState(), kOff);

    EXPECT_EQ(states, (std::vector<int>{kOn, kAck, kOn, kOff}));
    EXPECT_EQ(FinalTimes().size(), 2u) << "the fault while acknowledged is silent";
    for (const ToneLog::Tone& tone : tones.Tones()) {
        EXPECT_EQ(tone.frequencyHz, 1000);
        EXPECT_EQ(tone.durationMs, 250);
    }
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(AlarmManagerTest, TypeTwoRepeatsEveryFiveSecondsUntilAcknowledgedOrCleared)
{
    manager->SetAlarmType(2);
    const std::int64_t t0 = clock.NowMs();
    manager->SetConsoleOk(false, 4);
    ASSERT_TRUE(TonesReach(1));

    ASSERT_NO_FATAL_FAILURE(PassOneRepeat());
    ASSERT_NO_FATAL_FAILURE(PassOneRepeat());
    EXPECT_EQ(tones.Times(), (std::vector<std::int64_t>{t0, t0 + 5000, t0 + 10000}));

    clock.Advance(2000);
    manager->Acknowledge();
    EXPECT_EQ(manager->GetState(), kAck);
    // A new fault, before a tone would have been due had the beeps gone on, starts them again at
    // once: they had stopped.
    clock.Advance(2000);
    manager->SetConsoleOk(false, 9);
    EXPECT_EQ(manager->GetState(), kOn);
    ASSERT_TRUE(TonesReach(4));
    ASSERT_NO_FATAL_FAILURE(PassOneRepeat());

    // Every console OK again stops them the same way.
    clock.Advance(1000);
    manager->SetConsoleOk(true, 4);
    manager->SetConsoleOk(true, 9);
    EXPECT_EQ(manager->GetState(), kOff);
    clock.Advance(1000);
    manager->SetConsoleOk(false, 4);

    EXPECT_EQ(FinalTimes(), (std::vector<std::int64_t>{t0, t0 + 5000, t0 + 10000, t0 + 14000, t0 + 19000,
                                                       t0 + 21000}));
    EXPECT_EQ(states, (std::vector<int>{kOn, kAck, kOn, kOff, kOn}));
}

TEST_F(AlarmManagerTest, TypeThreeBeepsForEveryFaultAndClearsSilently)
{
    manager->SetAlarmType(3);
    for (int console : {1, 2, 3}) {
        manager->SetConsoleOk(false, console);
        ASSERT_TRUE(TonesReach(static_cast<std::size_t>(console))) << console;
    }
    manager->Acknowledge();
    manager->SetConsoleOk(false, 4);
    ASSERT_TRUE(TonesReach(4));
    for (int console : {1, 2, 3, 4})
        manager->SetConsoleOk(true, console);

    EXPECT_EQ(states, (std::vector<int>{kOn, kAck, kOn, kOff}));
    EXPECT_EQ(FinalTimes().size(), 4u);
}

TEST_F(AlarmManagerTest, TypeZeroChangesStatesWithoutAThread)
{
    test_util::LogCapture log;
    manager->SetAlarmType(0);
    manager->SetConsoleOk(false, 0);
    manager->Acknowledge();
    manager->SetConsoleOk(false, 1);
    manager->SetConsoleOk(true, 0);
    manager->SetConsoleOk(true, 1);

    EXPECT_FALSE(manager->HasThread());
    EXPECT_EQ(states, (std::vector<int>{kOn, kAck, kOn, kOff}));
    EXPECT_TRUE(FinalTimes().empty());
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(AlarmManagerTest, TypeZeroWhileOnEndsTheThreadAndKeepsTheAlarm)
{
    manager->SetAlarmType(2);
    manager->SetConsoleOk(false, 4);
    ASSERT_TRUE(TonesReach(1));

    test_util::LogCapture log;
    manager->SetAlarmType(0);
    EXPECT_FALSE(manager->HasThread());
    EXPECT_EQ(manager->GetAlarmType(), 0);
    EXPECT_EQ(manager->GetState(), kOn);
    EXPECT_EQ(states, (std::vector<int>{kOn}));
    // The type change asks the thread, already ended, to stop repeating.
    EXPECT_TRUE(log.contains("verify(m_thread) failure"));

    // Back to repeating while the alarm is on: a tone at once.
    manager->SetAlarmType(2);
    EXPECT_TRUE(manager->HasThread());
    ASSERT_TRUE(TonesReach(2));
    EXPECT_EQ(states, (std::vector<int>{kOn}));
}

TEST_F(AlarmManagerTest, CommandsQueuedWhileTheThreadIsBusyShareOneBeep)
{
    manager->SetAlarmType(2);
    const std::int64_t t0 = clock.NowMs();
    manager->SetConsoleOk(false, 4);
    ASSERT_TRUE(TonesReach(1));

    // The thread is kept in the next repeated tone while stop, beep and repeat are queued.
    tones.Hold();
    clock.Advance(5000);
    ASSERT_TRUE(TonesReach(2));
    manager->Acknowledge();
    manager->SetAlarmType(3);
    manager->SetConsoleOk(false, 9);
    manager->SetAlarmType(2);
    tones.Release();

    ASSERT_TRUE(TonesReach(3));
    ASSERT_NO_FATAL_FAILURE(LetThreadSeeTheTime());
    EXPECT_EQ(tones.Count(), 3u) << "beep and repeat in one batch make one tone";
    // Repeating again, timed from that tone.
    ASSERT_NO_FATAL_FAILURE(PassOneRepeat());
    EXPECT_EQ(FinalTimes(), (std::vector<std::int64_t>{t0, t0 + 5000, t0 + 5000, t0 + 10000}));
    EXPECT_EQ(states, (std::vector<int>{kOn, kAck, kOn}));
}

TEST_F(AlarmManagerTest, OnlyChangedFlagsOfExistingConsolesCount)
{
    manager->SetAlarmType(3);
    test_util::LogCapture log;
    // Already OK: no event (an all clear would be unexpected while the alarm is off).
    manager->SetConsoleOk(true, 0);
    EXPECT_TRUE(log.texts().empty());

    manager->SetConsoleOk(false, AlarmManager::kConsoles);
    manager->SetConsoleOk(false, -1);
    EXPECT_EQ(manager->GetState(), kOff);
    EXPECT_TRUE(states.empty());
    ASSERT_EQ(log.texts().size(), 2u);
    EXPECT_TRUE(log.contains("Check failed [console >= 0 && console < kConsoles]"));

    manager->SetConsoleOk(false, 35);
    EXPECT_FALSE(manager->IsConsoleOk(35));
    EXPECT_TRUE(manager->IsConsoleOk(34));
    manager->SetConsoleOk(false, 35);
    EXPECT_EQ(states, (std::vector<int>{kOn}));
    manager->SetConsoleOk(true, 35);
    EXPECT_EQ(states, (std::vector<int>{kOn, kOff}));
    EXPECT_EQ(FinalTimes().size(), 1u);
    EXPECT_EQ(log.texts().size(), 2u);
}

TEST_F(AlarmManagerTest, EventsAStateDoesNotTakeAreLoggedAndChangeNothing)
{
    struct Case {
        int state;
        int event;
        const char* record;  // null: taken without a word
    };
    const Case cases[] = {
        {kOff, AlarmManager::kAcknowledge, "Unexpected event Value=1"},
        {kOff, AlarmManager::kAllClear, "Unexpected event Value=2"},
        {kOff, 7, "Unexpected event Value=7"},
        {kOff, -1, "Unexpected event Value=-1"},
        {kAck, AlarmManager::kAcknowledge, nullptr},
        {kAck, AlarmManager::kTypeChanged, nullptr},
        {kAck, 4, "Unexpected event Value=4"},
        {kOn, 5, "Unexpected event Value=5"},
    };
    for (const Case& c : cases) {
        AlarmManager alarm(std::make_unique<RecordingBeeper>(tones), &clock);
        if (c.state != kOff)
            alarm.SetConsoleOk(false, 0);
        if (c.state == kAck)
            alarm.Acknowledge();
        int calls = 0;
        alarm.SetListener([&](int, void*) { ++calls; }, nullptr);
        test_util::LogCapture log;
        alarm.HandleEvent(c.event);
        EXPECT_EQ(alarm.GetState(), c.state) << c.state << " " << c.event;
        EXPECT_EQ(calls, 0) << c.state << " " << c.event;
        if (c.record) {
            ASSERT_EQ(log.texts().size(), 1u) << c.state << " " << c.event;
            EXPECT_TRUE(log.contains(c.record)) << log.texts()[0];
        } else {
            EXPECT_TRUE(log.texts().empty()) << c.state << " " << c.event;
        }
    }
}

TEST_F(AlarmManagerTest, ListenerFailureIsLoggedAndTheStateStillChanges)
{
    bool fail = true;
    manager->SetListener(
        [&](int state, void*) {
            states.push_back(state);
            if (fail)
                throw std::runtime_error("pane gone");
        },
        nullptr);
    test_util::LogCapture log;
    manager->SetConsoleOk(false, 2);
    EXPECT_EQ(manager->GetState(), kOn);
    EXPECT_TRUE(log.contains("Exception thrown from alarm state listener"));

    fail = false;
    manager->Acknowledge();
    EXPECT_EQ(states, (std::vector<int>{kOn, kAck}));
}

TEST_F(AlarmManagerTest, CommandsWithoutThreadOrOutOfRangeAreLogged)
{
    test_util::LogCapture log;
    manager->PostCommand(AlarmManager::kBeepOnce);
    EXPECT_TRUE(log.contains("verify(m_thread) failure"));

    manager->SetAlarmType(1);
    manager->PostCommand(9);
    EXPECT_TRUE(Eventually([&] { return log.contains("Unknown command Value=9"); }));
    // The thread goes on taking commands.
    manager->PostCommand(AlarmManager::kBeepOnce);
    ASSERT_TRUE(TonesReach(1));
    EXPECT_EQ(FinalTimes().size(), 1u);
}

}  // namespace

}  // namespace alarm_manager_test
