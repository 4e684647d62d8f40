/*
 * Works out, from a channel's record and its current interface, which rows the features window can
 * offer and with what state, caption and menu. FillFeatureTables marks every feature absent and
 * not permitted, then TableFiller overwrites the entries that the interface type supports, taking
 * most permissions from the site's menu item mask. HasButton reads the finished tables, while the
 * caption and menu functions work from the feature number and the record alone. The feature number
 * is the common index, so the slots, mask bits, captions and pictures must agree on it.
 */
#include "console/channel/channel_feature_table.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "support/syserrx.h"

#include <algorithm>
#include <iterator>

namespace channel_features {

namespace {

using Kind = FeatureKind;

// The first two are states, and HasButton refuses either whatever the permission. kAlways is a
// permission for rows that no mask bit governs; any non-zero value would serve.
constexpr std::uint32_t kAbsent = 0xFFFF;
constexpr std::uint32_t kNotReported = 0xFFFE;
constexpr std::uint32_t kAlways = 1;

// An entry's position is its feature number, so inserting or moving one renumbers the features
// after it. The closing entry, with control id 0, is also what Slot returns for a number out of
// range.
constexpr std::array<FeatureSlot, kFeatureCount> kSlots = {{
    {1400, Kind::kMenu},    {1401, Kind::kMenu},    {1402, Kind::kListRow}, {1405, Kind::kMenu},
    {1406, Kind::kMenu},    {1407, Kind::kMenu},    {1453, Kind::kMenu},    {1456, Kind::kMenu},
    {1408, Kind::kToggle},  {1409, Kind::kToggle},  {1410, Kind::kToggle},  {1411, Kind::kToggle},
    // 12 to 29: control-head keys 0 to 17; 12 to 20 look like toggles and show a lamp.
    {1425, Kind::kHold},    {1426, Kind::kHold},    {1427, Kind::kHold},    {1428, Kind::kHold},
    {1429, Kind::kHold},    {1430, Kind::kHold},    {1431, Kind::kHold},    {1432, Kind::kHold},
    {1433, Kind::kHold},    {1434, Kind::kHold},    {1435, Kind::kHold},    {1436, Kind::kHold},
    {1437, Kind::kHold},    {1438, Kind::kHold},    {1439, Kind::kHold},    {1440, Kind::kHold},
    {1441, Kind::kHold},    {1442, Kind::kHold},
    // 30 to 50: the other keys of the control head and of a microphone head.
    {1421, Kind::kHold},    {1422, Kind::kHold},    {1443, Kind::kHold},    {1444, Kind::kHold},
    {1733, Kind::kHold},    {1734, Kind::kHold},    {1735, Kind::kHold},    {1736, Kind::kHold},
    {1737, Kind::kHold},    {1741, Kind::kHold},    {1738, Kind::kHold},    {1739, Kind::kHold},
    {1742, Kind::kHold},    {1740, Kind::kHold},    {1743, Kind::kHold},    {1744, Kind::kHold},
    {1745, Kind::kHold},    {1746, Kind::kHold},    {1747, Kind::kHold},    {1748, Kind::kHold},
    {1749, Kind::kHold},
    // 51, 52: the auxiliary outputs, pressed and released.
    {1412, Kind::kHold},    {1413, Kind::kHold},
    {1445, Kind::kToggle},  {1454, Kind::kToggle},  {1455, Kind::kToggle},  {1457, Kind::kToggle},
    {1458, Kind::kToggle},  {1695, Kind::kMenu},    {1700, Kind::kListRow}, {1693, Kind::kToggle},
    {1694, Kind::kToggle},  {1698, Kind::kToggle},  {1699, Kind::kMenu},    {1696, Kind::kPush},
    {1701, Kind::kToggle},  {1414, Kind::kStatus},  {1415, Kind::kTitle},   {1416, Kind::kTitle},
    {1483, Kind::kTitle},
    // 70: never a button.
    {0, Kind::kPush},
}};

bool IsFeature(int feature)
{
    return feature >= 0 && feature < kFeatureCount;
}

// The control-head buttons of the mobile radio models: each range of features stands for the
// long aliases from `firstLong` on; the features from `shortFrom` to `shortTo` also have a short
// alias (from S0 on) and a lamp.
struct HeadButtonRange {
    int model;
    int first;
    int last;
    int firstLong;
    int shortFrom;
    int shortTo;
};
// A shortTo of -1 makes the short range empty, so those buttons have no short alias. Model 1 needs
// two rows because it skips feature 21: features 14 to 20 use long aliases 0 to 6, and 22 to 25 go
// on with 7 to 10.
constexpr HeadButtonRange kHeadButtons[] = {
    {0, 12, 29, 0, 12, 17},
    {1, 14, 20, 0, 15, 20},
    {1, 22, 25, 7, 0, -1},
    {2, 12, 20, 0, 15, 20},
    {3, 12, 17, 0, 0, -1},
};

const HeadButtonRange* HeadButtonOf(int model, int feature)
{
    for (const HeadButtonRange& range : kHeadButtons) {
        if (range.model == model && feature >= range.first && feature <= range.last)
            return &range;
    }
    return nullptr;
}

// A feature whose state is a value of the site's interface, with its mask bit.
struct SiteState {
    int feature;
    std::int32_t ChannelObjectDbase::Interface::*state;
    std::uint32_t bit;
};
using Site = ChannelObjectDbase::Interface;

// Beyond what every conventional interface has.
constexpr SiteState kConventionalStates[] = {
    {4, &Site::m_privateLine, 0x20},  {5, &Site::m_encryptionMode, 0x40}, {10, &Site::m_wildcard1, 0x200},
    {11, &Site::m_wildcard2, 0x400}, {53, &Site::m_muteR2, 0x2000},
};
// A mask bit has a meaning only together with the interface type: 0x40000 is the auto key here but
// the call mode in FillTrunkedDigital, and 0x8000 is feature 54 here but 60 there.
constexpr SiteState kConventionalDigitalStates[] = {
    {6, &Site::m_digitalEncryptionMode, 0x4000}, {7, &Site::m_keySelected, 0x20000},
    {54, &Site::m_phonePatchInhibit, 0x8000},    {55, &Site::m_scanControl, 0x10000},
    {56, &Site::m_autoKey, 0x40000},             {57, &Site::m_keyIndex, 0x80000},
};

// Keeps references to the channel, its current interface and the tables, so it must not outlive
// them; FillFeatureTables uses it as a temporary within one statement. The mask is copied once, as
// unsigned, for the bit tests.
class TableFiller {
public:
    TableFiller(const ChannelObjectDbase& channel, FeatureTables& tables)
        : m_channel(channel), m_site(channel.CurrentInterface()), m_tables(tables),
          m_mask(static_cast<std::uint32_t>(m_site.m_menuItemMask))
    {
    }

