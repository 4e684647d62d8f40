// Opening the auxiliary I/O editor on a full table: 2048 auxiliary I/Os of type H, each with an
// output and two inputs (4096 inputs in all), the copies taken, the list filled and the last
// entry shown.
#include "zorm/dbase/dbase.h"
#include "zorm/editors/common/editor_log.h"
#include "zorm/editors/fview_aux_io.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The function-local statics build the application on the first call and keep it until the process
// ends, so repeated benchmark runs share a single QApplication.
QApplication& Application()
{
    // QApplication holds on to argc and argv for as long as it lives, so they are static too.
    static int argc = 1;
    static char name[] = "fview_aux_io_bench";
    static char* argv[] = {name, nullptr};
    // The platform name has to be in the environment before the QApplication constructor reads it;
    // the statics initialise in source order, which puts this first.
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    static QApplication application(argc, argv);
    return application;
}

// Entry aux owns output aux and inputs 2 * aux and 2 * aux + 1, so the last entry, 2047, owns
// inputs 4094 and 4095.
Dbase FullAuxIOTable()
{
    Dbase dbase;
    constexpr int entries = static_cast<int>(MAX_NUM_AUX_IOS);
    for (int aux = 0; aux < entries; ++aux) {
        const std::string name = "IO " + std::to_string(aux + 1);
        DbOutput output;
        output.m_bIsDefined = true;
        output.m_wAuxIndex = static_cast<std::uint16_t>(aux);
        output.m_byType = 7;
        output.m_strOutputName = name;
        output.m_byConsole = 0;
        output.m_AddrAr[0].m_bUsed = 1;
        output.m_AddrAr[0].m_nPeriphKind = DbOutputAddr::kPeriphIOModule;
        output.m_AddrAr[0].m_byPosition = static_cast<std::uint8_t>(0x30 + aux % 8);
        output.m_AddrAr[0].m_byPort = static_cast<std::uint8_t>(aux % 6);
        dbase.m_OutputAr.SetAt(static_cast<std::uint32_t>(aux), output);
        for (int row = 0; row < 2; ++row) {
            DbInput input;
            input.m_bIsDefined = true;
            input.m_wAuxIndex = static_cast<std::uint16_t>(aux);
            input.m_byType = 7;
            input.m_byOptoSlot = static_cast<std::uint8_t>(row);
            input.m_strName = name;
            input.m_byConsole = 0;
            input.m_nPeriphKind = DbOutputAddr::kPeriphIOModule;
            input.m_byPosition = static_cast<std::uint8_t>(0x30 + aux % 8);
            // Positions repeat after 8 entries and these ports after 6, so entries 24 apart share
            // the same addresses. Entry 7, row 1 gets 15 % 12 = port 3.
            input.m_byPort = static_cast<std::uint8_t>((2 * aux + row) % 12);
            dbase.m_InputAr.SetAt(static_cast<std::uint32_t>(2 * aux + row), input);
        }
    }
    // Runs once, after the last output and input are stored.
    dbase.RebuildAuxIOInfo();
    return dbase;
}

void BM_OpenAuxIOView(benchmark::State& state)
{
    Application();
    ScratchDataFolders folders{"aux-io-bench"};
    RecordingFrame frame;
    CZORMWinDoc doc;
    LoadZormStrings();
    LoadEditorCommonStrings();
    LoadAuxIOStrings();
    if (!doc.OnNewDocument()) {
        state.SkipWithError("no new document");
        return;
    }
    // The table is built before the loop, so its cost stays out of the timing.
    doc.SetAppDbase(FullAuxIOTable());
    int rows = 0;
    for (auto _ : state) {
        auto* view = new FViewAuxIO;
        // The child frame is destroyed at the end of each pass, so closing is timed along with
        // opening.
        CChildFrame child(view);
        view->OnInitialUpdate();
        rows = view->List().Rows() - view->List().FixedRows();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenAuxIOView)->Unit(benchmark::kMillisecond);

}  // namespace
