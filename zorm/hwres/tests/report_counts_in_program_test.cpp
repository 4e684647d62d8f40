// The configuration report's equipment counts reached as the program reaches them: ZORMWin
// running in the test's process opens a database file through its Open command, and the counts
// made from its document are those of the file.
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/shown_windows.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/hwres/report/marketing_utility.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/file_dialog_ex.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/zorm_app.h"


#include <gtest/gtest.h>

#include "report_test_support.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace report_counts_in_program_test {

namespace {

namespace fs = std::filesystem;

// A system of two consoles: the first with a dual VIK II (Digital and Mobile sections) and a
// first-generation VIK, an I/O shelf's controller and an I/O box; the second with a single
// VIK II, a telephone line module and no audio box.
Dbase TwoConsoleSystem()
{
    Dbase dbase;
    DbConsole second;
    second.m_strName = "Tower";
    dbase.m_CslsAr.Add(second);
    DbConsole& first = dbase.m_CslsAr[0];
    const auto vik = [](DbPeripheral& p, int gen2, int model, int dualModel, int dual) {
        p.m_nType = DbPeripheral::kTypeVik;
        p.m_bGen2 = gen2;
        p.m_nModel = model;
        p.m_nDualModel = dualModel;
        p.m_bDual = dual;
        p.m_nCircuit1 = p.m_nCircuit2 = 1;
        p.m_nCircuit3 = p.m_nCircuit4 = dual ? 1 : DbPeripheral::kNotSet;
    };
    vik(first.m_PeripheralAr[1], 1, DbPeripheral::kModelDigital, DbPeripheral::kModelMobile, 1);
    vik(first.m_PeripheralAr[2], 0, DbPeripheral::kModelAnalog, DbPeripheral::kModelNone, 0);
    first.m_OprModuleAr[0].m_bUsed = 1;
    first.m_OprModuleAr[0].m_byAddress = 0x38;
    first.m_OprModuleAr[0].m_byForm = DbOprModule::kFormShelf;
    first.m_OprModuleAr[1].m_bUsed = 1;
    first.m_OprModuleAr[1].m_byAddress = 0x3B;
    first.m_OprModuleAr[1].m_byForm = DbOprModule::kFormBox;
    DbConsole& tower = dbase.m_CslsAr[1];
    vik(tower.m_PeripheralAr[1], 1, DbPeripheral::kModelAnalog, DbPeripheral::kModelNone, 0);
    tower.m_bDualCOLines = true;
    tower.m_YEM.m_bWithoutYEM = true;
    return dbase;
}

class ReportCountsInProgram : public ::testing::Test {
protected:
    ReportCountsInProgram()
    {
        RegisterEditorViews();
        SetResourceModelFactory(ResourceManagement::SystemResourcesFactory());
    }
    ~ReportCountsInProgram() override
    {
        CloseAllMessageBoxes();
        SetResourceModelFactory(nullptr);
    }

    // The file dialog of the Open command answered with `path`; any box shown is noted and
    // closed.
    void AnswerOpenWith(const std::string& path)
    {
        m_watch = std::make_unique<ShownWindows>([this, path](QWidget& window) {
            if (auto* dialog = qobject_cast<CFileDialogEx*>(&window)) {
                AfterShowing(*dialog, [dialog, path] {
                    dialog->selectFile(QString::fromStdString(path));
                    QMetaObject::invokeMethod(dialog, "accept");
                });
            } else if (auto* box = qobject_cast<MessageBoxDlg*>(&window)) {
                boxes.push_back(box->Message().toStdString());
                AfterShowing(*box, [] { CloseAllMessageBoxes(); });
            }
        });
    }

    ScratchProgramFolders folders{"zorm-report-counts"};
    std::vector<std::string> boxes;

private:
    std::unique_ptr<ShownWindows> m_watch;
};

TEST_F(ReportCountsInProgram, CountsMadeAfterOpeningADatabaseAreThoseOfTheFile)
{
    CZORMWinApp app({});
    ASSERT_TRUE(app.InitInstance());
    CZORMWinDoc* doc = ZormFrame::Doc();
    ASSERT_TRUE(doc);
    // The file is written by the program itself, then a new database takes its place.
    const std::string path = GetDataFolder(kConfigFolder) + "harbor.db";
    doc->SetAppDbase(TwoConsoleSystem());
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ZormFrame::State().m_nAccessLevel = 2;
    app.MainFrame()->RunCommand(kCmdNewDatabase);
    ASSERT_EQ(MarketingUtility(*ZormFrame::Doc()).GetNumOfConsoles(-1), 1) << "a new database has one console";

    AnswerOpenWith(path);
    app.MainFrame()->RunCommand(kCmdOpenDatabase);
    ASSERT_TRUE(ZormFrame::Doc());
    EXPECT_EQ(ZormFrame::Doc()->GetPathName(), path);
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    const MarketingUtility counts(*ZormFrame::Doc());
    EXPECT_EQ(counts.GetNumOfConsoles(-1), 2);
    EXPECT_EQ(counts.GetNumOfConsolesIfSeveral(), 2);
    EXPECT_EQ(counts.GetNumOfDualVikII(-1), 1);
    EXPECT_EQ(counts.GetNumOfSingleVikII(-1), 1);
    EXPECT_EQ(counts.GetNumOfSingleVik(0), 1);
    EXPECT_EQ(counts.GetNumOfDigitalIButtons(-1), 1);
    EXPECT_EQ(counts.GetNumOfMobileIButtons(-1), 1);
    EXPECT_EQ(counts.GetNumOfAnalogIButtons(-1), 0) << "section A of an analog VIK II needs none";
    EXPECT_EQ(counts.GetNumOfIOShelves(0), 1);
    EXPECT_EQ(counts.GetNumOfIOBoxes(0), 1);
    EXPECT_EQ(counts.GetNumOfIOShelfModules(-1), 0);
    EXPECT_EQ(counts.GetNumOfLineModules(-1), 1);
    EXPECT_EQ(counts.GetNumOfYem(-1), 1);
}

}  // namespace

}  // namespace report_counts_in_program_test
