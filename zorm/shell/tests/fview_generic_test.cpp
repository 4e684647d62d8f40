// The editors' base view, through a small editor of the four PAs: the buttons of each state in
// classic and live update mode, the change log's lines, Send Update over the scripted central
// processor with its answers and time-out, classic OK, the keys that close the window and deletes.
#include "link_fixture.h"
#include "pa_editor_fixture.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/fview_generic.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace fview_generic_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Trimmed(const String& text)
{
    return TrimTrailingBlanks(text.GetCString());
}

class FViewGenericTest : public LinkDialogTest {
protected:
    void SetUp() override
    {
        LinkDialogTest::SetUp();
        LoadZormStrings();
        auto pas = doc.GetPAs(1);
        for (std::uint32_t i = 0; i < pas->GetNumOfObjs(); ++i)
            (*pas)[i].m_strName = "PA " + std::to_string(i + 1);
        doc.SetPAs(*pas);
        area.resize(520, 260);
        area.show();
    }

    // The editor in its child window, in the mode given.
    PaEditor& Open(bool live)
    {
        g_bLiveUpdateMode = live ? 1 : 0;
        editor = new PaEditor;
        child = new CChildFrame(editor);
        area.addSubWindow(child);
        child->show();
        editor->OnInitialUpdate();
        Pump();
        return *editor;
    }

    // The name of PA `n` typed anew.
    void Rename(int n, const QString& name)
    {
        editor->List().setCurrentRow(n);
        editor->Name().selectAll();
        if (name.isEmpty())
            QTest::keyClick(&editor->Name(), Qt::Key_Backspace);
        else
            QTest::keyClicks(&editor->Name(), name);
        Pump();
    }

    // The messages the view posted to itself, and those that their handlers posted, handled.
    static void Pump()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The buttons enabled, as the mask of the live buttons.
    int Buttons()
    {
        Pump();
        return (editor->Button(IDC_DISCARD_CHANGES).isEnabled() ? kDiscardEnabled : 0) |
               (editor->Button(IDOK).isEnabled() ? kSendUpdateEnabled : 0) |
               (editor->Button(IDCANCEL).isEnabled() ? kCloseEnabled : 0);
    }

    std::string StoredName(int n) const { return Trimmed((*doc.GetPAs(1))[static_cast<std::uint32_t>(n)].m_strName); }

    std::size_t CountLogged(const std::string& text) const
    {
        const auto texts = LogTexts();
        return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
    }

    // Whether the window is gone once the deletions it asked for ran.
    bool Gone()
    {
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return child.isNull();
    }

    // Connected to a central processor of schema 9 that takes live updates.
    void ConnectForLiveUpdates()
    {
        ASSERT_TRUE(Connect());
        doc.m_versioning.m_bReported = 0;
        peer.SendVersionReport(9, true, true);
        ASSERT_TRUE(PumpUntil([&] { return doc.m_versioning.m_bReported != 0; }));
        ASSERT_EQ(doc.m_nSysSchema, 9);
        doc.ReallocSysDbase();
    }
    // The central processor holds the application database; the upload it takes next ends as
    // `stop` says.
    void HoldAppDbase(ZurPeer::Stop stop = ZurPeer::Stop::None)
    {
        Buffer buffer;
        buffer.SetDbSchema(9);
        Dbase app = *doc.GetAppDbase();
        buffer.StoreDbase(app);
        ZurPeer::ReceivedUpload upload;
        upload.image = buffer.Image();
        upload.stop = stop;
        peer.ReceiveImage(upload);
        ASSERT_TRUE(link.Settle());
    }

    // PA 2 renamed "Lobby" and sent to a central processor whose answer ends as `stop` says; the
    // view's answer time-out first set when given.
    PaEditor& SendRename(ZurPeer::Stop stop, int timeoutMs = 0)
    {
        HoldAppDbase(stop);
        frame.ClearBoxes();
        PaEditor& view = Open(true);
        if (timeoutMs > 0)
            view.SetLiveUpdateTimeout(timeoutMs);
        Rename(1, QStringLiteral("Lobby"));
        view.Button(IDOK).click();
        return view;
    }

    void Answer(std::uintptr_t success)
    {
        editor->Post(WM_APP_LIVE_UPDATE_RESULT, success, 0);
        Pump();
    }

    QMdiArea area;
    QPointer<PaEditor> editor;
    QPointer<CChildFrame> child;
};

