// The image store: which slot shows which drawing, the number pictures, and its life.
#include "channel_fixture.h"

#include "console/channel/digital_indicator.h"
#include "console/channel/drawing_file.h"
#include "console/channel/emf_image_store.h"
#include "testing/scratch_folder.h"

#include <QColor>
#include <QPicture>
#include <QSvgRenderer>

#include <filesystem>
#include <set>

namespace emf_image_store_test {

namespace {

// Checks EmfImageStore, whose file slots take drawings from a folder and whose number slots take
// pictures from the DigitalIndicator that pDigitalIndicator_G points to. LoadAll sets the store up
// without filling a slot, reading m_hEmf[slot] fills that one, and DeleteAll empties the store.
// Results therefore depend on when a slot is first read, and some tests remove the folder between
// two reads to tell a kept picture from a new one.
constexpr int kFileSlots = 318;
// Number n lies in slot 9 + n, so 1 to 255 take slots 10 to 264. The file slots are the 10 before
// them and the 308 from 265 to 572, together 318.
constexpr int kNumberSlots = 255;

// Reading m_hEmf fills an unread slot even in a const store, so this count loads the file slots as
// it goes. Call it after the checks that need slots untouched. After DeleteAll it finds them empty
// and loads nothing again.
int CountFileSlots(const EmfImageStore& store, bool loaded)
{
    int count = 0;
    for (int slot = 0; slot < kEmfImageSlotCount; ++slot) {
        if (EmfImageStore::IsFileSlot(slot) && (store.m_hEmf[slot] != nullptr) == loaded)
            ++count;
    }
    return count;
}

int CountNumberSlots(const EmfImageStore& store)
{
    int count = 0;
    for (int slot = 10; slot <= 264; ++slot)
        count += store.m_hEmf[slot] != nullptr;
    return count;
}

class EmfImageStoreTest : public ChannelTest {
protected:
    // A folder of drawings of the test's own: copies of installed drawings under other names.
    std::string DrawingsOf(const std::vector<std::pair<std::string, std::string>>& copies)
    {
        const std::string folder = root / "EMF";
        std::filesystem::create_directories(folder);
        const DrawingFolder installed(InstalledDrawings());
        // Each pair is the name looked up and the file name of the copy. copy_file throws when the
        // source is missing, so a wrong name fails the test at once instead of leaving a slot
        // empty.
        for (const auto& [from, to] : copies)
            std::filesystem::copy_file(installed.Find(from), folder + "/" + to);
        return folder;
    }

    EmfImageStore store;
};

TEST_F(EmfImageStoreTest, TheSlotTableNamesEveryFileSlotAndNoNumberSlot)
{
    EXPECT_STREQ(EmfImageStore::FileName(286), "tx_but.emf");
    EXPECT_STREQ(EmfImageStore::FileName(352), "CALLBUSY_ANALOG.EMF");
    EXPECT_STREQ(EmfImageStore::FileName(412), "Alarm.emf");
    EXPECT_STREQ(EmfImageStore::FileName(572), "rssi_0bars.emf");
    for (const int slot : {289, 459, 462})
        EXPECT_STREQ(EmfImageStore::FileName(slot), "tx.emf");
    int files = 0;
    // Runs from one below the first slot to one past the last, so numbers outside the store are
    // covered too.
    for (int slot = -1; slot <= kEmfImageSlotCount; ++slot) {
        const bool file = EmfImageStore::IsFileSlot(slot);
        EXPECT_EQ(file, (slot >= 0 && slot <= 9) || (slot >= 265 && slot <= 572)) << slot;
        files += file;
    }
    EXPECT_EQ(files, kFileSlots);
}

TEST_F(EmfImageStoreTest, InstalledDrawingsFillTheirSlotsEachSlotWithAPictureOfItsOwn)
{
    store.LoadAll();
    const DrawingFolder installed(InstalledDrawings());
    for (int slot = 0; slot < kEmfImageSlotCount; ++slot) {
        if (!EmfImageStore::IsFileSlot(slot))
            continue;
        const bool drawn = !installed.Find(EmfImageStore::FileName(slot)).empty();
        EXPECT_EQ(store.m_hEmf[slot] != nullptr, drawn) << slot << " " << EmfImageStore::FileName(slot);
        EXPECT_EQ(store.m_pRenderer[slot] != nullptr, drawn) << slot;
    }
    ASSERT_NE(store.m_hEmf[286], nullptr);
    EXPECT_EQ(store.m_hEmf[286]->boundingRect(), store.m_pRenderer[286]->viewBox());
    // These slots share the name tx.emf. Three different pointers mean that freeing slot by slot
    // frees no picture twice; a null would count as one of the three, hence the check for it.
    const std::set<const QPicture*> tx{store.m_hEmf[289], store.m_hEmf[459], store.m_hEmf[462]};
    EXPECT_EQ(tx.size(), 3u);
    EXPECT_FALSE(tx.contains(nullptr));
    store.DeleteAll();
    EXPECT_EQ(CountFileSlots(store, true), 0) << "every file slot emptied, each picture freed once";
}

TEST_F(EmfImageStoreTest, NamesAreFoundWithoutRegardToCaseAndMissingOrBrokenDrawingsLeaveTheSlotEmpty)
{
    const std::string folder = DrawingsOf({{"tx.emf", "TX.svg"}, {"callbusy.emf", "callbusy_analog.SVG"}});
    test_util::write_file(folder + "/tx_but.svg", "<svg this is not");
    store.LoadAll(folder);
    for (const int slot : {289, 459, 462, 352})
        EXPECT_NE(store.m_hEmf[slot], nullptr) << slot;
    EXPECT_EQ(store.m_hEmf[412], nullptr) << "Alarm.emf has no drawing in the folder";
    EXPECT_EQ(store.m_hEmf[286], nullptr) << "a file that is no drawing";
    EXPECT_EQ(store.m_pRenderer[286], nullptr);
    // Slots 289, 459 and 462 from TX.svg, and 352 from callbusy_analog.SVG.
    EXPECT_EQ(CountFileSlots(store, true), 4);
    store.DeleteAll();
}

TEST_F(EmfImageStoreTest, TheStoreIsMadeOnceAndMadeAnewOnlyAfterItWasFreed)
{
    FreeEmfImageStore();  // none yet: nothing happens
    EXPECT_EQ(pEmfImageStore_G, nullptr);

    const std::string folder = DrawingsOf({{"tx_but.emf", "tx_but.svg"}});
    emf_image_store_detail::set_folder(folder);
    EmfImageStore* first = GetEmfImageStore();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pEmfImageStore_G, first);
    // This read fills the slot while the drawing is still there. Without it the same check after
    // remove_all would find null.
    EXPECT_NE(first->m_hEmf[286], nullptr);

