// The folders of the tree use one another only downwards, and Qt stays in the folders that hold
// windows. A new folder takes its place in the table below.
#include "layering_fixture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace layering_test {

namespace {

using layering::Folder;

// Each folder with the folders directly below it that it may use, as the architecture orders
// them; everything below those is allowed too.
const std::vector<Folder>& Layers()
{
    // Each entry gives a folder, the folders directly below it, whether it may include Qt, and for
    // helper folders whom they serve; the last two may be left out. Permission passes down the
    // chain: console/link reaches libs/platform through console/services, libs/communication and
    // libs/support. A nested folder is a place of its own, so libs/communication may use
    // libs/support but not libs/support/widgets. An entry may name one that stands later, as
    // zorm/diagnostics names zorm/hwres.
    static const std::vector<Folder> folders = {
        {"libs/platform", {}},
        {"libs/support", {"libs/platform"}},
        {"libs/support/checkpass", {"libs/support"}},
        {"libs/support/widgets", {"libs/support"}, true},
        {"libs/support/widgets/testing", {"libs/support/widgets"}, true, Folder::ForFoldersAbove},
        {"libs/communication", {"libs/support"}},
        {"libs/ibpp", {"libs/support"}},
        {"libs/testing", {"libs/support"}, false, Folder::ForEveryFolder},
        {"libs/testing/widgets", {"libs/testing"}, true, Folder::ForEveryFolder},
        {"libs/testing/driver", {}, true, Folder::ForEveryFolder},
        // The console: the services its lower parts reach the shell through, then its layers.
        {"console/services", {"libs/communication", "libs/ibpp"}},
        {"console/link", {"console/services"}},
        {"console/testing", {"console/link", "libs/testing"}, false, Folder::ForFoldersAbove},
        {"console/resources", {"console/link"}},
        {"console/messages", {"console/resources"}},
        {"console/messages/demo", {"console/messages", "libs/support/widgets"}, true},
        {"console/document", {"console/messages"}},
        {"console/document/testing", {"console/document"}, false, Folder::ForFoldersAbove},
        {"console/code", {"console/document"}},
        {"console/shell", {"console/code", "libs/support/widgets"}, true},
        // Its stand-in for the user watches the windows shown as the widget tests' own helpers do.
        {"console/shell/testing", {"console/shell", "console/testing", "libs/testing/widgets"}, true,
         Folder::ForFoldersAbove},
        {"console/channel", {"console/shell"}, true},
        {"console/views", {"console/channel"}, true},
        {"console/callerid", {"console/views"}, true},
        {"console/paging", {"console/callerid"}, true},
        {"console/program",
         {"console/shell", "console/channel", "console/views", "console/callerid", "console/paging"},
         true},
        // The configuration database manager.
        {"zorm/dbase", {"libs/support"}},
        {"zorm/shell/core", {"zorm/dbase", "libs/communication"}},
        {"zorm/shell/core/testing", {"zorm/shell/core", "libs/testing"}, false, Folder::ForFoldersAbove},
        {"zorm/shell/controls", {"zorm/shell/core", "libs/support/widgets"}, true},
        {"zorm/shell", {"zorm/shell/controls"}, true},
        {"zorm/editors/common", {"zorm/shell"}, true},
        {"zorm/editors/common/testing", {"zorm/editors/common", "zorm/shell/core/testing"}, true, Folder::ForFoldersAbove},
        {"zorm/editors/channel", {"zorm/editors/common"}, true},
        {"zorm/editors", {"zorm/editors/channel"}, true},
        {"zorm/diagnostics/core", {"zorm/shell/core"}},
        {"zorm/diagnostics/core/testing", {"zorm/diagnostics/core"}, false, Folder::ForFoldersAbove},
        {"zorm/diagnostics", {"zorm/hwres", "zorm/diagnostics/core"}, true},
        {"zorm/hwres/core", {"zorm/shell/core"}},
        {"zorm/hwres/report", {"zorm/hwres/core"}},
        {"zorm/hwres/report/testing", {"zorm/hwres/report"}, false, Folder::ForFoldersAbove},
        {"zorm/hwres", {"zorm/editors", "zorm/hwres/report"}, true},
        {"zorm/app", {"zorm/editors", "zorm/diagnostics", "zorm/hwres"}, true},
        // The caller-ID database tools.
        {"qel/common", {"libs/ibpp"}},
        {"qel/qelsetup", {"qel/common", "libs/support/widgets"}, true},
        {"qel/dbmgr", {"qel/common", "libs/support/widgets"}, true},
    };
    return folders;
}

// Runs the check on the real sources. A folder that holds sources but is missing from the table
// fails here as well as a wrong include.
TEST(Layering, EveryIncludeOfTheTreeGoesDownwards)
{
    const auto problems = layering::CheckTree(QVS_SOURCE_ROOT, Layers());
    // Each problem becomes a failure of its own that does not stop the test, so one run names all
    // the places to mend.
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
}

// The check itself, on a small tree made for it.
class LayeringCheck : public ::testing::Test {
protected:
    // The path must be relative to the scratch folder: joining an absolute one with the / of
    // std::filesystem drops the left side and would make folders outside it. Folders that exist
    // already are accepted, so several files can share one.
    void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories((m_root.path() / path).parent_path());
        test_util::write_file(m_root / path, text);
    }
    // The small tree is held against the real table, so the tests below can only use its folder
    // names, and moving one of those folders in the table may change what they expect.
    std::vector<std::string> Check() { return layering::CheckTree(m_root.path(), Layers()); }

