/*
 * Holds the configuration tree as a constant table and decides what a click on one of its items
 * leads to. A caller builds its tree from ConfigTreeEntries, then passes each click and the item's
 * present state to DecideTreeClick, which answers whether to post the command and which state to
 * show. Nothing is remembered between calls.
 */
#include "zorm/shell/core/config_tree.h"

namespace {

using Kind = ConfigTreeEntry::Kind;

// Indexes of the groups in the table below.
constexpr int kRoot = 0;
// Each index must equal the position of its group's row in kEntries, since the leaves name their
// parent by it: kPaging is 4 because the Paging row is the fourth after the root. Moving a group
// or adding one between them means renumbering these.
constexpr int kSystem = 1;
constexpr int kConsole = 2;
constexpr int kRadioChannel = 3;
constexpr int kPaging = 4;
constexpr int kAuxiliary = 5;
constexpr int kPhoneLine = 6;

// Fewer rows than kConfigTreeSize would still compile and leave entries at the end with parent 0
// and a null text, so the size and the rows must change together.
constexpr std::array<ConfigTreeEntry, kConfigTreeSize> kEntries{{
    {-1, " ", kTreeRootData, Kind::Root, false},
    {kRoot, "System Configuration", 32791, Kind::Group, false},
    {kRoot, "Console Configuration", 32792, Kind::Group, false},
    {kRoot, "Radio Channel Configuration", 32793, Kind::Group, false},
    {kRoot, "Paging", 32794, Kind::Group, false},
    {kRoot, "Auxiliary I/O", 32796, Kind::Group, false},
    {kRoot, "Phone Line Configuration", 32849, Kind::Group, false},
    {kRoot, "Receiver Cell", 32850, Kind::Leaf, false},
    {kRoot, "Alert Tone", 32795, Kind::Leaf, false},
    {kRoot, "PA", 32797, Kind::Leaf, false},
    {kRoot, "Monitor Speaker", 32798, Kind::Leaf, false},
    // Shown to no user; its command still opens its editor when posted.
    {kRoot, "Fire Amplifier", 32854, Kind::Leaf, true},
    {kSystem, "General", 32800, Kind::Leaf, false},
    {kSystem, "Custom Label", 32845, Kind::Leaf, false},
    {kConsole, "General", 32802, Kind::Leaf, false},
    {kConsole, "Peripheral", 32803, Kind::Leaf, false},
    {kConsole, "Cross-Muting", 32804, Kind::Leaf, false},
    {kConsole, "YEM", 32805, Kind::Leaf, false},
    {kRadioChannel, "General", 32806, Kind::Leaf, false},
    {kRadioChannel, "Cross-Muting", 32807, Kind::Leaf, false},
    {kRadioChannel, "Cross-Busies", 32808, Kind::Leaf, false},
    {kRadioChannel, "Access", 32809, Kind::Leaf, false},
    {kRadioChannel, "Tone Signaling", 32810, Kind::Leaf, false},
    {kRadioChannel, "DC Signaling", 32811, Kind::Leaf, false},
    {kRadioChannel, "Preprogrammed MSEL", 32851, Kind::Leaf, false},
    {kPaging, "Custom Page", 32813, Kind::Leaf, false},
    {kPaging, "Page Format", 32814, Kind::Leaf, false},
    {kPaging, "External Pager", 32815, Kind::Leaf, false},
    {kAuxiliary, "General", 32846, Kind::Leaf, false},
    {kAuxiliary, "Alarm Alias", 32847, Kind::Leaf, false},
    {kPhoneLine, "General", 32812, Kind::Leaf, false},
    {kPhoneLine, "Line Pool", 32848, Kind::Leaf, false},
}};

}  // namespace

const std::array<ConfigTreeEntry, kConfigTreeSize>& ConfigTreeEntries()
{
    return kEntries;
}

TreeClick DecideTreeClick(TreeHit hit, int state, bool hasChildren, bool isRoot)
{
    const TreeClick nothing{false, state};
    if (hit == TreeHit::Nothing || hasChildren || isRoot || state == kTreeStateNone)
        return nothing;
    // The check box turns state 1 into {true, 2}; in state 2 or 3 it does nothing, so a click here
    // never closes an editor.
    if (hit == TreeHit::StateImage)
        return state == kTreeStateClosed ? TreeClick{true, kTreeStateOpen} : nothing;
    // The icon or the label: a closed leaf opens only through its check box.
    return state == kTreeStateClosed ? nothing : TreeClick{true, state};
}
