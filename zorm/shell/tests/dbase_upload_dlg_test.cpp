// The upload confirmation: the warning of a central processor with an older schema before the box
// shows, Cancel that leaves the link silent, OK that starts the upload, and help.
#include "link_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/dbase_upload_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dbase_upload_dlg_test {

namespace {

using D = DbaseUploadDlg;

class DbaseUploadDlgTest : public LinkDialogTest {
protected:
    // A central processor of the schema without the new transfer, which takes an upload in
    // rounds of blocks.
    bool ReportVersion(int schema)
    {
        doc.m_versioning.m_bReported = 0;
        peer.SendVersionReport(schema, false, false);
        return PumpUntil([&] { return doc.m_versioning.m_bReported != 0; }) && doc.m_nSysSchema == schema;
    }

    std::vector<ZurPeer::Frame> UploadFrames() const { return peer.Received({50, 51, 52, 55}); }
};

TEST_F(DbaseUploadDlgTest, AnOlderSchemaIsWarnedOfBeforeTheBoxShows)
{
    struct Case {
        int schema;
        bool warns;
    };
    const Case cases[] = {{8, true}, {2, true}, {9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schema);
        frame.ClearBoxes();
        doc.m_nSysSchema = c.schema;
        D box;
        Open(box);
        if (!c.warns) {
            EXPECT_TRUE(frame.Boxes().empty());
            continue;
        }
        ASSERT_EQ(frame.Boxes().size(), 1u);
        const RecordingFrame::Box& warning = frame.Boxes().front();
        EXPECT_EQ(warning.text, "You are attempting to upload to a previous database format.\n"
                                "Some data may be lost or modified in the system database to compensate for "
                                "unsupported features.");
        EXPECT_EQ(warning.type, MB_OK | MB_ICONEXCLAMATION);
        // Shown once, not again when the box shows again.
        box.hide();
        box.show();
        EXPECT_EQ(frame.Boxes().size(), 1u);
    }
}

TEST_F(DbaseUploadDlgTest, CancelSendsNothingAndOkStartsTheUpload)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(ReportVersion(8));
    // The central processor takes the first round and answers nothing, so the upload stays there.
    ZurPeer::ReceivedUpload held;
    held.image.assign(Buffer::ImageSizeOf(8), 0xFF);
    held.stop = ZurPeer::Stop::Silent;
    held.afterRounds = 0;
    peer.ReceiveImage(held);

    D cancelled;
    EXPECT_EQ(cancelled.objectName(), QStringLiteral("183"));
    EXPECT_EQ(cancelled.windowTitle(), QStringLiteral("ZORM"));
    EXPECT_EQ(FindControl<QLabel>(cancelled, D::IDC_UPLOAD_QUESTION)->text(), QStringLiteral("Continue dbase upload?"));
    Open(cancelled);
    EXPECT_EQ(frame.Boxes().size(), 1u) << "the warning of schema 8";
    SaveScreenshot(cancelled, "dbase_upload_dlg");
    FindControl<QPushButton>(cancelled, IDCANCEL)->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.isVisible());
    // Everything the program sent before the central processor's next message is in.
    ASSERT_TRUE(link.Settle());
    EXPECT_TRUE(UploadFrames().empty());
    EXPECT_EQ(doc.m_nTransferMode, 0);
    EXPECT_TRUE(frame.Calls().empty());

    D confirmed;
    Open(confirmed);
    EXPECT_EQ(frame.Boxes().size(), 2u);
    FindControl<QPushButton>(confirmed, IDOK)->click();
    EXPECT_EQ(confirmed.result(), QDialog::Accepted);
    EXPECT_FALSE(confirmed.isVisible());
    EXPECT_EQ(doc.m_nTransferMode, 2);
    EXPECT_TRUE(Called("transfer dialog 2 " + std::to_string(doc.m_nImageLength)));
    // The first round: ten blocks from the image's start, then its end.
    ASSERT_TRUE(PumpUntil([&] { return peer.Received({51}).size() == 1; }));
    const auto sent = UploadFrames();
    ASSERT_EQ(sent.size(), 11u);
    EXPECT_EQ(sent.front().type, 50);
    EXPECT_EQ(std::vector<std::uint8_t>(sent.front().payload.begin(), sent.front().payload.begin() + 4),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(sent.back().type, 51);
}

TEST_F(DbaseUploadDlgTest, F1AsksTheMainWindowForHelp)
{
    doc.m_nSysSchema = 9;
    D box;
    Open(box);
    while (frame.Window().Take())
        ;
    QTest::keyClick(&box, Qt::Key_F1);
    const auto request = frame.Window().Take();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->id, 0x403u);
    EXPECT_EQ(request->wparam, 0u);
    EXPECT_TRUE(box.isVisible());
}

}  // namespace

}  // namespace dbase_upload_dlg_test
