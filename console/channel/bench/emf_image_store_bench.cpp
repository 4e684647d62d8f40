// The image store as the main frame makes it at start-up (its slots bound to the drawings beside
// the program and to a new text-indicator cache), and then every slot read once, as if every
// picture were shown: each drawing read, each number drawn into its picture and its file.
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

// What start-up costs: the store bound to its folder.
void BM_LoadAll(benchmark::State& state)
{
    Application();
    const test_util::ScratchFolder root("qvs-store-bench");
    const test_util::ScopedEnv profile("ALLUSERSPROFILE", root.path().string());
    data_folders_detail::reset();
    for (auto _ : state) {
        auto cache = std::make_unique<DigitalIndicator>();
        pDigitalIndicator_G = cache.get();
        EmfImageStore store;
        store.LoadAll();
        benchmark::DoNotOptimize(&store);
        store.DeleteAll();
        pDigitalIndicator_G = nullptr;
    }
    data_folders_detail::reset();
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond);

// Every slot read once: the 318 drawings (numbers 0), or the 255 number pictures (numbers 1).
void BM_FillEverySlot(benchmark::State& state)
{
    Application();
    const test_util::ScratchFolder root("qvs-store-bench");
    const test_util::ScopedEnv profile("ALLUSERSPROFILE", root.path().string());
    data_folders_detail::reset();
    const bool numbers = state.range(0) != 0;
    for (auto _ : state) {
        auto cache = std::make_unique<DigitalIndicator>();
        pDigitalIndicator_G = cache.get();
        EmfImageStore store;
        store.LoadAll();
        for (int slot = 0; slot < kEmfImageSlotCount; ++slot) {
            if (EmfImageStore::IsFileSlot(slot) != numbers)
                benchmark::DoNotOptimize(store.m_hEmf[static_cast<std::size_t>(slot)]);
        }
        store.DeleteAll();
        pDigitalIndicator_G = nullptr;
    }
    data_folders_detail::reset();
}
BENCHMARK(BM_FillEverySlot)->ArgName("numbers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
