/*
 * Checks a bounds-checked array and a ring buffer built for one putting and one getting thread.
 * The array answers a bad index with 0 or a null pointer. The ring never refuses a Put here: when
 * full it gives up its oldest entry.
 */
#include "communication/darray.h"

#include <gtest/gtest.h>

#include <thread>

namespace darray_test {

namespace {

TEST(DArray, IndexesOutsideTheArrayAreRefused)
{
    DArray<int> array(3);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.SetAt(2, 7), 1);
    EXPECT_EQ(array.SetAt(3, 8), 0);
    EXPECT_EQ(array.SetAt(-1, 8), 0);
    ASSERT_NE(array.GetAt(2), nullptr);
    EXPECT_EQ(*array.GetAt(2), 7);
    EXPECT_EQ(array.GetAt(3), nullptr);
    EXPECT_EQ(array.GetAt(-1), nullptr);

    array.Resize(5);  // the contents are lost
    EXPECT_EQ(array.GetSize(), 5);
    EXPECT_EQ(*array.GetAt(2), 0);
    array.Resize(0);
    EXPECT_EQ(array.GetAt(0), nullptr);
}

TEST(DCircArray, SizeNHoldsNPlusOneAndAFullPutLosesTheOldest)
{
    DCircArray<int> ring(10);
    ring.Resize(100);
    EXPECT_EQ(ring.GetSize(), 100);
    int out = -1;
    EXPECT_EQ(ring.Get(out), 0);
    EXPECT_TRUE(ring.IsEmpty());

    for (int i = 0; i < 101; ++i)
        EXPECT_EQ(ring.Put(i), 1);
    EXPECT_EQ(ring.Get(out), 1);
    EXPECT_EQ(out, 0);  // 101 entries fit: nothing was lost yet
    // One entry was taken, so 101 fits without loss, while 102 pushes out 1. What remains is 2 to
    // 102, again 101 entries.
    ring.Put(101);
    ring.Put(102);  // the ring is full again: 1 is lost
    for (int expected = 2; expected <= 102; ++expected) {
        ASSERT_EQ(ring.Get(out), 1);
        EXPECT_EQ(out, expected);
    }
    EXPECT_EQ(ring.Get(out), 0);
}

TEST(DCircArray, OneThreadPutsWhileAnotherGets)
{
    DCircArray<int> ring(16);
    constexpr int kCount = 200000;
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i)
            ring.Put(i);
    });
    // Entries may be lost to overflow but never reordered, repeated or torn.
    int last = -1;
    bool ordered = true;
    // Overflow loses old entries, not the newest, so the final value does arrive and ends the
    // loop. Gaps are allowed: each value need just exceed the last.
    while (ordered && last < kCount - 1) {
        int value = 0;
        if (ring.Get(value)) {
            ordered = value > last;
            last = value;
        }
    }
    producer.join();
    EXPECT_TRUE(ordered) << "after " << last;
}

}  // namespace

}  // namespace darray_test
