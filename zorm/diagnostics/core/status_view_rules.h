// What the hardware and network status views show, decided from the central processor's reports
// that the status holders keep: the console rows' status, the texts and colours of each test and
// port, the names of the tests and ports, and whether the hardware view shows a given board.
// Plain C++; the views only paint what these functions answer.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_console.h"
#include "zorm/shell/core/status_monitors.h"

#include <array>
#include <string>

// The string ids of the status texts.
inline constexpr unsigned kBootstrapTextId = 130;
inline constexpr unsigned kNetworkTextId = 131;
inline constexpr unsigned kLinkOkTextId = 180;
inline constexpr unsigned kFailedTextId = 181;
inline constexpr unsigned kPassedTextId = 182;
inline constexpr unsigned kStandaloneTextId = 183;
inline constexpr unsigned kDiagnosticsTextId = 185;
inline constexpr unsigned kNetworkStatusTextId = 194;
inline constexpr unsigned kInvalidConfigurationId = 203;
inline constexpr unsigned kHardwareStatusTextId = 212;
inline constexpr unsigned kNetworkDownTextId = 357;
inline constexpr unsigned kIfFailedTextId = 358;
inline constexpr unsigned kAnalogFailedTextId = 359;
inline constexpr unsigned kDigitalFailedTextId = 360;
inline constexpr unsigned kNotTestedTextId = 482;
inline constexpr unsigned kToolsTextId = 527;

// Adds the status views' texts to the program's string table, where they are not there yet.
void LoadStatusViewStrings();
// The text of one of them.
std::string StatusText(unsigned id);
// A console's name as the views list it: without its trailing blanks.
std::string WithoutTrailingBlanks(const std::string& text);

enum class CellColour { Black, Red, Blue };

// The sources of a hardware display: the audio box, the audio processor in slot 1 to 3 and the
// central processor; none shows nothing.
inline constexpr int kSourceNone = -1;
inline constexpr int kSourceYem = 0;
inline constexpr int kSourceZur = 5;

// Codes of a console row's status, kept in the low 16 bits of the row data.
enum ConsoleStatusCode { kStatusNone = 0, kStatusNetworkDown = 1, kStatusPassed = 2, kStatusFailed = 3,
                         kStatusBootstrap = 4, kStatusStandalone = 5 };

struct ConsoleStatusLook {
    std::string text;
    int code = kStatusNone;
    CellColour colour = CellColour::Black;
};
// A console's row from its network state and its overall hardware result (1 passed, 0 failed).
ConsoleStatusLook ConsoleStatusOf(int networkState, int overallResult);
// Off the network (states 0 to 2) a console's hardware no longer counts as passed.
bool ClearsOverallResult(int networkState);

enum class SourceKind { Zur, Vik, Yem };
struct ResultLook {
    std::string status;
    CellColour colour = CellColour::Black;
};
// The status cell of one test or port, by the result code the hardware holder keeps, while the
// console is on the network.
ResultLook TestResultOf(SourceKind kind, int code);
// The same while it is not: the audio box and central processor tests that a console without an
// audio box does not have read "N/A", everything else "Failed".
ResultLook OfflineResultOf(SourceKind kind, int test, bool withoutYem);

// The central processor's eleven test names (test 0 to 10), the audio box's fourteen port names
// (port 0 to 13) and an audio processor's port name (port 1 to 12); empty out of range.
inline constexpr int kZurTests = 11;
inline constexpr int kYemPorts = 14;
inline constexpr int kStatusRows = 14;
std::string ZurTestName(int test);
std::string YemPortName(int port);
std::string VikPortName(int port);
// The ports an audio processor shows by the dual flag of its peripheral entry: 12, 6, or none.
int VikPortsShown(int dualFlag);

// Whether a central processor test does not apply to the console: its CO lines without the CO
// line module, its call director without one defined on the audio box, a monitor speaker output
// that no defined speaker uses on this console's central processor (known only with the speaker
// table).
bool IsZurTestNotApplicable(int test, int console, const DbConsole& record, const DbRArray<DbSpeaker>* speakers);

// Whether the hardware view, with `selectedConsole` chosen and `shownSource` highlighted, shows
// the board `source` of `console`.
bool IsShowing(int selectedConsole, int shownSource, int console, int source);

// One row of the network view: console status, east, west and Pp link, and the row's colour.
struct NetworkRowLook {
    std::array<std::string, 4> cells;
    CellColour colour = CellColour::Black;
};
// `alone`: the system has only this console defined.
NetworkRowLook NetworkRowOf(const NetworkStatus::Entry& entry, bool alone);
