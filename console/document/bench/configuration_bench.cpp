// The largest console configuration: 128 channels of five tone sites each (one interface per
// site, the current site 0 to 4), 255 frequencies with changed aliases on every site and
// changed site names; a summary list of all 128; 25 pages each showing every channel; the docked
// bar; every setting. The time to write the file and to read it back, and its size.
#include "console/document/console_doc.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/document/testing/fake_pages.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "support/stdiofileex.h"
#include "console/testing/console_variables.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kChannels = 128;
constexpr int kSites = 5;
constexpr int kFrequencies = 255;
constexpr int kPages = 25;

class LargestConfiguration {
public:
    // Puts the globals in place first, then the answers of the recording services, then the
    // document's settings, and last the content. The default records must be there before the
    // summary list is looked up, because the result of FindRecord is dereferenced without a test.
    LargestConfiguration()
    {
        ResetConsoleVariables();
        LoadConsoleStrings();
        SysResDb_G.BuildDefaultRecords();
        services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{{10, 20, 1290, 1000}, false};
        services.shell.makePage = [] { return std::make_unique<FakeResourcePage>(); };
        services.objectViews.makeView = [](int tagCode) { return std::make_unique<FakePageView>(tagCode); };
        services.shell.dockedPageAnswer = &bar;
        services.paging.speedDialAnswer = &speedDial;
        document.SetDefaultSettings();
        auto& summary = static_cast<SummaryListObjectDbase&>(*SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
        for (int index = 0; index < kChannels; ++index) {
            MakeChannel(index);
            summary.AddChannel(index);
        }
        for (int page = 0; page < kPages; ++page) {
            auto& made = static_cast<FakeResourcePage&>(*document.CreatePage("Page " + std::to_string(page), 100));
            for (int index = 0; index < kChannels; ++index)
                made.AddView(150, index, index % 16 * 80, index / 16 * 60);
        }
        bar.SetName("ToolBar");
        bar.AddView(300, 0, 0, 0);
    }

    // The records live in the global SysResDb_G and would outlast this object, so they are removed
    // by hand. The pages go first, while the services, the link and the bar, which are members,
    // still exist.
    ~LargestConfiguration()
    {
        document.RemoveAllPages();
        SysResDb_G.RemoveAllRecords();
    }

    // Expects the default record of this channel to exist: the cast and the dereference are
    // unchecked. The site mode and count are set before the loop, which dereferences
    // GetSiteInterface for each of the five sites.
    static void MakeChannel(int index)
    {
        auto& channel = static_cast<ChannelObjectDbase&>(*SysResDb_G.FindRecord(KIND_CHANNEL, index));
        channel.SetDefined(true);
        channel.SetEnabled(true);
        channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
        channel.SetSiteCount(kSites);
        for (int site = 0; site < kSites; ++site) {
            channel.GetSiteInterface(site)->m_interfaceType = INTERFACE_TONE;
            channel.SetSiteFrequencyCount(site, kFrequencies);
            channel.ResetSiteAliases(site);
            ChannelObjectDbase::Texts aliases;
            // Channel 127's last alias is "Fq 127-254", ten characters, so the reader's cut at 16
            // leaves these texts whole.
            for (int frequency = 0; frequency < kFrequencies; ++frequency)
                aliases.push_back("Fq " + std::to_string(index) + "-" + std::to_string(frequency));
            channel.SetSiteFrequencyAliases(site, aliases);
        }
        channel.m_siteNames = {"North " + std::to_string(index), "East", "South", "West", "Hill"};
        // Spreads the current site over 0 to 4: channel 7 gets site 2.
        channel.SetCurrentSite(index % kSites);
    }

    // Back to a document without pages, ready to read.
    void Clear()
    {
        document.RemoveAllPages();
        services.log.Clear();
        link.Take();
    }

    // Member order matters: speedDial takes services.log, so services must come first, and
    // document, declared after the recording objects, is destroyed before them.
    RecordingServices services;
    RecordingMsgLink link;
    FakeResourcePage bar;
    RecordingSpeedDialDialog speedDial{services.log};
    CConsoleDoc document;
    const std::string path = (std::filesystem::temp_directory_path() / "largest.cfg").string();
};

void BM_WriteLargestConfiguration(benchmark::State& state)
{
    LargestConfiguration configuration;
    for (auto _ : state) {
        if (!configuration.document.WriteConfiguration(configuration.path))
            state.SkipWithError("the write failed");
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(configuration.path));
}
BENCHMARK(BM_WriteLargestConfiguration)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_ReadLargestConfiguration(benchmark::State& state)
{
    LargestConfiguration configuration;
    // Written once, outside the loop, so that each iteration reads the same file.
    configuration.document.WriteConfiguration(configuration.path);
    for (auto _ : state) {
        // Clearing the document and opening the file stay outside the measured time. The file
        // object is destroyed at the end of the loop body, after the timer has resumed, so that
        // part is measured.
        state.PauseTiming();
        configuration.Clear();
        CStdioFileEx file;
        file.Open(configuration.path, CFile::modeRead | CFile::typeText);
        state.ResumeTiming();
        configuration.document.ReadConfiguration(file);
    }
    // The pages of the last read are still there, since Clear runs at the start of an iteration;
    // the count can be held against kPages.
    state.counters["pages"] = static_cast<double>(configuration.document.GetPageCount());
}
BENCHMARK(BM_ReadLargestConfiguration)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);

// Every default record made anew, as at each configuration's start: over 2,500 records, each
// looked up before it is made.
void BM_BuildDefaultRecords(benchmark::State& state)
{
    LargestConfiguration configuration;
    configuration.Clear();
    for (auto _ : state) {
        SysResDb_G.BuildDefaultRecords();
        // The log is emptied with the timer stopped, so entries do not pile up from one iteration
        // to the next.
        state.PauseTiming();
        configuration.services.log.Clear();
        state.ResumeTiming();
    }
    state.counters["channels"] = static_cast<double>(SysResDb_G.GetCategoryCount(CATEGORY_CHANNEL));
}
BENCHMARK(BM_BuildDefaultRecords)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
