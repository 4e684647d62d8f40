// What the views' tests share: the program's folders in a scratch folder, a screen of 400 x 300 mm
// at 1600 x 1200 pixels (4 pixels a millimetre), the console's texts and records with every record
// defined, and a page named "North" at zoom 100.
#pragma once

#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "console/testing/console_folders.h"
#include "console/testing/recording_link.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <string>
#include <vector>

class CStdioFileEx;

// A rectangle given by its edges, the right and bottom ones outside it.
inline QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

class ViewsTest : public ::testing::Test {
protected:
    ViewsTest();
    ~ViewsTest() override;

    // A file of these lines opened for reading, as the configuration reader has it.
    std::unique_ptr<CStdioFileEx> LinesFile(const std::vector<std::string>& lines);
    // What a view wrote, line by line.
    std::vector<std::string> Written(const std::function<void(CStdioFileEx&)>& write);

    test_util::ScratchFolder root{"qvs-views"};
    SizeInfo sizeInfo{QSize(400, 300), QSize(1600, 1200)};
    ResourcePage page{nullptr, &sizeInfo, "North"};
    RecordingMsgLink link;

private:
    ScopedConsoleFolders m_folders{root.path()};
    int m_files = 0;
};
