/*
 * Checks the posting of numbered messages to a Qt object from any thread. Post queues an event and
 * returns whether it was accepted; the receiver sees it later, when its own thread delivers posted
 * events, and unpacks the number and both parameters. The tests deliver by hand with
 * sendPostedEvents, so no event loop is needed and the moment of arrival is known.
 */
#include "support/widgets/qtmessagetarget.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qtmessagetarget_test {

namespace {

// Records the posted messages it receives, as a window's event handler would.
class Receiver : public QObject {
public:
    // Posted messages are told apart by From giving a non-null result, and count as handled; other
    // events must reach QObject or its own handling would be lost.
    bool event(QEvent* event) override
    {
        if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
            received.push_back({message->Id(), message->WParam(), message->LParam()});
            return true;
        }
        return QObject::event(event);
    }
    std::vector<platform::PostedMessage> received;
};

TEST(QtMessageTarget, DeliversMessagesInOrderOnTheReceiversThread)
{
    Receiver receiver;
    QtMessageTarget target(&receiver);
    EXPECT_TRUE(target.Post(0x8467, 1, -5));
    std::thread worker([&target] { EXPECT_TRUE(target.Post(0x846A, 1005, 0)); });
    // Joining first makes sure the second message is queued before the checks, after the one
    // posted from this thread.
    worker.join();
    EXPECT_TRUE(receiver.received.empty());  // nothing runs inside Post
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(receiver.received.size(), 2u);
    EXPECT_EQ(receiver.received[0].id, 0x8467u);
    EXPECT_EQ(receiver.received[0].wparam, 1u);
    EXPECT_EQ(receiver.received[0].lparam, -5);
    EXPECT_EQ(receiver.received[1].id, 0x846Au);
    EXPECT_EQ(receiver.received[1].wparam, 1005u);
}

TEST(QtMessageTarget, SystemMessagesArriveWithTheirOwnNumbers)
{
    Receiver receiver;
    QtMessageTarget target(&receiver);
    EXPECT_TRUE(target.Post(0x0010, 0, 0));  // WM_CLOSE
    EXPECT_TRUE(target.Post(0x0111, 57611, 0));  // WM_COMMAND
    EXPECT_TRUE(target.Post(0x03FF, 0, 0));
    QCoreApplication::sendPostedEvents(&receiver);
    ASSERT_EQ(receiver.received.size(), 3u);
    EXPECT_EQ(receiver.received[0].id, 0x0010u);
    EXPECT_EQ(receiver.received[1].id, 0x0111u);
    EXPECT_EQ(receiver.received[1].wparam, 57611u);
    EXPECT_EQ(receiver.received[2].id, 0x03FFu);
}

TEST(QtMessageTarget, RefusesNumbersOutsideTheRangesAndAGoneReceiver)
{
    // On the heap, so that it can go before the target that points to it.
    auto* receiver = new Receiver;
    QtMessageTarget target(receiver);
    // One past the largest 16-bit number is refused; the two numbers after it are accepted.
    EXPECT_FALSE(target.Post(0x10000, 0, 0));
    EXPECT_TRUE(target.Post(0xBFFF, 0, 0));
    EXPECT_TRUE(target.Post(0x400, 0, 0));
    delete receiver;                            // its queued messages go with it
    EXPECT_FALSE(target.Post(0x8000, 0, 0));    // the sender keeps what the message carries
}

}  // namespace

}  // namespace qtmessagetarget_test
