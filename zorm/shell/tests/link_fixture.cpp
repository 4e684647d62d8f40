/*
 * Sets the frame's state and makes the document before each test, resetting the transfer globals
 * on both sides of it.
 */
#include "link_fixture.h"

#include <QCoreApplication>

#include <algorithm>

LinkDialogTest::LinkDialogTest()
{
    ResetTransferGlobals();
    frame.State().m_pConsoleTime = kTestFrameClock;
    frame.State().m_bLinkUp = true;
}

void LinkDialogTest::SetUp()
{
    // A fatal failure here makes GoogleTest skip the test body.
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_NE(doc.GetChangeLog(), nullptr);
}

LinkDialogTest::~LinkDialogTest()
{
    ResetTransferGlobals();
}

std::vector<std::string> LinkDialogTest::LogTexts() const
{
    return frame.LogTexts();
}

bool LinkDialogTest::Called(const std::string& call) const
{
    const auto& calls = frame.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void LinkDialogTest::Open(QDialog& dialog)
{
    // Unlike exec(), open() returns at once, so the test keeps control.
    dialog.open();
    QCoreApplication::processEvents();
}
