// The program as the hardware resource tests reach it: the main frame with the program's editors
// and its resource tree, an administrator logged in, a new document.
#pragma once

#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/main_frame.h"

#include <gtest/gtest.h>

#include <memory>

class ResourcesProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets the posted messages and those their handlers post run.
    static void Pump();

    ScratchDataFolders folders{"zorm-hwres-program"};
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};
