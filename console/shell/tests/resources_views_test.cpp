// The resources dialog's OK on the pages: views made and cascaded, views taken away, and the sets
// sent afterwards.
#include "shell_fixture.h"

#include "console/code/resources_model.h"
#include "console/document/console_doc.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/page_object.h"
#include "console/shell/resource_page.h"
#include "console/shell/resources_views.h"
#include "console/shell/shell_strings.h"
#include "console/shell/size_info.h"
#include "console/testing/recording_link.h"

#include <gtest/gtest.h>

#include <memory>

namespace resources_views_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// A view of a record, counted in the record's views while it lives.
class RecordView : public PageObject {
public:
    // Uses pSizeInfo_G, which the fixture must have set before a view is made.
    RecordView(PageObjectDbase& record, QWidget* parent) : PageObject(pSizeInfo_G, parent), m_record(record)
    {
        resize(40, 30);
        m_record.AddView();
    }
    // Balances the AddView() of the constructor, so that the record's count shows whether a view
    // is really destroyed and not merely off the page.
    ~RecordView() override { m_record.RemoveView(); }
    int GetDbKind() const override { return m_record.GetKindCode(); }
    int GetDbIndex() const override { return m_record.GetIndex(); }
    void Update(int updateKind, int) override { updates.push_back(updateKind); }
    std::vector<int> updates;

private:
    // The destructor still calls the record, so the record must outlive its views.
    PageObjectDbase& m_record;
};

// Runs ApplyResourcesChanges() against a real main frame and its shell service, while the other
// services and the link only record. A test prepares records and views, loads a model from the
// document, edits and applies it, and then looks at the page, the frames sent and the log.
class ResourcesViewsTest : public ShellTest {
protected:
    ResourcesViewsTest()
    {
        LoadShellStrings();
        SysResDb_G.BuildDefaultRecords();
        ConsoleServices::SetShell(&shell);
        others.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
        pSizeInfo_G = new SizeInfo(frame);
        LayoutReconfigMode_G = true;
        // Gives null for an unknown record. The page interface is no QWidget itself, so the parent
        // is found by a cast across to the widget that implements it.
        const auto make = [](int kind, int index, ResourcePageService& page) -> std::unique_ptr<PageObjectView> {
            PageObjectDbase* record = SysResDb_G.FindRecord(kind, index);
            return record ? std::make_unique<RecordView>(*record, dynamic_cast<QWidget*>(&page)) : nullptr;
        };
        others.objectViews.makeRecordView = make;
        // Both ways of making a view get the same factory, so every kind ends up as a RecordView.
        others.channelControl.makeView = make;
        others.paging.speedDialAnswer = &speedDial;
        // Made after SetShell(), so that the page comes from the frame's shell; the cascade test
        // needs a real ResourcePage.
        pageA = document.CreatePage("A", 100);
        frame.resize(900, 700);
        frame.show();
        shell.LoadPaneLayout({});
    }
    ~ResourcesViewsTest() override
    {
        // The views go with their pages before their records go.
        document.RemoveAllPages();
        // The shell is a member and dies with the fixture, so the global pointer to it must not
        // stay.
        ConsoleServices::SetShell(nullptr);
        SysResDb_G.RemoveAllRecords();
        LayoutReconfigMode_G = false;
    }
    // The record must already be in the database, as the result of the search is used unchecked.
    static PageObjectDbase* Record(int kind, int index)
    {
        PageObjectDbase* record = SysResDb_G.FindRecord(kind, index);
        record->SetDefined(true);
        record->SetEnabled(true);
        return record;
    }
    // Takes the document as it stands now, so views that should count as present have to be added
    // before the call.
    ResourcesModel Loaded()
    {
        ResourcesModel model;
        model.Load(document, shell.DockedPage(), 0);
        return model;
    }

