// The console as the received messages see it: default records, the dispatcher installed, the
// recording services with a main window, the recording link, the link start-up over a recording
// link control, the enable flags and a PC clock that only records. Everything is put back after.
#pragma once

#include "console/messages/cross_busy_info.h"
#include "console/messages/enable_disable_data.h"
#include "console/messages/link_startup.h"
#include "console/messages/pc_clock.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using Frames = std::vector<Bytes>;
using Calls = std::vector<std::string>;

// A clock at a fixed time whose sets are recorded.
class FakePcClock : public PcClock {
public:
    bool Read(platform::LocalTime& time) override
    {
        time = now;
        return true;
    }
    void Set(const platform::LocalTime& time) override { sets.push_back(time); }

    platform::LocalTime now{2023, 6, 15, 10, 20, 30, 456};
    std::vector<platform::LocalTime> sets;
};

// A shell whose removal of a record's views leaves the record without views, as destroying the
// views does.
class RemovingShell : public RecordingConsoleShell {
public:
    using RecordingConsoleShell::RecordingConsoleShell;
    void RemovePageObjects(int index, int kindCode) override;
};

class MessagesTest : public ::testing::Test {
protected:
    MessagesTest();
    ~MessagesTest() override;

    // Dispatches one received message.
    static void Receive(std::uint8_t code, const Bytes& payload);
    // The frame of a sent message.
    static Bytes Frame(std::uint8_t code, const Bytes& payload);
    void OpenLoginDialog() { services.shell.loginDialogAnswer = &login; }
    // Installs the shell whose view removal empties the record's views; its answers are the
    // removing shell's from then on.
    RemovingShell& UseRemovingShell();
    // A default record.
    static PageObjectDbase& Record(int kindCode, int index) { return *SysResDb_G.FindRecord(kindCode, index); }
    static PageObjectDbase& Intercom(int index) { return Record(KIND_INTERCOM, index); }
    static ChannelObjectDbase& Channel(int index) { return static_cast<ChannelObjectDbase&>(Record(KIND_CHANNEL, index)); }
    // The call that refreshes a channel's views with an update kind.
    static std::string Refresh(int channel, int kind);
    // The refreshes among the calls so far (views, channel views, pane tab icons), taken out of
    // the log with the other calls.
    Calls Refreshes();
    // A text of everything the messages may change: the records, the process-wide values, the
    // negotiated link values and the start-up's state.
    std::string DumpState();

    platform::QueueMessageTarget mainWindow;
    RecordingServices services;
    RecordingLoginDialog login{services.log};
    RecordingMsgLink link;
    RecordingLinkControl control{services.log};
    LinkStartup startup{control};
    EnableDisableData enableDisable;
    CrossBusyInfo crossBusy;
    RemovingShell removingShell{services.log};
    FakePcClock clock;
};
