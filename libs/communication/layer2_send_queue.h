// The send queue of the record-oriented link protocols: a short locked FIFO of byte records that
// the session thread fills (CLayer2::Send) and the comm-link thread drains (CLayer2::Poll). It
// refuses rather than overwrites, so a record that Send accepted is never lost to a full queue,
// and a record stays queued until the medium has taken it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

using Layer2Record = std::vector<std::uint8_t>;

class Layer2SendQueue {
public:
    // limit: the number of records the queue holds at most.
    explicit Layer2SendQueue(std::size_t limit) : m_limit(limit) {}

    std::size_t Count() const
    {
        std::lock_guard lock(m_lock);
        return m_records.size();
    }
    bool IsEmpty() const { return Count() == 0; }

    // False (and nothing queued) when the queue already holds its limit.
    bool Put(Layer2Record record)
    {
        std::lock_guard lock(m_lock);
        if (m_records.size() >= m_limit)
            return false;
        m_records.push_back(std::move(record));
        return true;
    }

    // A copy of the oldest record, which stays queued (the protocol takes it out with Drop once
    // the medium has taken it); false when the queue is empty.
    bool Front(Layer2Record& record) const
    {
        std::lock_guard lock(m_lock);
        if (m_records.empty())
            return false;
        record = m_records.front();
        return true;
    }
    // Removes the oldest record.
    void Drop()
    {
        std::lock_guard lock(m_lock);
        if (!m_records.empty())
            m_records.pop_front();
    }

    // Moves the oldest record out; false when the queue is empty.
    bool Get(Layer2Record& record)
    {
        std::lock_guard lock(m_lock);
        if (m_records.empty())
            return false;
        record = std::move(m_records.front());
        m_records.pop_front();
        return true;
    }

    void Clear()
    {
        std::lock_guard lock(m_lock);
        m_records.clear();
    }

private:
    const std::size_t m_limit;
    mutable std::mutex m_lock;
    std::deque<Layer2Record> m_records;
};
