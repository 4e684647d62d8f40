// The upload timers of the program: one QTimer each, on the user-interface thread, without a
// window of their own.
#pragma once

#include "zorm/diagnostics/core/upload_timers.h"

#include <QObject>

#include <map>

class QTimer;

class QtUploadTimers : public UploadTimers {
public:
    QtUploadTimers() = default;
    ~QtUploadTimers() override;
    QtUploadTimers(const QtUploadTimers&) = delete;
    QtUploadTimers& operator=(const QtUploadTimers&) = delete;

    unsigned StartTimer(std::uint32_t periodMs, bool periodic, Callback callback) override;
    void KillTimer(unsigned id) override;

private:
    std::map<unsigned, QTimer*> m_timers;
    unsigned m_nextId = 1;
};
