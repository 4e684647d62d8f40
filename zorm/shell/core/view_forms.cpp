/*
 * Keeps one constant table that ties view classes to their forms and tree commands, and finds
 * entries by class name. Both functions point into that table, so the results stay valid for the
 * whole run and are not to be freed.
 */
#include "zorm/shell/core/view_forms.h"

#include <algorithm>
#include <iterator>

namespace {

// Callers of ViewForms see the rows in this order, which follows neither the form ids nor the
// commands. The last five rows have no tree leaf: a search by treeCommand has to leave out 0, or
// it would stop at FViewConfigurationView.
constexpr ViewForm kViewForms[] = {
    {"FViewSysGen", 307, "IDD_CONFIG_SYS_GEN", 32800},
    {"FViewConsGen", 309, "IDD_CONFIG_CONS_GEN", 32802},
    {"FViewConsPeri", 310, "IDD_CONFIG_CONS_PERI", 32803},
    {"FViewConsXMute", 314, "IDD_CONFIG_CONS_XMUTE", 32804},
    {"FViewConsYEM", 315, "IDD_CONFIG_CONS_YEM", 32805},
    {"FViewRChanGen", 316, "IDD_CONFIG_RCHAN_GEN", 32806},
    {"FViewRChanXMute", 317, "IDD_CONFIG_RCHAN_XMUTE", 32807},
    {"FViewRChanXBusies", 318, "IDD_CONFIG_RCHAN_XBUSIES", 32808},
    {"FViewRChanTSignal", 325, "IDD_CONFIG_RCHAN_TONESIGNAL", 32810},
    {"FViewRChanDCSignal", 327, "IDD_CONFIG_RCHAN_DCSIGNAL", 32811},
    {"FViewRChanMSel", 664, "IDD_CONFIG_RCHAN_MSEL", 32851},
    {"FViewPLineGen", 330, "IDD_CONFIG_PLINE_GEN", 32812},
    {"FViewLinePool", 362, "IDD_CONFIG_LINE_POOL", 32848},
    {"FViewPageCustom", 331, "IDD_CONFIG_PAGE_CUSTOM", 32813},
    {"FViewPageFormat", 332, "IDD_CONFIG_PAGE_FORMAT", 32814},
    {"FViewPageExternal", 333, "IDD_CONFIG_PAGE_EXTERN", 32815},
    {"FViewAuxIO", 334, "IDD_CONFIG_AUXIO", 32846},
    {"FViewPA", 335, "IDD_CONFIG_PA", 32797},
    {"FViewMonitorSpeaker", 336, "IDD_CONFIG_MONITORSPEAKER", 32798},
    {"FViewAlertTone", 438, "IDD_CONFIG_ALERT_TONE", 32795},
    {"FViewReceiverCell", 644, "IDD_CONFIG_RECEIVER_CELL", 32850},
    {"FViewCustomLabel", 600, "IDD_CONFIG_SYS_LABEL", 32845},
    {"FViewAlarmAlias", 597, "IDD_CONFIG_AUXIO_ALARM", 32847},
    {"FViewFireAmplifier", 665, "IDD_CONFIG_FIRE_AMP", 32854},
    {"FViewConfigurationView", 101, "IDD_CONFIG_VIEW", 0},
    {"FViewCallEventLogging", 391, "IDD_OPTIONS_CALL_EVENT_LOGGING", 0},
    {"FViewHardwareStatus", 385, "IDD_TOOLS_DIAGNOSTIC_HARDWARE", 0},
    {"FViewNetworkStatus", 384, "IDD_TOOLS_DIAGNOSTIC_NETWORK", 0},
    {"FViewStatPerDef", 346, "IDD_TOOLS_STAT_PERDEF", 0},
};

}  // namespace

std::span<const ViewForm> ViewForms()
{
    return kViewForms;
}

const ViewForm* FindViewForm(std::string_view className)
{
    // Compares whole names and minds case: "FViewPA" does not match "FViewPageCustom".
    const auto found = std::find_if(std::begin(kViewForms), std::end(kViewForms),
                                    [className](const ViewForm& form) { return className == form.className; });
    // The end iterator must not be dereferenced, so a failed search is turned into null first.
    return found == std::end(kViewForms) ? nullptr : &*found;
}
