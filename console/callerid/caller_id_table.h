// The caller-ID directory's working table: its entries in memory, in the order they were loaded
// or added until a sort puts them in another, with a current row that the row operations read
// and write. Beside the rows it keeps an index of them by ID and Type, brought up to date by
// every change, so that naming a caller costs a look-up rather than a pass over the table. The
// directory's lock guards it; the table itself takes none.
#pragma once

#include "ibpp/caller_id_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CallerIDTable {
public:
    // The two orders a sort gives. Texts compare without regard to letter case and then, where
    // that finds them equal, byte by byte; the sorts are stable.
    enum class SortOrder {
        none,
        channelTypeId,  // "Channel ASC, Type ASC, ID ASC": the list and the search
        typeIdChannel,  // "Type ASC, ID ASC, Channel ASC": the check
    };

    std::size_t RecordCount() const { return m_rows.size(); }
    // The current row is past the last one (always so in an empty table).
    bool IsEOF() const { return m_position >= m_rows.size(); }
    void MoveFirst() { m_position = 0; }
    void MoveNext();
    // Makes the row at the position current; false when there is none.
    bool Move(std::size_t position);
    // Makes no row current: the position is past the last one.
    void MoveToEnd() { m_position = m_rows.size(); }
    std::size_t Position() const { return m_position; }

    // Appends an empty row and makes it current.
    void AddNew();
    // Removes the current row; the row after it becomes current.
    void DeleteCurrent();
    // Puts a row back at the position (at the end when the table has become shorter), in the
    // current order when a sort is in force, and makes it current.
    void Insert(std::size_t position, const CallerIDRecord& record);

    // Sorts the rows and keeps the order for the rows put back later; the first row becomes
    // current.
    void Sort(SortOrder order);
    SortOrder Order() const { return m_order; }

    void Clear();
    const std::vector<CallerIDRecord>& Rows() const { return m_rows; }
    // The current row; null at the end.
    const CallerIDRecord* Current() const { return IsEOF() ? nullptr : &m_rows[m_position]; }
    // Puts the record in the current row as it stands; false when there is no current row.
    bool ReplaceCurrent(const CallerIDRecord& record);

    // The position of the first row, in the current order, whose ID and Type read as the texts
    // given in lower case (CallerIdLowerCase; the row's trailing blanks do not count) and whose
    // channel, read as the 16-bit value the column holds, is `channel` or any channel; npos when
    // there is none. The index answers it: what a pass over the rows would find, without one.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t FindFirst(const std::string& lowerId, const std::string& lowerType, std::int32_t channel) const;

private:
    // A row's ID and Type as a look-up compares them.
    using Key = std::pair<std::string, std::string>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    static Key KeyOf(const CallerIDRecord& row);
    // The row at the position goes into the index, or out of it (the row itself stays).
    void IndexAdd(std::size_t position);
    void IndexRemove(std::size_t position);
    // Every indexed position from `from` on moved by `by` (+1 or -1).
    void IndexShift(std::size_t from, int by);
    void Reindex();

    std::vector<CallerIDRecord> m_rows;
    std::size_t m_position = 0;
    SortOrder m_order = SortOrder::none;
    // The positions of the rows of each ID and Type, in ascending order.
    std::unordered_map<Key, std::vector<std::size_t>, KeyHash> m_index;
};

// The row operations.

// Reads the current row: texts without trailing blanks, the channel as the 16-bit value the
// column holds. 1, or 0 when there is no current row.
int ReadCallerIDRow(const CallerIDTable& table, CallerIDRecord& record);
// Writes all five values into the current row (the channel as a 16-bit value); 1, or 0 when there
// is no current row.
int WriteCallerIDRow(CallerIDTable& table, const CallerIDRecord& record);
// Appends a row holding the record and makes it current; 1.
int AppendCallerIDRow(CallerIDTable& table, const CallerIDRecord& record);
// 1 and the position of the first row, in the current order, with the record's RecordId; 0 when
// there is none. A RecordId that is not above 0 is logged as a failed assertion and looked for.
int FindRowByRecordId(const CallerIDTable& table, const CallerIDRecord& record, std::size_t& position);
// Writes a caller-ID file with the five columns and no rows; 1, or 0 when it cannot be written.
int CreateEmptyCallerIDFile(const std::string& path);

// The text with its letters in lower case, for comparing texts without regard to letter case:
// A to Z and the capital letters of Windows-1252, the character set of the caller-ID server. The
// result has as many bytes as the text.
std::string CallerIdLowerCase(std::string_view text);
