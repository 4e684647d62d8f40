// The check of the caller-ID directory: the entries with errors (empty alias, a type that is none
// of the twelve, an ID against the rules of its type) and the conflicting entries (the same type,
// ID and channel; an any-channel entry sharing its type and ID with others), reported row by row
// into whoever shows the report.
#pragma once

#include "console/callerid/caller_id_table.h"
#include "ibpp/caller_id_record.h"

#include <string>

// Where the check writes its report: a line of two texts (highlighted as an error or not), an
// entry, and a step of its progress.
class CallerIdCheckReport {
public:
    virtual ~CallerIdCheckReport() = default;
    virtual void AddMessageRow(const std::string& first, const std::string& second, bool error) = 0;
    virtual void AddRecordRow(const CallerIDRecord& record) = 0;
    virtual void StepProgress() = 0;
};

// Sorts the table by type, ID and channel and reports what is wrong with it. The progress steps
// once every table's rows * 3 / 100 rows visited in each pass (every row when that is 0).
void CheckCallerIdTable(CallerIDTable& table, CallerIdCheckReport& report);
