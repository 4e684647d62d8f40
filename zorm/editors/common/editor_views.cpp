/*
 * Looks up an editor view class by name in a fixed table and joins the strings of its entry into a
 * window caption. The table is constant, so the span and the entry pointers handed out stay valid
 * for the whole run. The texts are fetched through ZormString at each call; the table itself holds
 * only ids.
 */
#include "zorm/editors/common/editor_views.h"

#include "zorm/shell/core/zorm_strings.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr EditorViewInfo kEditorViews[] = {
    {"FViewRChanGen", 155, 156},
    {"FViewRChanTSignal", 155, 161},
    {"FViewRChanDCSignal", 155, 162},
    {"FViewRChanXMute", 155, 158},
    {"FViewRChanXBusies", 155, 159},
    {"FViewRChanMSel", 155, 665},
    {"FViewConsGen", 147, 148},
    {"FViewConsYEM", 147, 154},
    {"FViewConsPeri", 147, 149},
    {"FViewConsXMute", 147, 153},
    {"FViewAlertTone", 172, 0},
    {"FViewPA", 174, 0},
    {"FViewMonitorSpeaker", 175, 0},
    {"FViewFireAmplifier", 696, 145},
    {"FViewAuxIO", 173, 624},
    {"FViewAlarmAlias", 173, 625},
    {"FViewCustomLabel", 144, 623},
    {"FViewPageFormat", 166, 168},
    {"FViewPageCustom", 166, 167},
    {"FViewPageExternal", 166, 169},
    {"FViewPLineGen", 163, 145},
    {"FViewLinePool", 163, 669},
    {"FViewReceiverCell", 164, 0},
    {"FViewSysGen", 144, 145},
};

}  // namespace

std::span<const EditorViewInfo> EditorViews()
{
    return kEditorViews;
}

const EditorViewInfo* FindEditorView(std::string_view className)
{
    // Compares the characters, not the pointers, and case matters.
    const auto found = std::find_if(std::begin(kEditorViews), std::end(kEditorViews),
                                    [className](const EditorViewInfo& view) { return className == view.className; });
    return found == std::end(kEditorViews) ? nullptr : &*found;
}

std::string EditorCaption(std::string_view className)
{
    const EditorViewInfo* view = FindEditorView(className);
    if (!view)
        return {};
    std::string caption = ZormString(view->groupStringId);
    // FViewLinePool joins 163 and 669, while FViewAlertTone has 0 here and keeps string 172 alone.
    if (view->nameStringId != 0)
        caption += " - " + ZormString(view->nameStringId);
    return caption;
}
