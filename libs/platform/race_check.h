// Hand-offs between threads that pass through a library built without ThreadSanitizer (Qt's
// posted-event queue): the library's own locks order them, but the race check cannot see those
// locks. What the sending thread did before HandOffSent(token) is, for the race check, done
// before what the receiving thread does after HandOffTaken(token) with the same token. Nothing
// in a build without the race check.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define QVS_RACE_CHECK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QVS_RACE_CHECK 1
#endif
#endif

#ifdef QVS_RACE_CHECK
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace platform {

inline void HandOffSent([[maybe_unused]] const void* token)
{
#ifdef QVS_RACE_CHECK
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void HandOffTaken([[maybe_unused]] const void* token)
{
#ifdef QVS_RACE_CHECK
    __tsan_acquire(const_cast<void*>(token));
#endif
}

}  // namespace platform
