#include "support/widgets/qtmessagetarget.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Records the posted messages it receives, as a window's event handler would.
class Receiver : public QObject {
public:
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

TEST(QtMessageTarget, RefusesNumbersOutsideTheUserRangeAndAGoneReceiver)
{
    auto* receiver = new Receiver;
    QtMessageTarget target(receiver);
    EXPECT_FALSE(target.Post(12, 0, 0));       // a Qt event number, never a message
    EXPECT_FALSE(target.Post(0x10000, 0, 0));
    EXPECT_TRUE(target.Post(0xBFFF, 0, 0));
    EXPECT_TRUE(target.Post(0x400, 0, 0));
    delete receiver;                            // its queued messages go with it
    EXPECT_FALSE(target.Post(0x8000, 0, 0));    // the sender keeps what the message carries
}

}  // namespace
