// The document's hardware resource tree as the program makes it: the factory the program
// installs, a database file opened by the document, and an editor's copy handed back.
#include "resources_fixture.h"

#include "zorm/dbase/buffer.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace resources_in_program_test {

namespace {

class ResourcesInProgram : public ::testing::Test {
protected:
    void SetUp() override { SetResourceModelFactory(ResourceManagement::SystemResourcesFactory()); }
    void TearDown() override { SetResourceModelFactory(nullptr); }

    std::string WriteDatabase(Dbase dbase) const
    {
        Buffer buffer;
        buffer.SetDbSchema(9);
        buffer.StoreDbase(dbase);
        const std::string path = folders.path() / "consoles.db";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0) << path;
        buffer.WriteDbFile(fd);
        ::close(fd);
        return path;
    }

    test_util::ScratchFolder folders{"zorm-hwres-program"};
    ScratchDataFolders data{"zorm-hwres-program-data"};
    RecordingFrame frame;
};

TEST_F(ResourcesInProgram, TheOpenedDatabaseGivesTheDocumentItsTree)
{
    CZORMWinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnOpenDocument(WriteDatabase(hwres_test::ConsoleTwo())));
    const std::unique_ptr<ResourceModel> copy = doc.GetResourceInfo();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->HasFreeRadioCircuitOnVik(2, 1)) << "the analog channel holds circuit 0";
    EXPECT_TRUE(copy->HasFreeRadioCircuitOnVik(2, 3));

    ASSERT_TRUE(copy->ReserveRadioCircuit(2, 3, 3));
    ASSERT_TRUE(copy->ReserveRadioCircuit(2, 3, 6));
    EXPECT_TRUE(doc.GetResourceInfo()->HasFreeRadioCircuitOnVik(2, 3)) << "the copy alone changed";
    doc.SetResourceInfo(*copy);
    EXPECT_FALSE(doc.GetResourceInfo()->HasFreeRadioCircuitOnVik(2, 3));

    doc.SetAppDbase(hwres_test::WithConsoles({2}));
    EXPECT_TRUE(doc.GetResourceInfo()->HasNoRadioCircuits(2)) << "a new database, a new tree";
    EXPECT_TRUE(doc.GetResourceInfo()->HasFreeConsoleRelay(2));
}

}  // namespace

}  // namespace resources_in_program_test
