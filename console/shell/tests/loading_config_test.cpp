// The loading dialog: its text and busy bar, the work on a pool thread and the end with OK, and a
// dialog gone before the work ends.
#include "console/shell/loading_config.h"

#include "console/shell/dialog_strings.h"
#include "support/widgets/controlid.h"
#include "support/widgets/programdialogs.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace loading_config_test {

namespace {

// The tests run the loading dialog with small pieces of work and check on which thread and how
// often the work runs, how the dialog ends, and what happens when it is destroyed first. The modal
// runs go through RunModal, whose timer ends a dialog that does not end by itself with this value.
// It differs from both Accepted (1) and Rejected (0), so a timeout fails the comparison instead of
// hanging the test.
constexpr int kStuck = -99;

int RunModal(QDialog& modal)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &modal, [&modal] { modal.done(kStuck); });
    guard.start(test_util::kEventuallyLimit);
    return modal.exec();
}

TEST(LoadingConfig, RunsItsWorkOnAPoolThreadAndEndsWithOk)
{
    LoadDialogStrings();
    std::atomic<bool> onOtherThread = false;
    std::atomic<int> runs = 0;
    QThread* const uiThread = QThread::currentThread();
    LoadingConfig loading(129, [&] {
        onOtherThread = QThread::currentThread() != uiThread;
        ++runs;
    });
    EXPECT_EQ(loading.objectName(), QStringLiteral("388"));
    EXPECT_EQ(loading.windowTitle(), QStringLiteral("Loading Configuration"));
    EXPECT_EQ(FindControl<QLabel>(loading, LoadingConfig::IDC_LOADING_TEXT)->text(),
              QStringLiteral("Currently loading the Speed Dial Configuration file."));
    const auto* animation = FindControl<QProgressBar>(loading, LoadingConfig::IDC_LOADING_ANIMATION);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->minimum(), 0);
    EXPECT_EQ(animation->maximum(), 0) << "a busy bar";

    // Queued before the modal loop starts and run inside it, so the registration is checked while
    // the dialog is open; after the loop it must be gone.
    QTimer::singleShot(0, &loading,
                       [&loading] { EXPECT_EQ(GetProgramDialog(ProgramDialog::LoadingConfig), &loading); });
    EXPECT_EQ(RunModal(loading), QDialog::Accepted);
    EXPECT_EQ(GetProgramDialog(ProgramDialog::LoadingConfig), nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onOtherThread);
    // Shown again, it does not run the work a second time.
    loading.show();
    // First let any work on the pool finish, then deliver what it posted; in the other order a
    // second run could still be missed by the count.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(LoadingConfig, WithoutWorkEndsAtOnce)
{
    test_util::LogCapture log;
    LoadingConfig loading(129, {});
    EXPECT_EQ(RunModal(loading), QDialog::Accepted);
    EXPECT_TRUE(log.contains("no work"));
}

TEST(LoadingConfig, ADialogGoneBeforeTheWorkEndsIsLeftAlone)
{
    // The work cannot finish before the promise is set, which happens after the dialog is
    // destroyed. The future is shared because the work is kept as a copyable function, and a plain
    // future can only be moved.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished = false;
    auto loading = std::make_unique<LoadingConfig>(129, [released, &finished] {
        released.wait();
        finished = true;
    });
    loading->show();
    loading.reset();
    release.set_value();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(finished);
    // Delivers whatever the finished work posted, now that its dialog no longer exists.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

}  // namespace

}  // namespace loading_config_test
