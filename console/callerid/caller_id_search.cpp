// The directory's searches: the caller-ID dialog's list and search, and the look-ups of the
// keypads, the RAC dialog and manual paging.
#include "console/callerid/caller_id_db.h"
#include "console/callerid/callerid_strings.h"
#include "console/services/console_services.h"
#include "support/message_box_codes.h"
#include "support/syserrx.h"

namespace {

// Ends with a line break so that either the WHERE part or the ORDER BY part can be appended
// directly.
constexpr const char* kSelect = "SELECT CallerID.RecordId, CallerID.Alias, CallerID.Type, CallerID.ID, CallerID.Channel\n"
                                "FROM CallerID\n";
// The same column order as SortOrder::channelTypeId, which SearchLocal sorts by.
constexpr const char* kOrder = "ORDER BY CallerID.Channel, CallerID.Type, CallerID.ID";

// Folds only the row's text, so the part must already be in lower case: "Bob" contains "bo" but
// not "Bo". An empty part sets no condition.
bool Contains(const std::string& text, const std::string& part)
{
    return part.empty() || CallerIdLowerCase(text).find(part) != std::string::npos;
}

// Has to run before Matches, which folds the row's side only.
void LowerFilterTexts(CallerIDRecord& filter)
{
    filter.alias = CallerIdLowerCase(filter.alias);
    filter.type = CallerIdLowerCase(filter.type);
    filter.id = CallerIdLowerCase(filter.id);
}

bool HasCondition(const CallerIDRecord& filter)
{
    return !filter.alias.empty() || !filter.type.empty() || !filter.id.empty() ||
           filter.channel != CallerIDRecord::kNoChannel;
}

// The row answers the filter (its texts in lower case): each text contained in the row's, the ID
// at its start with `idPrefix`, and the channel equal unless the filter gives none.
bool Matches(const CallerIDRecord& row, const CallerIDRecord& filter, bool idPrefix)
{
    // With the prefix rule "12" finds "1234" but not "5123"; the containment test below would
    // accept both.
    if (idPrefix && !filter.id.empty() && !CallerIdLowerCase(row.id).starts_with(filter.id))
        return false;
    return Contains(row.alias, filter.alias) && Contains(row.type, filter.type) && Contains(row.id, filter.id) &&
           (filter.channel == CallerIDRecord::kNoChannel || filter.channel == row.channel);
}

// Room for one more entry: a full vector grows by a quarter, as the server client's lists do.
void MakeRoom(std::vector<CallerIDRecord>& found)
{
    if (found.size() == found.capacity())
        found.reserve(std::max(found.size() + 1, found.size() * 5 / 4));
}

}  // namespace

// The local kind is answered from the table in memory, the server kind by a query. A missing
// client and a failed read end in the same message; a local search that returns false shows none.
bool CallerIDDB::Search(CallerIDRecord* filter, std::vector<CallerIDRecord>& found)
{
    if (m_caller_id_db_type != Server_DBType)
        return SearchLocal(filter, found);
    const CallerIdSearchSql sql = BuildSearchSql(filter);
    if (m_client && m_client->ReadRecords(sql.text, sql.values, found))
        return true;
    ConsoleServices::Shell().MessageBox(CallerIdText(callerid_strings::kCannotOpenDatabase), {},
                                        MBD_ICONWARNING | MBD_OK);
    return false;
}

// Replaces what was in the list. A null filter lists every row, while a filter without any
// condition gives false and an empty list. The caller's filter record is left in lower case.
bool CallerIDDB::SearchLocal(CallerIDRecord* filter, std::vector<CallerIDRecord>& found)
{
    found.clear();
    const std::lock_guard lock(m_lock);
    // Sorting reorders the shared table itself and moves its current row, hence the lock is taken
    // first.
    m_table.Sort(CallerIDTable::SortOrder::channelTypeId);
    if (filter) {
        LowerFilterTexts(*filter);
        if (!HasCondition(*filter))
            return false;
    }
    for (m_table.MoveFirst(); !m_table.IsEOF(); m_table.MoveNext()) {
        CallerIDRecord row;
        if (!ReadCallerIDRow(m_table, row))
            return false;
        if (!filter || Matches(row, *filter, false))
            found.push_back(std::move(row));
    }
    return true;
}

// Unlike SearchLocal, this adds to the list without clearing it, takes the rows in the table's
// present order and works on its own copy of the filter. Gives 1 when at least one row was added,
// else 0.
int CallerIDDB::FindRecords(CallerIDRecord filter, std::vector<CallerIDRecord>& found, bool idPrefix)
{
    if (!m_available && !m_backupInUse)
        return 0;
    const std::lock_guard lock(m_lock);
    if (!HasCondition(filter))
        return 0;
    LowerFilterTexts(filter);
    int result = 0;
    for (m_table.MoveFirst(); !m_table.IsEOF(); m_table.MoveNext()) {
        CallerIDRecord row;
        if (!ReadCallerIDRow(m_table, row))
            break;
        if (!Matches(row, filter, idPrefix))
            continue;
        MakeRoom(found);
        found.push_back(std::move(row));
        result = 1;
    }
    return result;
}

// Texts become bound values, never part of the statement. Alias "a_b" with channel 3 gives two
// conditions joined by AND, with the values "%a/_b%" and 3.
CallerIdSearchSql CallerIDDB::BuildSearchSql(const CallerIDRecord* filter)
{
    CallerIdSearchSql sql{kSelect, {}};
    if (!filter) {
        sql.text += kOrder;
        return sql;
    }
    std::string condition = "WHERE (";
    const auto add = [&](const std::string& part) {
        // "WHERE (" is 7 characters long, so anything longer already holds a condition and needs
        // the AND.
        if (condition.size() > 7)
            condition += " AND ";
        condition += part;
    };
    const std::pair<const char*, const std::string*> texts[] = {
        {"((CallerID.Alias) Like ? ESCAPE '/')", &filter->alias},
        {"((CallerID.Type) Like ? ESCAPE '/')", &filter->type},
        {"((CallerID.ID) Like ? ESCAPE '/')", &filter->id},
    };
    // Each value is added together with its condition, because the question marks are filled by
    // position.
    for (const auto& [part, text] : texts) {
        if (text->empty())
            continue;
        add(part);
        const std::string escaped = EscapeLikePattern(*text);
        std::string pattern;
        pattern.reserve(escaped.size() + 2);
        pattern.append(1, '%').append(escaped).append(1, '%');
        sql.values.emplace_back(std::move(pattern));
    }
    if (filter->channel != CallerIDRecord::kNoChannel) {
        add("((CallerID.Channel)=?)");
        sql.values.emplace_back(std::int32_t{filter->channel});
    }
    sql.text += condition + ")\n" + kOrder + ";";
    return sql;
}

// Puts the escape character named in the ESCAPE clauses before itself and before both wildcards,
// so they match literally: "5%/a" becomes "5/%//a". On a directory of another kind the assertion
// is only logged and the text is still escaped.
std::string CallerIDDB::EscapeLikePattern(const std::string& text)
{
    if (m_caller_id_db_type != Server_DBType)
        SYSERR_PRINT(4, "Assertion failure: %s", "m_caller_id_db_type == Server_DBType");
    // The value is bound, not spliced into the statement: apostrophes stay as they are.
    std::string escaped;
    // Room for the worst case, in which every character is escaped.
    escaped.reserve(text.size() * 2);
    for (const char c : text) {
        if (c == '/' || c == '%' || c == '_')
            escaped += '/';
        escaped += c;
    }
    return escaped;
}
