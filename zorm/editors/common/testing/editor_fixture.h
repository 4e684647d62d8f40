// What the editors' tests share: the program's data folders in a scratch folder of their own, the
// recording main frame (its clock set, the link up), a new document whose application database a
// test builds in code, the editors' shared texts, live update mode against a central processor
// of schema 9 that takes live updates, the regions a Send Update queued, the lines of the logs
// pane, and an MDI area in which views open in their child windows as the main frame opens them.
#pragma once

#include "zorm/shell/core/document.h"
#include "zorm/shell/core/live_update.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <QMdiArea>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

class CChildFrame;
class ChildView;

class EditorTest : public ::testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;
    // The document made new, with its change log; the shared texts loaded.
    void SetUp() override;

    // The database becomes the document's application database (the document is then clean).
    void UseDbase(const Dbase& dbase);
    // Live update mode: a central processor of schema 9 that takes live updates, its link up and
    // ready, its system database loaded.
    void EnterLiveMode();
    // The regions the last Send Update queued, in order.
    static const std::vector<LiveUpdateRegion>& QueuedRegions() { return g_DbLiveUpdate.QueuedSinceBegin(); }
    // The same as {kind, index, sub, offset, length}.
    using Region = std::tuple<int, int, int, int, int>;
    static std::vector<Region> Queued();
    // Whether the logs pane shows the line.
    bool Logged(const std::string& text) const;

    // The view in a child window of the area, shown and given its first look as the main frame
    // does it.
    CChildFrame* Open(ChildView* view);
    // Lets the posted messages and those their handlers post run.
    static void Pump();
    // Whether the window went, once the posted messages and deferred deletions ran.
    static bool Gone(const QPointer<CChildFrame>& child);

private:
    ScratchDataFolders m_folders{"zorm-editors"};

protected:
    RecordingFrame frame;
    CZORMWinDoc doc;
    // Made last, gone first: the views go before the document they work on.
    QMdiArea area;
};
