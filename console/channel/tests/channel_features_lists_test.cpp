// The talkgroup and frequency lists of the features window: what a choice sends, the one
// talkgroup change in flight, the placeholder of a value without an alias, where a list sits on its
// row, and the wheel over a list.
#include "channel_view_fixture.h"

#include "console/channel/channel_features_dlg.h"
#include "console/channel/popup_placement.h"
#include "console/services/misc_variables.h"
#include "console/testing/recording_link.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/exccombobox.h"
#include "testing/fuzz_seed.h"
#include "testing/manual_clock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <random>

namespace channel_features_lists_test {

using Frame = std::vector<std::uint8_t>;

// Opens the window for two channels: 9 with only the talkgroup row and 12 with only the frequency
// row. TEST_F bodies are classes derived from this one, and C++ friendship is not inherited, so
// the static helpers below pass on whatever access the window grants to this class.
class FeatureListsTest : public ChannelViewTest {
protected:
    static constexpr int kTrunked = 9;
    static constexpr int kConventional = 12;

    FeatureListsTest()
    {
        // The clock is set globally but belongs to this fixture, so the destructor must take it
        // back before the member dies.
        gen_cbutton::SetPressClock(&clock);
        CMiscVariables::m_iMenuItemSize = 1;
        owner.resize(100, 100);
        owner.show();

        Controllable(kTrunked, INTERFACE_TRUNKED_DIGITAL);
        Channel(kTrunked).SetSiteMode(SITE_MODE_SINGLE);
        auto& trunked = Site(kTrunked);
        trunked.m_menuItemMask = 0x4000;  // the talkgroup row
        trunked.m_talkgroupAliases = {"Fire", "Police", "Ambulance dispatch", "Works"};
        trunked.m_talkgroupCount = 4;
        // Values count from 1, so 2 is the second alias, "Police".
        trunked.m_talkgroup = 2;

        Controllable(kConventional, INTERFACE_TONE);
        auto& conventional = Site(kConventional);
        conventional.m_menuItemMask = 0x2;  // the frequency row
        conventional.m_frequencyAliases = {"F1 North", "F2 South", "F3", "F4", "F5 spare"};
        // One less than the aliases: key 5 can be seen in the list but lies beyond the count,
        // which the choice test relies on.
        conventional.m_frequencyCount = 4;
        conventional.m_frequency = 2;
    }
    ~FeatureListsTest() override
    {
        // The remembered popup place is a global and would otherwise carry over into the next
        // test.
        ChanPopupSharedPosition_G = ChanPopupPosition{};
        gen_cbutton::SetPressClock(nullptr);
    }

    static void Pump() { QCoreApplication::processEvents(); }

    std::unique_ptr<ChannelFeaturesDlg> Open(int index)
    {
        auto features = std::make_unique<ChannelFeaturesDlg>(&Channel(index), QPoint(100, 100), QPoint(), false, &owner);
        EXPECT_TRUE(features->Create(ChannelFeaturesDlg::IDD, &owner));
        Pump();
        // Drops what opening sent, so that Sent() reports only what the test's own steps cause.
        link.Take();
        return features;
    }

    // The operator drops the list down and takes the item with that key.
    static void Choose(ExCComboBox& list, std::uint32_t key)
    {
        // A failed ASSERT here leaves only this helper; the calling test goes on with its next
        // line.
        const int index = list.FindItemData(key);
        ASSERT_GE(index, 0) << "no item with key " << key;
        list.showPopup();
        ASSERT_TRUE(list.view()->isVisible());
        // This only highlights the item in the drop-down. Return then commits it along the
        // operator's path, whereas setting the combo box's index from code would not count as a
        // choice.
        list.view()->setCurrentIndex(list.model()->index(index, 0));
        QTest::keyClick(list.view(), Qt::Key_Return);
        Pump();
    }

