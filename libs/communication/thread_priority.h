// Thread priorities in the Windows scale that the link tuning values and the callers use, applied
// to a Linux thread as its nice value. Raising a thread above normal needs the right to do so
// (CAP_SYS_NICE or a nice limit); without it the thread keeps its priority and nothing else happens.
// Real-time scheduling is never used: a busy link thread must not be able to starve the machine.
#pragma once

enum : int {
    THREAD_PRIORITY_IDLE = -15,
    THREAD_PRIORITY_LOWEST = -2,
    THREAD_PRIORITY_BELOW_NORMAL = -1,
    THREAD_PRIORITY_NORMAL = 0,
    THREAD_PRIORITY_ABOVE_NORMAL = 1,
    THREAD_PRIORITY_HIGHEST = 2,
    THREAD_PRIORITY_TIME_CRITICAL = 15,
};

// The nice value that stands for a priority of the scale above; false for a value outside it.
bool NiceForThreadPriority(int priority, int& nice);

// Gives the thread (a Linux thread id) the priority; false when the value is outside the scale or
// the system refused the change.
bool ApplyThreadPriority(int threadId, int priority);
