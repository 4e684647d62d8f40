// A call event printer for the tests: it records each document and the lines written into it,
// and is ready, and takes lines, as the test says. The printer thread calls it; the test waits
// for what it recorded.
#pragma once

#include "zorm/diagnostics/core/call_event_printer.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class RecordingCallEventPrinter : public CallEventPrinter {
public:
    bool IsReady() override;
    bool BeginDocument(const std::string& name) override;
    bool WriteLine(const std::string& bytes) override;
    void EndDocument() override;

    void SetReady(bool ready);
    // The next `count` lines are refused.
    void RefuseLines(int count);
    // While held, a line being written waits (the printer thread with it) until released.
    void HoldLines(bool hold);
    // Waits until a line waits at the held printer.
    bool WaitForHeldLine() const;

    // The lines printed, in order, of every document.
    std::vector<std::string> Lines() const;
    // The names of the documents begun, and whether the last was ended.
    std::vector<std::string> Documents() const;
    bool IsDocumentOpen() const;
    // How often the printer was asked whether it was ready.
    int ReadyQuestions() const;

    // Waits until `count` lines were printed and their document ended; false when that does not
    // happen within a generous limit.
    bool WaitForLines(std::size_t count) const;
    bool WaitForReadyQuestions(int count) const;

private:
    // Waits until the condition holds (looked at under the lock after every call).
    bool WaitUntil(const std::function<bool()>& condition) const;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_bReady = true;
    int m_nRefuse = 0;
    bool m_bHold = false;
    bool m_bLineHeld = false;
    int m_nReadyQuestions = 0;
    bool m_bOpen = false;
    std::vector<std::string> m_lines;
    std::vector<std::string> m_documents;
};