    // The payloads of the messages with that code sent since the last call.
    std::vector<Frame> Sent(std::uint8_t code)
    {
        std::vector<Frame> payloads;
        // Take() empties the whole record, so messages with other codes are lost as well. Ask for
        // one code per step.
        for (const Frame& frame : link.Take()) {
            // The first byte is the code. It and the second byte are cut off, so a six-byte frame
            // gives a payload of four.
            if (frame.size() >= 2 && frame[0] == code)
                payloads.emplace_back(frame.begin() + 2, frame.end());
        }
        return payloads;
    }

    static QTimer* Guard(ChannelFeaturesDlg& features) { return features.m_talkgroupGuard; }
    static bool DroppedDown(const ChannelFeaturesDlg& features) { return features.IsListDroppedDown(); }
    static QSize ImageSize(ChannelFeaturesDlg& features) { return features.FeatureImageSize(); }
    static bool Wheel(ChannelFeaturesDlg& features, QPoint global, int delta)
    {
        // The delta goes in as the angle, where 120 is one notch and a negative value turns the
        // wheel down. The event carries the point in window and in screen coordinates.
        QWheelEvent event(QPointF(features.mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        return features.WheelToList(&event);
    }

    QWidget owner;
    test_util::ManualClock clock;
    RecordingMsgLink link;
};

// A choice sends a request, starts the guard and puts the list back on the current talkgroup.
// Further choices are dropped until the guard runs out or FillTalkgroupList() runs.
TEST_F(FeatureListsTest, OneTalkgroupChangeIsInFlightUntilTheGuardEndsOrTheListIsRefilled)
{
    auto features = Open(kTrunked);
    ExCComboBox* list = features->TalkgroupList();
    ASSERT_NE(list, nullptr);
    QTimer* guard = Guard(*features);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->interval(), 10000);
    EXPECT_EQ(list->GetSelectedItem(true), 2);

    Choose(*list, 3);
    EXPECT_TRUE(features->IsTalkgroupSelectPending());
    EXPECT_TRUE(guard->isActive());
    // The list keeps showing 2 because the channel's talkgroup has not changed yet; only the
    // request is out.
    EXPECT_EQ(list->GetSelectedItem(true), 2);
    Choose(*list, 4);
    EXPECT_EQ(list->GetSelectedItem(true), 2);
    // A single payload ending in 3 shows that the choice of 4 made during the wait was dropped,
    // not queued.
    EXPECT_EQ(Sent(75), (std::vector<Frame>{{0, 0, kTrunked, 0, 0, 3}}));

    // Fires the timeout by name instead of waiting ten seconds. This does not stop the timer by
    // itself, so the inactive guard checked below is the handler's work.
    QMetaObject::invokeMethod(guard, "timeout", Qt::DirectConnection);
    EXPECT_FALSE(features->IsTalkgroupSelectPending());
    EXPECT_FALSE(guard->isActive());
    // The same choice that was refused during the wait now goes out.
    Choose(*list, 4);
    EXPECT_EQ(Sent(75), (std::vector<Frame>{{0, 0, kTrunked, 0, 0, 4}}));

    // The talkgroup status arrived: the refill ends the wait.
    Site(kTrunked).m_talkgroup = 4;
    features->FillTalkgroupList();
    EXPECT_FALSE(features->IsTalkgroupSelectPending());
    EXPECT_FALSE(guard->isActive());
    EXPECT_EQ(list->GetSelectedItem(true), 4);
    Choose(*list, 4);  // the current one
    // Choosing the current talkgroup must not start a wait, or the choice of 1 that follows would
    // be dropped.
    EXPECT_FALSE(features->IsTalkgroupSelectPending());
    Choose(*list, 1);
    EXPECT_EQ(Sent(75), (std::vector<Frame>{{0, 0, kTrunked, 0, 0, 1}}));
}

TEST_F(FeatureListsTest, ATalkgroupWithoutAliasShowsThePlaceholderUntilTheAliasesArrive)
{
    Site(kTrunked).m_talkgroup = 9;
    auto features = Open(kTrunked);
    ExCComboBox* list = features->TalkgroupList();
    ASSERT_NE(list, nullptr);
    // Four aliases and one placeholder. The placeholder carries the real value 9 as its key, so
    // the selection still gives the true talkgroup.
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->currentText(), QStringLiteral("Tk not in config"));
    EXPECT_EQ(list->GetSelectedItem(true), 9);
    EXPECT_EQ(list->itemText(4), QStringLiteral("Tk not in config"));  // after the keys 1 to 4
    // The row's caption is the widest entry and not the selected one, here the third alias.
    EXPECT_EQ(features->FeatureButton(59)->text(), QStringLiteral("Ambulance dispatch"));