    void Fill()
    {
        FillCommon();
        // The first test covers a range of types and the last one everything above the trunked
        // digital type, so both depend on the numeric order of the INTERFACE constants. A type
        // that matches no branch keeps just the common rows.
        const int type = m_site.m_interfaceType;
        if (type >= INTERFACE_TONE && type <= INTERFACE_TONE_AND_DC)
            FillConventional();
        else if (type == INTERFACE_MOBILE)
            FillMobile();
        else if (type == INTERFACE_CONVENTIONAL_DIGITAL)
            FillConventionalDigital();
        else if (type == INTERFACE_TRUNKED_DIGITAL)
            FillTrunkedDigital();
        else if (type > INTERFACE_TRUNKED_DIGITAL)
            m_tables.unknownInterfaceType = true;
    }

private:
    // The index is not checked, so callers must pass a number within the tables. A wider or signed
    // state keeps its low 32 bits.
    void Set(int feature, std::int64_t state, std::uint32_t permission)
    {
        m_tables.state[static_cast<std::size_t>(feature)] = static_cast<std::uint32_t>(state);
        m_tables.permission[static_cast<std::size_t>(feature)] = permission;
    }
    // The permission is the masked bit itself, not 1: a mask of 0x12 tested with 0x10 stores 0x10,
    // with 0x20 it stores 0. The state is stored either way, so a row can have a state and still
    // be refused.
    void Masked(int feature, std::int64_t state, std::uint32_t bit) { Set(feature, state, m_mask & bit); }

    void FillCommon()
    {
        const int type = m_site.m_interfaceType;
        // The queue needs no mask bit; it depends only on whether recent unit IDs are held, and an
        // empty list marks it absent.
        Set(kUnitIdQueue, m_channel.m_recentUnitIds.size() != 0 ? 0 : kAbsent, kAlways);
        Masked(kDisplaySize, 0, 0x1);
        Set(kPatch, 0, kAlways);
        Set(kCloseButton, 0, kAlways);
        Set(kDefaultPositionButton, 0, kAlways);
        // For the other types the state stays at the kAbsent that FillFeatureTables put there, so
        // the permission alone does not produce a button.
        if (type == INTERFACE_MOBILE || type == INTERFACE_TRUNKED_DIGITAL)
            Set(kKeypadViewButton, 0, kAlways);
        else
            m_tables.permission[kKeypadViewButton] = kAlways;
    }

