// The processor time threads of this process use, for benchmarks that report how much of a core
// a worker thread takes.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace test_util {

// User and system time of the thread with that kernel id, in seconds; a negative value when it
// cannot be read (the thread has ended).
double ThreadCpuSeconds(int threadId);

// How often the thread with that kernel id gave up the processor of its own accord (went to sleep
// to wait, and so was woken again); a negative value when it cannot be read.
long ThreadVoluntarySwitches(int threadId);

// How fast a reading of each named thread grows from construction on, per second of wall time.
class ThreadRates {
public:
    using Reading = double (*)(int threadId);
    ThreadRates(std::vector<std::pair<std::string, int>> threads, Reading reading);
    // Each name with the growth of its thread's reading since construction over the wall time.
    std::vector<std::pair<std::string, double>> PerSecond() const;

private:
    std::vector<std::pair<std::string, int>> m_threads;
    Reading m_reading;
    std::vector<double> m_before;
    std::chrono::steady_clock::time_point m_start;
};

// The share of a core that each named thread takes from construction on.
class ThreadShares : public ThreadRates {
public:
    explicit ThreadShares(std::vector<std::pair<std::string, int>> threads);
    // Each name with the processor time its thread used since construction over the wall time.
    std::vector<std::pair<std::string, double>> Shares() const { return PerSecond(); }
};

// How many times a second each named thread woke up from construction on (PerSecond).
class ThreadWakeUps : public ThreadRates {
public:
    explicit ThreadWakeUps(std::vector<std::pair<std::string, int>> threads);
};

}  // namespace test_util
