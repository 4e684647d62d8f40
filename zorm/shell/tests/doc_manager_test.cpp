// The document manager's refusal of a name that names no file: its box has its cause in the
// error log.
#include "testing/log_capture.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/doc_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace doc_manager_test {

namespace {

class DocManagerTest : public ::testing::Test {
protected:
    void SetUp() override { LoadZormStrings(); }

    RecordingFrame frame;
    MSDITemplate docTemplate;
    CDocManagerEx manager{docTemplate};
};

TEST_F(DocManagerTest, ANameThatNamesNoFileIsRefusedWithItsCause)
{
    for (const char* name : {"", "\"\""}) {
        SCOPED_TRACE(name);
        frame.ClearBoxes();
        const test_util::LogCapture log;
        EXPECT_EQ(manager.OpenDocumentFile(name), nullptr);
        ASSERT_EQ(frame.Boxes().size(), 1u);
        EXPECT_EQ(frame.Boxes()[0].text, "Invalid filename.");
        EXPECT_EQ(log.texts(), std::vector<std::string>{"The file name [" + std::string(name) +
                                                        "] names no file: it is empty"});
        EXPECT_EQ(docTemplate.GetDocument(), nullptr);
    }
}

}  // namespace

}  // namespace doc_manager_test
