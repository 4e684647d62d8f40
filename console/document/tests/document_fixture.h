// What the configuration file's tests share: default records, the console's texts, recording
// services with a main window to post to, a recording link, a scratch folder, and the file's
// lines as UTF-16 text.
#pragma once

#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ChannelObjectDbase;
class CStdioFileEx;

class DocumentTest : public ::testing::Test {
public:
    using Texts = std::vector<std::string>;

protected:
    DocumentTest();
    ~DocumentTest() override;

    // The channel record of that index, defined.
    static ChannelObjectDbase& Channel(int index);

    // The lines of UTF-16 little-endian bytes (without their mark), CR LF ends taken off.
    static Texts Lines(const std::string& utf16);
    // Writes the lines as the program writes its configuration files (UTF-16 with a mark).
    static void WriteLines(const std::string& path, const Texts& lines);
    // The messages the main window was asked to show: string ids, or the texts.
    Texts Messages();

    test_util::ScratchFolder scratch;
    platform::QueueMessageTarget mainWindow;
    RecordingServices services;
    RecordingMsgLink link;
};