    // GoogleTest makes a new fixture object for each test, so no test sees the files of another.
    test_util::ScratchFolder m_root;
};

// Every file here comes close to breaking a rule but keeps it, so a check that grows too strict
// fails this test.
TEST_F(LayeringCheck, AllowsDownwardIncludesQtInWindowFoldersAndTheSharedTestHelpers)
{
    Write("libs/platform/event.h", "#include <mutex>\n");
    // Folders under libs are named without the libs/ in front, so this means
    // libs/platform/event.h; console and zorm folders are named in full.
    Write("libs/support/log.h", "#include \"platform/event.h\"\n");
    Write("libs/support/widgets/box.cpp", "#include \"support/log.h\"\n#include <QWidget>\n#include <QtTest/QTest>\n");
    // Blanks after the # still make an include. The folder reaches libs/platform only through
    // libs/support, and link.h is found beside the file that includes it.
    Write("libs/communication/link.cpp", "#  include \"platform/event.h\"\n#include \"link.h\"\n");
    Write("libs/communication/link.h", "#pragma once\n");
    // A tests folder has no entry of its own and counts as part of libs/communication. That
    // folder's entry does not list libs/testing, which is open to it as a helper for every folder.
    Write("libs/communication/tests/link_fixture.h", "#include \"testing/scratch.h\"\n");
    Write("libs/communication/tests/link_test.cpp", "#include \"link_fixture.h\"\n#include \"../link.h\"\n");
    // Benchmarks may borrow the test helpers of their own folder.
    Write("libs/communication/bench/link_bench.cpp", "#include \"../tests/link_fixture.h\"\n");
    Write("libs/testing/scratch.h", "#include \"support/log.h\"\n");
    Write("libs/testing/widgets/app.h", "#include <QApplication>\n#include \"testing/scratch.h\"\n");
    // libs/testing/widgets is usable here, in a folder that holds windows; the next test expects
    // the same header to be refused to libs/communication, which holds none.
    Write("libs/support/widgets/tests/box_test.cpp", "#include \"testing/widgets/app.h\"\n");
    Write("console/link/frame.cpp", "#include \"communication/link.h\"\n#include \"console/services/shell.h\"\n");
    Write("console/services/shell.h", "#include \"support/log.h\"\n");
    Write("console/testing/fakes.h", "#include \"console/services/shell.h\"\n#include \"testing/scratch.h\"\n");
    // console/testing is itself built on console/link, yet the tests of console/link may use it.
    Write("console/link/tests/frame_test.cpp", "#include \"console/testing/fakes.h\"\n");
    // Helpers built on other helpers serve the folders above both.
    Write("zorm/shell/core/doc.h", "\n");
    Write("zorm/shell/core/testing/frame.h", "#include \"zorm/shell/core/doc.h\"\n");
    Write("zorm/editors/common/page.h", "#include <QWidget>\n");
    Write("zorm/editors/common/testing/fixture.h",
          "#include \"zorm/shell/core/testing/frame.h\"\n#include \"zorm/editors/common/page.h\"\n");
    // zorm/editors stands above zorm/editors/common by way of zorm/editors/channel, so the helpers
    // made for that folder serve it too.
    Write("zorm/editors/tests/view_test.cpp", "#include \"zorm/editors/common/testing/fixture.h\"\n");
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the problems found.
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

// The broken includes stand among correct ones, and the exact comparison at the end also proves
// that the correct ones are not reported.
TEST_F(LayeringCheck, ReportsEveryKindOfBrokenRule)
{
    Write("libs/platform/event.h", "#include \"support/log.h\"\n");
    // A relative path is resolved from the including file's folder, so climbing out with ../ is
    // judged like the plain form above.
    Write("libs/platform/wait.cpp", "#include \"../support/log.h\"\n");
    Write("libs/support/log.h", "#include <QString>\n");
    Write("libs/support/tests/log_fixture.h", "\n");
    // Both files belong to libs/support, but code outside its tests may not lean on a test helper.
    Write("libs/support/helper.h", "#include \"tests/log_fixture.h\"\n");
    Write("libs/communication/link.h", "#include \"support/widgets/box.h\"\n");
    Write("libs/communication/tests/link_test.cpp", "#include \"support/tests/log_fixture.h\"\n"
                                                   "#include \"testing/widgets/app.h\"\n");
    Write("libs/support/widgets/box.h", "\n");
    Write("libs/testing/widgets/app.h", "\n");
    // The file includes nothing; its folder alone is the problem, so the message carries no line
    // number.
    Write("libs/newthing/thing.cpp", "\n");
    Write("console/services/shell.h", "#include \"console/link/frame.h\"\n");
    Write("console/link/frame.h", "\n");
    // This include is allowed and missing from the expected list; the file is here for the next
    // one to include.
    Write("console/testing/fakes.h", "#include \"console/link/frame.h\"\n");
    Write("libs/support/tests/log_test.cpp", "#include \"console/testing/fakes.h\"\n");
    Write("zorm/editors/common/testing/fixture.h", "\n");
    // The helpers are built on zorm/editors/common, which stands above zorm/shell, so they are out
    // of its reach.
    Write("zorm/shell/tests/frame_test.cpp", "#include \"zorm/editors/common/testing/fixture.h\"\n");
    // The problems come sorted by path and then by line, not in the order the files were written,
    // and both order and wording must match.
    const std::vector<std::string> expected = {
        "console/services/shell.h:1: console/services may not use console/link (includes console/link/frame.h)",
        "libs/communication/link.h:1: libs/communication may not use libs/support/widgets (includes "
        "libs/support/widgets/box.h)",
        "libs/communication/tests/link_test.cpp:1: includes libs/support/tests/log_fixture.h, a test helper of "
        "another folder (shared ones go to a folder of test helpers)",
        "libs/communication/tests/link_test.cpp:2: libs/communication may not use libs/testing/widgets (includes "
        "libs/testing/widgets/app.h)",
        "libs/newthing/thing.cpp: its folder has no place in the layer table",
        "libs/platform/event.h:1: libs/platform may not use libs/support (includes libs/support/log.h)",
        "libs/platform/wait.cpp:1: libs/platform may not use libs/support (includes libs/support/log.h)",
        "libs/support/helper.h:1: includes the test helper libs/support/tests/log_fixture.h into the folder's own code",
        "libs/support/log.h:1: includes Qt (<QString>) outside the folders that hold windows",
        "libs/support/tests/log_test.cpp:1: libs/support may not use console/testing (includes console/testing/fakes.h)",
        "zorm/shell/tests/frame_test.cpp:1: zorm/shell may not use zorm/editors/common/testing (includes "
        "zorm/editors/common/testing/fixture.h)",
    };
    EXPECT_EQ(Check(), expected);
}

}  // namespace

}  // namespace layering_test
