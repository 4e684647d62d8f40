// Reading a page of 512 general I/O views from a configuration, as a login does: each view made,
// bound to its point, counted against the limit of shown points, laid out for the point's type
// (the ten types in turn) and given its pictures. The pages are removed between the runs.
#include "console/document/console_doc.h"
#include "console/document/testing/configured_records.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "console/testing/console_variables.h"
#include "console/testing/lines_file.h"
#include "console/testing/recording_services.h"
#include "console/views/console_object_views.h"
#include "support/stdiofileex.h"
#include "testing/scratch_folder.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kViews = 512;
constexpr int kPaneId = 59466;

// QApplication keeps references to argc and argv for its whole life, so they are static like the
// application itself. Later calls return the same instance.
QApplication& Application()
{
    static int argc = 1;
    static char name[] = "general_io_page_bench";
    static char* argv[] = {name, nullptr};
    // Set before the application is constructed below, because Qt picks its platform plugin at
    // that moment; with "offscreen" the run needs no display.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    static QApplication application(argc, argv);
    return application;
}

class GeneralIOPage {
public:
    GeneralIOPage()
    {
        // The records have to be built before the loop below, which dereferences FindRecord
        // without a null test.
        ResetConsoleVariables();
        LoadConsoleStrings();
        BuildConfiguredRecords();
        pSizeInfo_G = &m_sizeInfo;
        // The factory captures this and gives out the address of m_sizeInfo, so the fixture has to
        // stay where it was constructed while pages can still be made.
        m_services.shell.makePage = [this] { return std::make_unique<ResourcePage>(nullptr, &m_sizeInfo, "North"); };
        ConsoleServices::SetObjectViews(&m_views);
        std::vector<std::string> lines{"[BEGIN_PAGE_1 - 1]", "PANEID " + std::to_string(kPaneId), "North", "ZOOM 100"};
        for (int index = 0; index < kViews; ++index) {
            auto& point = static_cast<GeneralIOObjectDbase&>(*SysResDb_G.FindRecord(KIND_GENERAL_IO, index));
            point.m_type = index % 10;
            point.m_subPointFlags[0] = point.m_subPointFlags[1] = point.m_subPointFlags[2] = 0;
            point.m_pointState0 = index % 2;
            GeneralIOControlNumbers_G[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(index);
            lines.push_back("[DB_GENERAL_IO_0 - 900]");
            // Sixteen views to a row, 26 apart: index 37 gives type 7, state 1 and the line "37
            // 130 52", since 37 % 16 * 26 is 130 and 37 / 16 * 26 is 52.
            lines.push_back(std::to_string(index) + " " + std::to_string(index % 16 * 26) + " " +
                            std::to_string(index / 16 * 26));
        }
        lines.push_back("[END PAGE]");
        m_path = m_root / "page.cfg";
        OpenLinesFile(m_path, lines);
    }

    ~GeneralIOPage()
    {
        // Pages go before the records, so that the views are removed while the points they are
        // bound to still exist.
        m_document.RemoveAllPages();
        SysResDb_G.RemoveAllRecords();
        pSizeInfo_G = nullptr;
    }

    // The number of views the page holds after the read.
    std::size_t Read()
    {
        CStdioFileEx file;
        // A file that does not open counts as no views, which the benchmark reports as an error
        // instead of timing an empty read.
        if (!file.Open(m_path, CFile::modeRead | CFile::typeText))
            return 0;
        m_document.ReadConfiguration(file);
        ResourcePageService* page = m_document.FindPage(kPaneId);
        return page ? page->PageObjects().size() : 0;
    }

    void RemovePages() { m_document.RemoveAllPages(); }

private:
    test_util::ScratchFolder m_root{"qvs-general-io-bench"};
    // Members are destroyed in reverse order, so the document goes before the views, services and
    // sizes declared above it.
    SizeInfo m_sizeInfo{QSize(400, 300), QSize(1600, 1200)};
    RecordingServices m_services;
    ConsoleObjectViews m_views;
    CConsoleDoc m_document;
    std::string m_path;
};

void BM_ReadPageOf512GeneralIOViews(benchmark::State& state)
{
    Application();
    GeneralIOPage page;
    for (auto _ : state) {
        const std::size_t views = page.Read();
        state.PauseTiming();
        if (views != kViews)
            state.SkipWithError("the page did not hold every view");
        // Removal stays outside the timing and leaves the next read to build its page anew.
        page.RemovePages();
        state.ResumeTiming();
    }
    // Counts views, not pages, so the reported rate is views per second.
    state.SetItemsProcessed(state.iterations() * kViews);
}
BENCHMARK(BM_ReadPageOf512GeneralIOViews)->Unit(benchmark::kMillisecond);

}  // namespace
