// A reference to a record by its kind code and index, for windows that outlive a message: the
// record is looked up at each use, so a window never reaches a record that the database has
// deleted (a configuration begun again, a logout); after a rebuild it reaches the new record of
// the same kind and index, and nothing once none exists. Reads like the pointer it replaces.
#pragma once

#include "console/resources/sysresdb.h"

template <typename Record> class RecordRef {
public:
    RecordRef() = default;
    // Refers to the record's kind and index; null refers to nothing.
    RecordRef(Record* record) { *this = record; }  // NOLINT(google-explicit-constructor): a pointer's stand-in
    RecordRef& operator=(Record* record)
    {
        m_set = record != nullptr;
        if (record) {
            m_kindCode = record->GetKindCode();
            m_index = record->GetIndex();
        }
        return *this;
    }

    Record* get() const
    {
        return m_set ? dynamic_cast<Record*>(SysResDb_G.FindRecord(m_kindCode, m_index)) : nullptr;
    }
    operator Record*() const { return get(); }  // NOLINT(google-explicit-constructor)
    Record* operator->() const { return get(); }

private:
    bool m_set = false;
    int m_kindCode = 0;
    int m_index = 0;
};