    // A stored 0xFFFF means no frequency and hides the row. Any other value becomes state 0, so
    // the table tells that there is a frequency but not which.
    void FillFrequency() { Masked(kFrequencyRow, std::uint32_t(m_site.m_frequency) == kAbsent ? kAbsent : 0, 0x2); }

    void FillAuxiliaryOutputs(std::uint32_t firstBit, std::uint32_t secondBit)
    {
        Masked(51, m_channel.m_aux1State, firstBit);
        Masked(52, m_channel.m_aux2State, secondBit);
    }

    // The state is the site's setting, whose values 255 and 254 HasButton also treats as no
    // button.
    void FillMarkerTone(std::uint32_t bit) { Masked(kMarkerTone, m_site.m_markerToneAvailable, bit); }

    template <std::size_t N>
    void FillSiteStates(const SiteState (&states)[N])
    {
        for (const SiteState& entry : states)
            Masked(entry.feature, m_site.*entry.state, entry.bit);
    }

    // What the fixed radio interfaces (all but the mobile radio) share.
    void FillFixedInterface()
    {
        // The fixed interfaces have the site row at bit 0x10; the mobile radio has it at 0x2,
        // which is the frequency row's bit on the conventional ones.
        Masked(3, m_channel.GetCurrentSite(), 0x10);
        FillAuxiliaryOutputs(0x800, 0x1000);
        FillMarkerTone(0x200000);
    }

    // What the conventional interfaces, analog and digital, share.
    void FillConventionalInterface()
    {
        FillFixedInterface();
        FillFrequency();
        Masked(8, m_site.m_repeatDisable, 0x80);
        Masked(9, m_site.m_takeover, 0x100);
    }

    void FillConventional()
    {
        FillConventionalInterface();
        FillSiteStates(kConventionalStates);
    }

    void FillConventionalDigital()
    {
        FillConventionalInterface();
        FillSiteStates(kConventionalDigitalStates);
    }

    void FillTrunkedDigital()
    {
        FillFixedInterface();
        Masked(58, m_channel.GetCallMode(), 0x40000);
        Masked(kTalkgroupRow, m_channel.GetTalkgroup(), 0x4000);
        Masked(60, m_channel.GetGroupCallArea(), 0x8000);
        Masked(61, m_channel.GetGroupCallModifier(), 0x10000);
        // A row without a value of its own gets state 0, which counts as present; only the mask
        // bit then decides whether it appears.
        Masked(62, 0, 0x100000);
        Masked(63, m_channel.GetStatusValue(), 0x20000);
        Masked(64, 0, 0x80000);
    }

    void FillMobile()
    {
        const int model = m_site.m_radioModel;
        Masked(3, m_channel.GetCurrentSite(), 0x2);
        // Model 4 lays out the mask differently and must leave before the bits below are read:
        // 0x10 is its Up and Down keys, but feature 14 for the other models.
        if (model == 4) {
            FillMicrophoneHead();
            return;
        }
        Masked(9, m_site.m_takeover, 0x400000);
        Masked(30, 0, 0x800000);
        Masked(31, 0, 0x1000000);
        Masked(32, 0, 0x100000);
        Masked(33, 0, 0x200000);
        FillAuxiliaryOutputs(0x4000000, 0x8000000);
        FillMarkerTone(0x2000000);
        // An unknown model keeps the rows entered so far and loses only the head buttons, since
        // kHeadButtons has no range for it.
        if (model < 0 || model > 3) {
            SYSERR_PRINT_VALUE(4, model, "Unsupported mobile type for this permission bitset.");
            return;
        }
        // Feature 12 takes bit 2 (0x4) and feature 29 bit 19 (0x80000), just below the 0x100000 of
        // feature 32. Features outside the model's ranges stay absent even when their bit is set.
        for (int feature = 12; feature <= 29; ++feature) {
            if (HeadButtonOf(model, feature))
                Masked(feature, 0, 1u << (feature - 10));
        }
    }

    void FillMicrophoneHead()
    {
        // Keys that share a bit appear and vanish together: both channel keys with 0x4, the five
        // soft keys with 0x8, Up and Down with 0x10, Left and Right with 0x20.
        Masked(30, 0, 0x4);
        Masked(31, 0, 0x4);
        for (int feature = 34; feature <= 38; ++feature)
            Masked(feature, 0, 0x8);
        Masked(39, 0, 0x10);
        Masked(42, 0, 0x10);
        Masked(40, 0, 0x20);
        Masked(41, 0, 0x20);
        Masked(43, 0, 0x40);
        // The five keys take one bit each, 0x80, 0x100, 0x200, 0x400 and 0x800, which ends just
        // below the 0x1000 of feature 49.
        for (int feature = 44; feature <= 48; ++feature)
            Masked(feature, 0, 0x80u << (feature - 44));
        Masked(49, 0, 0x1000);
        Masked(50, 0, 0x2000);
        FillAuxiliaryOutputs(0x4000, 0x8000);
        FillMarkerTone(0x10000);
    }

