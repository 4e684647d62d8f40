/*
 * Holds a constant table that turns a call event code into a text pattern and the list of payload
 * fields that fill it. The event code is the index into the table, so the order of the rows is the
 * mapping itself: a row put in or taken out in the middle shifts the code of each row after it.
 * The Row overloads build the entries at compile time, and CallEventTable hands the finished table
 * to its readers. No text is formatted here; a reader takes the row, fetches its arguments and
 * replaces each "%s" in turn.
 */
#include "zorm/diagnostics/core/call_event_table.h"

namespace {

using A = CallEventArg;

// Used for code 50 alone, with a null text. The row still has to stand in the table so that code
// 51 and those after it keep their index; a reader must test the text for null before formatting
// it.
constexpr CallEventRow Row(const char* text)
{
    return {text, 0, {}};
}
// The overload chosen sets the count, so count and args agree by construction. Nothing compares
// them with the "%s" marks in the text, so a changed text needs its arguments checked by hand. The
// args left out are zero, which is the value of Channel8 and not a mark for "none": readers have
// to stop at count.
constexpr CallEventRow Row(const char* text, A a)
{
    return {text, 1, {a}};
}
// Arguments stand in the order of the "%s" marks, not of the payload bytes: code 2 names Console9
// before Channel8, code 10 the other way round. The same text can also read different fields:
// codes 19 and 24 both say "%s puts call with %s on hold", but 19 takes two consoles from bytes 8
// and 9, while 24 takes the console from byte 9 and the phone line from byte 8.
constexpr CallEventRow Row(const char* text, A a, A b)
{
    return {text, 2, {a, b}};
}
constexpr CallEventRow Row(const char* text, A a, A b, A c)
{
    return {text, 3, {a, b, c}};
}
// Four arguments fill the args array of CallEventRow. A text with a fifth would need a wider array
// there as well as another overload here.
constexpr CallEventRow Row(const char* text, A a, A b, A c, A d)
{
    return {text, 4, {a, b, c, d}};
}

// The blanks doubled in some texts are the central processor's own and stay.
constexpr std::array<CallEventRow, kCallEventCodes> kTable{{
    Row("Incoming call on %s", A::Channel8),                                  // 0
    Row("End of incoming call on %s", A::Channel8),                           // 1
    Row("%s transmitting on %s", A::Console9, A::Channel8),                   // 2
    Row("%s sending intercom on %s", A::Console9, A::Channel8),               // 3
    Row("RCU transmitting on %s", A::Channel8),                               // 4
    Row("End of transmission on %s", A::Channel8),                            // 5
    Row("%s id received on %s", A::TextA, A::Channel8),                       // 6
    Row("%s Emergency Alarm received on %s", A::TextA, A::Channel8),          // 7
    Row("%s Emergency Call received on %s", A::TextA, A::Channel8),           // 8
    Row("Emergency cleared on %s", A::Channel8),                              // 9
    Row("%s patched by %s", A::Channel8, A::Console9),                        // 10
    Row("%s unpatched by %s", A::Channel8, A::Console9),                      // 11
    Row("%s switched to main", A::Channel8),                                  // 12
    Row("%s switched to standby", A::Channel8),                               // 13
    Row("%s ringing %s", A::Console8, A::Console9),                           // 14
    Row("%s cannot receive call from %s", A::Console9, A::Console8),          // 15
    Row("%s answers call from %s", A::Console8, A::Console9),                 // 16
    Row("%s stops ringing %s", A::Console8, A::Console9),                     // 17
    Row("%s releases call with %s", A::Console8, A::Console9),                // 18
    Row("%s puts call with %s on hold", A::Console8, A::Console9),            // 19
    Row("%s retrieves call with %s", A::Console8, A::Console9),               // 20
    Row("%s and %s disconnected", A::Console8, A::Console9),                  // 21
    Row("%s ringing in", A::Line8),                                           // 22
    Row("%s stops ringing", A::Line8),                                        // 23
    Row("%s puts call with %s on hold", A::Console9, A::Line8),               // 24
    Row("%s retrieves call with %s", A::Console9, A::Line8),                  // 25
    Row("%s releases call with %s", A::Console9, A::Line8),                   // 26
    Row("%s on hook", A::Line8),                                              // 27
    Row("%s  and %s  disconnected", A::Console9, A::Line8),                   // 28
    Row("%s  seizes %s ", A::Console9, A::Line8),                             // 29
    Row("%s answers call from %s", A::Console9, A::Line8),                    // 30
    Row("%s call director off-hook", A::Console9),                            // 31
    Row("%s  call director on-hook", A::Console9),                            // 32
    Row("Call director patched by %s", A::Console9),                          // 33
    Row("Call director unpatched by %s", A::Console9),                        // 34
    Row("%s patched by %s", A::Line8, A::Console9),                           // 35
    Row("%s unpatched by %s", A::Line8, A::Console9),                         // 36
    Row("s:%s d:%s call alert on %s ", A::TextA, A::TextB, A::Channel8),      // 37
    Row("%s  %s  %s ch %s", A::TextA, A::TextC, A::TextD, A::Channel8),       // 38
    Row("%s  %s  %s ch %s", A::TextA, A::TextC, A::TextD, A::Channel8),       // 39
    Row("%s  %s  %s ch %s", A::TextA, A::TextC, A::TextD, A::Channel8),       // 40
    Row("s:%s d:%s voice alert on %s ", A::TextA, A::TextB, A::Channel8),     // 41
    Row("%s  %s  %s ch %s", A::TextA, A::TextC, A::TextD, A::Channel8),       // 42
    Row("%s  %s  %s ch %s", A::TextA, A::TextC, A::TextD, A::Channel8),       // 43
    Row("%s call on %s s:%s d:%s", A::Console9, A::Channel8, A::TextA, A::TextB),  // 44
    Row("%s voic on %s s:%s d:%s", A::Console9, A::Channel8, A::TextA, A::TextB),  // 45
    Row("End of RCU transmission on %s", A::Channel8),                        // 46
    Row("End of intercom on %s", A::Channel8),                                // 47
    Row("DTMF Selective Call ID: %s on %s", A::Empty, A::Channel8),           // 48
    Row("%s switched to standby %s", A::Channel8, A::Standby),                // 49
    Row(nullptr),                                                             // 50
    Row("%s Emer Cancellation on %s", A::TextA, A::Channel8),                 // 51
    Row("Private Call service started on %s", A::Channel8),                   // 52
    Row("Private Call service stopped on %s", A::Channel8),                   // 53
    Row("Rx %s PC %s", A::Channel8, A::UnitId),                               // 54
    Row("%s Tx %s PC %s", A::Console9, A::Channel8, A::UnitId),               // 55
    Row("Group Call service stopped on %s", A::Channel8),                     // 56
    Row("Group Call service started on %s", A::Channel8),                     // 57
    Row("Rx %s GC Talkgroup %s", A::Channel8, A::UnitId),                     // 58
    Row("%s Tx %s GC Talkgroup %s", A::Console9, A::Channel8, A::UnitId),     // 59
    Row("%s GC Talker ID: %s", A::Channel8, A::UnitId),                       // 60
    Row("%s GC is in Emergency", A::Channel8),                                // 61
    Row("Rx %s CA %s", A::Channel8, A::UnitId),                               // 62
    Row("%s Tx %s CA %s", A::Console9, A::Channel8, A::UnitId),               // 63
    Row("%s Call Alert Successful", A::Channel8),                             // 64
    Row("%s Call Alert Failed", A::Channel8),                                 // 65
    Row("%s Call Alert Status: %s", A::Channel8, A::UnitId),                  // 66
    Row("%s switched to alternate", A::Channel8),                             // 67
}};

}  // namespace

// The reference stays valid for the whole run, and since the table is constant and built at
// compile time, it can be read from several threads without a lock and during static
// initialisation. Valid indexes are 0 to 67; operator[] does not check them, so a code taken from
// a message has to be tested against kCallEventCodes first.
const std::array<CallEventRow, kCallEventCodes>& CallEventTable()
{
    return kTable;
}
