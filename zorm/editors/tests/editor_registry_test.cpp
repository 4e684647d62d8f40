// The editors' wiring into the program: the registered views, their captions, and their fixed
// values agreeing with the main frame's table of views.
#include "zorm/editors/common/editor_views.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_cons_xmute.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/core/help_topics.h"
#include "zorm/shell/core/view_forms.h"
#include "zorm/shell/view_registry.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace editor_registry_test {

namespace {

TEST(EditorRegistry, EveryEditorHasItsFormCommandAndHelpTopicInTheFramesTables)
{
    struct Expected {
        const char* className;
        int form;
        int command;
        int helpTopic;
    };
    const Expected editors[] = {
        {"FViewRChanGen", 316, 32806, 16},     {"FViewRChanTSignal", 325, 32810, 17},
        {"FViewRChanDCSignal", 327, 32811, 15}, {"FViewRChanXMute", 317, 32807, 14},
        {"FViewRChanXBusies", 318, 32808, 59}, {"FViewRChanMSel", 664, 32851, 57},
        {"FViewConsGen", 309, 32802, 20},      {"FViewConsYEM", 315, 32805, 2},
        {"FViewConsPeri", 310, 32803, 4},      {"FViewConsXMute", 314, 32804, 3},
        {"FViewAlertTone", 438, 32795, 50},    {"FViewPA", 335, 32797, 9},
        {"FViewMonitorSpeaker", 336, 32798, 8}, {"FViewFireAmplifier", 665, 32854, 58},
        {"FViewAuxIO", 334, 32846, 1},         {"FViewAlarmAlias", 597, 32847, 52},
        {"FViewCustomLabel", 600, 32845, 51},  {"FViewPageFormat", 332, 32814, 10},
        {"FViewPageCustom", 331, 32813, 11},   {"FViewPageExternal", 333, 32815, 12},
        {"FViewPLineGen", 330, 32812, 13},     {"FViewLinePool", 362, 32848, 53},
        {"FViewReceiverCell", 644, 32850, 54}, {"FViewSysGen", 307, 32800, 21},
    };
    ASSERT_EQ(EditorViews().size(), std::size(editors));
    for (const Expected& editor : editors) {
        SCOPED_TRACE(editor.className);
        EXPECT_NE(FindEditorView(editor.className), nullptr);
        const ViewForm* form = FindViewForm(editor.className);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->formId, editor.form);
        EXPECT_EQ(form->treeCommand, editor.command);
        // The child window's help posts the form's topic.
        EXPECT_EQ(GetFormHelpTopic(editor.form), editor.helpTopic);
    }
}

TEST(EditorRegistry, RegisteringGivesTheCaptionsAndTheConsoleCrossMuteView)
{
    RegisterEditorViews();
    EXPECT_EQ(EditorCaption("FViewConsXMute"), "Console Configuration - Cross-Muting");
    EXPECT_EQ(EditorCaption("FViewPA"), "PA");
    EXPECT_EQ(EditorCaption("FViewFireAmplifier"), "Fire Amplifier - General");
    EXPECT_EQ(EditorCaption("FViewLinePool"), "Phone Line Configuration - Line Pool");
    EXPECT_EQ(EditorCaption("FViewRChanMSel"), "Radio Channel Configuration - Preprogrammed MSEL");
    EXPECT_EQ(EditorCaption("FViewNetworkStatus"), "");

    std::unique_ptr<ChildView> view(CreateView("FViewConsXMute"));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<FViewConsXMute*>(view.get()), nullptr);
    EXPECT_EQ(view->ClassName(), "FViewConsXMute");
    EXPECT_TRUE(view->IsGeneric());
}

}  // namespace

}  // namespace editor_registry_test
