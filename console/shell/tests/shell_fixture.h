// What the shell's tests share: the program's data folders, registry store and run-time folder in
// a scratch folder of their own, the user who runs the tests in both role groups, and the
// console's values as at the program's start.
#pragma once

#include "console/shell/testing/box_answerer.h"
#include "console/testing/console_folders.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "testing/scratch_folder.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>


// The recording services for a dialog's test, with a main window that keeps what is posted to it:
// the message boxes shown and the help topics asked for.
class DialogServices {
public:
    DialogServices();

    // The message boxes shown since the last call, as "MessageBox("text", "caption", style)";
    // the other calls recorded meanwhile are dropped.
    std::vector<std::string> Boxes();
    // The help topics posted to the main window since the last call.
    std::vector<unsigned> HelpTopicsPosted();

    RecordingServices services;
    platform::QueueMessageTarget mainWindow;
};

class ShellTest : public ::testing::Test {
protected:
    ShellTest();
    ~ShellTest() override;

    // The role groups the program reads from the machine's registry store.
    static void SetRoleGroups(const std::string& supervisors, const std::string& operators);
    static std::string OwnGroup();
    static std::string ConfigurationFolder();
    static std::string BackupFolder();
    static std::string OutputFolder();

    test_util::ScratchFolder root{"qvs-shell"};

private:
    ScopedConsoleFolders m_folders{root.path()};
};
