// The program's data folders in a scratch folder of the test's own, and the user who runs the
// test in both of its role groups, as a program started in the test wants them; everything the
// program left in the process's values goes with the object.
#pragma once

#include "console/testing/console_folders.h"
#include "testing/scratch_folder.h"

#include <string>

class ProgramFolders {
public:
    explicit ProgramFolders(const std::string& scratchName);
    ~ProgramFolders();
    ProgramFolders(const ProgramFolders&) = delete;
    ProgramFolders& operator=(const ProgramFolders&) = delete;

    static std::string ConfigFolder();

    test_util::ScratchFolder root;

private:
    ScopedConsoleFolders m_folders{root.path()};
};
