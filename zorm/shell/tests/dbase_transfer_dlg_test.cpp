// The transfer progress box: the bar of 1,000 steps, the percentage and the kilobytes as a
// transfer reports its bytes, and what each mode shows and logs on opening.
#include "link_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/dbase_transfer_dlg.h"
#include "zorm/shell/link_animation.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace dbase_transfer_dlg_test {

namespace {

using D = DbaseTransferDlg;

// The bar is the share in thousandths, bytes × 1,000 / total rounded down, held between the
// position it already has and 1000. The percentage is a tenth of the bar and the size is bytes /
// 1024, both rounded down too. For 237610 of 475220 that gives 500, "50%" and 232 KB.
TEST(TransferProgress, StepsTheBarToTheShareDoneAndNamesItAndTheKilobytes)
{
    struct Case {
        int position;
        std::int64_t bytes;
        std::int64_t total;
        int bar;
        const char* percent;
        const char* size;
    };
    // Each row gives the bar's position before the report, the bytes done and the total, then the
    // three results. One byte short of the end stays at 999 and "99%", so 100% appears only when
    // everything is done. With a total of 0 the bar keeps its 250. The last row's product is
    // 3,000,000,000, above the 2,147,483,647 a signed 32-bit number holds.
    const Case cases[] = {
        {0, 0, 475220, 0, "0%", "(0 KB)"},
        {0, 237610, 475220, 500, "50%", "(232 KB)"},
        {500, 475220, 475220, 1000, "100%", "(464 KB)"},
        {0, 454092, 454092, 1000, "100%", "(443 KB)"},
        // Shares and sizes round down.
        {0, 1, 3, 333, "33%", "(0 KB)"},
        {0, 1023, 475220, 2, "0%", "(0 KB)"},
        {0, 1024, 475220, 2, "0%", "(1 KB)"},
        {0, 475219, 475220, 999, "99%", "(464 KB)"},
        // Never past the last step, never back.
        {1000, 500000, 475220, 1000, "100%", "(488 KB)"},
        {700, 237610, 475220, 700, "70%", "(232 KB)"},
        // No total to measure by, or bytes below none.
        {250, 1000, 0, 250, "25%", "(0 KB)"},
        {0, -5, 475220, 0, "0%", "(0 KB)"},
        // A share of a large transfer that bytes × 1,000 would not fit into 32 bits.
        {0, 3000000, 4000000, 750, "75%", "(2929 KB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " of " + std::to_string(c.total) + " from " + std::to_string(c.position));
        // The percentage is made from the bar and not from the bytes, so the two always agree: a
        // bar kept at 700 reads "70%" although only half the bytes are in. The size follows the
        // bytes and may go down.
        const int bar = TransferBarPosition(c.position, c.bytes, c.total);
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(TransferPercentText(bar), c.percent);
        EXPECT_EQ(TransferSizeText(c.bytes), c.size);
    }
}

class DbaseTransferDlgTest : public LinkDialogTest {
protected:
    static QString Text(const D& box, int id) { return FindControl<QLabel>(box, id)->text(); }
    static QProgressBar& Bar(const D& box) { return *FindControl<QProgressBar>(box, D::IDC_TRANSFER_PROGRESS); }
};

TEST_F(DbaseTransferDlgTest, ADownloadShowsItsProgressUpToTheEnd)
{
    constexpr int kTotal = 475220;
    // The total is fixed when the box is made. SetProgress then takes the bytes done so far, not
    // the size of the latest chunk.
    D box(D::kDownload, kTotal);
    EXPECT_EQ(box.objectName(), QStringLiteral("181"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Database Transfer"));
    Open(box);
    EXPECT_EQ(Bar(box).minimum(), 0);
    EXPECT_EQ(Bar(box).maximum(), 1000);
    EXPECT_EQ(Bar(box).value(), 0);
    EXPECT_EQ(Text(box, D::IDC_TRANSFER_PERCENT), QStringLiteral("0%"));
    EXPECT_EQ(Text(box, D::IDC_TRANSFER_SIZE), QStringLiteral("(0 KB)"));

    // The chunks of the download as they arrive, 184 bytes each: the bar only moves on.
    constexpr int kChunk = 184;
    int highest = 0;
    bool fell = false;
    bool checkedHalf = false;
    // The condition looks at the start of the chunk, so the last, partial one is included: 2582
    // full chunks make 475088 bytes, and the next would end at 475272, which min cuts to 475220.
    for (int done = kChunk; done - kChunk < kTotal; done += kChunk) {
        const int bytes = std::min(done, kTotal);
        // Halfway, exactly.
        if (!checkedHalf && bytes > 237610) {
            // No chunk ends exactly at half: they end at 237544 and then 237728. The half is
            // reported once between the two, so the reported bytes still only grow.
            box.SetProgress(237610);
            EXPECT_EQ(Text(box, D::IDC_TRANSFER_PERCENT), QStringLiteral("50%"));
            EXPECT_EQ(Text(box, D::IDC_TRANSFER_SIZE), QStringLiteral("(232 KB)"));
            EXPECT_EQ(Bar(box).value(), 500);
            SaveScreenshot(box, "dbase_transfer_dlg");
            checkedHalf = true;
        }
        box.SetProgress(bytes);
        // Compared before highest is raised, so any step back is noticed. The flag gathers the
        // result of some 2,600 reports into one check after the loop.
        fell = fell || Bar(box).value() < highest;
        highest = std::max(highest, Bar(box).value());
    }
    EXPECT_TRUE(checkedHalf);
    EXPECT_FALSE(fell);
    EXPECT_EQ(highest, 1000);
    EXPECT_EQ(Text(box, D::IDC_TRANSFER_PERCENT), QStringLiteral("100%"));
    EXPECT_EQ(Text(box, D::IDC_TRANSFER_SIZE), QStringLiteral("(464 KB)"));

    // More bytes than announced leave the bar at its end.
    box.SetProgress(kTotal + 10000);
    // 485220 bytes would be 1021 thousandths; the bar's limit holds it at 1000.
    EXPECT_EQ(Bar(box).value(), 1000);
    EXPECT_EQ(Text(box, D::IDC_TRANSFER_PERCENT), QStringLiteral("100%"));
}

TEST_F(DbaseTransferDlgTest, EachModeShowsAndLogsWhatItDoesButStartsNothing)
{
    struct Case {
        int mode;
        int clip;
        const char* text;
    };
    const Case cases[] = {
        {D::kDownload, LinkAnimation::kDownload, "Downloading System Database..."},
        {D::kUpload, LinkAnimation::kUpload, "Uploading Database..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared before the box is made, so a call to the main frame from the constructor would
        // be noticed as well as one from opening.
        frame.ClearCalls();
        D box(c.mode, 454092);
        Open(box);
        EXPECT_EQ(Text(box, D::IDC_TRANSFER_ACTION), QString::fromLatin1(c.text));
        const auto* animation = FindControl<LinkAnimation>(box, D::IDC_TRANSFER_ANIMATION);
        EXPECT_EQ(animation->Clip(), c.clip);
        EXPECT_TRUE(animation->IsPlaying());
        // The animation's own timer moves its frames. The pointer is kept to check the timer again
        // after closing, while the box still exists.
        const QTimer* frames = animation->findChild<QTimer*>();
        ASSERT_NE(frames, nullptr);
        EXPECT_TRUE(frames->isActive()) << "the frames move on while the box is shown";
        EXPECT_EQ(LogTexts().back(), c.text);
        // The transfer was started by whoever opened the box.
        EXPECT_EQ(doc.m_nTransferMode, 0);
        EXPECT_EQ(frame.TimerPeriod(kUploadRoundTimer), -1);
        EXPECT_TRUE(frame.Calls().empty());
        // Only the upload is taken to its end here; the test above does so for a download.
        if (c.mode == D::kUpload) {
            box.SetProgress(454092);
            EXPECT_EQ(Text(box, D::IDC_TRANSFER_SIZE), QStringLiteral("(443 KB)"));
            EXPECT_EQ(Text(box, D::IDC_TRANSFER_PERCENT), QStringLiteral("100%"));
            EXPECT_EQ(Bar(box).value(), 1000);
        }
        // reject closes the box without deleting it, so the timer can still be asked whether it
        // stopped.
        box.reject();
        EXPECT_FALSE(frames->isActive()) << "and rest once it is closed";
    }
}

TEST_F(DbaseTransferDlgTest, AnUnknownModeIsLoggedAndShownAsADownload)
{
    // The capture starts before the box is made because the constructor is what checks the mode
    // and logs the bad one. From then on Mode gives kDownload, so the 7 is not kept.
    test_util::LogCapture log;
    D box(7, 1000);
    EXPECT_TRUE(log.contains("Invalid transfer mode 7"));
    EXPECT_EQ(box.Mode(), D::kDownload);
    Open(box);
    EXPECT_EQ(Text(box, D::IDC_TRANSFER_ACTION), QStringLiteral("Downloading System Database..."));
}

}  // namespace

}  // namespace dbase_transfer_dlg_test
