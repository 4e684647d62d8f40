// The handlers of the central processor's log records: message 16 (an event) and message 17 (a
// diagnostic) go to the document's change log, which they make when it is missing.
#pragma once

#include <cstdint>

// Message 16: frames of 68 bytes, or the older 59-byte form, which is first extended with 9
// blanks. 0 without a document; a frame of any other length is logged and ignored (1).
int OnZurEventRecord(const std::uint8_t* frame, int length);
// Message 17: frames of 26 bytes; the same answers.
int OnZurDiagnosticRecord(const std::uint8_t* frame, int length);
