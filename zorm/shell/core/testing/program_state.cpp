/*
 * Puts the data folders and the transfer globals into a known state for a test.
 */
#include "zorm/shell/core/testing/program_state.h"

#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"

// m_scratch is declared before m_profile, so its path exists when m_profile takes it.
ScratchDataFolders::ScratchDataFolders(const std::string& name)
    : m_scratch(name), m_profile("ALLUSERSPROFILE", m_scratch.path().string())
{
    zorm_folders_detail::reset();
}

ScratchDataFolders::~ScratchDataFolders()
{
    zorm_folders_detail::reset();
}

void ResetTransferGlobals()
{
    g_DbLiveUpdate.Clear();
    g_bZurReady = 1;
    g_bLiveUpdateMode = 0;
    g_bLiveUpdatePending = 0;
}
