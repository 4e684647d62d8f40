// The program-wide state the tests of the database manager's windows start from: its data folders
// under a scratch folder of the test's own, the transfer globals as a connected program has them,
// and the time of the main frame's clock that stamps the change log's lines.
#pragma once

#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <ctime>
#include <string>

// 2031-02-03 14:05:09 UTC.
inline constexpr std::time_t kTestFrameClock = 1927893909;

// The data folders under a scratch folder named after `name`, worked out afresh on entry and
// forgotten on exit.
class ScratchDataFolders {
public:
    explicit ScratchDataFolders(const std::string& name);
    ~ScratchDataFolders();
    ScratchDataFolders(const ScratchDataFolders&) = delete;
    ScratchDataFolders& operator=(const ScratchDataFolders&) = delete;

private:
    test_util::ScratchFolder m_scratch;
    test_util::ScopedEnv m_profile;
};

// Nothing queued for a live update, the central processor ready, classic mode, no Send Update
// waiting.
void ResetTransferGlobals();
