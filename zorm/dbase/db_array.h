// The fixed-slot tables that hold every repeated thing of the configuration database. A table
// always has its full number of slots; a slot is defined (in use) or free, as its entry's defined
// flag says, and an entry never moves, so editors keep slot indexes as keys. The three forms
// differ only in their image:
//   DbRArray  one stored pointer to a table of stored pointers, one per slot, each entry where
//             its pointer names (schemas 2 to 4: the pointer table ends with 0 and holds only the
//             list's entries);
//   DbEArray  one stored pointer to the entries inline, one after another;
//   DbFArray  the entries inline in the owner, no pointer.
#pragma once

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_object.h"

#include <cstdint>
#include <vector>

template <class Base, class T>
class DbArray : public Base {
public:
    using Entry = T;

    DbArray() = default;
    DbArray(const DbArray&) = default;
    DbArray(DbArray&&) noexcept = default;
    DbArray& operator=(const DbArray&) = default;
    DbArray& operator=(DbArray&&) noexcept = default;
    ~DbArray() override = default;

    void Clear()
    {
        m_vDbObjs.clear();
        m_nNumOfObjs = 0;
        m_nNumDefined = 0;
    }
    // `count` free default slots.
    void SetNumOfObjs(std::uint32_t count)
    {
        Clear();
        m_vDbObjs.resize(count);
        m_nNumOfObjs = count;
    }
    // `count` copies of the prototype appended as slots.
    void AppendDefaults(std::uint32_t count, const T& prototype)
    {
        m_vDbObjs.insert(m_vDbObjs.end(), count, prototype);
        m_nNumOfObjs += count;
    }

    std::uint32_t GetNumOfObjs() const { return m_nNumOfObjs; }
    std::uint32_t GetNumDefined() const { return m_nNumDefined; }
    bool IsEmpty() const { return m_nNumDefined == 0; }

    // The entry of a slot below GetNumOfObjs, unchecked.
    T& operator[](std::uint32_t index) { return m_vDbObjs[index]; }
    const T& operator[](std::uint32_t index) const { return m_vDbObjs[index]; }

    // The entry copied into the lowest free slot, now defined: its index; -1 (logged) when the
    // entries do not use the defined flag or no slot is free.
    int Add(const T& entry)
    {
        std::uint32_t Count = 0;
        if (Count < m_nNumOfObjs && !SYSERR_VERIFY(m_vDbObjs[Count].UsingIsDefinedField()))
            return -1;
        while (Count < m_nNumOfObjs && m_vDbObjs[Count].m_bIsDefined)
            ++Count;
        if (!SYSERR_VERIFY(Count < m_nNumOfObjs))
            return -1;
        m_vDbObjs[Count] = entry;
        m_vDbObjs[Count].m_bIsDefined = true;
        ++m_nNumDefined;
        return static_cast<int>(Count);
    }
    // The slot freed (its defaults); nothing for an index out of range, entries without the
    // defined flag or a table with nothing defined.
    void RemoveAt(std::uint32_t index)
    {
        if (index >= m_nNumOfObjs || !Prototype().UsingIsDefinedField() || m_nNumDefined == 0)
            return;
        m_vDbObjs[index].SetDefaults();
        --m_nNumDefined;
    }
    // The entry copied into the slot, the defined count following its flag.
    void SetAt(std::uint32_t index, const T& entry)
    {
        if (index >= m_nNumOfObjs || !Prototype().UsingIsDefinedField())
            return;
        const bool wasDefined = m_vDbObjs[index].m_bIsDefined;
        m_vDbObjs[index] = entry;
        if (!wasDefined && entry.m_bIsDefined)
            ++m_nNumDefined;
        else if (wasDefined && !entry.m_bIsDefined)
            --m_nNumDefined;
    }

    bool operator==(const DbArray& other) const
    {
        return m_nNumOfObjs == other.m_nNumOfObjs && m_vDbObjs == other.m_vDbObjs;
    }
    bool operator!=(const DbArray& other) const { return !(*this == other); }

    // Bytes of one entry in an image of the buffer's schema.
    static std::uint32_t EntryImageSize(const Buffer& buffer) { return Prototype().GetImageSize(buffer); }

protected:
    // A default entry, which answers for the class (its image size and its use of the flag).
    static const T& Prototype()
    {
        static const T prototype;
        return prototype;
    }