TEST_F(FViewGenericTest, TheFirstLiveEditIsLoggedOnceAndTheButtonsFollowTheState)
{
    PaEditor& view = Open(true);
    EXPECT_EQ(view.ClassName(), "FViewPA");
    EXPECT_TRUE(view.IsGeneric());
    EXPECT_EQ(child->windowTitle(), QStringLiteral("PA"));
    EXPECT_EQ(view.Button(IDOK).text(), QStringLiteral("Send Update"));
    EXPECT_EQ(view.Button(IDCANCEL).text(), QStringLiteral("Close"));
    EXPECT_TRUE(view.Button(IDC_DISCARD_CHANGES).isVisible());
    EXPECT_EQ(Buttons(), kCloseEnabled);

    const std::size_t before = LogTexts().size();
    Rename(1, QStringLiteral("Lobby"));
    const auto texts = LogTexts();
    ASSERT_EQ(texts.size(), before + 1) << "five keys, one line";
    EXPECT_EQ(texts.back(), "Modifying entity [PA 2] of the [PA] window.");
    EXPECT_TRUE(view.IsModified());
    EXPECT_FALSE(view.List().isEnabled()) << "the entry cannot be left while it holds live changes";
    EXPECT_EQ(Buttons(), kDiscardEnabled | kSendUpdateEnabled);

    SaveScreenshot(*child, "fview_generic_live");

    struct Case {
        const char* name;
        bool linkUp, ready, allowed, pending;
        int mask;
    };
    const Case cases[] = {
        {"link down", false, true, true, false, kDiscardEnabled},
        {"central processor not ready", true, false, true, false, kDiscardEnabled},
        {"live updates not taken", true, true, false, false, kDiscardEnabled},
        {"an update pending", true, true, true, true, 0},
        {"all allow it", true, true, true, false, kDiscardEnabled | kSendUpdateEnabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.State().m_bLinkUp = c.linkUp;
        frame.State().m_bLiveUpdateAllowed = c.allowed;
        g_bZurReady = c.ready ? 1 : 0;
        g_bLiveUpdatePending = c.pending ? 1 : 0;
        view.Post(WM_APP_REFRESH_BUTTONS, 0, 0);
        EXPECT_EQ(Buttons(), c.mask);
    }

    // An invalid entry cannot be sent; more edits log nothing.
    Rename(1, QString());
    EXPECT_FALSE(view.IsEditable());
    EXPECT_EQ(Buttons(), kDiscardEnabled);
    Rename(1, QStringLiteral("Hall"));
    EXPECT_EQ(Buttons(), kDiscardEnabled | kSendUpdateEnabled);
    EXPECT_EQ(LogTexts().size(), before + 1);

    // Discard Changes: logged, the stored names again, clean.
    view.Button(IDC_DISCARD_CHANGES).click();
    EXPECT_EQ(LogTexts().back(), "Discarding configuration changes.");
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(view.GetCurrentIndex(), -1);
    EXPECT_EQ(view.Name().text(), QStringLiteral("PA 2"));
    EXPECT_TRUE(view.List().isEnabled());
    EXPECT_EQ(Buttons(), kCloseEnabled);

    // The next first edit is logged again.
    Rename(2, QStringLiteral("Dock"));
    EXPECT_EQ(LogTexts().back(), "Modifying entity [PA 3] of the [PA] window.");
}

TEST_F(FViewGenericTest, ClassicOkIsEnabledWhileCleanOrValid)
{
    PaEditor& view = Open(false);
    EXPECT_EQ(view.Button(IDOK).text(), QStringLiteral("OK"));
    EXPECT_EQ(view.Button(IDCANCEL).text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(view.Button(IDC_DISCARD_CHANGES).isVisible());
    EXPECT_TRUE(view.Button(IDOK).isEnabled()) << "clean";
    const std::size_t before = LogTexts().size();

    struct Case {
        const char* name;
        QString text;
        bool ok;
    };
    const Case cases[] = {
        {"valid", QStringLiteral("Lobby"), true},
        {"invalid", QString(), false},
        {"valid again", QStringLiteral("Hall"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rename(1, c.text);
        EXPECT_TRUE(view.IsModified());
        EXPECT_EQ(view.Button(IDOK).isEnabled(), c.ok);
        EXPECT_TRUE(view.Button(IDCANCEL).isEnabled());
        EXPECT_EQ(view.List().isEnabled(), c.ok) << "an invalid entry cannot be left";
    }
    EXPECT_EQ(LogTexts().size(), before) << "classic edits are not logged";

    // Switching to live update mode: the live buttons; back to classic mode: the classic ones.
    g_bLiveUpdateMode = 1;
    view.Post(WM_APP_UPDATE_MODE_CHANGED, 0, 0);
    EXPECT_EQ(Buttons(), kDiscardEnabled | kSendUpdateEnabled);
    EXPECT_EQ(view.Button(IDOK).text(), QStringLiteral("Send Update"));
    g_bLiveUpdateMode = 0;
    view.Post(WM_APP_UPDATE_MODE_CHANGED, 0, 0);
    Pump();
    EXPECT_EQ(view.Button(IDOK).text(), QStringLiteral("OK"));
    EXPECT_FALSE(view.Button(IDC_DISCARD_CHANGES).isVisible());
    EXPECT_TRUE(view.Button(IDOK).isEnabled());
}

TEST_F(FViewGenericTest, SendUpdateWithNothingChangedIsCancelledAndReloads)
{
    PaEditor& view = Open(true);
    Rename(1, QStringLiteral("Lobby"));
    Rename(1, QStringLiteral("PA 2"));
    ASSERT_TRUE(view.IsModified());
    const int reloads = view.reloads;
    view.Button(IDOK).click();
    EXPECT_EQ(LogTexts().back(), "The data was not modified.  The Send Update request was cancelled.");
    EXPECT_EQ(view.reloads, reloads + 1);
    EXPECT_FALSE(view.IsModified());
    EXPECT_EQ(g_bLiveUpdatePending, 0);
    EXPECT_EQ(Buttons(), kCloseEnabled);
    EXPECT_TRUE(frame.Boxes().empty());
}

TEST_F(FViewGenericTest, ASentNameReachesTheCentralProcessorAndItsSuccessCleansTheView)
{
    ASSERT_EQ(DbPA::GetSchemaOffset(9, 0), 419319u);
    ASSERT_EQ(DbPA::GetSchemaSize(9), 18u);
    ConnectForLiveUpdates();
    HoldAppDbase();
    PaEditor& view = Open(true);
    Rename(2, QStringLiteral("Lobby"));
    const std::size_t before = LogTexts().size();

    view.Button(IDOK).click();
    EXPECT_EQ(g_bLiveUpdatePending, 1);
    EXPECT_TRUE(view.LiveUpdateTimer().IsActive());
    EXPECT_EQ(view.LiveUpdateTimer().Period(), 10000);
    EXPECT_FALSE(view.Name().isEnabled());
    EXPECT_EQ(Buttons(), 0);
    ASSERT_GE(LogTexts().size(), before + 2);
    EXPECT_EQ(LogTexts()[before], "[PA Name] has changed to \"Lobby\"");
    EXPECT_EQ(LogTexts()[before + 1], "Sending the configuration update...");

    ASSERT_TRUE(PumpUntil([&] { return Called("views 0x8024 1 0"); }));
    const auto regions = peer.Received({55});
    ASSERT_EQ(regions.size(), 2u) << "the PA's region and the end";
    const Bytes& p = regions[0].payload;
    ASSERT_EQ(p.size(), 10u + 18u);
    EXPECT_EQ(p[1], kRegionPA);
    EXPECT_EQ(p[2] << 8 | p[3], 2) << "the PA's index";
    EXPECT_EQ(static_cast<std::uint32_t>(p[6] << 24 | p[7] << 16 | p[8] << 8 | p[9]), 419355u);
    EXPECT_EQ(std::string(p.begin() + 11, p.begin() + 16), "Lobby");

    Answer(1);
    EXPECT_EQ(LogTexts().back(), "The Send Update operation has succeeded.");
    EXPECT_EQ(g_bLiveUpdatePending, 0);
    EXPECT_FALSE(view.LiveUpdateTimer().IsActive());
    EXPECT_FALSE(view.IsModified());
    EXPECT_TRUE(view.Name().isEnabled());
    EXPECT_EQ(view.Name().text(), QStringLiteral("Lobby"));
    EXPECT_EQ(StoredName(2), "Lobby");
    EXPECT_EQ(Trimmed((*doc.GetPAs(0))[2].m_strName), "Lobby") << "the system database follows";
    EXPECT_EQ(Buttons(), kCloseEnabled);
    EXPECT_TRUE(frame.Boxes().empty());
}

// A failure answer and the time-out end alike: the box, the database as before, the edits kept
// and Send Update enabled again; answers that come later are ignored.
TEST_F(FViewGenericTest, AFailedOrUnansweredSendUpdateKeepsTheEdits)
{
    struct Case {
        const char* name;
        ZurPeer::Stop stop;
        bool timeOut;
    };
    const Case cases[] = {
        {"answer failed", ZurPeer::Stop::Fail, false},
        {"no answer", ZurPeer::Stop::Silent, true},
    };
    ConnectForLiveUpdates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaEditor& view = SendRename(c.stop, 30000);
        ASSERT_EQ(g_bLiveUpdatePending, 1);
        EXPECT_EQ(view.LiveUpdateTimer().Period(), 30000);
        ASSERT_TRUE(PumpUntil([&] { return peer.RoundEnds() == 1; }));
        if (c.timeOut) {
            EXPECT_EQ(StoredName(1), "Lobby");
            view.OnTimer(kLiveUpdateTimer);
        } else {
            ASSERT_TRUE(PumpUntil([&] { return Called("views 0x8024 0 0"); }));
            Answer(0);
        }
        EXPECT_EQ(LogTexts().back(), "The Send Update operation has failed.");
        ASSERT_EQ(frame.Boxes().size(), 1u);
        EXPECT_EQ(frame.Boxes()[0].stringId, 501u);
        EXPECT_EQ(frame.Boxes()[0].type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(frame.Boxes()[0].autoResult, IDCANCEL);
        EXPECT_EQ(StoredName(1), "PA 2") << "the application database as before";
        EXPECT_EQ(g_bLiveUpdatePending, 0);
        EXPECT_FALSE(view.LiveUpdateTimer().IsActive());
        EXPECT_TRUE(view.IsModified());
        EXPECT_TRUE(view.Name().isEnabled());
        EXPECT_EQ(view.Name().text(), QStringLiteral("Lobby"));
        EXPECT_EQ(Buttons(), kDiscardEnabled | kSendUpdateEnabled);

        // Late answers and time-outs find nothing pending.
        const std::size_t lines = LogTexts().size();
        Answer(1);
        view.OnTimer(kLiveUpdateTimer);
        EXPECT_EQ(LogTexts().size(), lines);
        EXPECT_TRUE(view.IsModified());
        EXPECT_EQ(frame.Boxes().size(), 1u);

        // The same time-out for the next Send Update.
        view.Button(IDOK).click();
        EXPECT_EQ(view.LiveUpdateTimer().Period(), 30000);
        view.OnTimer(kLiveUpdateTimer);
        child->DestroyFrame();
        Gone();
        link.Settle();
    }
}

// The title bar's close while the sent update waits for its answer: the changes were sent, so
// nothing asks for them to be sent or discarded and the window stays; the answer settles them,
// a failure with its own box alone, and only then do the usual close rules apply again.
TEST_F(FViewGenericTest, ClosingWhileTheSentUpdateWaitsAsksNothingAndTheAnswerSettlesIt)
{
    struct Case {
        const char* name;
        ZurPeer::Stop stop;
        bool succeeds;
    };
    const Case cases[] = {
        {"no answer", ZurPeer::Stop::Silent, false},
        {"answer succeeded", ZurPeer::Stop::None, true},
    };
    ConnectForLiveUpdates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaEditor& view = SendRename(c.stop);
        ASSERT_TRUE(view.IsUpdatePending());
        ASSERT_TRUE(PumpUntil([&] { return peer.RoundEnds() == 1; }));

        child->close();
        EXPECT_FALSE(Gone()) << "the window waits for the answer";
        EXPECT_TRUE(frame.Boxes().empty());

        if (c.succeeds) {
            ASSERT_TRUE(PumpUntil([&] { return Called("views 0x8024 1 0"); }));
            Answer(1);
            EXPECT_TRUE(frame.Boxes().empty());
            child->close();
            EXPECT_TRUE(Gone()) << "a clean view closes";
        } else {
            view.OnTimer(kLiveUpdateTimer);
            ASSERT_EQ(frame.Boxes().size(), 1u) << "the failure's box alone";
            EXPECT_EQ(frame.Boxes()[0].stringId, 501u);
            EXPECT_FALSE(view.IsUpdatePending());
            // The edits are back in the user's hands: sent again or discarded before the close.
            child->close();
            EXPECT_FALSE(Gone());
            ASSERT_EQ(frame.Boxes().size(), 2u);
            EXPECT_EQ(frame.Boxes()[1].text, CChildFrame::kSendOrDiscardText);
            child->DestroyFrame();
            Gone();
        }
        link.Settle();
    }
}

TEST_F(FViewGenericTest, ClassicOkAndCommitSaveThroughTheDocumentAndClose)
{
    struct Case {
        const char* name;
        bool commit;
    };
    for (const Case& c : {Case{"OK", false}, Case{"commit", true}}) {
        SCOPED_TRACE(c.name);
        doc.SetModifiedFlag(false);
        PaEditor& view = Open(false);
        Rename(3, c.commit ? QStringLiteral("Yard") : QStringLiteral("Gate"));
        if (c.commit)
            EXPECT_EQ(view.Commit(), 1);
        else
            view.Button(IDOK).click();
        EXPECT_EQ(StoredName(3), c.commit ? "Yard" : "Gate");
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(Gone());
        EXPECT_TRUE(frame.Boxes().empty());
    }

    // An invalid entry is not committed.
    PaEditor& view = Open(false);
    Rename(3, QString());
    EXPECT_EQ(view.Commit(), 1);
    EXPECT_EQ(StoredName(3), "Yard");
    EXPECT_FALSE(Gone());
}

TEST_F(FViewGenericTest, EscapeAndCtrlF4CloseAViewUnlessItHoldsLiveChanges)
{
    struct Case {
        const char* name;
        bool live;
        bool modified;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
        // The window's question before classic changes are lost, answered No.
        bool asks;
    };
    const Case cases[] = {
        {"classic, Escape", false, false, Qt::Key_Escape, Qt::NoModifier, true, false},
        {"classic modified, Ctrl+F4", false, true, Qt::Key_F4, Qt::ControlModifier, false, true},
        {"live, Escape", true, false, Qt::Key_Escape, Qt::NoModifier, true, false},
        {"live, Ctrl+F4", true, false, Qt::Key_F4, Qt::ControlModifier, true, false},
        {"live modified, Escape", true, true, Qt::Key_Escape, Qt::NoModifier, false, false},
        {"live modified, Ctrl+F4", true, true, Qt::Key_F4, Qt::ControlModifier, false, false},
        {"F4 alone", false, false, Qt::Key_F4, Qt::NoModifier, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame.ClearBoxes();
        frame.AnswerBoxes({IDNO});
        PaEditor& view = Open(c.live);
        if (c.modified)
            Rename(0, QStringLiteral("Lobby"));
        QTest::keyClick(&view.Name(), c.key, c.modifiers);
        EXPECT_EQ(Gone(), c.closes);
        ASSERT_EQ(frame.Boxes().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(frame.Boxes()[0].stringId, CChildFrame::kLoseChangesQuestionId);
        }
        if (child)
            child->DestroyFrame();
        Gone();
    }

    // Cancel closes a clean view.
    PaEditor& view = Open(false);
    view.Button(IDCANCEL).click();
    EXPECT_TRUE(Gone());
}

TEST_F(FViewGenericTest, AClassicDeleteIsDoneAtOnceAndALiveOneWhenConfirmed)
{
    PaEditor& classic = Open(false);
    classic.List().setCurrentRow(1);
    classic.SetDeleting(true);
    EXPECT_EQ(classic.deleted, 1);
    EXPECT_FALSE(classic.IsDeleting());
    EXPECT_TRUE(classic.IsModified());
    EXPECT_TRUE(classic.Name().isEnabled());
    child->DestroyFrame();
    Gone();

    PaEditor& live = Open(true);
    live.List().setCurrentRow(1);
    live.SetDeleting(true);
    EXPECT_EQ(live.deleted, 0);
    EXPECT_TRUE(live.IsDeleting());
    EXPECT_FALSE(live.Name().isEnabled()) << "until the central processor confirms";
    live.SetEditable(false);
    EXPECT_TRUE(live.IsEditable()) << "a pending delete stays sendable";
    EXPECT_EQ(Buttons(), kDiscardEnabled | kSendUpdateEnabled);

    live.SetLiveUpdateState(true, 597);
    Answer(1);
    EXPECT_EQ(live.deleted, 1);
    EXPECT_FALSE(live.IsDeleting());
    EXPECT_FALSE(live.IsModified());
    EXPECT_TRUE(live.Name().isEnabled());

    // A delete waiting when the mode becomes classic is completed at once.
    live.SetDeleting(true);
    g_bLiveUpdateMode = 0;
    live.Post(WM_APP_UPDATE_MODE_CHANGED, 0, 0);
    Pump();
    EXPECT_EQ(live.deleted, 2);
    EXPECT_FALSE(live.IsDeleting());
    EXPECT_TRUE(live.Name().isEnabled());
}

}  // namespace

}  // namespace fview_generic_test
