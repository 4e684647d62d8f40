// The page list in the program: the paging service makes its dialog hidden beside the manual
// paging dialog, and loading a console configuration reads "pagelist.pag", converts an older
// file to the current format and binds the page buttons it names.
#include "console/document/console_doc.h"
#include "console/paging/page_list_dlg.h"
#include "console/paging/paging_subsystem.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/shell_strings.h"
#include "console/shell/size_info.h"
#include "console/testing/console_folders.h"
#include "console/testing/console_variables.h"
#include "support/data_management_tools.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class PageListInProgramTest : public ::testing::Test {
protected:
    PageListInProgramTest()
    {
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        data_folders_detail::reset();
        ResetConsoleVariables();
        LoadShellStrings();
        pSizeInfo_G = new SizeInfo(QSize(400, 300), QSize(1600, 1200));  // the frame deletes it
        ConsoleServices::SetShell(&shell);
        ConsoleServices::SetPaging(&paging);
        SysResDb_G.BuildDefaultRecords();
    }
    ~PageListInProgramTest() override
    {
        document.RemoveAllPages();
        paging.DestroyToolDialogs();
        ConsoleServices::Clear();
        SysResDb_G.RemoveAllRecords();
        data_folders_detail::reset();
        ResetConsoleVariables();
    }

    test_util::ScratchFolder root{"qvs-page-list-program"};
    ScopedConsoleFolders folders{root.path()};
    PagingSubsystem paging{20};
    CConsoleDoc document;
    CMainFrame frame{document, true};
    FrameShellService shell{frame};
};

TEST_F(PageListInProgramTest, AConfigurationLoadConvertsThePageListAndBindsItsPageButtons)
{
    paging.CreateToolDialogs();
    ASSERT_NE(paging.PageList(), nullptr);
    EXPECT_EQ(paging.PageList(), static_cast<PageListDialogService*>(pDlg_PageListDlg_G));
    EXPECT_FALSE(pDlg_PageListDlg_G->isVisible());

    document.BuildDefaultConfiguration();
    const std::string configuration = GetConsoleDataFolder(4) + "/console.cfg";
    ASSERT_TRUE(document.WriteConfiguration(configuration));
    const std::string pageList = GetConsoleDataFolder(4) + "/pagelist.pag";
    test_util::write_file(pageList, "[PAGE_LIST_BEGIN_TAB_1 - 2801]\nOld\n1\n\"5\"\"Gate\"\"2\"\"812\"\"3\"\"2\"\n[END TAB]\n"
                                    "[PAGE_LIST_BEGIN_TAB_3 - 2803]\nNew\n2\n"
                                    "\"7\"\"Pier\"\"0\"\"123\"\"255\"\"0\"\"9\"\"1\"\n[END TAB]\n");

    ASSERT_TRUE(document.LoadConfigurationFile(configuration));

    const PageObjectDbase* button = SysResDb_G.FindRecord(KIND_PAGE_BUTTON, 9);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetName(), "Pier");
    const std::string bytes = test_util::read_file(pageList);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), static_cast<qsizetype>(bytes.size() - 2) / 2);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(text,
              "[PAGE_LIST_BEGIN_TAB_3 - 2803]\r\nOld\r\n1\r\n\"5\"\"Gate\"\"2\"\"812\"\"3\"\"2\"\"65535\"\"0\"\r\n[END TAB]\r\n"
              "[PAGE_LIST_BEGIN_TAB_3 - 2803]\r\nNew\r\n2\r\n\"7\"\"Pier\"\"0\"\"123\"\"255\"\"0\"\"9\"\"1\"\r\n[END TAB]\r\n"
              "[PAGE_LIST_PAGING_MODE_0 - 3225]\r\n0\r\n");
    EXPECT_FALSE(paging.PageList()->IsPageButtonEntryValid(9)) << "no page format is defined";
}

}  // namespace
