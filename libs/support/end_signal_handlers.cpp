#include "support/end_signal_handlers.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<int> g_writeEnd{-1};

extern "C" void OnEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd.load(std::memory_order_relaxed), &byte, 1);
}

void SetHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals)
        ::sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallEndSignalHandlers(int writeEnd)
{
    g_writeEnd.store(writeEnd);
    SetHandlers();
}

void RemoveEndSignalHandlers()
{
    for (const int signal : kEndSignals)
        ::signal(signal, SIG_DFL);
    g_writeEnd.store(-1);
}

void ReclaimEndSignals()
{
    if (g_writeEnd.load() >= 0)
        SetHandlers();
}
