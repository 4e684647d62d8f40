// The caller-ID directory's working table: its entries in memory, in the order they were loaded
// or added until a sort puts them in another, with a current row that the row operations read
// and write. The directory's lock guards it; the table itself takes none.
#pragma once

#include "ibpp/caller_id_record.h"

#include <cstddef>
#include <string>
#include <string_view>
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
    CallerIDRecord* Current() { return IsEOF() ? nullptr : &m_rows[m_position]; }

private:
    std::vector<CallerIDRecord> m_rows;
    std::size_t m_position = 0;
    SortOrder m_order = SortOrder::none;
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
