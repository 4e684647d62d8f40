// The configuration manual of a large configured system: 36 consoles with VIK IIs, I/O shelves
// and audio boxes, 128 channels, 2048 auxiliary points and 512 receiver cells. Reported with the
// time: the pages written and the file's size; a manual whose pages are not all there, each whole
// and in order past page 999, ends the benchmark with an error. Beside it, the very bytes of that
// manual written at once: by one plain write, and as a replaced file is (one write, flushed to
// the disk and renamed over the old file), as the manual itself is.
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report/testing/report_page_text.h"
#include "zorm/hwres/report/testing/scripted_report_dialog.h"
#include "zorm/shell/core/zorm_strings.h"

#include "support/atomicfile.h"
#include "testing/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

Dbase LargeSystem()
{
    Dbase dbase;
    dbase.m_SysFeature.m_strSystemName = "LARGE SYSTEM";
    for (std::uint32_t c = 0; c < 36; ++c) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = "Csl" + std::to_string(c + 1);
        console.m_bDualCOLines = true;
        for (std::uint32_t slot = 1; slot <= 3; ++slot) {
            DbPeripheral& vik = console.m_PeripheralAr[slot];
            vik.m_nType = DbPeripheral::kTypeVik;
            vik.m_bGen2 = 1;
            vik.m_nModel = DbPeripheral::kModelDigital;
            vik.m_nDualModel = DbPeripheral::kModelMobile;
            vik.m_bDual = 1;
        }
        for (std::uint32_t m = 0; m < 4; ++m) {
            DbOprModule& module = console.m_OprModuleAr[m];
            module.m_bUsed = 1;
            module.m_byAddress = static_cast<std::uint8_t>(0x30 + m);
            module.m_byForm = DbOprModule::kFormShelf;
        }
        dbase.m_CslsAr.SetAt(c, console);
    }
    for (std::uint32_t n = 0; n < 128; ++n) {
        DbChannel channel;
        channel.m_bIsDefined = true;
        channel.m_strName = "Channel " + std::to_string(n + 1);
        channel.m_eMode = 0;
        channel.m_eStandbyMode = DbChannel::kStandbyAltInterface;
        for (DbChnInterface* in : {&channel.m_MainInterface, &channel.m_AltInterface}) {
            in->m_byConsole = static_cast<std::uint8_t>(n % 36);
            in->m_byPosition = static_cast<std::uint8_t>(1 + n % 3);
            in->m_byCircuit = static_cast<std::uint8_t>(n % 12);
            in->m_eNumOfWires = DbChnInterface::FourWireFullDuplex;
            in->m_byChannelRelay = 1;
            in->m_byCallDetectOpto = 1;
        }
        dbase.m_ChnsAr.SetAt(n, channel);
    }
    for (std::uint32_t n = 0; n < 2048; ++n) {
        DbOutput output;
        output.m_bIsDefined = true;
        output.m_wAuxIndex = static_cast<std::uint16_t>(n);
        output.m_byType = static_cast<std::uint8_t>(n % 10);
        output.m_strOutputName = "Aux " + std::to_string(n);
        output.m_byConsole = static_cast<std::uint8_t>(n % 36);
        output.m_AddrAr[0].m_bUsed = 1;
        output.m_AddrAr[0].m_nPeriphKind = DbOutputAddr::kPeriphIOModule;
        output.m_AddrAr[0].m_byPosition = static_cast<std::uint8_t>(0x30 + n % 4);
        output.m_AddrAr[0].m_byPort = static_cast<std::uint8_t>(n % 8);
        dbase.m_OutputAr.SetAt(n, output);
    }
    dbase.RebuildAuxIOInfo();
    for (std::uint32_t n = 0; n < 512; ++n) {
        DbReceiverCell cell;
        cell.m_bIsDefined = true;
        cell.m_strName = "Cell " + std::to_string(n);
        cell.m_byConsole = static_cast<std::uint8_t>(n % 36);
        cell.m_byPosition = 0x31;
        cell.m_aRelays[0].m_byPort = static_cast<std::uint8_t>(n % 8);
        cell.m_aOptos[0].m_byPort = static_cast<std::uint8_t>(n % 12);
        dbase.m_RCellsAr[n] = cell;
    }
    return dbase;
}

void BM_LargeConfigurationManual(benchmark::State& state)
{
    LoadZormStrings();
    const Dbase dbase = LargeSystem();
    test_util::ScratchFolder scratch{"report-bench"};
    const std::string path = scratch / "ZORMConfig.html";
    for (auto _ : state) {
        std::filesystem::remove(path);
        ScriptedReportDialog dialog;
        ConfigurationManual manual(path, &dialog, ReportTablesOf(dbase));
        if (!manual.Generate()) {
            state.SkipWithError("the manual was not written");
            return;
        }
    }
    // After the timed runs: the manual's pages checked.
    const std::string file = test_util::read_file(path);
    // Every page there, whole (59 rows of 77 columns), its anchor in order.
    int last = 0;
    for (int page = 1;; ++page) {
        const std::vector<std::string> rows = ReportPageLines(file, page);
        if (rows.empty())
            break;
        // The contents' links past page 999 show four digits in their three columns.
        const bool contents = rows[0].find("TABLE OF CONTENTS") != std::string::npos;
        for (const std::string& row : rows)
            if (row.size() != 77 && !(contents && row.size() == 78)) {
                const std::string error = "page " + std::to_string(page) + " is damaged";
                state.SkipWithError(error.c_str());
                return;
            }
        last = page;
    }
    if (last < 1000) {
        state.SkipWithError("the manual has fewer than 1000 pages");
        return;
    }
    state.counters["pages"] = last;
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_LargeConfigurationManual)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bytes of the large system's manual, written once for the benchmarks that write them again.
const std::string& LargeManualBytes()
{
    static const std::string bytes = [] {
        LoadZormStrings();
        test_util::ScratchFolder scratch{"report-bench"};
        const std::string path = scratch / "ZORMConfig.html";
        ScriptedReportDialog dialog;
        ConfigurationManual manual(path, &dialog, ReportTablesOf(LargeSystem()));
        return manual.Generate() ? test_util::read_file(path) : std::string();
    }();
    return bytes;
}

void BM_LargeManualBytesInOnePlainWrite(benchmark::State& state)
{
    const std::string& bytes = LargeManualBytes();
    test_util::ScratchFolder scratch{"report-bench"};
    const std::string path = scratch / "ZORMConfig.html";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        if (fd >= 0)
            ::close(fd);
        if (bytes.empty() || !written) {
            state.SkipWithError("the bytes were not written");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LargeManualBytesInOnePlainWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LargeManualBytesReplacingAFile(benchmark::State& state)
{
    const std::string& bytes = LargeManualBytes();
    test_util::ScratchFolder scratch{"report-bench"};
    const std::string path = scratch / "ZORMConfig.html";
    for (auto _ : state) {
        if (bytes.empty() || !write_file_atomically(path, bytes)) {
            state.SkipWithError("the bytes were not written");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LargeManualBytesReplacingAFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