    // Counts the defined slots after a read.
    void CountDefined()
    {
        m_nNumDefined = 0;
        if (!Prototype().UsingIsDefinedField())
            return;
        for (const T& entry : m_vDbObjs)
            m_nNumDefined += entry.m_bIsDefined ? 1 : 0;
    }
    // Every slot inline at the cursor (a DbFArray read first checks the room for all of them).
    void SerializeInline(Buffer& buffer)
    {
        for (T& entry : m_vDbObjs) {
            if (buffer.IsStoring())
                buffer.WriteObject(entry);
            else
                buffer.ReadObject(entry);
        }
        if (!buffer.IsStoring())
            CountDefined();
    }

    std::uint32_t m_nNumOfObjs = 0;
    std::uint32_t m_nNumDefined = 0;
    std::vector<T> m_vDbObjs;
};

// Records reached through a table of stored pointers.
template <class T>
class DbRArray : public DbArray<DbRObject, T> {
public:
    // Writes each entry behind the allocation mark with its stored pointer at the cursor, or
    // reads each entry where its pointer names.
    void Serialize(Buffer& buffer) override
    {
        for (T& entry : this->m_vDbObjs) {
            if (buffer.IsStoring())
                buffer.WriteObjectPtr(entry);
            else
                buffer.ReadObjectPtr(entry);
        }
        if (!buffer.IsStoring())
            this->CountDefined();
    }
    // The pointer table only.
    std::uint32_t GetImageSize(const Buffer& buffer) const override
    {
        return buffer.GetDbSchema() < MIN_DBASE_SCHEMA ? 0 : this->m_nNumOfObjs * 4;
    }
};

// Elements in one block reached through one stored pointer.
template <class T>
class DbEArray : public DbArray<DbEObject, T> {
public:
    void Serialize(Buffer& buffer) override { this->SerializeInline(buffer); }
    std::uint32_t GetImageSize(const Buffer& buffer) const override
    {
        return this->m_nNumOfObjs * this->EntryImageSize(buffer);
    }
};

// Elements inline in their owner.
template <class T>
class DbFArray : public DbArray<DbEObject, T> {
public:
    void Serialize(Buffer& buffer) override
    {
        // The whole block must be there before any of it is read.
        if (!buffer.IsStoring())
            buffer.RequireRoom(std::uint64_t{this->m_nNumOfObjs} * this->EntryImageSize(buffer));
        this->SerializeInline(buffer);
    }
    std::uint32_t GetImageSize(const Buffer& buffer) const override
    {
        return this->m_nNumOfObjs * this->EntryImageSize(buffer);
    }
};

template <class T>
void Buffer::WriteTable(DbRArray<T>& table)
{
    WritePointerTable(table, table.GetImageSize(*this));
}

template <class T>
void Buffer::WriteTable(DbEArray<T>& table)
{
    WriteElementTable(table, table.GetImageSize(*this));
}

template <class T>
void Buffer::ReadTable(DbRArray<T>& table, std::uint32_t limit)
{
    const std::uint32_t target = ReadListTarget();
    PushPosition();
    PositionGuard restore(*this);
    m_cursor = target;
    if (m_nDbSchema <= 4) {
        const std::uint32_t count = CountListPointers();
        if (count > limit)
            throw DbaseException(DbaseException::INVALID_DBASE_SIZE);
        table.SetNumOfObjs(count);
        m_cursor = target;
    }
    RequireRoom(std::uint64_t{table.GetNumOfObjs()} * 4);
    table.Serialize(*this);
}

template <class T>
void Buffer::ReadTable(DbEArray<T>& table)
{
    ReadElementTable(table, table.GetImageSize(*this));
}

template <class T>
void Buffer::ReadSingleIdList(DbEArray<T>& list)
{
    const std::uint32_t entrySize = list.EntryImageSize(*this);
    const std::uint32_t target = ReadListTarget();
    PushPosition();
    PositionGuard restore(*this);
    m_cursor = target;
    const std::uint32_t count = CountSingleIds(entrySize);
    if (count > 0) {
        list.SetNumOfObjs(count);
        RequireRoom(std::uint64_t{entrySize} + list.GetImageSize(*this));
        list.Serialize(*this);
    }
    T terminator;
    ReadObject(terminator);
}
