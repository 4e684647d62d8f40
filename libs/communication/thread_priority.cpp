/*
 * Looks the priority up in a fixed table and hands the nice value to setpriority for one thread; a
 * priority outside the table ends before the system call.
 */
#include "communication/thread_priority.h"

#include <sys/resource.h>

bool NiceForThreadPriority(int priority, int& nice)
{
    switch (priority) {
    case THREAD_PRIORITY_IDLE: nice = 19; return true;
    case THREAD_PRIORITY_LOWEST: nice = 10; return true;
    case THREAD_PRIORITY_BELOW_NORMAL: nice = 5; return true;
    case THREAD_PRIORITY_NORMAL: nice = 0; return true;
    case THREAD_PRIORITY_ABOVE_NORMAL: nice = -5; return true;
    case THREAD_PRIORITY_HIGHEST: nice = -10; return true;
    case THREAD_PRIORITY_TIME_CRITICAL: nice = -20; return true;
    default: return false;
    }
}

bool ApplyThreadPriority(int threadId, int priority)
{
    int nice = 0;
    // setpriority takes id 0 as the caller itself, so 0 is refused here rather than changing the
    // calling thread.
    if (threadId <= 0 || !NiceForThreadPriority(priority, nice))
        return false;
    // On Linux the nice value belongs to each thread, addressed by its thread id.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), nice) == 0;
}
