// The call statistics reached as the program runs: the program's main frame with its link on the
// central processor played over a pseudo-terminal standing for COM1, the program's diagnostics
// services, a served download of the system database, the central processor's reports and the
// minute timer of the statistics period.
#include "upload_dialog_fixture.h"

#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "zorm/dbase/buffer.h"
#include "zorm/diagnostics/core/system_statistics.h"
#include "zorm/diagnostics/core/testing/local_time.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace statistics_in_program_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr auto At = LocalTimeAt;

// Console 0 "Csl1" and channel 4 "Ambulance", in the image the central processor serves.
Bytes AmbulanceImage()
{
    Dbase dbase = DbaseOfConsoles({{0, "Csl1"}});
    dbase.m_ChnsAr.SetNumOfObjs(Dbase::kChannels);
    DbChannel channel;
    channel.m_strName = "Ambulance";
    channel.m_bIsDefined = true;
    dbase.m_ChnsAr.SetAt(4, channel);
    Buffer buffer;
    buffer.SetDbSchema(9);
    buffer.StoreDbase(dbase);
    return buffer.Image();
}

class StatisticsInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::tzset();
        ResetTransferGlobals();
        sZORMSettings = ZORMSettings{};
        sZORMSettings.lastStatsPeriod = At(2025, 3, 9, 12, 40);
        ChannelStatsArray_G.clear();
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.MapCom1());
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
    }
    void TearDown() override
    {
        CloseAllMessageBoxes();
        doc.reset();
        ResetTransferGlobals();
        ChannelStatsArray_G.clear();
        LineStatsArray_G.clear();
        DispatcherStatsArray_G.clear();
    }

    test_util::ScopedEnv zone{"TZ", std::string("UTC")};
    ScratchDataFolders folders{"zorm-stats-program"};
    test_util::FixedCalendar calendar{At(2025, 3, 9, 12, 50)};
    ZurPeer peer;
    InstalledDiagnostics diagnostics;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

TEST_F(StatisticsInProgram, ACallOfTheHourReachesTheDayFileAndANewPeriodEmptiesTheTables)
{
    ASSERT_TRUE(DownloadServedImage(peer, frame, *doc, AmbulanceImage()));
    ASSERT_TRUE(IsStatisticsTimerStarted());

    // Channel 4's call of 150; a tick within the hour of the last period writes nothing.
    peer.Send(99, {4, 150, 0});
    ASSERT_TRUE(PumpUntil([] { return !ChannelStatsArray_G.empty() && ChannelStatsArray_G[0].m_dwNumCalls == 1; }));
    diagnostics.timers.Advance(60000);
    const std::string path = GetDataFolder(kStatisticsFolder) + "20250309.sts";
    EXPECT_FALSE(std::filesystem::exists(path));

    // The console clock moves into the next hour: the next tick adds the hour's call.
    calendar.Set(At(2025, 3, 9, 13, 5));
    ZormFrame::State().m_pConsoleTime = At(2025, 3, 9, 13, 5);
    diagnostics.timers.Advance(60000);
    ASSERT_TRUE(peer.WaitFor(65, [] { QApplication::processEvents(); }));
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find("All the Statistics are available.\r\n"), 0u);
    EXPECT_NE(bytes.find("\r\nAmbulance       \r\n\tNum. calls          \t1      \t0      \t0      \t0      \t1      "),
              std::string::npos);
    EXPECT_NE(bytes.find("\tCalls Time          \t150    \t0      \t0      \t0      \t150    \t0      \t0      \r\n"),
              std::string::npos);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);

    // The central processor begins the next period.
    peer.Send(97, {0, 0, 0, 0, 0, 0, 0, 1});
    ASSERT_TRUE(PumpUntil([] { return !ChannelStatsArray_G.empty() && ChannelStatsArray_G[0].m_dwNumCalls == 0; }));
    EXPECT_EQ(ChannelStatsArray_G[0].m_strName, "Ambulance       ");
    EXPECT_EQ(sZORMSettings.lastStatsPeriod, ZormFrame::State().m_pConsoleTime.value_or(0));
}

}  // namespace

}  // namespace statistics_in_program_test
