/*
 * Holds the caller-ID rows in memory with one current row, and an index that finds rows by ID and
 * Type without a scan. The index maps the trimmed, lower-case pair to the ascending positions of
 * its rows, so each change to the rows has to update it in the same step. The free functions at
 * the end read and write whole records through the current row, trimming trailing blanks and
 * narrowing the channel to 16 bits.
 */
#include "console/callerid/caller_id_table.h"

#include "ibpp/caller_id_recordset.h"
#include "support/codepage.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cstdint>

namespace {

// Covers A to Z, the accented Latin-1 capitals and four further letters; other characters come
// back unchanged. 0xD7 is the multiplication sign, which has no lower case though it lies within
// the range. É (0xC9) becomes é (0xE9).
char32_t LowerCaseOf(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    switch (c) {
    case 0x152:  // Œ
    case 0x160:  // Š
    case 0x17D:  // Ž
        return c + 1;
    case 0x178:  // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

// -1, 0 or 1 as a comes before, with or after b: without regard to letter case first, then by
// bytes, so the order is total and a sort gives the same result on every run.
int CompareTexts(const std::string& a, const std::string& b)
{
    // "Bob" and "bob" are equal when folded, so the bytes decide and "Bob" comes first.
    const int folded = CallerIdLowerCase(a).compare(CallerIdLowerCase(b));
    const int compared = folded != 0 ? folded : a.compare(b);
    return (compared > 0) - (compared < 0);
}

// Compares instead of subtracting, which could overflow for values far apart.
int CompareNumbers(std::int32_t a, std::int32_t b)
{
    return (a > b) - (a < b);
}

// A strict "comes before", as the standard sort and search need: equal rows give false both ways.
// The channel is compared first or last depending on the order, with Type and then ID between.
bool Before(const CallerIDRecord& a, const CallerIDRecord& b, CallerIDTable::SortOrder order)
{
    int compared = 0;
    if (order == CallerIDTable::SortOrder::channelTypeId && (compared = CompareNumbers(a.channel, b.channel)) != 0)
        return compared < 0;
    if ((compared = CompareTexts(a.type, b.type)) != 0 || (compared = CompareTexts(a.id, b.id)) != 0)
        return compared < 0;
    return order == CallerIDTable::SortOrder::typeIdChannel && CompareNumbers(a.channel, b.channel) < 0;
}

}  // namespace

// Works on UTF-8. Bytes that do not decode are copied unchanged, so a damaged text still compares
// consistently. The loop relies on utf8_decode moving the position on even when it fails.
std::string CallerIdLowerCase(std::string_view text)
{
    std::string lower;
    lower.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t start = position;
        char32_t c = 0;
        if (utf8_decode(text, position, c))
            utf8_append(lower, LowerCaseOf(c));
        else
            lower.append(text.substr(start, position - start));  // kept as it is
    }
    return lower;
}

void CallerIDTable::MoveNext()
{
    if (!IsEOF())
        ++m_position;
}

// A position past the last row is refused and the current row stays as it was.
bool CallerIDTable::Move(std::size_t position)
{
    if (position >= m_rows.size())
        return false;
    m_position = position;
    return true;
}

// The blank row is indexed at once under its empty key, since ReplaceCurrent later removes it by
// that key before adding the real one.
void CallerIDTable::AddNew()
{
    m_rows.emplace_back();
    m_position = m_rows.size() - 1;
    IndexAdd(m_position);
}

// The current position does not move, so it then stands on the row that followed, or at the end. A
// loop that deletes must not also call MoveNext for that row.
void CallerIDTable::DeleteCurrent()
{
    if (IsEOF())
        return;
    IndexRemove(m_position);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(m_position));
    IndexShift(m_position, -1);
}

bool CallerIDTable::ReplaceCurrent(const CallerIDRecord& record)
{
    if (IsEOF())
        return false;
    // The key is worked out from the row's content, so the old entry has to go before the row is
    // overwritten.
    IndexRemove(m_position);
    m_rows[m_position] = record;
    IndexAdd(m_position);
    return true;
}

void CallerIDTable::Insert(std::size_t position, const CallerIDRecord& record)
{
    // Without a sort order the wanted position counts, limited to the end of the table.
    auto at = m_rows.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_rows.size()));
    if (m_order != SortOrder::none) {
        // With a sort order the given position is ignored, and the row goes behind those that
        // compare equal.
        at = std::upper_bound(m_rows.begin(), m_rows.end(), record, [this](const CallerIDRecord& a, const CallerIDRecord& b) {
            return Before(a, b, m_order);
        });
    }
    const auto place = static_cast<std::size_t>(at - m_rows.begin());
    // Later rows are renumbered before the new one is indexed; otherwise its own entry would be
    // shifted too.
    IndexShift(place, +1);
    m_rows.insert(at, record);
    m_position = place;
    IndexAdd(place);
}

// Sets the order that later inserts follow and goes back to the first row. Rows that compare equal
// keep their sequence. SortOrder::none leaves the rows and the index as they are.
void CallerIDTable::Sort(SortOrder order)
{
    m_order = order;
    if (order != SortOrder::none) {
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [order](const CallerIDRecord& a, const CallerIDRecord& b) { return Before(a, b, order); });
        Reindex();
    }
    m_position = 0;
}

