// Fixed-size containers used by the endpoint and the protocols: DArray, a plain array that is
// only ever resized as a whole, and DCircArray, a locked ring queue over it that keeps the newest
// entries when it overflows.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

template <typename T>
class DArray {
public:
    explicit DArray(std::int32_t size = 0) { Allocate(size); }
    virtual ~DArray() = default;
    DArray(const DArray&) = delete;
    DArray& operator=(const DArray&) = delete;

    // Drops the contents and allocates size value-initialised elements (none for 0 or less).
    virtual void Resize(std::int32_t size) { Allocate(size); }
    virtual std::int32_t GetSize() const { return m_size; }

    // Copies the element into place; 0 when the index is outside the array.
    int SetAt(std::int32_t index, const T& element)
    {
        if (!InRange(index))
            return 0;
        m_elements[index] = element;
        return 1;
    }
    // The element in place, or null when the index is outside the array.
    T* GetAt(std::int32_t index) { return InRange(index) ? &m_elements[index] : nullptr; }
    const T* GetAt(std::int32_t index) const { return InRange(index) ? &m_elements[index] : nullptr; }

protected:
    // The number of cells actually held (a ring holds one more than its nominal size).
    std::int32_t CellCount() const { return m_size; }
    T& Cell(std::int32_t index) { return m_elements[index]; }
    const T& Cell(std::int32_t index) const { return m_elements[index]; }
    void Allocate(std::int32_t size)
    {
        m_elements.reset();
        m_size = 0;
        if (size <= 0)
            return;
        m_elements.reset(new (std::nothrow) T[size]());
        if (m_elements)
            m_size = size;
    }

private:
    bool InRange(std::int32_t index) const { return index >= 0 && index < m_size; }

    std::int32_t m_size = 0;
    std::unique_ptr<T[]> m_elements;
};

// A ring of nominal size n over n + 1 cells, all of them used: it holds n + 1 entries, and a put
// into a full ring replaces the oldest entry, so a put never fails. One thread may put while
// another gets.
template <typename T>
class DCircArray : public DArray<T> {
public:
    explicit DCircArray(std::int32_t size) : DArray<T>(size < 0 ? 1 : size + 1) {}

    void Resize(std::int32_t size) override
    {
        std::lock_guard lock(m_lock);
        DArray<T>::Allocate(size < 0 ? 1 : size + 1);
        m_read = m_write = 0;
        m_empty = true;
    }
    std::int32_t GetSize() const override { return DArray<T>::GetSize() > 0 ? DArray<T>::GetSize() - 1 : 0; }

    int Put(const T& element)
    {
        std::lock_guard lock(m_lock);
        const std::int32_t cells = this->CellCount();
        if (cells == 0)
            return 0;
        this->Cell(m_write) = element;
        if (m_write == m_read && !m_empty)
            m_read = (m_read + 1) % cells;  // full: the oldest entry is lost
        m_write = (m_write + 1) % cells;
        m_empty = false;
        return 1;
    }

    // Copies the oldest entry out and removes it; 0 when the ring is empty. The entry is copied
    // under the lock because a later put may overwrite its cell at any time.
    int Get(T& element)
    {
        std::lock_guard lock(m_lock);
        if (m_empty)
            return 0;
        element = this->Cell(m_read);
        m_read = (m_read + 1) % this->CellCount();
        m_empty = m_read == m_write;
        return 1;
    }

    // Copies the oldest entry out and leaves it in the ring; 0 when the ring is empty.
    int Peek(T& element) const
    {
        std::lock_guard lock(m_lock);
        if (m_empty)
            return 0;
        element = this->Cell(m_read);
        return 1;
    }

    bool IsEmpty() const
    {
        std::lock_guard lock(m_lock);
        return m_empty;
    }

private:
    mutable std::mutex m_lock;
    std::int32_t m_read = 0;
    std::int32_t m_write = 0;
    bool m_empty = true;
};
