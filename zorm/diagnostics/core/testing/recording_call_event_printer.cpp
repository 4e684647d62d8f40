/*
 * Stands in for a printer between two threads: the printer thread writes documents and lines,
 * while the test steers it and waits for results. All state is guarded by one mutex, and one
 * condition variable wakes both the held writer and the waiting test.
 */
#include "zorm/diagnostics/core/testing/recording_call_event_printer.h"

#include <chrono>

bool RecordingCallEventPrinter::IsReady()
{
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_nReadyQuestions;
    m_changed.notify_all();
    return m_bReady;
}

bool RecordingCallEventPrinter::BeginDocument(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_documents.push_back(name);
    m_bOpen = true;
    m_changed.notify_all();
    return true;
}

bool RecordingCallEventPrinter::WriteLine(const std::string& bytes)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Tells WaitForHeldLine that a line has arrived at the held printer, before this thread goes
    // to sleep.
    m_bLineHeld = m_bHold;
    m_changed.notify_all();
    // The wait gives up the lock, so the test can still read the records and call
    // HoldLines(false).
    m_changed.wait(lock, [this] { return !m_bHold; });
    m_bLineHeld = false;
    // Refusal is decided after the hold ends, and a refused line is not recorded. After
    // RefuseLines(2) the next two lines answer false and the third is kept.
    if (m_nRefuse > 0) {
        --m_nRefuse;
        m_changed.notify_all();
        return false;
    }
    m_lines.push_back(bytes);
    m_changed.notify_all();
    return true;
}

void RecordingCallEventPrinter::EndDocument()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bOpen = false;
    m_changed.notify_all();
}

void RecordingCallEventPrinter::SetReady(bool ready)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bReady = ready;
}

void RecordingCallEventPrinter::RefuseLines(int count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_nRefuse = count;
}

void RecordingCallEventPrinter::HoldLines(bool hold)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_bHold = hold;
    m_changed.notify_all();
}

bool RecordingCallEventPrinter::WaitForHeldLine() const
{
    return WaitUntil([this] { return m_bLineHeld; });
}

std::vector<std::string> RecordingCallEventPrinter::Lines() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines;
}

std::vector<std::string> RecordingCallEventPrinter::Documents() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_documents;
}

bool RecordingCallEventPrinter::IsDocumentOpen() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bOpen;
}

int RecordingCallEventPrinter::ReadyQuestions() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nReadyQuestions;
}

bool RecordingCallEventPrinter::WaitUntil(const std::function<bool()>& condition) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    // The condition runs with the mutex already held, so it must read the fields directly; calling
    // a public method that locks would lock the mutex twice. After 20 seconds the answer is
    // whatever the condition then gives.
    return m_changed.wait_for(lock, std::chrono::seconds(20), condition);
}

bool RecordingCallEventPrinter::WaitForLines(std::size_t count) const
{
    // An open document holds the answer back even when enough lines are there.
    return WaitUntil([this, count] { return m_lines.size() >= count && !m_bOpen; });
}

bool RecordingCallEventPrinter::WaitForReadyQuestions(int count) const
{
    return WaitUntil([this, count] { return m_nReadyQuestions >= count; });
}
