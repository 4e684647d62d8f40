/*
 * Checks two means of passing work between threads: an event that is set and waited for, and a
 * queue of posted messages. The event tests start several waiters, set the event once and count
 * how many waits succeeded. The queue test posts from two threads, takes the messages back in
 * order and then closes the queue.
 */
#include "platform/event.h"
#include "platform/message_target.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace event_test {

namespace {

TEST(Event, AutoResetReleasesOneWaiterAndClears)
{
    platform::Event event(false, false);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0)) << "an auto-reset event clears when a wait succeeds";

    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    // The wait is bounded because one Set releases a single waiter; the other two must time out,
    // or the joins below would never return.
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { if (event.Wait(300)) ++released; });
    event.Set();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 1);
}

TEST(Event, ManualResetReleasesEveryWaiterUntilReset)
{
    platform::Event event(true, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    // An endless wait is possible here since the event stays set: a thread that starts to wait
    // only after Set still gets through.
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { if (event.Wait(platform::Event::Infinite)) ++released; });
    event.Set();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(released.load(), 3);
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.Wait(10));
}

TEST(QueueMessageTarget, DeliversInOrderAndRefusesAfterClose)
{
    platform::QueueMessageTarget target;
    EXPECT_TRUE(target.Post(0x8403, 1, -2));
    std::thread poster([&] { target.Post(0x8404, 3, 4); });
    // Joining before the first Take fixes the order of the two posts, so the expected sequence
    // does not depend on scheduling.
    poster.join();
    auto first = target.Take();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 0x8403u);
    EXPECT_EQ(first->wparam, 1u);
    EXPECT_EQ(first->lparam, -2);
    auto second = target.Take(100);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, 0x8404u);
    EXPECT_FALSE(target.Take(10));
    target.Close();
    EXPECT_FALSE(target.Post(1, 0, 0)) << "a refused post leaves the buffer with the sender";
    EXPECT_EQ(target.Size(), 0u);
}

}  // namespace

}  // namespace event_test
