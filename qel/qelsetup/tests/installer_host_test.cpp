// The setup library in a host without Qt: it makes its own application for its dialog.
#include "setup_fixture.h"
#include "testing/needs_root.h"

#include "ibpp/caller_id_recordset.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace installer_host_test {

namespace {

TEST_F(QelSetupTest, HostWithoutQtGetsTheBackupWithItsProgressDialog)
{
    // Registry writes in SetUp go to the test's own store, so this skip guards only what the
    // loaded library accepts.
    QVS_SKIP_UNLESS_ROOT("own the machine-wide registry store, which the loaded setup library believes only as root's");
    Insert({Record("Tower", "Vexa XQNR", "5*6*7", -1)});
    const std::string path = Path("host backup.xml");
    // The child becomes a separate process with its own copy of nothing from Qt here, yet it
    // inherits the environment that points at the test's registry store. If the exec fails, _exit
    // ends the child at once, so it never runs on as a second copy of the test program.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(QVS_INSTALLER_HOST, QVS_INSTALLER_HOST, path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // The host gives 0 only when the export returned 1; 2 to 4 are its own earlier failures and
    // 127 is a failed exec.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    CallerIdRecordset saved;
    ASSERT_EQ(ReadCallerIdRows(path, saved), CallerIdRowsRead::all);
    EXPECT_EQ(saved.rows, std::vector<CallerIDRecord>{Record("Tower", "Vexa XQNR", "5*6*7", -1)});
}

}  // namespace

}  // namespace installer_host_test