    Site(kTrunked).m_talkgroupAliases = {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "Nine", "T10"};
    Site(kTrunked).m_talkgroupCount = 10;
    // With ten aliases the value 9 has an entry of its own, so the refill replaces the placeholder
    // and selects "Nine" under the same key.
    features->FillTalkgroupList();
    EXPECT_EQ(list->count(), 10);
    EXPECT_EQ(list->findText(QStringLiteral("Tk not in config")), -1);
    EXPECT_EQ(list->currentText(), QStringLiteral("Nine"));
    EXPECT_EQ(list->GetSelectedItem(true), 9);
}

TEST_F(FeatureListsTest, AFrequencyChoiceSendsOnlyANewFrequencyAndClosingShowsTheCurrentOne)
{
    auto features = Open(kConventional);
    ExCComboBox* list = features->FrequencyList();
    ASSERT_NE(list, nullptr);
    // The mask enables only the frequency row, so no talkgroup list is made.
    EXPECT_EQ(features->TalkgroupList(), nullptr);
    EXPECT_EQ(list->GetSelectedItem(true), 2);

    Choose(*list, 2);  // already current
    Choose(*list, 5);  // beyond the frequency count
    // Neither choice may send: 2 is already set and 5 exceeds the count of 4.
    EXPECT_TRUE(Sent(42).empty());

    Choose(*list, 3);
    // The payload has the channel as its second byte and the chosen frequency, 3, as its last.
    EXPECT_EQ(Sent(42), (std::vector<Frame>{{4, kConventional, 2, 3}}));
    EXPECT_EQ(list->GetSelectedItem(true), 2);  // the drop-down closed: the current one again
    EXPECT_FALSE(DroppedDown(*features));

    // A choice by key on the closed list keeps its selection until the next refill.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Sent(42), (std::vector<Frame>{{4, kConventional, 2, 3}}));
    // No drop-down was open, so there is no closing to put the list back, and it stays on 3 while
    // the channel is still on 2.
    EXPECT_EQ(list->GetSelectedItem(true), 3);
    features->FillFrequencyList();
    EXPECT_EQ(list->GetSelectedItem(true), 2);

    // Opened and closed without a choice.
    list->showPopup();
    EXPECT_TRUE(DroppedDown(*features));
    list->view()->setCurrentIndex(list->model()->index(list->FindItemData(4), 0));
    // Setting the index from code is no choice by the operator, so nothing is sent. It only moves
    // the list off the current value, so that the closing has something to restore.
    list->setCurrentIndex(list->FindItemData(4));
    list->hidePopup();
    Pump();
    EXPECT_FALSE(DroppedDown(*features));
    EXPECT_EQ(list->GetSelectedItem(true), 2);
    EXPECT_TRUE(Sent(42).empty());
}

TEST_F(FeatureListsTest, AListSitsRightOfTheRowPictureCentredOnItsRow)
{
    auto features = Open(kTrunked);
    ExCComboBox* list = features->TalkgroupList();
    ASSERT_NE(list, nullptr);
    // The list's left edge depends on the picture's width alone. It is the same for both rows,
    // whatever their x.
    const int left = ImageSize(*features).width() + 5;
    // The first rectangle is the row as laid out and the second an arbitrary one, so the placement
    // must follow the rectangle passed in. Both are copied before the loop moves the row.
    for (const QRect row : {features->FeatureButton(59)->geometry(), QRect(3, 120, 260, 40)}) {
        features->PlaceListOnRow(59, row);
        SCOPED_TRACE(testing::Message() << "row at " << row.y() << ", height " << row.height());
        EXPECT_EQ(features->FeatureButton(59)->geometry(), row);
        EXPECT_EQ(list->x(), left);
        EXPECT_EQ(list->x() + list->width(), row.x() + row.width());
        EXPECT_GT(list->height(), 0);
        // Compares the gap above the list with the one below. They may differ by 1 when the free
        // height is odd: a row of 40 with a list of 25 leaves 15, split into 7 and 8.
        EXPECT_LE(std::abs((list->y() - row.y()) - (row.y() + row.height() - (list->y() + list->height()))), 1);
    }
}

TEST_F(FeatureListsTest, TheWheelOverAListGoesToItsDropDownOrToTheList)
{
    auto& site = Site(kTrunked);
    site.m_talkgroupAliases.clear();
    // Sixty entries are more than the drop-down shows at once, so it has something to scroll.
    for (int i = 1; i <= 60; ++i)
        site.m_talkgroupAliases.push_back("Group " + std::to_string(i));
    site.m_talkgroupCount = 60;
    auto features = Open(kTrunked);
    ExCComboBox* list = features->TalkgroupList();
    ASSERT_NE(list, nullptr);
    const QPoint overList = list->mapToGlobal(list->rect().center());
    const QPoint overSlider = features->VolumeSlider()->mapToGlobal(QPoint(2, 2));

    // No list lies under this point, so the event is refused and left to others.
    EXPECT_FALSE(Wheel(*features, overSlider, -120));

    // Closed: the list steps to the next talkgroup, which is a choice.
    EXPECT_TRUE(Wheel(*features, overList, -120));
    EXPECT_EQ(Sent(75), (std::vector<Frame>{{0, 0, kTrunked, 0, 0, 3}}));
    // As with any other choice, the list returns to the current talkgroup after the request.
    EXPECT_EQ(list->GetSelectedItem(true), 2);

    // Dropped down: the drop-down scrolls; the list beneath it is no target any more.
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible());
    // Starts from the top, so that a notch downwards has room to move the scroll bar.
    view->scrollToTop();
    const int before = view->verticalScrollBar()->value();
    const QPoint overDropDown = view->viewport()->mapToGlobal(view->viewport()->rect().center());
    EXPECT_TRUE(Wheel(*features, overDropDown, -120));
    EXPECT_GT(view->verticalScrollBar()->value(), before);
    list->hidePopup();
    Pump();
    EXPECT_TRUE(Sent(75).empty());
}

