// The progress dialog while its worker runs: the user cannot end it, it shows what the worker
// last said, and it closes by itself once the worker is done. A worker that was never resumed
// ends without doing its work.
#include "setup_fixture.h"

#include "qel/qelsetup/qelsetup_exports.h"
#include "qel/qelsetup/qelsetup_strings.h"
#include "qel/qelsetup/setup_workers.h"
#include "qel/qelsetup/statusdlg.h"
#include "qel/qelsetup/suspended_worker.h"
#include "ibpp/caller_id_recordset.h"
#include "testing/widgets/screenshot.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace statusdlg_test {

namespace {

using namespace qelsetup_strings;

// Holds the worker in one of its pauses until the test lets it go.
class HeldPause {
public:
    // Replaces the workers' pause with a counter. With heldPause 3, calls 1 and 2 return at once,
    // call 3 blocks until Release, and later calls return at once again, so no pause costs real
    // time except the held one.
    explicit HeldPause(int heldPause)
    {
        SetSetupPause([this, heldPause](std::chrono::milliseconds) {
            std::unique_lock lock(m_lock);
            if (++m_pauses != heldPause)
                return;
            m_held = true;
            // The wait gives up the lock, so Held and Release can take it from the test's thread
            // meanwhile. If Release came earlier, the condition already holds and the worker does
            // not stop.
            m_changed.wait(lock, [this] { return m_released; });
        });
    }
    ~HeldPause()
    {
        // A worker still held would otherwise wait for ever. The hook is removed next because it
        // refers to this object.
        Release();
        SetSetupPause({});
    }
    bool Held()
    {
        std::lock_guard lock(m_lock);
        return m_held && !m_released;
    }
    void Release()
    {
        std::lock_guard lock(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_pauses = 0;
    bool m_held = false;
    bool m_released = false;
};

TEST_F(QelSetupTest, EscapeWhileTheRestoreRunsChangesNothingAndTheDialogClosesWhenItEnds)
{
    const std::string path = Path("restore.xml");
    // Two records go in, and the same two must be on the server at the end.
    test_util::write_file(path, FormatCallerIdRecordset({Record("Tower", "Vexa XQNR", "5*6*7", -1),
                                                         Record("Joe's van", "Mobile", "0042", 12)},
                                                        CallerIdColumns::withoutRecordId));
    // The restore's third pause comes after its last record.
    HeldPause pause(3);
    struct Seen {
        bool stayedOpen = false;
        std::string title;
        std::string status;
        bool barShown = false;
        // The -1 defaults cannot pass for the expected 1 if the values were never read.
        int barValue = -1;
        int barMaximum = -1;
        std::string picture;
    } seen;
    bool acted = false;
    UserStandIn user([](const SeenBox&) { return QMessageBox::Cancel; });
    user.whileOpen = [&](QDialog& dialog) {
        // The timer calls this again and again; it acts once, and not before the worker stands
        // still, so the values read below cannot change under it.
        if (acted || !pause.Held())
            return;
        acted = true;
        // What the worker queued before its pause.
        QCoreApplication::processEvents();
        // Three ways to end a dialog are tried: Escape, Return and a close request. Events are
        // processed afterwards, so a close that was merely posted would have taken effect before
        // isVisible is read.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        dialog.close();
        QCoreApplication::processEvents();
        seen.stayedOpen = dialog.isVisible();
        seen.title = dialog.windowTitle().toStdString();
        seen.status = dialog.findChild<QLabel*>("4001")->text().toStdString();
        const QProgressBar* bar = dialog.findChild<QProgressBar*>("4000");
        seen.barShown = bar->isVisible();
        seen.barValue = bar->value();
        seen.barMaximum = bar->maximum();
        seen.picture = SaveScreenshot(dialog, "qelsetup-restore-progress");
        // Comes last: once released, the worker can finish and the dialog close. Without it the
        // export called below would not return.
        pause.Release();
    };
    // The call blocks while the dialog is open, and the lambda above runs from inside it.
    EXPECT_EQ(RestoreQelCallerIdDatabase(nullptr, "QEL Database Server", "QEL Setup", path.c_str()), 1);
    // Stops here if the worker was never caught in its pause, since `seen` would then hold only
    // its defaults.
    ASSERT_TRUE(acted);
    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_EQ(seen.title, "Restore Caller ID Database");
    EXPECT_EQ(seen.status, QelSetupText(kWritingRecords));
    EXPECT_TRUE(seen.barShown);
    EXPECT_EQ(seen.barValue, 1);
    EXPECT_EQ(seen.barMaximum, 1);
    EXPECT_FALSE(seen.picture.empty());
    EXPECT_EQ(ServerRecords().size(), 2u);
    EXPECT_TRUE(user.boxes.empty());
}

TEST(QelSetupSuspendedWorker, WorksOnlyOnceResumed)
{
    int runs = 0;
    {
        // Leaving the scope destroys a worker that was never resumed; that must return and leave
        // the count at 0.
        SuspendedWorker never([&runs] { ++runs; });
    }
    EXPECT_EQ(runs, 0);
    SuspendedWorker worker([&runs] { ++runs; });
    worker.Resume();
    // The second Resume must not start the work again, so the count stays at 1.
    worker.Resume();
    // The count is read only after Join, when the worker can no longer be changing it.
    worker.Join();
    EXPECT_EQ(runs, 1);
}

}  // namespace

}  // namespace statusdlg_test
