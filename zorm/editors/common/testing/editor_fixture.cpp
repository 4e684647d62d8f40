/*
 * Sets up the state an editor test runs in and drives the windows it opens. The constructor resets
 * the transfer globals and gives the frame its clock and link; SetUp then loads the texts and
 * makes the document, and the destructor resets the globals again. A test fills the document with
 * UseDbase, may switch to live mode, and opens its view with Open, which ends by pumping events.
 */
#include "zorm/editors/common/testing/editor_fixture.h"

#include "zorm/editors/common/editor_log.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QApplication>

#include <algorithm>

EditorTest::EditorTest()
{
    ResetTransferGlobals();
    frame.State().m_pConsoleTime = kTestFrameClock;
    frame.State().m_bLinkUp = true;
}

EditorTest::~EditorTest()
{
    ResetTransferGlobals();
}

void EditorTest::SetUp()
{
    LoadZormStrings();
    LoadEditorCommonStrings();
    ASSERT_TRUE(doc.OnNewDocument());
    // A fatal failure in SetUp makes googletest skip the test body, so tests may use the change
    // log without checking it.
    ASSERT_NE(doc.GetChangeLog(), nullptr);
    area.resize(900, 700);
    area.show();
}

void EditorTest::UseDbase(const Dbase& dbase)
{
    doc.SetAppDbase(dbase);
}

void EditorTest::EnterLiveMode()
{
    doc.m_nSysSchema = 9;
    doc.ReallocSysDbase();
    doc.SyncSysDbaseWithAppDbase();
    frame.State().m_bLiveUpdateAllowed = true;
    g_bZurReady = 1;
    g_bLiveUpdateMode = 1;
}

bool EditorTest::Logged(const std::string& text) const
{
    const std::vector<std::string> texts = frame.LogTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

CChildFrame* EditorTest::Open(ChildView* view)
{
    auto* child = new CChildFrame(view);
    // The area becomes the owner of the child window, so a window still open at the end goes with
    // the area.
    area.addSubWindow(child);
    child->show();
    area.setActiveSubWindow(child);
    view->OnInitialUpdate();
    Pump();
    return child;
}

void EditorTest::Pump()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

std::vector<EditorTest::Region> EditorTest::Queued()
{
    std::vector<Region> regions;
    for (const LiveUpdateRegion& r : QueuedRegions())
        regions.emplace_back(r.kind, r.index, r.sub, r.offset, r.length);
    return regions;
}

bool EditorTest::Gone(const QPointer<CChildFrame>& child)
{
    Pump();
    // processEvents alone leaves deleteLater requests pending when no event loop is running, so
    // they are sent explicitly; otherwise the pointer could still be set for a window already
    // closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return child.isNull();
}