void CallerIDTable::Clear()
{
    m_rows.clear();
    m_index.clear();
    m_position = 0;
    m_order = SortOrder::none;
}

// The ID and Type must come trimmed and in lower case, as KeyOf makes them. Positions ascend, so
// the earliest fitting row wins, even if it is one for any channel and an exact match follows.
std::size_t CallerIDTable::FindFirst(const std::string& lowerId, const std::string& lowerType, std::int32_t channel) const
{
    const auto bucket = m_index.find(Key(lowerId, lowerType));
    if (bucket == m_index.end())
        return npos;
    for (const std::size_t position : bucket->second) {
        // Narrowed as in ReadCallerIDRow, so a stored 65535 counts as -1.
        const std::int32_t rowChannel = static_cast<std::int16_t>(m_rows[position].channel);
        if (rowChannel == channel || rowChannel == CallerIDRecord::kAnyChannel)
            return position;
    }
    return npos;
}

std::size_t CallerIDTable::KeyHash::operator()(const Key& key) const
{
    const std::hash<std::string> hash;
    // The factor makes the hash depend on which text is the ID and which the Type.
    return hash(key.first) * 31 + hash(key.second);
}

CallerIDTable::Key CallerIDTable::KeyOf(const CallerIDRecord& row)
{
    return Key(CallerIdLowerCase(trim_right(row.id)), CallerIdLowerCase(trim_right(row.type)));
}

void CallerIDTable::IndexAdd(std::size_t position)
{
    std::vector<std::size_t>& positions = m_index[KeyOf(m_rows[position])];
    // Keeps the list ascending, which both FindFirst and the binary search in IndexRemove depend
    // on.
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
}

void CallerIDTable::IndexRemove(std::size_t position)
{
    const auto bucket = m_index.find(KeyOf(m_rows[position]));
    if (bucket == m_index.end())
        return;
    std::vector<std::size_t>& positions = bucket->second;
    const auto found = std::lower_bound(positions.begin(), positions.end(), position);
    if (found != positions.end() && *found == position)
        positions.erase(found);
    // Empty lists are dropped so that keys no longer in use do not pile up.
    if (positions.empty())
        m_index.erase(bucket);
}

// Has to run before the row is inserted but after one is erased. Deleting row 2 of 5 turns the
// positions 3 and 4 into 2 and 3. It walks the whole index, so its cost grows with the table.
void CallerIDTable::IndexShift(std::size_t from, int by)
{
    // A row added or removed at the end, the usual case, moves no other row.
    if (from >= m_rows.size())
        return;
    for (auto& [key, positions] : m_index) {
        for (std::size_t& position : positions) {
            if (position >= from)
                position = by < 0 ? position - 1 : position + 1;
        }
    }
}

void CallerIDTable::Reindex()
{
    m_index.clear();
    for (std::size_t position = 0; position < m_rows.size(); ++position)
        IndexAdd(position);
}

// Gives 0 and leaves the record untouched when there is no current row.
int ReadCallerIDRow(const CallerIDTable& table, CallerIDRecord& record)
{
    const CallerIDRecord* row = table.Current();
    if (!row)
        return 0;
    record.recordId = row->recordId;
    record.alias = trim_right(row->alias);
    record.type = trim_right(row->type);
    record.id = trim_right(row->id);
    record.channel = static_cast<std::int16_t>(row->channel);
    return 1;
}

// Overwrites the current row and gives 0 at the end of the table. The row keeps its place even if
// its new values would sort elsewhere.
int WriteCallerIDRow(CallerIDTable& table, const CallerIDRecord& record)
{
    // The columns are blank-padded to their widths: trailing blanks are not kept.
    CallerIDRecord row;
    row.recordId = record.recordId;
    row.alias = trim_right(record.alias);
    row.type = trim_right(record.type);
    row.id = trim_right(record.id);
    row.channel = static_cast<std::int16_t>(record.channel);
    return table.ReplaceCurrent(row) ? 1 : 0;
}

int AppendCallerIDRow(CallerIDTable& table, const CallerIDRecord& record)
{
    table.AddNew();
    return WriteCallerIDRow(table, record);
}

// Scans all rows, as the index knows only ID and Type. An id that is not positive is logged but
// still searched for. The position is set only when a row is found.
int FindRowByRecordId(const CallerIDTable& table, const CallerIDRecord& record, std::size_t& position)
{
    if (record.recordId <= 0)
        SYSERR_PRINT(4, "Assertion failure: %s", "sCallerID.RecordId > 0");
    const std::vector<CallerIDRecord>& rows = table.Rows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&](const CallerIDRecord& row) { return row.recordId == record.recordId; });
    if (found == rows.end())
        return 0;
    position = static_cast<std::size_t>(found - rows.begin());
    return 1;
}

int CreateEmptyCallerIDFile(const std::string& path)
{
    return WriteCallerIdRecordset(path, {}, CallerIdColumns::withRecordId) ? 1 : 0;
}
