/*
 * Reads counters the kernel keeps for each thread: the caller's from its own clock, those of
 * others from the text files under /proc. The functions that take a thread id answer with a
 * negative or empty value when the thread cannot be read. ThreadRates takes one reading per thread
 * when it is made and another at each PerSecond call, and divides the growth by the wall time
 * between; its two subclasses only choose the reading.
 */
#include "testing/thread_cpu.h"

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_util {

double CurrentThreadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ThreadCpuSeconds(int threadId)
{
    std::ifstream in("/proc/self/task/" + std::to_string(threadId) + "/stat");
    std::string line;
    if (threadId <= 0 || !std::getline(in, line))
        return -1;
    // The name in parentheses may hold blanks; the fields are counted from after it.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skipping the parenthesis and the blank after it leads to field 3, the state. The loop drops
    // fields 3 to 13, so the next two are user and system time, fields 14 and 15.
    std::istringstream fields(line.substr(close + 2));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return -1;
    // Both times are in clock ticks: at 100 ticks a second, 200 user and 50 system ticks give 2.5
    // seconds.
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

long ThreadVoluntarySwitches(int threadId)
{
    std::ifstream in("/proc/self/task/" + std::to_string(threadId) + "/status");
    std::string line;
    const std::string field = "voluntary_ctxt_switches:";
    while (threadId > 0 && std::getline(in, line)) {
        // The match must begin at the start of the line, or the nonvoluntary line would fit too.
        if (line.compare(0, field.size(), field) == 0)
            return std::stol(line.substr(field.size()));
    }
    return -1;
}

long ProcessContextSwitches()
{
    long total = 0;
    for (const auto& [tid, thread] : ProcessThreadSwitches(::getpid()))
        total += thread.switches;
    return total;
}

std::map<int, ThreadSwitches> ProcessThreadSwitches(int pid)
{
    std::map<int, ThreadSwitches> threads;
    std::error_code error;
    // With the error code, a process that does not exist gives an empty map instead of an
    // exception.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        ThreadSwitches thread;
        std::ifstream in(task.path() / "status");
        std::string line;
        bool counted = false;
        while (std::getline(in, line)) {
            if (line.rfind("Name:", 0) == 0) {
                thread.name = line.substr(line.find_first_not_of(" \t", 5));
            } else if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                       line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                thread.switches += std::stol(line.substr(line.find(':') + 1));
                counted = true;
            }
        }
        // A thread that ended while it was read is left out.
        if (counted)
            threads[std::stoi(task.path().filename().string())] = thread;
    }
    return threads;
}

std::optional<BlockedCall> ThreadBlockedCall(int threadId)
{
    std::ifstream in("/proc/self/task/" + std::to_string(threadId) + "/syscall");
    std::string first;
    if (threadId <= 0 || !(in >> first) || first == "running")
        return std::nullopt;
    BlockedCall call;
    // The kernel shows -1 for a thread that is blocked outside a system call. The number is
    // decimal, the arguments after it hexadecimal.
    call.number = std::stol(first);
    if (call.number < 0)
        return std::nullopt;
    for (auto& arg : call.args) {
        std::string word;
        if (!(in >> word))
            return std::nullopt;
        arg = std::stoull(word, nullptr, 16);
    }
    return call;
}

}  // namespace test_util

namespace test_util {

// The clock is read before the first readings are taken. These are kept in the order of the
// threads, since PerSecond pairs them by index.
ThreadRates::ThreadRates(std::vector<std::pair<std::string, int>> threads, Reading reading)
    : m_threads(std::move(threads)), m_reading(reading), m_start(std::chrono::steady_clock::now())
{
    for (const auto& thread : m_threads)
        m_before.push_back(m_reading(thread.second));
}

std::vector<std::pair<std::string, double>> ThreadRates::PerSecond() const
{
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    std::vector<std::pair<std::string, double>> rates;
    for (std::size_t i = 0; i < m_threads.size(); ++i)
        rates.emplace_back(m_threads[i].first, (m_reading(m_threads[i].second) - m_before[i]) / wall);
    return rates;
}

ThreadShares::ThreadShares(std::vector<std::pair<std::string, int>> threads)
    : ThreadRates(std::move(threads), ThreadCpuSeconds)
{
}

// The lambda turns the count into the double that Reading returns; it captures nothing, so it
// converts to a plain function pointer.
ThreadWakeUps::ThreadWakeUps(std::vector<std::pair<std::string, int>> threads)
    : ThreadRates(std::move(threads), [](int threadId) { return static_cast<double>(ThreadVoluntarySwitches(threadId)); })
{
}

}  // namespace test_util