    std::filesystem::remove_all(folder);
    EXPECT_EQ(GetEmfImageStore(), first) << "the second call reads no file";
    EXPECT_NE(first->m_hEmf[286], nullptr);

    FreeEmfImageStore();
    EXPECT_EQ(pEmfImageStore_G, nullptr);
    EmfImageStore* again = GetEmfImageStore();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_hEmf[286], nullptr) << "the new store loaded the folder as it is now";
}

TEST_F(EmfImageStoreTest, ASlotIsFilledWhenFirstReadAndOnlyThen)
{
    const std::string folder = DrawingsOf({{"tx_but.emf", "tx_but.svg"}, {"tx.emf", "tx.svg"}});
    DigitalIndicator cache;
    pDigitalIndicator_G = &cache;
    store.LoadAll(folder);
    // IsFilled asks without filling; reading m_hEmf here would load the slot and spoil the checks
    // below.
    for (int slot = 0; slot < kEmfImageSlotCount; ++slot)
        ASSERT_FALSE(store.IsFilled(slot)) << slot;
    EXPECT_TRUE(Files(EmfDataFolder()).empty()) << "no number is drawn before it is read";

    const QPicture* button = store.m_hEmf[286];
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(store.IsFilled(286));
    EXPECT_FALSE(store.IsFilled(289)) << "every slot is read on its own";
    // Slot 17 holds the number 17 - 9 = 8, drawn by the cache on this first read.
    EXPECT_NE(store.m_hEmf[17], nullptr);
    EXPECT_EQ(Files(EmfDataFolder()).size(), 1u) << "the number read has its file";

    std::filesystem::remove_all(folder);
    EXPECT_EQ(store.m_hEmf[286], button) << "a slot read once is not read again";
    // First read here, after the folder went, so the renderer was made together with the picture.
    EXPECT_NE(store.m_pRenderer[286], nullptr);
    EXPECT_EQ(store.m_hEmf[289], nullptr) << "its drawing is read when the slot first is";
    EXPECT_EQ(store.m_hEmf[kEmfImageSlotCount], nullptr) << "no slot beyond the store";
    // `store` belongs to the fixture and outlives the local cache, whose pictures are in its
    // number slots. Both the store and the global pointer let go of them before the cache is
    // destroyed.
    store.DeleteAll();
    EXPECT_FALSE(store.IsFilled(286));
    pDigitalIndicator_G = nullptr;
}

TEST_F(EmfImageStoreTest, NumberSlotsAreTheCachesPicturesOfTheirNumbers)
{
    DigitalIndicator cache;
    pDigitalIndicator_G = &cache;
    store.LoadAll(root / "no EMF folder");
    EXPECT_EQ(CountFileSlots(store, false), kFileSlots);
    EXPECT_EQ(CountNumberSlots(store), kNumberSlots);
    // Slots 10, 26 and 264: the first, one between and the last. The pointers match because this
    // request has the same key as the store's own; another colour, offset or background would give
    // another picture.
    for (const int n : {1, 17, 255}) {
        EXPECT_EQ(store.m_hEmf[9 + n], cache.GetIndicator(QString::number(n), 0x00FFFFFF, 0xFF000000, 0, 0, 30, 2,
                                                         QStringLiteral("freq.emf")))
            << n;
    }

    // "255" right-aligned in the top 30 % of the picture, black on nothing.
    const QImage image = Render(*store.m_hEmf[264], 100);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) >= 100)
                continue;
            ++dark;
            EXPECT_LT(y, 35) << x << "," << y;
            EXPECT_GE(x, 40) << x << "," << y;
        }
    }
    // Without this count an empty picture would pass, since the loop would have no dark pixel to
    // check.
    EXPECT_GT(dark, 50);
    store.DeleteAll();
    pDigitalIndicator_G = nullptr;
}

TEST_F(EmfImageStoreTest, WithoutTheCacheTheNumberSlotsStayEmpty)
{
    // A pointer left by an earlier test would let the number slots fill, so its absence is made
    // sure of first.
    ASSERT_EQ(pDigitalIndicator_G, nullptr);
    store.LoadAll(root / "no EMF folder");
    EXPECT_EQ(CountNumberSlots(store), 0);
}

}  // namespace

}  // namespace emf_image_store_test
