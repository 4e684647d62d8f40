// The three texts a caller's report is shown with in the activity log and on its channel: who
// called (the caller-ID text), what kind of call it was (the type-of-call text) and the extra
// detail (the qualifier: a talkgroup, a result or a unit's status). Known callers are named by
// their alias in the caller-ID directory. User-interface thread (they read the channel records).
//
// The report's fields as read here: the unit ID is `unitId[0..3]` in machine order; for a private
// radio ID (identity source 1) all 12 bytes of `unitId` are the packed ID; the identity source is
// `unitIdExtension`, the digit count `qualifier`, the ID format `unitIdType`, the parameter
// `value`, the qualifier index `code` and the sub-kind `secondCode`.
#pragma once

#include <cstdint>
#include <string>

struct CallerIdDetectRecord;

// The value in the radix (radix 10 taken as signed), upper case, with "0"s before it up to the
// minimum length.
std::string FormatNumberText(std::uint32_t value, int minimumLength, int radix);

// The caller-ID text: the caller's alias, else the identity written by its ID format ("Bad ID"
// when the format or the value does not make one).
std::string BuildCallerIDText(const CallerIdDetectRecord& report);
// The type-of-call text by the report's call type ("Bad ID" for an unknown one).
std::string BuildCallTypeText(const CallerIdDetectRecord& report);
// Sets or extends the text with the qualifier of the report's call type; other call types leave
// it alone.
void BuildQualifierText(const CallerIdDetectRecord& report, std::string& text);
// A unit's status from the qualifier index: its alias, else "Status : " and the number; a zero
// index leaves the text alone.
void BuildUnitStatusText(const CallerIdDetectRecord& report, std::string& text);

// "> " while the report's channel transmits, else "< " while it receives a call; else empty.
std::string GetChannelActivityPrefix(const CallerIdDetectRecord& report);
// The identity of the report's source: a private radio ID in the channel's unit-ID format, or the
// name of an intercom position; empty when there is none.
std::string GetPrivateIdSourceText(const CallerIdDetectRecord& report);
