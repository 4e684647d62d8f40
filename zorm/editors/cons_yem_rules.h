// The decisions of the console audio box view and its relay dialogs, plain C++: what keeps a
// console from giving up its audio box, the state of the relay buttons, the ports a relay dialog
// offers and what its choice changes, the comparison of a console's audio box record with the
// application's (change values, timeslot entries and change-log lines) and the regions a Send
// Update queues from it.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_yem.h"
#include "zorm/shell/core/live_update.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ResourceModel;

// The string ids of the view's texts.
inline constexpr unsigned kYemCannotDisableId = 165;
inline constexpr unsigned kCallDirNoneTextId = 193;
inline constexpr unsigned kCallDirBasicTextId = 209;
inline constexpr unsigned kCallDirEnhancedTextId = 210;
inline constexpr unsigned kInterface600OhmsTextId = 218;
inline constexpr unsigned kInterfaceHandsetTextId = 219;
inline constexpr unsigned kLocalPttUseTextId = 309;
inline constexpr unsigned kRelayClosedTextId = 350;
inline constexpr unsigned kSelActivityUseTextId = 449;
inline constexpr unsigned kRecorderSourceFirstId = 549;
inline constexpr unsigned kRecorderLabelId = 554;
inline constexpr unsigned kAddLocalPttTextId = 555;
inline constexpr unsigned kEditLocalPttTextId = 556;
inline constexpr unsigned kSpeakersOnZurId = 565;
inline constexpr unsigned kRelaysOnYemId = 567;
inline constexpr unsigned kOptosOnYemId = 568;
inline constexpr unsigned kRelayOpenTextId = 645;
inline constexpr unsigned kExternalPagerId = 662;
inline constexpr unsigned kAddSelActTextId = 680;
inline constexpr unsigned kEditSelActTextId = 681;
inline constexpr unsigned kRelayNameId = 706;

// The texts above, for the program's string table.
void LoadYemStrings();

// The five audio sources of a recorder output, in the order of the grid's rows.
enum RecorderSource : int { kSourceSelectRadio, kSourceTelephone, kSourceUnselectSpkr, kSourceCallDirector,
                            kSourceMonitorSpkrs, kRecorderSources };
// The byte of a source; whether it routes the source (1).
int RecorderFlag(const DbYEMRecorder& recorder, int source);
void SetRecorderFlag(DbYEMRecorder& recorder, int source, int value);

// What keeps a console from giving up its audio box: its relays or optos held by a user other
// than the box's absence, a monitor speaker heard on the console's ZUR outputs, an external pager.
struct YemBlockers {
    bool relays = false;
    bool optos = false;
    bool speaker = false;
    bool pager = false;
    bool Any() const { return relays || optos || speaker || pager; }
};
YemBlockers FindYemBlockers(const ResourceModel& resources, int console, const DbConsole& record,
                            const DbRArray<DbSpeaker>* speakers);
// "Cannot disable YEM because:" and a line per blocker.
std::string YemBlockersMessage(const YemBlockers& blockers);

// Reserves (no audio box) or releases (audio box back) the console's four audio box relays and
// optos held for the box's absence; a release leaves ports that other users hold alone.
void ReserveYemPorts(ResourceModel& resources, int console);
void ReleaseYemPorts(ResourceModel& resources, int console);

// The relay with the use, or -1.
int RelayWithUse(const DbYEM& yem, int use);
// A relay button: Edit when a relay has the use, offered when one has it or one is free.
struct RelayButtonState {
    bool edit = false;
    bool enabled = false;
};
RelayButtonState RelayButton(const DbYEM& yem, int use);

// A relay dialog: the ports it lists (0 to 3: free relays and the one with the use).
std::vector<int> OfferedRelayPorts(const DbYEM& yem, int use);
// What the dialog's controls hold: Delete pressed, the port (-1 none) and idle state (-1 none).
struct RelayChoice {
    bool deleted = false;
    int port = -1;
    int idle = -1;
};
bool RelayChoiceChanges(const DbYEM& yem, int use, const RelayChoice& choice);
// Puts the choice into the record and the console's audio box relays of the tree (the relay of
// the use held with user kind 5); whether anything changed.
bool ApplyRelayChoice(DbYEM& yem, ResourceModel& resources, int console, int use, const RelayChoice& choice);

// A timeslot a live update sends: its index (-1 none) and sub value (1 freed, 2 taken).
struct YemTimeslotEntry {
    int index = -1;
    int sub = 0;
    bool Set() const { return index >= 0 && index < 360; }
};
// The console's timeslots in the application's table and in the view's (-1 none).
struct YemTimeslots {
    int appBox = -1;
    int appCallDir = -1;
    int viewBox = -1;
    int viewCallDir = -1;
};
// The labels of the view's controls that name the changes.
struct YemLabels {
    std::string presence;
    std::string switchToSpeaker;
    std::string callDirector;
    std::string interfaceLabel;
    std::string typeLabel;
};
struct YemLogLine {
    enum Kind { kAdded, kRemoved, kChanged } kind;
    std::string label;
    std::string value;
    bool operator==(const YemLogLine&) const = default;
};
struct YemChanges {
    std::array<int, DbYEM::kNumRelays> relay{};
    std::array<int, DbYEM::kNumRecorders> recorder{};
    int callDirector = 0;
    bool presenceChanged = false;
    YemTimeslotEntry entry1;
    YemTimeslotEntry entry2;
    std::vector<YemLogLine> lines;
};
// The view's record against the application's (they differ).
YemChanges CompareYem(const DbYEM& view, const DbYEM& app, const YemTimeslots& timeslots, const YemLabels& labels);
// The regions in the order they are sent.
std::vector<LiveUpdateRegion> YemRegions(int console, const DbYEM& yem, const YemChanges& changes,
                                         std::uint32_t schema);
