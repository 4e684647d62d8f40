// The processor time threads of this process use, for benchmarks that report how much of a core
// a worker thread takes.
#pragma once

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_util {

// User and system time of the thread with that kernel id, in seconds; a negative value when it
// cannot be read (the thread has ended).
double ThreadCpuSeconds(int threadId);

// The processor time of the calling thread, in seconds, from its own clock (finer than the
// kernel's per-thread figures above).
double CurrentThreadCpuSeconds();

// How often the thread with that kernel id gave up the processor of its own accord (went to sleep
// to wait, and so was woken again); a negative value when it cannot be read.
long ThreadVoluntarySwitches(int threadId);

// The context switches, voluntary and involuntary, of every thread of this process so far (the
// threads that have ended are counted no more): how often the process woke up.
long ProcessContextSwitches();

// Each thread of the process `pid` (another program a benchmark started, or this one), by kernel
// id: its name and its context switches so far, voluntary and involuntary.
struct ThreadSwitches {
    std::string name;
    long switches = 0;
};
std::map<int, ThreadSwitches> ProcessThreadSwitches(int pid);

// The system call that the thread with that kernel id is blocked in, as the kernel shows it: the
// call's number and its six arguments. Empty while the thread runs, is stopped outside a call, or
// cannot be read. A test sees from it how a thread waits (for example with or without a time
// limit) once the thread has settled, without timing anything.
struct BlockedCall {
    long number = -1;
    std::array<unsigned long long, 6> args{};
};
std::optional<BlockedCall> ThreadBlockedCall(int threadId);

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
