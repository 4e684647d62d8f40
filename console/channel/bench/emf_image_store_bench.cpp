// Filling the image store as the main frame does at start-up: the drawings beside the program,
// and the 255 number pictures drawn, written, read back and recorded by a new cache.
#include "console/channel/digital_indicator.h"
#include "console/channel/emf_image_store.h"
#include "support/data_management_tools.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

QGuiApplication& Application()
{
    static int argc = 1;
    static char name[] = "emf_image_store_bench";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    static QGuiApplication application(argc, argv);
    return application;
}

void BM_LoadAll(benchmark::State& state)
{
    Application();
    const test_util::ScratchFolder root("qvs-store-bench");
    const test_util::ScopedEnv profile("ALLUSERSPROFILE", root.path().string());
    data_folders_detail::reset();
    const bool withNumbers = state.range(0) != 0;
    for (auto _ : state) {
        auto cache = withNumbers ? std::make_unique<DigitalIndicator>() : nullptr;
        pDigitalIndicator_G = cache.get();
        EmfImageStore store;
        store.LoadAll();
        benchmark::DoNotOptimize(store.m_hEmf[286]);
        store.DeleteAll();
        pDigitalIndicator_G = nullptr;
    }
    data_folders_detail::reset();
}
BENCHMARK(BM_LoadAll)->ArgName("numbers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
