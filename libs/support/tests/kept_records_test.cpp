// The records a writer keeps while its file fails: how often the user is told.
#include "support/kept_records.h"

#include "testing/log_capture.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

namespace kept_records_test {

namespace {

// A file taken away and given back again and again (another user swapping its name): each
// failing spell is logged, with the system's reason, but the caller's box comes at most once a
// minute while the failures go on.
TEST(KeptRecords, FailuresThatComeAndGoAskForABoxAtMostOnceAMinute)
{
    test_util::ManualClock clock;
    KeptRecords kept("log file", "");
    kept.SetClock(clock);
    bool writable = true;
    std::string file;
    const KeptRecords::Write write = [&](const std::string&, const std::deque<std::string>& records, int& error) {
        if (!writable) {
            error = ENOSPC;
            return std::size_t{0};
        }
        for (const std::string& record : records)
            file += record;
        return records.size();
    };
    test_util::LogCapture capture;
    std::vector<KeptRecords::Change> changes;
    for (int turn = 0; turn < 8; ++turn) {
        writable = turn % 2 == 1;
        changes.push_back(kept.Add("/logs/a.log", std::to_string(turn), write));
        clock.Advance(10000);
    }
    using C = KeptRecords::Change;
    EXPECT_EQ(changes, (std::vector<C>{C::Failed, C::WorksAgain, C::None, C::WorksAgain, C::None, C::WorksAgain,
                                       C::Failed, C::WorksAgain}));
    EXPECT_EQ(file, "01234567");
    EXPECT_EQ(capture.count("[/logs/a.log] could not be written: No space left on device"), 4u)
        << ::testing::PrintToString(capture.texts());
    EXPECT_EQ(capture.count("[/logs/a.log] is written again"), 4u);
}

}  // namespace

}  // namespace kept_records_test
