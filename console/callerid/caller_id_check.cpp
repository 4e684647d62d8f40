/*
 * Finds faulty and conflicting entries in a caller-ID table and writes them to a report as headed
 * groups of rows. CheckDatabase picks the table, either the local working table or a copy loaded
 * from the server, and CheckCallerIdTable sorts it and walks it four times: once each for alias,
 * type and ID, then once to gather runs of equal type and ID. That last pass depends on the sort,
 * and its groups are written only after it ends, duplicates before channel conflicts.
 */
#include "console/callerid/caller_id_check.h"

#include "console/callerid/caller_id_db.h"
#include "console/callerid/caller_id_types.h"
#include "console/callerid/callerid_strings.h"
#include "console/services/console_services.h"
#include "ibpp/caller_id_recordset.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace {

using Group = std::vector<CallerIDRecord>;

// Counts the rows a pass visits and steps the progress each time the count reaches the step.
class ProgressCounter {
public:
    // Whole-number division: 12,000 rows give a step of 360, so a pass steps the progress 33
    // times. Below 34 rows the result is 0, and each visited row then steps it.
    ProgressCounter(std::size_t rows, CallerIdCheckReport& report) : m_step(rows * 3 / 100), m_report(report) {}
    void Visited()
    {
        if (++m_count < m_step)
            return;
        m_count = 0;
        m_report.StepProgress();
    }

private:
    std::size_t m_step;
    std::size_t m_count = 0;
    CallerIdCheckReport& m_report;
};

std::string FieldErrorsHeading(unsigned fieldName)
{
    return FormatWithText(CallerIdText(callerid_strings::kInTheField), CallerIdText(fieldName));
}

// One pass over every row: each entry that `offends` is reported, after the heading of the field.
void FieldPass(CallerIDTable& table, CallerIdCheckReport& report, unsigned fieldName,
               const std::function<bool(const CallerIDRecord&)>& offends)
{
    ProgressCounter progress(table.RecordCount(), report);
    bool headed = false;
    for (table.MoveFirst(); !table.IsEOF(); table.MoveNext()) {
        progress.Visited();
        CallerIDRecord record;
        // An unreadable row has already counted towards the progress, but it is not judged.
        if (!ReadCallerIDRow(table, record) || !offends(record))
            continue;
        // The heading waits for the first offending row, so a field without errors adds nothing to
        // the report.
        if (!headed) {
            report.AddMessageRow(CallerIdText(callerid_strings::kRecordsHaveErrors), FieldErrorsHeading(fieldName), true);
            headed = true;
        }
        report.AddRecordRow(record);
    }
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : trim_right(text.substr(first));
}

// A run of two or more entries of one type and ID: the whole run when one of them is for any
// channel, else its sub-runs of one channel with two or more entries.
void SortRun(const Group& run, std::vector<Group>& duplicates, std::vector<Group>& channelErrors)
{
    if (run.size() < 2)
        return;
    // An any-channel entry overlaps the other entries of its type and ID whatever their channels,
    // so the run is reported whole, and equal channels within it are not listed again as
    // duplicates.
    for (const CallerIDRecord& record : run) {
        if (record.channel == CallerIDRecord::kAnyChannel) {
            channelErrors.push_back(run);
            return;
        }
    }
    Group same;
    const auto close = [&] {
        if (same.size() >= 2)
            duplicates.push_back(same);
        same.clear();
    };
    // Needs the run sorted by channel, since only neighbours are compared. Channels 2, 2, 5 give
    // one group of two entries; the lone 5 is dropped by the last close().
    for (const CallerIDRecord& record : run) {
        if (!same.empty() && same.front().channel != record.channel)
            close();
        same.push_back(record);
    }
    close();
}

void ReportGroups(CallerIdCheckReport& report, const std::string& first, const std::string& second,
                  const std::vector<Group>& groups)
{
    if (groups.empty())
        return;
    report.AddMessageRow(first, second, true);
    for (std::size_t index = 0; index < groups.size(); ++index) {
        // An empty row parts one group from the next.
        if (index > 0)
            report.AddMessageRow({}, {}, true);
        for (const CallerIDRecord& record : groups[index])
            report.AddRecordRow(record);
    }
}

}  // namespace

void CheckCallerIdTable(CallerIDTable& table, CallerIdCheckReport& report)
{
    // Puts entries of equal type and ID side by side, ordered by channel, because the grouping
    // pass compares an entry only with the run before it. The table keeps this order afterwards.
    table.Sort(CallerIDTable::SortOrder::typeIdChannel);
    FieldPass(table, report, callerid_strings::kAliasField,
              [](const CallerIDRecord& record) { return trim_right(record.alias).empty(); });
    FieldPass(table, report, callerid_strings::kTypeField, [](const CallerIDRecord& record) {
        return CallerIDTypeTextToCode(Trimmed(record.type)) == kCallerIdTypeUnknown;
    });
    FieldPass(table, report, callerid_strings::kIdField,
              [](const CallerIDRecord& record) { return !ValidateCallerIDRecord(record); });

    std::vector<Group> duplicates;
    std::vector<Group> channelErrors;
    ProgressCounter progress(table.RecordCount(), report);
    Group run;
    for (table.MoveFirst(); !table.IsEOF(); table.MoveNext()) {
        progress.Visited();
        CallerIDRecord record;
        // An unreadable row ends the run, so entries on either side of it are not grouped
        // together.
        if (!ReadCallerIDRow(table, record)) {
            SortRun(run, duplicates, channelErrors);
            run.clear();
            continue;
        }
        if (!run.empty() && (trim_right(run.front().type) != trim_right(record.type) ||
                             trim_right(run.front().id) != trim_right(record.id))) {
            SortRun(run, duplicates, channelErrors);
            run.clear();
        }
        run.push_back(record);
    }
    // The last run has no following row to close it.
    SortRun(run, duplicates, channelErrors);

    ReportGroups(report, CallerIdText(callerid_strings::kRecordsTheSame), CallerIdText(callerid_strings::kTypeIdChannel),
                 duplicates);
    ReportGroups(report, CallerIdText(callerid_strings::kRecordsHaveErrors),
                 FieldErrorsHeading(callerid_strings::kChannelField), channelErrors);
}

int CallerIDDB::CheckDatabase(CallerIdCheckReport& report)
{
    if (!m_available)
        return 0;
    if (m_caller_id_db_type == Local_DBType) {
        // Held while the report is written, so the report must not call back into a method that
        // takes m_lock, such as FindAlias: a std::mutex cannot be locked twice by one thread.
        const std::lock_guard lock(m_lock);
        CheckCallerIdTable(m_table, report);
        return 1;
    }
    // Stays empty both when the load fails and when the backup file cannot be read, so one test
    // below covers both.
    std::optional<CallerIdRecordset> copy;
    bool loaded = false;
    try {
        loaded = LoadAllFromServer() != 0;
    } catch (const std::exception& error) {
        SYSERR_PRINT(4, "The caller ID server could not be read for the check: %s", error.what());
    }
    if (loaded) {
        const std::lock_guard lock(m_lock);
        copy = ReadCallerIdRecordset(m_qel_backup_filename);
    }
    if (!copy) {
        ConsoleServices::Shell().MessageBox(CallerIdText(callerid_strings::kCannotOpenDatabase), {},
                                            MBD_ICONWARNING | MBD_OK);
        return 0;
    }
    // Sorting a separate table leaves the order of the working table alone, and the check runs
    // without holding the lock.
    CallerIDTable table;
    for (const CallerIDRecord& row : copy->rows)
        AppendCallerIDRow(table, row);
    CheckCallerIdTable(table, report);
    return 1;
}
