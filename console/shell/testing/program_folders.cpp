#include "console/shell/testing/program_folders.h"

#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/shell/main_frame.h"
#include "console/testing/console_variables.h"
#include "support/data_management_tools.h"
#include "support/registry.h"
#include "support/user_credentials.h"

#include <grp.h>
#include <unistd.h>

#include <filesystem>

ProgramFolders::ProgramFolders(const std::string& scratchName) : root(scratchName)
{
    for (const char* folder : {"Config/Dispatch_Console", "Backup", "Emf/Dispatch_Console"})
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700" / folder);
    data_folders_detail::reset();
    const group* own = ::getgrgid(::getegid());
    const std::string ownGroup = own ? own->gr_name : "";
    using support::Registry;
    using support::RegistryRoot;
    Registry::CreateKey(RegistryRoot::LocalMachine, "Software\\VRN\\QVS9700");
    Registry::WriteString(RegistryRoot::LocalMachine, "Software\\VRN\\QVS9700", "SupervisorsGroup", ownGroup);
    Registry::WriteString(RegistryRoot::LocalMachine, "Software\\VRN\\QVS9700", "OperatorsGroup", ownGroup);
    ResetConsoleVariables();
}

ProgramFolders::~ProgramFolders()
{
    CMainFrame::SetLoginShownHook({});
    ConsoleServices::Clear();
    SysResDb_G.RemoveAllRecords();
    set_supervisor_group_name("QVS_9700_Supervisors");
    set_operator_group_name("QVS_9700_Operators");
    data_folders_detail::reset();
    ResetConsoleVariables();
}

std::string ProgramFolders::ConfigFolder()
{
    return GetConsoleDataFolder(5);
}
