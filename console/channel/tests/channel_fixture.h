// What the channel control's tests share: the program's data folders, registry store and
// run-time folder in a scratch folder of their own, the channel control's texts, and no
// pictures left behind.
#pragma once

#include "console/testing/console_folders.h"
#include "testing/scratch_folder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class QPicture;

class ChannelTest : public ::testing::Test {
protected:
    ChannelTest();
    ~ChannelTest() override;

    // The Emf data folder, where the text-indicator pictures are written.
    static std::string EmfDataFolder();
    // The folder of drawings beside the test program.
    static std::string InstalledDrawings();
    // The names of the files in a folder, sorted.
    static std::vector<std::string> Files(const std::string& folder);
    // The picture played over a white image of `size` x `size` pixels.
    static QImage Render(const QPicture& picture, int size);

    test_util::ScratchFolder root{"qvs-channel"};

private:
    ScopedConsoleFolders m_folders{root.path()};
};
