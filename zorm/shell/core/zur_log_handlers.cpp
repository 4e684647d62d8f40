/*
 * Puts event and diagnostic records from the central processor into the document's change log. The
 * length decides first whether a record is taken, and a short event is widened to the full form.
 * The log is fetched only after that, so an ignored record never causes one to be made.
 */
#include "zorm/shell/core/zur_log_handlers.h"

#include "support/syserrx.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/log_error.h"

#include <algorithm>
#include <array>

namespace {

// The older event record lacks the last 9 characters of the text.
constexpr int kShortEventRecordLength = 59;

// The document's change log, made when missing and given the system database's consoles when it
// has none.
LogError& ChangeLog(CZORMWinDoc& doc)
{
    LogError& log = doc.EnsureChangeLog();
    if (!log.HasConsoles())
        log.SetConsoles(doc.GetConsoles(0));
    return log;
}

}  // namespace

int OnZurEventRecord(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return 0;
    std::array<std::uint8_t, LogError::kEventRecordLength> record;
    if (length == LogError::kEventRecordLength) {
        std::copy_n(frame, length, record.begin());
    } else if (length == kShortEventRecordLength) {
        // The missing 9 bytes become blanks, and byte 2, which counts what follows the first three
        // bytes, is raised to 68 - 3 = 65 to agree with the widened record.
        std::copy_n(frame, length, record.begin());
        std::fill(record.begin() + length, record.end(), ' ');
        record[2] = LogError::kEventRecordLength - 3;
    } else {
        SYSERR_PRINT_VALUE(4, length, "Event record of an unexpected length ignored.");
        return 1;
    }
    ChangeLog(*doc).LogZurEvent(record.data(), LogError::kEventRecordLength);
    return 1;
}

int OnZurDiagnosticRecord(const std::uint8_t* frame, int length)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return 0;
    // Diagnostics have a single form, so nothing is padded here and the frame is passed on as it
    // came.
    if (length != LogError::kDiagnosticRecordLength) {
        SYSERR_PRINT_VALUE(4, length, "Diagnostic record of an unexpected length ignored.");
        return 1;
    }
    ChangeLog(*doc).LogZurDiagnostic(frame, length);
    return 1;
}
