// Opening the channels configuration on its Indicators page with every channel's five sites
// listed: the rows built, each site's layout read, the list filled and sorted.
#include "console/channel/channel_config_sheet.h"
#include "console/channel/channel_indicators_page.h"
#include "console/channel/channel_strings.h"
#include "console/document/testing/configured_records.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

QApplication& Application()
{
    // QApplication holds a reference to argc and keeps using argv for as long as it lives, so all
    // three are static like the application itself.
    static int argc = 1;
    static char name[] = "channel_config_sheet_bench";
    static char* argv[] = {name, nullptr};
    // The platform is read while the application is constructed, so this initialiser has to run
    // ahead of the one below.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    static QApplication application(argc, argv);
    return application;
}

void BM_OpenIndicatorsPage(benchmark::State& state)
{
    Application();
    LoadConsoleStrings();
    LoadChannelStrings();
    BuildConfiguredRecords();
    // BuildChannelRows lists sites beyond the first only in this site mode and with a count above
    // 1. Five sites give an enabled channel five rows, so 128 enabled channels would make 128 * 5
    // = 640.
    for (int index = 0; index < 128; ++index) {
        auto* channel = dynamic_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, index));
        channel->SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
        channel->SetSiteCount(5);
    }
    int rows = 0;
    for (auto _ : state) {
        ChannelConfigSheet sheet(nullptr);
        auto* page = new ChannelIndicatorsPage(sheet);
        sheet.AddPage(page);
        page->Initialise();
        rows = page->ChannelList()->topLevelItemCount();
        benchmark::DoNotOptimize(rows);
    }
    // The count left by the last iteration shows how large a list the time stands for.
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenIndicatorsPage)->Unit(benchmark::kMillisecond);

}  // namespace
