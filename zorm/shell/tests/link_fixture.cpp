#include "link_fixture.h"

#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// 2031-02-03 14:05:09 UTC: the main frame's clock, which stamps the change log's lines.
constexpr std::time_t kClock = 1927893909;

// The transfer globals as a connected program has them.
void ResetTransferGlobals()
{
    g_DbLiveUpdate.Clear();
    g_bZurReady = 1;
    g_bLiveUpdateMode = 0;
    g_bLiveUpdatePending = 0;
}

}  // namespace

LinkDialogTest::DataFolders::DataFolders() : profile("ALLUSERSPROFILE", scratch.path().string())
{
    zorm_folders_detail::reset();
}

LinkDialogTest::DataFolders::~DataFolders()
{
    zorm_folders_detail::reset();
}

LinkDialogTest::LinkDialogTest()
{
    ResetTransferGlobals();
    frame.State().m_pConsoleTime = kClock;
    frame.State().m_bLinkUp = true;
}

void LinkDialogTest::SetUp()
{
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_NE(doc.GetChangeLog(), nullptr);
}

LinkDialogTest::~LinkDialogTest()
{
    ResetTransferGlobals();
}

std::vector<std::string> LinkDialogTest::LogTexts() const
{
    std::vector<std::string> texts;
    for (const auto& row : frame.LogRows())
        texts.push_back(row.text);
    return texts;
}

bool LinkDialogTest::Called(const std::string& call) const
{
    const auto& calls = frame.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void LinkDialogTest::Open(QDialog& dialog)
{
    dialog.open();
    QCoreApplication::processEvents();
}
