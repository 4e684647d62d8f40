// The channels configuration sheet: OK and Cancel only, its caption, its channel rows, the link
// notices offered to its pages, and its window as the program's target while it exists.
#include "channel_view_fixture.h"

#include "console/channel/channel_config_sheet.h"
#include "console/channel/channel_control_provider.h"
#include "console/resources/channel_object_dbase.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace channel_config_sheet_test {

namespace {

// A page that keeps the notices it takes.
class NoticePage : public ChannelConfigPage {
public:
    NoticePage(QString caption, bool takes) : ChannelConfigPage(std::move(caption)), m_takes(takes) {}
    void OnApply(bool) override { ++applied; }
    void OnCancel() override {}
    // The return value settles who owns the array: true means that the page has taken it and frees
    // it, false leaves it with the caller.
    bool OnSiteLinkNotice(std::int32_t* record) override
    {
        if (!m_takes)
            return false;
        // The three numbers are copied out first, because the array is gone after the next line.
        taken.push_back({record[0], record[1], record[2]});
        delete[] record;
        return true;
    }
    std::vector<std::vector<int>> taken;
    int applied = 0;

protected:
    void OnInitDialog() override {}

private:
    bool m_takes;
};

// The landed sheet with its preview, to see where its buttons stand.
class PlainSheet : public PropertySheet {
public:
    explicit PlainSheet(QWidget* parent) : PropertySheet(21, parent) {}
};

using ChannelConfigSheetTest = ChannelViewTest;

// Button places are given in the sheet's coordinates, whatever widget lies between, so that two
// sheets can be compared. A missing button gives a null rectangle.
QRect ButtonRect(const QWidget& sheet, int id)
{
    const auto* button = FindControl<QPushButton>(sheet, id);
    return button ? QRect(button->mapTo(&sheet, QPoint(0, 0)), button->size()) : QRect();
}

TEST_F(ChannelConfigSheetTest, OkAndCancelStandWhereCancelAndPreviewStoodAndTheCaptionNamesThePage)
{
    PlainSheet plain(nullptr);
    plain.AddPage(new NoticePage("Indicators", false));
    // The same size as the sheet under test below; the button places could not be compared
    // otherwise.
    plain.resize(400, 300);
    plain.show();
    ChannelConfigSheet sheet(nullptr);
    sheet.AddPage(new NoticePage("Indicators", false));
    sheet.resize(400, 300);
    sheet.show();
    // Lets the events of showing both sheets run before the button places are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.PreviewButton(), nullptr);
    EXPECT_EQ(FindControl<QPushButton>(sheet, PropertySheet::ID_APPLY_NOW), nullptr);
    // The row of buttons ends where it ended: Cancel in Preview's place, OK in Cancel's, next to it.
    const QRect ok = ButtonRect(sheet, IDOK);
    const QRect cancel = ButtonRect(sheet, IDCANCEL);
    EXPECT_EQ(cancel.right(), ButtonRect(plain, PropertySheet::ID_APPLY_NOW).right());
    EXPECT_EQ(cancel.top(), ButtonRect(plain, PropertySheet::ID_APPLY_NOW).top());
    EXPECT_LT(ok.right(), cancel.left());
    // OK has moved right from its place in the plain sheet, which closes the gap left by the
    // button that is gone.
    EXPECT_GT(ok.left(), ButtonRect(plain, IDOK).left());
    EXPECT_EQ(sheet.windowTitle(), "Channels Configuration - Indicators page");
}

TEST_F(ChannelConfigSheetTest, TheRowsAreEachEnabledChannelsSites)
{
    // Three cases in one list: channel 3 has an interface for each of its five sites and gives
    // five rows, channel 4 has two sites but gives one, and channel 5 is disabled and gives none.
    auto& three = Channel(3);
    three.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    three.SetName("Harbour");
    three.SetSiteCount(5);
    auto& four = Channel(4);
    four.SetSiteMode(1);
    four.SetSiteCount(2);
    Channel(5).SetEnabled(false);
    const std::vector<ChannelListRow> rows = BuildChannelRows();
    int harbour = 0;
    int fours = 0;
    for (const ChannelListRow& row : rows) {
        ASSERT_NE(row.channel, nullptr);
        EXPECT_NE(row.channel->GetIndex(), 5) << "a disabled channel has no row";
        harbour += row.channel->GetIndex() == 3 ? 1 : 0;
        fours += row.channel->GetIndex() == 4 ? 1 : 0;
    }
    EXPECT_EQ(harbour, 5);
    EXPECT_EQ(fours, 1) << "main and standby is one row";
    const auto last = std::find_if(rows.begin(), rows.end(), [](const ChannelListRow& row) {
        return row.channel->GetIndex() == 3 && row.site == 4;
    });
    // Must stop the test here, since the next line reads through the iterator.
    ASSERT_NE(last, rows.end());
    // The number in the name is the zero-based site index, set after three blanks.
    EXPECT_EQ(last->name, "Harbour (ALT   4)");

    QTreeWidget list;
    FillChannelList(list, rows);
    EXPECT_EQ(list.topLevelItemCount(), static_cast<int>(rows.size()));
    EXPECT_EQ(list.headerItem()->text(0), "Channels");
    EXPECT_EQ(list.headerItem()->text(1), "Signaling");
    // The items are in order of their first column, and equal names are allowed. That order may
    // differ from the order of rows.
    for (int at = 1; at < list.topLevelItemCount(); ++at)
        EXPECT_LE(list.topLevelItem(at - 1)->text(0), list.topLevelItem(at)->text(0));
}

TEST_F(ChannelConfigSheetTest, LinkNoticesGoToTheFirstPageThatTakesThemAndTheSheetIsTheTargetWhileItExists)
{
    ChannelControlProvider provider;
    // The provider exists before the sheet and outlives it, so it is seen without a target, with
    // one, and without again once the inner block has destroyed the sheet.
    EXPECT_EQ(provider.ChannelConfigSheet(), nullptr);
    {
        ChannelConfigSheet sheet(nullptr);
        auto* declines = new NoticePage("Controls", false);
        auto* takes = new NoticePage("Indicators", true);
        // Added first, so the notice is offered to the page that declines before it can reach the
        // one that takes it.
        sheet.AddPage(declines);
        sheet.AddPage(takes);
        takes->Initialise();
        ASSERT_NE(provider.ChannelConfigSheet(), nullptr);
        // The address travels as the message's wparam, so ownership goes with the message: the
        // test must not free the array after posting it.
        auto* record = new std::int32_t[3]{0, 1, 1};
        ASSERT_TRUE(provider.ChannelConfigSheet()->Post(WM_CHANNEL_SITE_LINK, reinterpret_cast<platform::WPARAM>(record), 0));
        // The notice is only queued by Post; it reaches the pages while the events are processed
        // here.
        QCoreApplication::processEvents();
        EXPECT_EQ(takes->taken, (std::vector<std::vector<int>>{{0, 1, 1}}));

    }
    EXPECT_EQ(provider.ChannelConfigSheet(), nullptr);

    // A notice that no page takes is freed by the sheet (the test run's leak check would see it).
    ChannelConfigSheet lonely(nullptr);
    auto* declines = new NoticePage("Controls", false);
    lonely.AddPage(declines);
    auto* untaken = new std::int32_t[3]{0, 0, 0};
    // Posted straight to the sheet this time, not through the provider. The array must not be read
    // after the events have run.
    ASSERT_TRUE(QtMessageTarget::PostTo(&lonely, WM_CHANNEL_SITE_LINK, reinterpret_cast<platform::WPARAM>(untaken), 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(declines->taken.empty());
}

}  // namespace

}  // namespace channel_config_sheet_test
