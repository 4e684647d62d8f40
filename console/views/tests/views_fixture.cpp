/*
 * Sets the console's global state up for a test and takes it down again, and turns lines into
 * files and files into lines. The constructor loads texts and records before a test body runs, and
 * the destructor empties them. Both file helpers draw on one counter, so no two files of a test
 * share a name.
 */
#include "views_fixture.h"

#include "console/channel/emf_image_store.h"
#include "console/document/testing/configured_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/testing/console_variables.h"
#include "console/testing/lines_file.h"
#include "support/stdiofileex.h"
#include "testing/scratch_folder.h"

#include <sstream>

ViewsTest::ViewsTest()
{
    LoadConsoleStrings();
    ResetConsoleVariables();
    BuildConfiguredRecords();
    pSizeInfo_G = &sizeInfo;
    page.resize(1600, 1200);
}

ViewsTest::~ViewsTest()
{
    // Views give their counts back to the records when they go, so the page is emptied while the
    // records and the size information still exist.
    page.DeleteAllPageObjects();
    pSizeInfo_G = nullptr;
    FreeEmfImageStore();
    SysResDb_G.RemoveAllRecords();
    ResetConsoleVariables();
}

std::unique_ptr<CStdioFileEx> ViewsTest::LinesFile(const std::vector<std::string>& lines)
{
    auto file = OpenLinesFile(root / ("lines" + std::to_string(++m_files) + ".txt"), lines);
    EXPECT_NE(file, nullptr);
    return file;
}

std::vector<std::string> ViewsTest::Written(const std::function<void(CStdioFileEx&)>& write)
{
    const std::string path = root / ("written" + std::to_string(++m_files) + ".txt");
    {
        // The block ends the file object before the text is read back.
        CStdioFileEx file;
        EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        write(file);
    }
    std::vector<std::string> lines;
    std::istringstream text(test_util::read_file(path));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}
