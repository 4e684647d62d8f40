// The rules of the custom page editor over the codes of its list and table: the next free code
// and whether a typed code may be stored. Plain functions, any thread.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_line.h"

#include <string>
#include <vector>

// The smallest number from 0 up that no listed code reads as (texts as the list shows them).
int NextFreeCode(const std::vector<std::string>& listed);
// A code as the list and the record hold it: three digits with leading zeros.
std::string CodeText(int code);
// The stored code as a number: blanks and anything else that is not a number read as 0.
int StoredCodeValue(const std::string& stored);
// Whether `typed` (trailing blanks dropped, padded on the left with "0" to three characters)
// equals the code of a defined entry other than `self`.
bool IsCodeDuplicate(const DbRArray<DbCusPageFormat>& pages, int self, const std::string& typed);
