/*
 * Builds link frames and hands them to the handlers by three routes: through the dispatch,
 * straight to a table entry, or as a posted heap block. Other helpers search what the recording
 * frame kept. The scope classes change process-wide state such as environment variables, settings
 * and handler globals, and undo it in their destructors, so they must not outlive the test that
 * needs them.
 */
#include "core_fixture.h"

#include "zorm/dbase/buffer.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace core_test {

Bytes Frame(std::uint8_t type, const Bytes& payload)
{
    // The length byte holds at most 255; a longer payload would wrap and no longer match the
    // frame's real length.
    Bytes frame{type, 0, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

int Dispatch(const Bytes& frame)
{
    return CommMsg(static_cast<int>(frame.size()), frame.data()).ProcessMsg();
}

int Dispatch(std::uint8_t type, const Bytes& payload)
{
    return Dispatch(Frame(type, payload));
}

int Handle(std::uint8_t type, const Bytes& payload)
{
    const Bytes frame = Frame(type, payload);
    // The type must be a valid index with a handler set, since a null entry would be called as it
    // is.
    return g_ZurMsgHandlers[type](frame.data(), static_cast<int>(frame.size()));
}

void Deliver(const Bytes& block)
{
    auto* buffer = new std::uint8_t[block.size()];
    // An empty block has no bytes to copy, and its data() may be null.
    std::copy(block.begin(), block.end(), buffer);
    OnCommData(block.size(), reinterpret_cast<platform::LPARAM>(buffer));
}

Bytes BigEndian(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes ImageOf(Dbase dbase, std::uint32_t schema)
{
    Buffer buffer;
    buffer.SetDbSchema(schema);
    buffer.StoreDbase(dbase);
    return buffer.Image();
}

Dbase Named(const std::string& consoleName)
{
    Dbase dbase;
    dbase.m_CslsAr[0].m_strName = consoleName;
    return dbase;
}

std::vector<std::string> LogTexts(const RecordingFrame& frame)
{
    std::vector<std::string> texts;
    for (const auto& row : frame.LogRows())
        texts.push_back(row.text);
    return texts;
}

bool Logged(const RecordingFrame& frame, const std::string& text, std::size_t from)
{
    const auto texts = LogTexts(frame);
    // Clamping keeps a start beyond the last row at the end of the list, so the search finds
    // nothing instead of running out of range.
    return std::find(texts.begin() + static_cast<std::ptrdiff_t>(std::min(from, texts.size())), texts.end(), text) !=
           texts.end();
}

bool Called(const RecordingFrame& frame, const std::string& call)
{
    const auto& calls = frame.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

ScopedTimeZone::ScopedTimeZone(const std::string& zone) : m_env(std::in_place, "TZ", zone)
{
    ::tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // The variable goes back before tzset reads it; left to the member's own destruction, that
    // would happen after this body and the old zone would not be in force.
    m_env.reset();
    ::tzset();
}

DataFolders::DataFolders()
    : m_profile("ALLUSERSPROFILE", m_scratch.path().string()), m_state("XDG_STATE_HOME", (m_scratch.path() / "state").string())
{
    // The environment variables are already set here, as members are initialised before the body
    // runs.
    zorm_folders_detail::reset();
}

DataFolders::~DataFolders()
{
    zorm_folders_detail::reset();
}

CoreScratch::CoreScratch(std::int64_t calendarSeconds)
    : m_calendar(calendarSeconds),
      m_parser(*this / "ZORMSettings.INI", *this / "ZORMStats.INI"),
      m_savedSettings(sZORMSettings),
      m_savedParser(g_pConfigParser)
{
    sZORMSettings = ZORMSettings{};
    g_pConfigParser = &m_parser;
}

CoreScratch::~CoreScratch()
{
    // The global pointer must leave m_parser before that member is destroyed, right after this
    // body.
    g_pConfigParser = m_savedParser;
    sZORMSettings = m_savedSettings;
}

namespace {

void ResetHandlerGlobals()
{
    g_DbLiveUpdate.Clear();
    g_bZurReady = 1;
    g_bLiveUpdateMode = 0;
    g_bLiveUpdatePending = 0;
}

}  // namespace

HandlerGlobals::HandlerGlobals(PcClockSetter pcClock)
{
    ResetHandlerGlobals();
    SetPcClockSetter(pcClock);
}

HandlerGlobals::~HandlerGlobals()
{
    // Null selects the real clock; a setter installed before this scope is not brought back.
    SetPcClockSetter(nullptr);
    ResetHandlerGlobals();
}

}  // namespace core_test
