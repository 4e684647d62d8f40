/*
 * Gives each shell test its own folder tree and role groups, and turns recorded calls and posted
 * messages into lists that a test can compare. The constructor makes the folders before it resets
 * the folder state and writes the group names, and the destructor puts the global values back.
 * Boxes() and HelpTopicsPosted() empty what they read, so a further call sees only what came
 * since.
 */
#include "shell_fixture.h"

#include "console/testing/console_variables.h"
#include "support/widgets/messageboxdlg.h"

#include <QApplication>
#include <QDialog>
#include "support/data_management_tools.h"
#include "support/registry.h"
#include "support/user_credentials.h"

#include <grp.h>
#include <unistd.h>

#include <filesystem>

namespace {

std::string Under(const std::string& root, const std::string& folder)
{
    return root + "/Kestrova/QVS 9700/" + folder;
}

}  // namespace

ShellTest::ShellTest()
{
    for (const char* folder : {"Config/Dispatch_Console", "Backup", "Emf/Dispatch_Console"})
        std::filesystem::create_directories(Under(root.path().string(), folder));
    data_folders_detail::reset();
    SetRoleGroups(OwnGroup(), OwnGroup());
    ResetConsoleVariables();
}

ShellTest::~ShellTest()
{
    set_supervisor_group_name("QVS_9700_Supervisors");
    set_operator_group_name("QVS_9700_Operators");
    data_folders_detail::reset();
    ResetConsoleVariables();
}

void ShellTest::SetRoleGroups(const std::string& supervisors, const std::string& operators)
{
    using support::Registry;
    using support::RegistryRoot;
    Registry::CreateKey(RegistryRoot::LocalMachine, "Software\\VRN\\QVS9700");
    Registry::WriteString(RegistryRoot::LocalMachine, "Software\\VRN\\QVS9700", "SupervisorsGroup", supervisors);
    Registry::WriteString(RegistryRoot::LocalMachine, "Software\\VRN\\QVS9700", "OperatorsGroup", operators);
}

std::string ShellTest::OwnGroup()
{
    // A group id without an entry in the group database gives null; the name is then empty.
    const group* own = ::getgrgid(::getegid());
    return own ? own->gr_name : "";
}

std::string ShellTest::ConfigurationFolder()
{
    return GetConsoleDataFolder(0);
}

std::string ShellTest::BackupFolder()
{
    return GetConsoleDataFolder(14);
}

std::string ShellTest::OutputFolder()
{
    return GetConsoleDataFolder(6);
}

DialogServices::DialogServices()
{
    // Points to a member of this object, which must therefore stay in place while the services are
    // used.
    services.shell.mainWindowAnswer = &mainWindow;
}

std::vector<std::string> DialogServices::Boxes()
{
    std::vector<std::string> boxes;
    for (const std::string& call : services.log.Take()) {
        if (call.starts_with("MessageBox("))
            boxes.push_back(call);
    }
    return boxes;
}

std::vector<unsigned> DialogServices::HelpTopicsPosted()
{
    std::vector<unsigned> topics;
    while (const auto posted = mainWindow.Take()) {
        // Another kind of message fails the test, yet its wparam is still listed.
        EXPECT_EQ(posted->id, 0x847Au);
        topics.push_back(static_cast<unsigned>(posted->wparam));
    }
    return topics;
}
