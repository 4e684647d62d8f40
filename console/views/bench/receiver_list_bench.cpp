// Rebuilding the receiver list with every one of the 512 receiver cells in use, four receivers on
// each of 128 channels selected at this console, one receiver a row: the rows inserted in name
// order, each row's receiver and state filled, the first receiver selected.
#include "console/document/testing/configured_records.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/size_info.h"
#include "console/views/receiver_list_ctrl.h"
#include "console/views/receiver_list_object_view.h"
#include "console/views/view_strings.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <string>

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "receiver_list_bench";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    static QApplication application(argc, argv);
    return application;
}

void BM_FillList(benchmark::State& state)
{
    Application();
    LoadConsoleStrings();
    LoadViewStrings();
    BuildConfiguredRecords();
    CMiscVariables::m_iReceiverColumn = 1;
    auto& receivers = *static_cast<ReceiverListObjectDbase*>(SysResDb_G.FindRecord(KIND_RECEIVER_LIST, 0));
    constexpr int kChannels = 128;
    constexpr int kPerChannel = ReceiverListObjectDbase::kCellCount / kChannels;
    for (int channel = 0; channel < kChannels; ++channel) {
        // Names out of their index order, so that the sorted insertion has work to do.
        static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, channel))
            ->SetName("Channel " + std::to_string((channel * 37) % kChannels));
        for (int position = 0; position < kPerChannel; ++position)
            receivers.AddReceiver(channel * kPerChannel + position, channel, 1, position,
                                  "Rx " + std::to_string(position), position % 7, 1, 1);
        receivers.AddChannel(channel);
    }
    SizeInfo sizeInfo(QSize(400, 300), QSize(1600, 1200));
    QWidget page;
    page.resize(1600, 1200);
    ReceiverListObjectView view(&page, false, &receivers, &sizeInfo);
    int rows = 0;
    for (auto _ : state) {
        view.FillList();
        rows = view.ListCtrl()->RowCount();
        benchmark::DoNotOptimize(rows);
        // The selections the list posted to the view.
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = rows;
    SysResDb_G.RemoveAllRecords();
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond);

}  // namespace
