// The program with a caller-ID directory of the server kind: the directory is opened at start-up
// with the program's own folder (data folder 10), where the server kind looks for the database
// client, and the client loads there.
#include "shell_fixture.h"

#include "console/shell/console_app.h"
#include "console/shell/main_frame.h"
#include "ibpp/qel_dbms_client.h"
#include "support/data_management_tools.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace caller_id_client_in_program_test {

namespace {

// Stands in for the caller-ID subsystem's server directory at its opening: what it finds of the
// database client in the program's folder.
class ServerDirectoryOpening : public CallerIdService {
public:
    void OpenDirectory(int kind) override
    {
        openedKind = kind;
        programFolder = GetConsoleDataFolder(10);
        clientLoads = FirebirdClientExists(programFolder);
    }

    int openedKind = 0;
    std::string programFolder;
    bool clientLoads = false;
};

TEST_F(ShellTest, TheServerDirectoryFindsTheDatabaseClientFromTheProgramsFolder)
{
    test_util::write_file(ConfigurationFolder() + "/QVS9700Settings.INI",
                          "[FileInfo]\r\nversion = 1\r\n[CallerID]\r\nCallerIDDatabaseType = Server\r\n");
    ServerDirectoryOpening callerId;
    ConsoleServices::SetCallerId(&callerId);
    CConsoleApp program({"QVS9700"});
    const bool runs = program.InitInstance();
    program.ExitInstance();
    ConsoleServices::SetCallerId(nullptr);

    ASSERT_TRUE(runs);
    EXPECT_EQ(callerId.openedKind, 2);
    EXPECT_EQ(callerId.programFolder, std::filesystem::canonical("/proc/self/exe").parent_path().string());
    EXPECT_TRUE(callerId.clientLoads);
}

}  // namespace

}  // namespace caller_id_client_in_program_test
