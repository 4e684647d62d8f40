// The rows of a channel's features window: the 71 feature slots with their control ids, kinds,
// captions, pictures and menus, and which of them a channel gets from what its site's radio
// interface offers and what its configuration allows. Plain functions of the channel record.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

class ChannelObjectDbase;

namespace channel_features {

inline constexpr int kFeatureCount = 71;
// The open-menu value for "no feature".
inline constexpr int kNoFeature = 71;

// Features with a part of their own in the window.
inline constexpr int kUnitIdQueue = 0;
inline constexpr int kDisplaySize = 1;
inline constexpr int kFrequencyRow = 2;
inline constexpr int kTalkgroupRow = 59;
inline constexpr int kMarkerTone = 65;
inline constexpr int kPatch = 66;
inline constexpr int kCloseButton = 67;
inline constexpr int kDefaultPositionButton = 68;
inline constexpr int kKeypadViewButton = 69;

enum class FeatureKind {
    kMenu,    // a push button that drops down its menu
    kToggle,  // a check box that shows the channel's state; a click does not change it
    kHold,    // acts on its press and on its release
    kPush,    // acts on its click
    kListRow, // disabled, shows its picture; a drop-down list covers the rest of the row
    kStatus,  // disabled, only shows a state
    kTitle,   // 27 x 27 title-bar button with a picture and a tooltip
};

struct FeatureSlot {
    int controlId;
    FeatureKind kind;
};

// The slot of a feature 0 to 70 (feature 70 has no control: id 0).
const FeatureSlot& Slot(int feature);
// The feature of a control id, -1 for none.
int FeatureOfControl(int controlId);

// The state and permission of each feature as the window opens: a feature gets a button when its
// state is neither 0xFFFF nor 0xFFFE and its permission is not 0 (and the marker tone not 254 or
// 255).
struct FeatureTables {
    std::array<std::uint32_t, kFeatureCount> state;
    std::array<std::uint32_t, kFeatureCount> permission;
    // The interface type of the current site is one the window does not know (above 6): only the
    // common features are in the tables.
    bool unknownInterfaceType = false;
};
FeatureTables FillFeatureTables(const ChannelObjectDbase& channel);
bool HasButton(const FeatureTables& tables, int feature);

// The caption of a feature row, shown literally (no "&" marks a mnemonic). Rows 2 and 59 show the
// widest entry of their list, which the window measures: empty here.
QString GetFeatureCaption(const ChannelObjectDbase& channel, int feature);

// The bitmap resources of a row at a menu item size (0 small, 1 medium, 2 full): the "in" picture
// (checked, pressed or under the pointer; the only one where `out` is 0) and the "out" picture.
// 0 for none.
struct FeatureImages {
    int in = 0;
    int out = 0;
    bool operator==(const FeatureImages&) const = default;
};
FeatureImages GetFeatureImageId(const ChannelObjectDbase& channel, int feature, int menuItemSize);

// The menu resource of a menu feature, 0 for the others.
int GetFeatureMenuId(int feature);

// Whether any row of the channel drops down a menu (the rows then leave room for its arrow).
bool HasMenuFeatures(const ChannelObjectDbase& channel);

// Makes the channel control's bitmaps, cursors and menus reachable by their resource ids (idempotent).
void InitFeatureResources();

}  // namespace channel_features
