// The types of the caller-ID directory's entries: the twelve fixed type texts the directory
// stores, their codes and the display texts the screens show, the longest ID of each type and
// the rule an ID of each type obeys. Plain functions without state, callable from any thread.
#pragma once

#include "ibpp/caller_id_record.h"

#include <string>
#include <string_view>

// The code of a text that is none of the twelve types.
inline constexpr int kCallerIdTypeUnknown = 11;

// True when the entry's ID obeys the rules of its type; blanks around the type do not count, the
// ID is taken as it is.
bool ValidateCallerIDRecord(const CallerIDRecord& record);
bool ValidateCallerIDRecord(std::string_view type, std::string_view id);

// The fixed text of a type code; empty for any other code.
std::string CallerIDTypeCodeToText(int code);
// The display text of a type code from the program's strings; empty for any other code.
std::string CallerIDTypeCodeToDisplayText(int code);
// The code of a fixed text (compared exactly); 11 when it is none of the twelve.
int CallerIDTypeTextToCode(std::string_view text);
// The fixed text whose display text equals the text; empty when none does.
std::string CallerIDTypeFromDisplayText(std::string_view displayText);
// The display text of a fixed text; empty when it is none of the twelve.
std::string CallerIDTypeToDisplayText(std::string_view text);
// The longest ID of a type, by code or by fixed text; 0 for anything else.
int CallerIDMaxIdLengthOfCode(int code);
int CallerIDMaxIdLength(std::string_view text);

// DTMF digits as the operator reads them: every "E" or "e" becomes "*", every "F" or "f" "#".
void ConvertDtmfHexDigits(std::string& text);