TEST_F(FeatureListsTest, RandomAliasesCountsAndValuesKeepThePlaceholderRule)
{
    const std::uint64_t seed = test_util::FuzzSeed(81);
    // Any failure prints the seed, with which the run can be repeated.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937_64 random(seed);
    // Gives 0 to n - 1, so n must be positive.
    const auto below = [&](int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); };
    const int specials[] = {0, 1, 0xFFFE, 0xFFFF, -1, -70000, 255, 256, 300, 0x7FFFFFFF};
    // One draw in three takes a special value; the others run from -10 to 309, which covers values
    // below, inside and beyond the up to 300 aliases.
    const auto value = [&] { return below(3) == 0 ? specials[below(std::size(specials))] : below(320) - 10; };
    const auto aliases = [&] {
        std::vector<std::string> texts(static_cast<std::size_t>(below(301)));
        for (std::string& text : texts) {
            text.resize(static_cast<std::size_t>(below(40)));
            // The literal has exactly 12 characters, so its terminator is never picked. The
            // ampersand is there for the caption check, and no mix of these letters can spell a
            // placeholder.
            for (char& c : text)
                c = "abcXYZ &019-"[below(12)];
        }
        return texts;
    };

    // Both windows stay open through all rounds, so each refill starts from the list the round
    // before left behind.
    auto trunked = Open(kTrunked);
    auto conventional = Open(kConventional);
    // Points at the channel data as well as the widgets, so one loop body can change and check
    // either list.
    struct ListUnderTest {
        ExCComboBox* list;
        CButtonST* row;
        QString placeholder;
        std::vector<std::string>* aliases;
        std::int32_t* current;
    };
    const ListUnderTest lists[] = {
        {trunked->TalkgroupList(), trunked->FeatureButton(59), QStringLiteral("Tk not in config"),
         &Site(kTrunked).m_talkgroupAliases, &Site(kTrunked).m_talkgroup},
        {conventional->FrequencyList(), conventional->FeatureButton(2), QStringLiteral("Fq not in config"),
         &Site(kConventional).m_frequencyAliases, &Site(kConventional).m_frequency},
    };
    for (const ListUnderTest& l : lists)
        ASSERT_TRUE(l.list && l.row);

    for (int round = 0; round < 80; ++round) {
        for (const ListUnderTest& l : lists) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << l.placeholder.toStdString());
            // Must be read before the data changes. A refill takes over the aliases only if the
            // list is empty or holds the placeholder.
            const bool reloads = l.list->count() == 0 || l.list->findText(l.placeholder) >= 0;
            QStringList expected;
            // Otherwise the refill must leave the entries alone, so the ones there now are
            // expected and the new aliases are ignored.
            if (!reloads) {
                for (int i = 0; i < l.list->count(); ++i)
                    expected << l.list->itemText(i);
            }
            *l.aliases = aliases();
            *l.current = value();
            // The counts are random too but play no part in what is expected: they must not change
            // the entries. The cast keeps the low 8 bits, so 300 becomes 44.
            Site(kTrunked).m_talkgroupCount = static_cast<std::uint8_t>(value());
            Site(kConventional).m_frequencyCount = value();
            if (reloads) {
                for (const std::string& alias : *l.aliases)
                    expected << QString::fromStdString(alias);
            }
            if (l.list == trunked->TalkgroupList())
                trunked->FillTalkgroupList();
            else
                conventional->FillFrequencyList();

            // Negative values turn into very large keys, for example -1 into 4294967295, and so
            // never match an alias.
            const auto key = static_cast<std::uint32_t>(*l.current);
            const int placeholderAt = l.list->findText(l.placeholder);
            QStringList items;
            for (int i = 0; i < l.list->count(); ++i) {
                if (i != placeholderAt)
                    items << l.list->itemText(i);
            }
            // The aliases are keyed 1, 2, ... in their order.
            const bool hasItem = key >= 1 && key <= static_cast<std::uint32_t>(expected.size());
            ASSERT_EQ(items, expected);
            // With 4 aliases, a value of 9 needs the placeholder, 3 has its own entry, and 0 gets
            // neither a placeholder nor a selection.
            ASSERT_EQ(placeholderAt >= 0, !hasItem && *l.current != 0);
            if (placeholderAt >= 0)
                ASSERT_EQ(l.list->Key(placeholderAt), key);
            ASSERT_EQ(l.list->currentIndex() >= 0, *l.current != 0 || hasItem);
            if (l.list->currentIndex() >= 0)
                ASSERT_EQ(l.list->Key(l.list->currentIndex()), key);

            // The row's caption is the widest entry.
            const QFontMetrics metrics(l.list->font());
            QString caption = l.row->text();
            // A single ampersand in a button's text marks a shortcut key, so the caption holds it
            // doubled: "a&b" is stored as "a&&b". This undoes it before comparing with the
            // entries.
            caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
            if (l.list->count() == 0) {
                // An empty list has no widest entry, and the caption is then one space.
                ASSERT_EQ(caption, QStringLiteral(" "));
            } else {
                ASSERT_GE(l.list->findText(caption, Qt::MatchExactly | Qt::MatchCaseSensitive), 0);
                // Only widths are compared, so any of several equally wide entries may be the
                // caption. A placeholder counts as an entry here.
                for (int i = 0; i < l.list->count(); ++i)
                    ASSERT_LE(metrics.horizontalAdvance(l.list->itemText(i)), metrics.horizontalAdvance(caption));
            }
        }
    }
}

}  // namespace channel_features_lists_test