    const ChannelObjectDbase& m_channel;
    const ChannelObjectDbase::Interface& m_site;
    FeatureTables& m_tables;
    std::uint32_t m_mask;
};

bool Holds(const std::vector<std::string>& aliases, int index)
{
    // The negative test comes first because the cast would turn -1 into a huge index.
    return index >= 0 && static_cast<std::size_t>(index) < aliases.size();
}

QString Alias(const std::vector<std::string>& aliases, int index)
{
    return Holds(aliases, index) ? QString::fromStdString(aliases[static_cast<std::size_t>(index)]) : QString();
}

// "[S] L" where the button has a short alias, else "L"; empty when the site lacks either alias.
QString HeadButtonCaption(const ChannelObjectDbase::Interface& site, int feature)
{
    const HeadButtonRange* range = HeadButtonOf(site.m_radioModel, feature);
    if (!range)
        return {};
    // On model 1, feature 16 gives long alias 0 + 16 - 14 = 2 and short alias 16 - 15 = 1, shown
    // as "[S1] L2". Feature 23 gives long alias 7 + 23 - 22 = 8 and has no short one.
    const int longIndex = range->firstLong + feature - range->first;
    if (!Holds(site.m_controlHeadButtonAliases, longIndex))
        return {};
    const QString longAlias = Alias(site.m_controlHeadButtonAliases, longIndex);
    if (feature < range->shortFrom || feature > range->shortTo)
        return longAlias;
    const int shortIndex = feature - range->shortFrom;
    if (!Holds(site.m_shortButtonAliases, shortIndex))
        return {};
    return QStringLiteral("[%1] %2").arg(Alias(site.m_shortButtonAliases, shortIndex), longAlias);
}

QString MarkerToneCaption(const ChannelObjectDbase& channel)
{
    const int status = channel.m_markerToneState;
    // Only states 0 (failed) and 2 (busy) name a channel, the one in m_markerToneChannel. When no
    // record is found for it, the plain caption is used.
    if (status == 0 || status == 2) {
        if (const PageObjectDbase* named = FindResourceRecord(KIND_CHANNEL, channel.m_markerToneChannel)) {
            const QString name = QString::fromStdString(named->GetName());
            return status == 2 ? QStringLiteral("Marker Tone (busy on %1)").arg(name)
                               : QStringLiteral("Marker Tone (fail on %1)").arg(name);
        }
    }
    return QStringLiteral("Marker Tone");
}

QString PatchCaption(int patchState)
{
    if (patchState == 1)
        return QStringLiteral("Patch busy");
    if (patchState == 2)
        return QStringLiteral("In patch w/o mem");
    // States 3 to 12 stand for patches 1 to 10, so state 3 reads "In patch 1" and state 12 "In
    // patch 10". State 0 and values outside the known ones read "Not patched".
    if (patchState >= 3 && patchState <= 12)
        return QStringLiteral("In patch %1").arg(patchState - 2);
    return QStringLiteral("Not patched");
}

// The model changes only the texts of features 30 to 32. A feature without a case gets an empty
// text, not null, so the caller can convert the result without a test.
const char* FixedCaption(int feature, int model)
{
    switch (feature) {
    case 0: return "Unit ID Queue";
    case 1: return "Display size";
    case 3: return "Site select";
    case 4: return "Private line";
    case 5:
    case 6: return "Encryption mode";
    case 7: return "Key selected";
    case 8: return "Repeat disable";
    case 9: return "Takeover";
    case 10: return "Wildcard 1";
    case 11: return "Wildcard 2";
    case 30: return model == 4 ? "CH+" : "Scroll up";
    case 31: return model == 4 ? "CH-" : "Scroll down";
    case 32: return model == 3 ? "Exit/Escape" : "Select";
    case 33: return "Menu/Home";
    case 39: return "Up";
    case 40: return "Left";
    case 41: return "Right";
    case 42: return "Down";
    case 43: return "Home";
    case 49: return "OK/Select";
    case 50: return "Cancel";
    case 51: return "Auxiliary I/O 1";
    case 52: return "Auxiliary I/O 2";
    case 53: return "Mute R2";
    case 54: return "Tovix phone patch inhibit";
    case 55: return "Scan control";
    case 56: return "Auto key";
    case 57: return "Key index";
    case 58: return "Call Mode";
    case 63: return "Call Alert Status";
    case 64: return "Exit Active Service";
    default: return "";
    }
}

}  // namespace

const FeatureSlot& Slot(int feature)
{
    return kSlots[static_cast<std::size_t>(IsFeature(feature) ? feature : kFeatureCount - 1)];
}

int FeatureOfControl(int controlId)
{
    // Id 0 is turned away before the search, which would otherwise find the closing slot and
    // report it as a feature.
    if (controlId == 0)
        return -1;
    const auto found = std::find_if(kSlots.begin(), kSlots.end(),
                                    [controlId](const FeatureSlot& slot) { return slot.controlId == controlId; });
    return found == kSlots.end() ? -1 : static_cast<int>(std::distance(kSlots.begin(), found));
}

FeatureTables FillFeatureTables(const ChannelObjectDbase& channel)
{
    FeatureTables tables;
    tables.state.fill(kAbsent);
    tables.permission.fill(0);
    TableFiller(channel, tables).Fill();
    return tables;
}

bool HasButton(const FeatureTables& tables, int feature)
{
    if (!IsFeature(feature))
        return false;
    // Both tables must agree: a real state without permission is refused, and so is a permission
    // whose state was never filled in.
    const std::uint32_t state = tables.state[static_cast<std::size_t>(feature)];
    if (state == kAbsent || state == kNotReported || tables.permission[static_cast<std::size_t>(feature)] == 0)
        return false;
    // The marker tone setting's own "none" and "not reported".
    return feature != kMarkerTone || (state != 255 && state != 254);
}

QString GetFeatureCaption(const ChannelObjectDbase& channel, int feature)
{
    const ChannelObjectDbase::Interface& site = channel.CurrentInterface();
    if (feature >= 12 && feature <= 29)
        return HeadButtonCaption(site, feature);
    if (feature >= 34 && feature <= 38)
        return QString::fromStdString(channel.GetSoftKeyLabel(feature - 34));
    // These keys read aliases 0 to 4 from the same list that HeadButtonCaption uses for the head
    // buttons; a missing alias gives an empty caption.
    if (feature >= 44 && feature <= 48)
        return Alias(site.m_controlHeadButtonAliases, feature - 44);
    switch (feature) {
    case 60:
        // Only the value 2 reads as Wide; any other, including one never set, reads as Local.
        return QStringLiteral("Group Call Area: ") +
               (channel.GetGroupCallArea() == 2 ? QStringLiteral("Wide") : QStringLiteral("Local"));
    case 61:
        return QStringLiteral("Group Call Modifier: ") +
               (channel.GetGroupCallModifier() != 0 ? QStringLiteral("Emergency") : QStringLiteral("Normal"));
    case 62:
        return QStringLiteral("Private ID: ") + QString::fromStdString(channel.GetPrivateCallDisplay());
    case kMarkerTone:
        return MarkerToneCaption(channel);
    case kPatch:
        return PatchCaption(channel.m_patchState);
    default:
        return QString::fromLatin1(FixedCaption(feature, site.m_radioModel));
    }
}

// The cases are exactly the features marked kMenu in kSlots; 0 means that the feature opens no
// menu.
int GetFeatureMenuId(int feature)
{
    switch (feature) {
    case 0: return 130;
    case 1: return 131;
    case 3: return 133;
    case 4: return 134;
    case 5: return 135;
    case 6: return 1452;
    case 7: return 1451;
    case 58: return 445;
    case 63: return 416;
    default: return 0;
    }
}

bool HasMenuFeatures(const ChannelObjectDbase& channel)
{
    // The unit ID queue has a menu and needs no mask bit, so one recent ID settles the answer
    // before the mask is looked at.
    if (channel.m_recentUnitIds.size() != 0)
        return true;
    const ChannelObjectDbase::Interface& site = channel.CurrentInterface();
    std::uint32_t menuBits = 0;
    switch (site.m_interfaceType) {
    case INTERFACE_TONE:
    case INTERFACE_DC:
    case INTERFACE_NONE:
    case INTERFACE_TONE_AND_DC: menuBits = 0x71; break;
    case INTERFACE_MOBILE: menuBits = 0x3; break;
    case INTERFACE_CONVENTIONAL_DIGITAL: menuBits = 0x24011; break;
    case INTERFACE_TRUNKED_DIGITAL: menuBits = 0x60011; break;
    default: break;
    }
    return (static_cast<std::uint32_t>(site.m_menuItemMask) & menuBits) != 0;
}

}  // namespace channel_features
