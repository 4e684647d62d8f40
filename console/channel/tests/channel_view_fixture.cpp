/*
 * Builds the surroundings a channel control needs and takes them down again. The constructor loads
 * the texts, resets the console's variables, defines the records and points the global size
 * information at the fixture's own. Shown and Read then put controls on the fixture's page or a
 * given one; the page owns them and the caller gets a plain pointer. Channel and Site look the
 * records up afresh at each call, so a test changes the very record that the control shows.
 */
#include "channel_view_fixture.h"

#include "console/channel/channel_strings.h"
#include "console/document/testing/configured_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/testing/console_variables.h"
#include "console/testing/lines_file.h"
#include "support/stdiofileex.h"

#include <QApplication>

Lent::Lent(QWidget& page, QWidget& window) : m_page(page)
{
    page.setParent(&window);
    window.show();
}

Lent::~Lent()
{
    // The page is a member of the fixture, not a heap object. Left as a child, it would be deleted
    // by the window's destructor.
    m_page.setParent(nullptr);
}

ChannelViewTest::ChannelViewTest()
{
    LoadConsoleStrings();
    LoadChannelStrings();
    ResetConsoleVariables();
    BuildConfiguredRecords();
    pSizeInfo_G = &sizeInfo;
    page.resize(400, 400);
}

ChannelViewTest::~ChannelViewTest()
{
    // The controls refer to the size information and the records, so they go first.
    page.DeleteAllPageObjects();
    pSizeInfo_G = nullptr;
    SysResDb_G.RemoveAllRecords();
    ResetConsoleVariables();
    QApplication::setPalette(QPalette());
}

ChannelObjectDbase& ChannelViewTest::Channel(int index)
{
    return *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(View::kKindCode, index));
}

ChannelObjectDbase::Interface& ChannelViewTest::Site(int index)
{
    return Channel(index).CurrentInterface();
}

View* ChannelViewTest::Shown(int index, int layoutSize, bool option, int upDownMode)
{
    auto& site = Site(index);
    site.m_layoutVariant = layoutSize;
    site.m_indicatorOption = option ? 1 : 0;
    site.m_upDownMode = upDownMode;
    // Hides all elements first; the loop then sets just the first kPlaceCount of them, element n
    // at place n.
    site.m_elementPositions.fill(CHAN_ELEMENT_HIDDEN);
    for (int place = 0; place < View::kPlaceCount; ++place)
        site.m_elementPositions[static_cast<std::size_t>(place)] = static_cast<ChanElementsPosAndSizesEnum>(place);
    auto view = std::make_unique<View>(&page, &Channel(index), &sizeInfo);
    // Taken before the move, which leaves the unique pointer empty.
    View* shown = view.get();
    page.AddPageObject(std::move(view));
    shown->Update(255);
    return shown;
}

void ChannelViewTest::Controllable(int index, int interfaceType)
{
    ChannelObjectDbase& channel = Channel(index);
    channel.m_accessible = 1;
    auto& site = Site(index);
    site.m_interfaceType = interfaceType;
    site.m_interfaceReady = 1;
    site.m_radioLinkState = 1;
    site.m_radioServiceState = 1;
    EXPECT_TRUE(channel.CanControl());
}

int ChannelViewTest::ButtonAt(const View& view, QPoint point)
{
    int found = 0;
    for (int id = View::kTransmitId; id <= View::kDownId; ++id) {
        const View::ChannelUniButton* button = view.Button(id);
        // The region is in the button's own coordinates, so it is shifted by the button's position
        // before it is compared with a point of the control.
        if (button && button->Region().translated(button->pos()).contains(point)) {
            EXPECT_EQ(found, 0) << "two buttons overlap at " << point.x() << "," << point.y();
            found = id;
        }
    }
    return found;
}

std::unique_ptr<CStdioFileEx> ChannelViewTest::LinesFile(const std::vector<std::string>& lines)
{
    // The counter gives each file of a test its own name: lines1.txt, lines2.txt and so on.
    auto file = OpenLinesFile(root / ("lines" + std::to_string(++m_files) + ".txt"), lines);
    EXPECT_NE(file, nullptr);
    return file;
}

View* ChannelViewTest::Read(ResourcePage& on, const std::string& line)
{
    auto view = std::make_unique<View>(&on, &sizeInfo);
    auto file = LinesFile({line});
    if (!view->ReadIfRecordCode(*file, View::kTagCode))
        return nullptr;
    View* shown = view.get();
    on.AddPageObject(std::move(view));
    return shown;
}
