// The link status box: it follows the link while open and writes each state to the change log,
// closes itself after 5 seconds or as the user closes it, and then asks for the system database
// when the link is up and no software upload runs.
#include "link_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/comm_status_dlg.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/link_animation.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace comm_status_dlg_test {

namespace {

using D = CommStatusDlg;

class CommStatusDlgTest : public LinkDialogTest {
protected:
    static QString Status(const D& box) { return FindControl<QLabel>(box, D::IDC_COMM_STATUS)->text(); }
    static const LinkAnimation& Animation(const D& box)
    {
        return *FindControl<LinkAnimation>(box, D::IDC_COMM_ANIMATION);
    }
    static QTimer* CloseTimer(const D& box) { return box.findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly); }

    // The box's timer runs out, as if its 5 seconds had passed.
    static void Expire(QTimer& timer)
    {
        QTimerEvent expiry(timer.timerId());
        QCoreApplication::sendEvent(&timer, &expiry);
    }

    // The ways the user and the timer close the box.
    struct Closing {
        const char* name;
        std::function<void(D&)> close;
    };
    static std::vector<Closing> Closings()
    {
        return {
            {"timer", [](D& box) { Expire(*CloseTimer(box)); }},
            {"Close", [](D& box) { FindControl<QPushButton>(box, IDOK)->click(); }},
            {"Escape", [](D& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
            {"window closed", [](D& box) { box.close(); }},
        };
    }

    // Opens the box and ends it the closing's way: it is gone, as OK, its timer stopped. The
    // main frame's calls are those of the closing.
    void OpenAndClose(D& box, const Closing& closing)
    {
        Open(box);
        frame.ClearCalls();
        closing.close(box);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), QDialog::Accepted);
        EXPECT_FALSE(CloseTimer(box)->isActive());
    }
};

TEST_F(CommStatusDlgTest, FollowsTheLinkWhileOpenAndLogsEachState)
{
    D box;
    EXPECT_EQ(box.objectName(), QStringLiteral("180"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("ZORM"));
    EXPECT_EQ(FindControl<QPushButton>(box, IDOK)->text(), QStringLiteral("Close"));
    const std::size_t logged = frame.LogRows().size();

    Open(box);
    EXPECT_EQ(Status(box), QStringLiteral("ZORM-ZUR Link Operational"));
    EXPECT_EQ(Animation(box).Clip(), LinkAnimation::kLinkOperational);
    EXPECT_TRUE(Animation(box).IsPlaying());
    ASSERT_NE(CloseTimer(box), nullptr);
    EXPECT_TRUE(CloseTimer(box)->isActive());
    EXPECT_EQ(CloseTimer(box)->interval(), 5000);

    // The link drops and comes back within the 5 seconds: the one box shows both.
    frame.State().m_bLinkUp = false;
    box.Update(false);
    EXPECT_EQ(Status(box), QStringLiteral("ZORM-ZUR Link Failure"));
    EXPECT_EQ(Animation(box).Clip(), LinkAnimation::kLinkFailure);
    SaveScreenshot(box, "comm_status_dlg_failure");
    frame.State().m_bLinkUp = true;
    box.Update(true);
    EXPECT_EQ(Status(box), QStringLiteral("ZORM-ZUR Link Operational"));
    EXPECT_EQ(Animation(box).Clip(), LinkAnimation::kLinkOperational);
    EXPECT_TRUE(box.isVisible());
    SaveScreenshot(box, "comm_status_dlg");

    const std::vector<std::string> all = LogTexts();
    const std::vector<std::string> texts(all.begin() + static_cast<std::ptrdiff_t>(logged), all.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"ZORM-ZUR Link Operational", "ZORM-ZUR Link Failure",
                                               "ZORM-ZUR Link Operational"}));
}

TEST_F(CommStatusDlgTest, OpenedWhileTheLinkIsDownShowsTheFailure)
{
    frame.State().m_bLinkUp = false;
    D box;
    Open(box);
    EXPECT_EQ(Status(box), QStringLiteral("ZORM-ZUR Link Failure"));
    EXPECT_EQ(Animation(box).Clip(), LinkAnimation::kLinkFailure);
    EXPECT_EQ(LogTexts().back(), "ZORM-ZUR Link Failure");
}

TEST_F(CommStatusDlgTest, EveryClosingWithTheLinkUpAsksForTheSystemDatabaseOnce)
{
    ASSERT_TRUE(Connect());
    std::size_t requests = 0;
    for (const Closing& closing : Closings()) {
        SCOPED_TRACE(closing.name);
        D box;
        OpenAndClose(box, closing);
        EXPECT_TRUE(Called("close windows for download"));
        EXPECT_EQ(doc.m_nRequestPurpose, kPurposeSynchronise);
        // The request for the check value, with this program's package code.
        ++requests;
        ASSERT_TRUE(PumpUntil([&] { return peer.Received({48}).size() == requests; }));
        EXPECT_EQ(peer.Received({48}).back().payload, (ZurPeer::Bytes{0, 1, kInstallationPackageCode}));

        // Closed once: a second ending asks for nothing more.
        frame.ClearCalls();
        box.done(QDialog::Accepted);
        EXPECT_FALSE(Called("close windows for download"));
    }
}

TEST_F(CommStatusDlgTest, ClosingWithTheLinkDownOrDuringASoftwareUploadAsksForNothing)
{
    struct Case {
        const char* name;
        bool linkUp;
        bool softwareUpload;
    };
    const Case cases[] = {
        {"link down", false, false},
        {"software upload open", true, true},
        {"both", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.State().m_bLinkUp = c.linkUp;
        tools.OpenSoftwareUpload(c.softwareUpload);
        for (const Closing& closing : Closings()) {
            SCOPED_TRACE(closing.name);
            D box;
            OpenAndClose(box, closing);
            EXPECT_FALSE(Called("close windows for download"));
            EXPECT_EQ(doc.m_nTransferMode, 0);
        }
    }
}

TEST_F(CommStatusDlgTest, WithoutADocumentAnUpdateIsLoggedAndChangesNothing)
{
    D box;
    Open(box);
    const std::size_t logged = frame.LogRows().size();
    frame.State().m_pDoc = nullptr;
    test_util::LogCapture log;
    box.Update(false);
    frame.State().m_pDoc = &doc;
    EXPECT_TRUE(log.contains("pDoc"));
    EXPECT_EQ(Status(box), QStringLiteral("ZORM-ZUR Link Operational"));
    EXPECT_EQ(Animation(box).Clip(), LinkAnimation::kLinkOperational);
    EXPECT_EQ(frame.LogRows().size(), logged);
}

}  // namespace

}  // namespace comm_status_dlg_test
