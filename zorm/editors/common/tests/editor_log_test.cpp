// The editors' shared change-log lines and live-update regions, on a document under the
// recording main frame.
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/common/live_region.h"
#include "zorm/editors/common/testing/editor_fixture.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <functional>

namespace editor_log_test {

namespace {

using EditorLog = EditorTest;

// Each helper adds one line, and comparing the whole list checks the order and that nothing else
// was logged. The entity helpers put the name last in brackets, the part helpers put it first.
TEST_F(EditorLog, TheSharedLinesGoToTheChangeLog)
{
    LogEntityAdded("Csl3");
    LogEntityDeleted("Ops");
    LogPartAdded("Relay 2");
    LogPartRemoved("Opto 1");
    LogPartModified("Port 4");
    LogInvalidConfiguration();
    LogLiveUpdateNotInitialised();
    EXPECT_EQ(frame.LogTexts(), (std::vector<std::string>{
                              "Adding the entity [Csl3]",
                              "Deleting the entity [Ops]",
                              "[Relay 2] added.",
                              "[Opto 1] removed.",
                              "[Port 4] modified.",
                              "Invalid Configuration Database!",
                              "Live update command sequence improperly initialized./n Aborting live update command.",
                          }));
}

// RecordRegion passes kind, index and sub through as given and works out offset and length from
// the record and its offset function. The schema is not a parameter: it comes from the open
// document, so changing the document's schema changes the region.
TEST_F(EditorLog, ARecordsRegionIsTakenInTheSystemSchema)
{
    const DbSysFeature features;
    const DbCslXMute matrix;
    doc.m_nSysSchema = 9;
    const LiveUpdateRegion region = RecordRegion(kRegionSysFeature, 3, 7, features, DbSysFeature::GetSchemaOffset);
    EXPECT_EQ(region.kind, 2);
    EXPECT_EQ(region.index, 3);
    EXPECT_EQ(region.sub, 7);
    EXPECT_EQ(region.offset, 100);
    // The same record takes 37 bytes in schema 9 and 41 in schema 5 below, so a length taken from
    // one schema would be wrong for the other.
    EXPECT_EQ(region.length, 37);
    const LiveUpdateRegion xmute = RecordRegion(kRegionConsoleXMute, 0, 0, matrix, DbCslXMute::GetSchemaOffset);
    EXPECT_EQ(xmute.offset, 333339);
    EXPECT_EQ(xmute.length, 1260);

    // An older central processor's schema gives that schema's layout.
    doc.m_nSysSchema = 5;
    const LiveUpdateRegion older = RecordRegion(kRegionSysFeature, 0, 0, features, DbSysFeature::GetSchemaOffset);
    EXPECT_EQ(older.offset, static_cast<int>(DbSysFeature::GetSchemaOffset(5)));
    EXPECT_EQ(older.length, 41);
}

// Schema 12 lies above the highest known one. The failed range check is logged and the region
// comes back with length 0, which the queue then refuses.
TEST_F(EditorLog, ASchemaOutOfRangeIsLoggedAndItsRegionRefused)
{
    // Made before the call so that it catches the line the range check logs.
    test_util::LogCapture log;
    doc.m_nSysSchema = 12;
    const DbCslXMute matrix;
    const LiveUpdateRegion region = RecordRegion(kRegionConsoleXMute, 0, 0, matrix, DbCslXMute::GetSchemaOffset);
    EXPECT_TRUE(log.contains("nDbSchema <= MAX_DBASE_SCHEMA"));
    EXPECT_EQ(region.length, 0);
    // Back to a valid schema, so that the refusal below comes from the region's zero length and
    // not from the document.
    doc.m_nSysSchema = 9;
    // QueuedRegions lists what was queued since Begin, so this makes the empty result below refer
    // to this test alone.
    g_DbLiveUpdate.Begin();
    EXPECT_EQ(QueueLiveUpdate(region), 0);
    EXPECT_TRUE(QueuedRegions().empty());
}

}  // namespace

}  // namespace editor_log_test
