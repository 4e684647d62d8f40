// Reading the fields of a medium's address string the way "%d" and "%s" conversions read them:
// blanks are skipped before each field, and reading stops at the first field that does not fit.
#pragma once

#include <cstdint>
#include <string>

// Reads up to `count` decimal integers from p onwards, advancing p past the last one read; the
// number read. A number outside the 32-bit range ends the reading.
int ScanIntegers(const char*& p, std::int32_t* values, int count);
// Reads the next blank-separated word, advancing p past it; false when none is left.
bool ScanWord(const char*& p, std::string& word);
