// A resource database with its default records, over recording services with a main window and a
// recording link; everything is put back afterwards.
#pragma once

#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest();
    ~ResourcesTest() override;

    static ChannelObjectDbase& Channel(int index);
    // A channel as its configuration leaves it: defined, enabled and accessible.
    static ChannelObjectDbase& DefineChannel(int index);
    template <typename Record>
    static Record& Find(int kindCode, int index)
    {
        PageObjectDbase* record = SysResDb_G.FindRecord(kindCode, index);
        if (!record)
            throw std::runtime_error("no record " + std::to_string(kindCode) + "/" + std::to_string(index));
        return *static_cast<Record*>(record);
    }

    platform::QueueMessageTarget mainWindow;
    RecordingServices services;
    RecordingMsgLink link;
};
