// The file form of a set of caller-ID entries, shared by every program that keeps them in a
// file: the console's local directory and its server backup, and the caller-ID tools' backups.
// It is a recordset persisted as XML: a schema that declares the columns (RecordId, Alias, Type,
// ID and Channel), then one row element per entry whose attributes hold the values.
//
// The writer writes the columns in that order, the texts padded with blanks to their widths
// (16, 16 and 25 characters). The reader finds the elements by their namespaces (any prefix) and
// the columns by name (any case); it ignores columns it does not know, takes the rows of the
// data and of its pending inserts and updates (an update's values laid over its original row),
// skips pending deletes, and gives texts without their trailing blanks. Channel values are
// 16-bit signed numbers: whatever a file holds is read as its low 16 bits, sign extended.
#pragma once

#include "ibpp/caller_id_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The widths of the text columns, in characters.
inline constexpr int kCallerIdAliasWidth = 16;
inline constexpr int kCallerIdTypeWidth = 16;
inline constexpr int kCallerIdIdWidth = 25;

// Whether a written file holds the RecordId column; the tools' backups leave it out.
enum class CallerIdColumns { withRecordId, withoutRecordId };

// What a file holds.
struct CallerIdRecordset {
    std::vector<CallerIDRecord> rows;
    // The file has a RecordId column; without one every row's recordId is 0.
    bool hasRecordId = false;
    // The width the file declares for its ID column; 0 when it declares none. Older files
    // declared 10.
    int idWidth = 0;
};

// The text of a file holding the rows, in their order.
std::string FormatCallerIdRecordset(const std::vector<CallerIDRecord>& rows, CallerIdColumns columns);

// Writes the rows to the file at the path, replacing it as a whole: a failed write leaves the
// previous file as it was. A file or folder the user may not write is not replaced. False when
// the file was not written (logged).
bool WriteCallerIdRecordset(const std::string& path, const std::vector<CallerIDRecord>& rows, CallerIdColumns columns);

// The rows of a file's text; nothing when it is not such a file: not XML, no schema or data, an
// Alias, Type, ID or Channel column missing, or a number that is not one.
std::optional<CallerIdRecordset> ParseCallerIdRecordset(std::string_view text);

// The rows of the file at the path; nothing when it cannot be read or is not such a file.
std::optional<CallerIdRecordset> ReadCallerIdRecordset(const std::string& path);

// How far a reading of rows came, for a reader that takes the rows one by one as they come.
enum class CallerIdRowsRead {
    all,
    // The text cannot be read, or is not a recordset of the Alias, Type, ID and Channel columns.
    notRecordset,
    // A row's values cannot be converted; the rows before it were read.
    badRow,
};

// As ParseCallerIdRecordset and ReadCallerIdRecordset, telling a text that is no such recordset
// from one with a row that cannot be converted: `recordset` then holds the rows before that row.
CallerIdRowsRead ParseCallerIdRows(std::string_view text, CallerIdRecordset& recordset);
CallerIdRowsRead ReadCallerIdRows(const std::string& path, CallerIdRecordset& recordset);