    // The order matters: speedDial writes to the log of others, the frame refers to the document
    // and the shell to the frame, so each comes after what it uses.
    RecordingServices others;
    RecordingSpeedDialDialog speedDial{others.log};
    CConsoleDoc document;
    CMainFrame frame{document, false};
    FrameShellService shell{frame};
    // After the frame, whose link it stands in for.
    RecordingMsgLink link;
    ResourcePageService* pageA = nullptr;
};

TEST_F(ResourcesViewsTest, AddedRecordsGetViewsCascadedOnTheirPageAndTheSetsFollow)
{
    Record(100, 4);
    Record(102, 7);
    ResourcesModel model = Loaded();
    model.SelectPage(0);
    model.Copy({{100, 4}, {102, 7}});
    model.Paste();
    // From here on the frames sent go into the same log as the service calls, which lets the test
    // compare their order.
    link.log = &others.log;
    ApplyResourcesChanges(model);

    const std::vector<PageObjectView*> views = pageA->PageObjects();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->GetDbKind(), 100);
    EXPECT_EQ(views[1]->GetDbKind(), 102);
    EXPECT_EQ(static_cast<RecordView*>(views[0])->updates, std::vector<int>{255});
    // Cascaded from the corner of what shows of the page.
    QRect visible;
    ASSERT_TRUE(dynamic_cast<ResourcePage*>(pageA)->getPotentialVisibleRect(visible));
    EXPECT_EQ(dynamic_cast<QWidget*>(views[0])->pos(), visible.topLeft());
    EXPECT_NE(dynamic_cast<QWidget*>(views[1])->pos(), visible.topLeft());

    const Frames frames = link.Take();
    ASSERT_EQ(frames.size(), 2u);
    // Two frames with the same first byte, told apart by the third: 5 comes before 1. The other
    // bytes are not compared.
    EXPECT_EQ((std::vector<int>{frames[0][0], frames[0][2]}), (std::vector<int>{41, 5}));
    EXPECT_EQ((std::vector<int>{frames[1][0], frames[1][2]}), (std::vector<int>{41, 1}));
    const std::vector<std::string>& calls = others.log.Calls();
    // Gives the size of the log for a call that is absent. The second comparison therefore proves
    // that ValidateSelectedLine() was logged, and the first that a frame went out before it.
    const auto at = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    EXPECT_LT(at("Msg(41)"), at("ValidateSelectedLine()"));
    EXPECT_LT(at("ValidateSelectedLine()"), static_cast<std::ptrdiff_t>(calls.size()));
    EXPECT_TRUE(document.IsConfigurationModified());
}

TEST_F(ResourcesViewsTest, ViewsTakenOffGoAndALatchedRingLetsGo)
{
    PageObjectDbase* ring = Record(151, 0);
    // Added before the model is loaded, so the model finds the ring on the page and has something
    // to cut.
    pageA->AddPageObject(std::make_unique<RecordView>(*ring, dynamic_cast<QWidget*>(pageA)));
    ring->SetState(1);
    ResourcesModel model = Loaded();
    model.SelectPage(0);
    model.Cut({{151, 0}});
    ApplyResourcesChanges(model);
    EXPECT_TRUE(pageA->PageObjects().empty());
    EXPECT_EQ(ring->GetViewCount(), 0);
    // The whole traffic is this one frame for the ring, whose state was 1 when its view was taken
    // off.
    EXPECT_EQ(link.Take(), (Frames{{0x05, 0x00}}));
}

TEST_F(ResourcesViewsTest, NothingChangedDoesNothing)
{
    PageObjectDbase* line = Record(102, 3);
    pageA->AddPageObject(std::make_unique<RecordView>(*line, dynamic_cast<QWidget*>(pageA)));
    document.SetConfigurationModified(false);
    // The model is applied just as it was loaded, so the view must stay, nothing may be sent and
    // no "Create" call may be logged.
    ApplyResourcesChanges(Loaded());
    EXPECT_EQ(pageA->PageObjects().size(), 1u);
    EXPECT_TRUE(link.Take().empty());
    const std::vector<std::string>& calls = others.log.Calls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("Create"); }), 0);
}

}  // namespace

}  // namespace resources_views_test
