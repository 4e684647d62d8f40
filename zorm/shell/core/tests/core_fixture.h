// What the core's tests share: frames handed to their handlers, database images, the change log
// and calls of the recording main frame, and the surroundings the handlers run in (the data
// folders in a scratch folder, the time zone, the calendar, the settings files and the handlers'
// globals), each put back at the end of its scope.
#pragma once

#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "zorm/dbase/dbase.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zur_version_handlers.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace core_test {

using Bytes = std::vector<std::uint8_t>;

// 2031-02-03 14:05:09 UTC: the main frame's clock, and the calendar's unless a test sets another.
inline constexpr std::int64_t kClock = 1927893909;
// 2030-03-17 17:46:40 UTC: the PC's calendar where it must differ from the main frame's clock.
inline constexpr std::int64_t kPcClock = 1900000000;

// The frame as the link carries it: [type][0][payload length], then the payload.
Bytes Frame(std::uint8_t type, const Bytes& payload);
// A received frame handed to its handler as the link's dispatch does (CommMsg::ProcessMsg): the
// dispatch's answer. The whole frame, or its type and payload.
int Dispatch(const Bytes& frame);
int Dispatch(std::uint8_t type, const Bytes& payload);
// The frame handed straight to its type's entry of the handler table, as the receiver would,
// without the dispatch's checks: the handler's answer.
int Handle(std::uint8_t type, const Bytes& payload);
// A heap copy of the block posted as the link does it, handed to the main window's receiver
// (which frees it).
void Deliver(const Bytes& block);

// The four bytes of the value, most significant first.
Bytes BigEndian(std::uint32_t value);

// The database's image in the schema, to compare databases by.
Bytes ImageOf(Dbase dbase, std::uint32_t schema = 9);
// A database of defaults whose first console has the name.
Dbase Named(const std::string& consoleName);

// The texts of the recording main frame's logs pane, oldest first.
std::vector<std::string> LogTexts(const RecordingFrame& frame);
// Whether the logs pane has the line, among its rows from `from` on.
bool Logged(const RecordingFrame& frame, const std::string& text, std::size_t from = 0);
// Whether the main frame was asked the call.
bool Called(const RecordingFrame& frame, const std::string& call);

// The time zone of a scope, in force at once; the zone before it in force again afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone = "UTC");
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<test_util::ScopedEnv> m_env;
};

// The program's data folders under a scratch folder of the test's own (ALLUSERSPROFILE), worked
// out afresh on entry and forgotten again on exit.
class DataFolders {
public:
    DataFolders();
    ~DataFolders();
    DataFolders(const DataFolders&) = delete;
    DataFolders& operator=(const DataFolders&) = delete;

    const std::filesystem::path& path() const { return m_scratch.path(); }
    std::string operator/(const std::string& name) const { return m_scratch / name; }

private:
    test_util::ScratchFolder m_scratch;
    test_util::ScopedEnv m_profile;
    // The user's state folder: what a log keeps at its end stays with the test.
    test_util::ScopedEnv m_state;
};

// The data folders in a scratch folder, the time zone UTC, the calendar at the time given, and
// settings of their defaults saved by a parser (g_pConfigParser) to ZORMSettings.INI and
// ZORMStats.INI in the scratch folder. The settings and the parser the program had come back at
// the end.
class CoreScratch : public DataFolders {
public:
    explicit CoreScratch(std::int64_t calendarSeconds = kClock);
    ~CoreScratch();

    // Moves the calendar to the time.
    void SetCalendar(std::int64_t seconds) { m_calendar.Set(seconds); }

private:
    ScopedTimeZone m_zone;
    test_util::FixedCalendar m_calendar;
    ZORMSettingsParser m_parser;
    ZORMSettings m_savedSettings;
    ZORMSettingsParser* m_savedParser;
};

// The globals the handlers keep at a connected program's values on entry and again on exit: the
// central processor ready, classic mode, no live update pending or queued. The PC clock is set
// through `pcClock` meanwhile (null: the real one), and through the real one afterwards.
class HandlerGlobals {
public:
    explicit HandlerGlobals(PcClockSetter pcClock = nullptr);
    ~HandlerGlobals();
    HandlerGlobals(const HandlerGlobals&) = delete;
    HandlerGlobals& operator=(const HandlerGlobals&) = delete;
};

// What a transfer over the link runs among: the data folders in a scratch folder, the scripted
// central processor over a pseudo-terminal, the recording main frame, the document, the program's
// end of the link (the test connects it) and the handlers' globals. A fixture takes them on as a
// base and readies them in its SetUp.
struct DocumentOverLink {
    DataFolders scratch;
    ZurPeer peer;
    RecordingFrame frame;
    CZORMWinDoc doc;
    ZurLink link{peer, frame.Window()};
    HandlerGlobals globals;
};

}  // namespace core_test
