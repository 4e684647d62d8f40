// What the features window's rows do: the channel commands of its buttons, held keys and menus,
// the menus built from the channel as they open, and the rows following the channel's state.
#include "console/channel/channel_features_dlg.h"

#include "console/resources/channel_object_dbase.h"
#include "console/services/caller_id_service.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "support/widgets/menuresource.h"

#include <QAction>
#include <QMenu>

#include <cstdio>
#include <functional>
#include <string>

using namespace channel_features;

namespace {

// Passed to LoadBitmaps beside both pictures as their transparent colour, so this exact magenta
// must not appear in a picture where it is meant to be seen.
constexpr COLORREF kTransparent = 0xFF00FF;
constexpr int kChannelKind = 100;
constexpr int kFullUpdate = 255;

// Menu commands.
constexpr int kUnitIdFirst = 32800;
// Ten commands, numbered by position in the recent unit-ID list. The command handler indexes that
// list with at(), which throws when the position does not exist.
constexpr int kUnitIdLast = 32809;
constexpr int kDisplaySizeFirst = 32841;
constexpr int kDisplaySizeLast = 32843;
constexpr int kClearCodedFirst = 32844;
constexpr int kClearCodedLast = 32845;
constexpr int kSiteFirst = 32862;
constexpr int kSiteLast = 32866;
constexpr int kPrivateLineFirst = 32867;
constexpr int kPrivateLineLast = 32874;
constexpr int kKeyFirst = 32927;
// Sixteen commands, matching kKeyCount; the offset from the first one is also the key's bit in
// m_keyMask.
constexpr int kKeyLast = 32942;
constexpr int kEncryptionModeFirst = 32943;
// Three commands, matching kModeCount; the offset is also the mode's bit in m_encryptionModeMask.
constexpr int kEncryptionModeLast = 32945;
constexpr int kStatusFirst = 32950;
// Eleven commands, for status values 0 to 10, sent without any shift.
constexpr int kStatusLast = 32960;
constexpr int kCallModeFirst = 32961;
constexpr int kCallModeLast = 32963;

// Texts of the menus.
constexpr unsigned kSiteFormat = 628;
constexpr unsigned kPrivateLineFormat = 632;
constexpr unsigned kAnalogText = 633;
constexpr unsigned kCodedText = 634;
constexpr unsigned kClearText = 635;
constexpr unsigned kFailText = 775;

// Dynamic property on a menu that keeps the first command it was made with; PrepareFeatureMenu
// stores it on the first opening and identifies the menu by it afterwards.
constexpr const char* kFirstCommandProperty = "firstCommand";
constexpr int kKeyCount = 16;
constexpr int kModeCount = 3;
// Unit-ID formats of a trunked site that take a private call.
constexpr int kXqnrFormat = 6;
constexpr int kVktsFormat = 7;

// The control-head key a held row sends, -1 for a row that is not a key.
int HeadKeyOf(int controlId)
{
    // Eighteen consecutive controls give keys 0 to 17, for example 1430 gives key 5. The single
    // ids in the switch do not follow such a run, and 1443 and 1748 share key 18 as 1444 and 1740
    // share key 19.
    if (controlId >= 1425 && controlId <= 1442)
        return controlId - 1425;
    switch (controlId) {
    case 1421: return 20;
    case 1422: return 21;
    case 1443:
    case 1748: return 18;
    case 1444:
    case 1740: return 19;
    case 1741: return 40;
    case 1742: return 41;
    case 1738: return 42;
    case 1739: return 43;
    case 1749: return 49;
    default: break;
    }
    // Controls 1733 to 1737 give keys 35 to 39, so 1735 gives 37.
    if (controlId >= 1733 && controlId <= 1737)
        return controlId - 1733 + 35;
    // Controls 1743 to 1747 give keys 44 to 48. Ids 1748 and 1749, just above this run, were
    // already answered by the switch.
    if (controlId >= 1743 && controlId <= 1747)
        return controlId - 1743 + 44;
    return -1;
}

// The auxiliary output of a held row, -1 for none.
int AuxOutputOf(int controlId)
{
    // Output 0 is a valid result, so callers must test for 0 or more and not for a nonzero value.
    return controlId == 1412 ? 0 : controlId == 1413 ? 1 : -1;
}

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

QString Formatted(unsigned id, int number)
{
    // The table text is itself the format string, so it has to take one unsigned argument. A
    // result longer than 127 bytes is cut off by snprintf, not written past the buffer.
    char text[128];
    std::snprintf(text, sizeof text, StringTable::Program().Get(id).c_str(), static_cast<unsigned>(number));
    return QString::fromUtf8(text);
}

// The menu's items, with their commands.
QList<QAction*> Items(const QMenu& menu)
{
    return menu.actions();
}

// Resizes the menu to `count` items (never deleting the first); new items get the command
// `first` + position and the text `text(position)`.
void Resize(QMenu& menu, int count, int first, const std::function<QString(int)>& text)
{
    // The list is a copy, so takeLast shortens it separately from the menu, and the action must
    // also be removed and deleted. A count of 0 still leaves one item, because the limit is at
    // least 1.
    QList<QAction*> items = Items(menu);
    while (items.size() > std::max(count, 1)) {
        QAction* last = items.takeLast();
        menu.removeAction(last);
        delete last;
    }
    // Starts at the number of items left, so existing ones keep their command and text. With 3
    // items and a count of 5, positions 3 and 4 are added with commands first + 3 and first + 4.
    for (auto position = static_cast<int>(items.size()); position < count; ++position)
        AddMenuCommand(menu, first + position, text(position));
}

void DeleteItemAt(QMenu& menu, int position)
{
    const QList<QAction*> items = Items(menu);
    // A position outside the menu is ignored, which lets callers walk every bit of a mask without
    // checking the menu's length.
    if (position < 0 || position >= items.size())
        return;
    menu.removeAction(items[position]);
    delete items[position];
}

// The menu position of a value among the values a mask offers: the value less the values below
// it that the mask does not offer (counting stops at the mask's highest offered value).
int OfferedPosition(int value, int mask, int bits)
{
    // With mask 1010 in binary and value 3, the highest offered bit is 3, bits 0 and 2 are
    // missing, and the result is 1, the second of the two items left. With an empty mask the
    // highest stays -1, nothing is counted and the value comes back unchanged.
    int highest = -1;
    for (int bit = 0; bit < bits; ++bit) {
        if (mask & (1 << bit))
            highest = bit;
    }
    int missing = 0;
    for (int bit = 0; bit < value && bit <= highest; ++bit) {
        if (!(mask & (1 << bit)))
            ++missing;
    }
    return value - missing;
}

void Mark(QAction* action, bool marked)
{
    // An action ignores setChecked until it is checkable, so this call has to come first.
    action->setCheckable(true);
    action->setChecked(marked);
}

}  // namespace

// ---- commands ----------------------------------------------------------------------------------

void ChannelFeaturesDlg::OnFeatureCommand(int commandId)
{
    // Receives both the control ids of clicked rows and the ids of chosen menu items. The single
    // ids are answered by the switch, the menu commands by their ranges. Toggle rows only send a
    // request here; their check marks are set from the channel record in RefreshFeature.
    ChannelObjectDbase* channel = m_pChanObjDbase;
    if (!channel)
        return;
    const ChannelObjectDbase::Interface& site = channel->CurrentInterface();
    switch (commandId) {
    case 1408: channel->SendRepeatDisableToggle(); return;
    case 1409: channel->SendTakeoverToggle(); return;
    case 1410: channel->SendWildcardSelect(1); return;
    case 1411: channel->SendWildcardSelect(2); return;
    case 1445: channel->SendMuteR2Toggle(); return;
    case 1454: channel->SendPhonePatchInhibitToggle(); return;
    case 1455: channel->SendScanControlToggle(); return;
    case 1457: channel->SendAutoKeyToggle(); return;
    case 1458: channel->SendKeyIndexToggle(); return;
    case 1701: channel->SendMarkerToneToggle(); return;
    case 1693: channel->SendGroupCallAreaSelect(); return;
    case 1694: channel->SendGroupCallModifierSelect(); return;
    case 1696: channel->SendExitActiveService(); return;
    case 1698:
        // The flag goes in before the close is posted, so that it is already set when the close is
        // handled.
        m_frame.AddCloseFlags(kPopupPrivateCall);
        m_frame.PostClose();
        return;
    default:
        break;
    }
    if (commandId >= kUnitIdFirst && commandId <= kUnitIdLast) {
        // Choosing a recent unit starts a private call only for the two formats that take one; for
        // any other format the choice has no effect.
        const int format = site.m_unitIdFormat;
        if (format != kXqnrFormat && format != kVktsFormat)
            return;
        const std::string id = channel->m_recentUnitIds.at(static_cast<std::size_t>(commandId - kUnitIdFirst)).first;
        // A result of 0 is the one that lets the call go out. An ID equal to the channel's present
        // private call ID is not sent again.
        if (ConsoleServices::CallerId().ValidatePrivateIdText(format, id) == 0 && id != channel->GetPrivateCallId())
            channel->SendPrivateCall(id);
    } else if (commandId >= kDisplaySizeFirst && commandId <= kDisplaySizeLast) {
        // The layout is kept in the interface record and no channel command is sent, so the page
        // objects must be told to redraw. The record is fetched again because site is a const
        // reference.
        channel->CurrentInterface().m_layoutVariant = commandId - kDisplaySizeFirst;
        ConsoleServices::Shell().UpdatePageObjects(channel->GetIndex(), kChannelKind, kFullUpdate, -1);
    } else if (commandId >= kSiteFirst && commandId <= kSiteLast) {
        // Choosing the site that is already current sends nothing.
        if (commandId - kSiteFirst != channel->GetCurrentSite())
            channel->SendSiteSelect(commandId - kSiteFirst);
    } else if (commandId >= kPrivateLineFirst && commandId <= kPrivateLineLast) {
        channel->SendPrivateLineSelect(commandId - kPrivateLineFirst + 1);
    } else if (commandId >= kClearCodedFirst && commandId <= kClearCodedLast) {
        // The channel command is a toggle, so it must go out only when the chosen entry differs
        // from the present mode. With mode 1, command 32845 has offset 1 and does nothing, while
        // 32844 has offset 0 and sends the toggle; sending it in both cases would switch away from
        // the entry just chosen.
        if (commandId - kClearCodedFirst != site.m_encryptionMode)
            channel->SendEncryptionToggle();
    } else if (commandId >= kEncryptionModeFirst && commandId <= kEncryptionModeLast) {
        channel->SendEncryptionModeSelect(commandId - kEncryptionModeFirst);
    } else if (commandId >= kKeyFirst && commandId <= kKeyLast) {
        channel->SendKeySelect(commandId - kKeyFirst);
    } else if (commandId >= kCallModeFirst && commandId <= kCallModeLast) {
        // Call modes count from 1: command 32961 selects mode 1 and 32963 selects mode 3.
        channel->SendCallModeSelect(commandId - kCallModeFirst + 1);
    } else if (commandId >= kStatusFirst && commandId <= kStatusLast) {
        channel->SendStatusSelect(commandId - kStatusFirst);
    }
}

void ChannelFeaturesDlg::OnChildButtonDown(int id, int pressSource)
{
    // Sends the press, with 1 as its state, to the auxiliary output or the control-head key of the
    // row. OnChildButtonUp sends the matching 0.
    ChannelObjectDbase* channel = m_pChanObjDbase;
    if (channel) {
        if (const int output = AuxOutputOf(id); output >= 0)
            channel->SendAuxIoButton(output, 1);
        else if (const int key = HeadKeyOf(id); key >= 0)
            channel->SendControlHeadKey(key, 1);
    }
    // Recorded for every button, including those that send nothing and even without a channel,
    // because eventFilter and the deactivation handling use the press source to tell that a button
    // is down.
    m_heldButton = id;
    m_pressSource = pressSource;
}

void ChannelFeaturesDlg::OnChildButtonUp(int id)
{
    // Ends a press begun by OnChildButtonDown. Rows that are neither an output nor a key have
    // nothing to send and only clear the press source.
    ChannelObjectDbase* channel = m_pChanObjDbase;
    const int output = AuxOutputOf(id);
    const int key = HeadKeyOf(id);
    if (output >= 0 || key >= 0) {
        // A release from a row other than the held one is dropped and the hold goes on, with the
        // press source still set.
        if (id != m_heldButton)
            return;
        // Cleared before sending, so a second release of the same row fails the test above and the
        // channel gets a single 0 for each press.
        m_heldButton = 0;
        if (channel && output >= 0)
            channel->SendAuxIoButton(output, 0);
        else if (channel)
            channel->SendControlHeadKey(key, 0);
    }
    m_pressSource = 0;
}

// ---- menus -------------------------------------------------------------------------------------

void ChannelFeaturesDlg::PrepareFeatureMenu(QMenu& menu)
{
    // Runs each time a menu is about to show: first the item list is brought in line with the
    // channel, then each item is marked, renamed or disabled from the channel's state.
    const ChannelObjectDbase* channel = m_pChanObjDbase;
    if (!channel)
        return;
    // Only the unit, site and private-line menus set this again below, so those are the ones
    // CloseFeatureMenu can close when their data changes.
    m_openMenuFeature = kNoFeature;
    const QList<QAction*> items = Items(menu);
    // An empty menu that was not identified earlier has no first item to take a command from, so
    // it stays as it is.
    if (items.isEmpty() && !menu.property(kFirstCommandProperty).isValid())
        return;
    const ChannelObjectDbase::Interface& site = channel->CurrentInterface();
    // The menu is known by the command its first item had when it was made, which stays when the
    // offered keys or modes leave that item out.
    bool known = false;
    const int stored = menu.property(kFirstCommandProperty).toInt(&known);
    const int first = known ? stored : ControlId(*items.first());
    if (!known)
        menu.setProperty(kFirstCommandProperty, first);
    // Makes the text function that Resize wants from a format id; numbers shown start at 1, so
    // position 0 reads as 1.
    const auto numbered = [](unsigned format) { return [format](int position) { return Formatted(format, position + 1); }; };
    switch (first) {
    case kUnitIdFirst: {
        const auto count = static_cast<int>(channel->m_recentUnitIds.size());
        // New items get empty text, since the loop below names every listed unit again; the recent
        // list may have changed since the last opening.
        Resize(menu, count, kUnitIdFirst, [](int) { return QString(); });
        const QList<QAction*> units = Items(menu);
        for (int position = 0; position < count && position < units.size(); ++position) {
            units[position]->setObjectName(QString::number(kUnitIdFirst + position));
            units[position]->setText(
                QString::fromStdString(channel->m_recentUnitIds.at(static_cast<std::size_t>(position)).second));
        }
        m_openMenuFeature = kUnitIdQueue;
        break;
    }
    case kSiteFirst:
        Resize(menu, channel->GetSiteCount(), kSiteFirst, numbered(kSiteFormat));
        m_openMenuFeature = 3;
        break;
    case kPrivateLineFirst:
        Resize(menu, site.m_privateLineCount, kPrivateLineFirst, numbered(kPrivateLineFormat));
        m_openMenuFeature = 4;
        break;
    case kKeyFirst: {
        // The previous opening removed the keys that were not offered, so the menu is first filled
        // up to 16. If keys 0 and 2 were left, position 1 now holds the item of key 2, which is
        // why the loop below writes commands as well as texts.
        Resize(menu, kKeyCount, kKeyFirst, [](int) { return QString(); });
        const QList<QAction*> keys = Items(menu);
        const auto aliases = static_cast<int>(site.m_keyAliases.size());
        for (int position = 0; position < std::min(kKeyCount, aliases) && position < keys.size(); ++position) {
            keys[position]->setObjectName(QString::number(kKeyFirst + position));
            keys[position]->setText(QString::fromStdString(site.m_keyAliases[static_cast<std::size_t>(position)]));
        }
        // Goes from the highest bit down, so deleting an item does not shift the positions still
        // to be tested. Mask 0101 in binary removes 15 to 4, then 3 and 1, and leaves keys 0 and 2
        // with their own commands.
        for (int bit = kKeyCount - 1; bit >= 0; --bit) {
            if (!(site.m_keyMask & (1 << bit)))
                DeleteItemAt(menu, bit);
        }
        break;
    }
    case kEncryptionModeFirst: {
        // Works like the key menu: fill up to three items, give each its command and text again,
        // then remove the modes the mask lacks.
        Resize(menu, kModeCount, kEncryptionModeFirst, [](int) { return QString(); });
        const QList<QAction*> modes = Items(menu);
        // The order is that of the mode numbers, analog 0, clear 1, coded 2, and not that of the
        // text ids.
        const unsigned texts[] = {kAnalogText, kClearText, kCodedText};
        for (int position = 0; position < kModeCount && position < modes.size(); ++position) {
            modes[position]->setObjectName(QString::number(kEncryptionModeFirst + position));
            modes[position]->setText(Text(texts[position]));
        }
        for (int bit = kModeCount - 1; bit >= 0; --bit) {
            if (!(site.m_encryptionModeMask & (1 << bit)))
                DeleteItemAt(menu, bit);
        }
        break;
    }
    case kStatusFirst:
        if (CallerIdDirectoryService* directory = ConsoleServices::CallerId().Directory()) {
            const QList<QAction*> statuses = Items(menu);
            // Item 0 keeps the text of the menu resource. Values 1 to 10 get their alias when the
            // directory has one for this channel, otherwise their present text stays.
            for (int value = 1; value <= 10 && value < statuses.size(); ++value) {
                std::string alias;
                if (directory->FindAlias("Vexa Status", std::to_string(value), channel->GetIndex(), alias))
                    statuses[value]->setText(QString::fromStdString(alias));
            }
        }
        break;
    case kCallModeFirst:
        // Without talkgroups the first call mode is taken out. It is looked up by command, not
        // position, because an earlier opening may already have removed it. The loop must end
        // after the delete.
        if (site.m_talkgroupCount == 0) {
            for (QAction* item : Items(menu)) {
                if (ControlId(*item) == kCallModeFirst) {
                    menu.removeAction(item);
                    delete item;
                    break;
                }
            }
        }
        break;
    default:
        break;
    }

    // The marks, texts and states of the items, as the window's command updates give them.
    for (QAction* item : Items(menu)) {
        const int command = ControlId(*item);
        const auto index = [&](int firstCommand) { return command - firstCommand; };
        if (command >= kDisplaySizeFirst && command <= kDisplaySizeLast) {
            Mark(item, index(kDisplaySizeFirst) == site.m_layoutVariant);
        } else if (command >= kSiteFirst && command <= kSiteLast) {
            const int n = index(kSiteFirst);
            // Resize leaves one item even for zero sites; that leftover is blanked and gets no
            // mark.
            if (n >= channel->GetSiteCount()) {
                item->setText(QString());
                continue;
            }
            Mark(item, n == channel->GetCurrentSite());
            // The record's name replaces the numbered text given by Resize; a site beyond the list
            // of names ends up with no name.
            QString name = n < static_cast<int>(channel->m_siteNames.size())
                               ? QString::fromStdString(channel->m_siteNames[static_cast<std::size_t>(n)])
                               : QString();
            const int mode = channel->GetSiteMode();
            bool failed = false;
            bool enabled = true;
            // In mode 2 a site that cannot be controlled gets the fail text but can still be
            // chosen. In the other nonzero modes a site flagged unavailable gets the text and is
            // disabled as well. Mode 0 does neither, and sites beyond the availability array are
            // not flagged.
            if (mode == 2) {
                failed = !channel->IsSiteControllable(n);
            } else if (mode != 0 && n < ChannelObjectDbase::kAvailabilitySites &&
                       site.m_siteAvailable[static_cast<std::size_t>(n)] == 0) {
                failed = true;
                enabled = false;
            }
            if (failed)
                name += Text(kFailText);
            item->setText(name);
            item->setEnabled(enabled);
        } else if (command >= kPrivateLineFirst && command <= kPrivateLineLast) {
            // Private lines count from 1, so a stored value of 0 marks no item.
            Mark(item, index(kPrivateLineFirst) + 1 == site.m_privateLine);
        } else if (command >= kClearCodedFirst && command <= kClearCodedLast) {
            Mark(item, index(kClearCodedFirst) == site.m_encryptionMode);
        } else if (command >= kKeyFirst && command <= kKeyLast) {
            const int position = static_cast<int>(Items(menu).indexOf(item));
            // Compares places in the shortened menu. With mask 0101 in binary and key 2 selected,
            // one lower key is missing, so the item at position 1 is marked.
            Mark(item, position == OfferedPosition(site.m_keySelected, site.m_keyMask & 0xFFFF, kKeyCount));
        } else if (command >= kEncryptionModeFirst && command <= kEncryptionModeLast) {
            const int position = static_cast<int>(Items(menu).indexOf(item));
            Mark(item, position == OfferedPosition(site.m_digitalEncryptionMode, site.m_encryptionModeMask & 7, kModeCount));
        } else if (command >= kCallModeFirst && command <= kCallModeLast) {
            Mark(item, command == kCallModeFirst - 1 + site.m_callMode);
        } else if (command >= kStatusFirst && command <= kStatusLast) {
            Mark(item, index(kStatusFirst) == channel->GetStatusValue());
        }
    }
}

void ChannelFeaturesDlg::CloseFeatureMenu(int feature)
{
    // Acts only when this feature's menu was the last one prepared, so a change in one row does
    // not shut another row's menu.
    if (m_openMenuFeature != feature)
        return;
    m_openMenuFeature = kNoFeature;
    if (CButtonST* button = FeatureButton(feature)) {
        // The open-menu value is not cleared when the user dismisses a menu, so the menu may
        // already be hidden by now.
        if (QMenu* menu = button->PopupMenu(); menu && menu->isVisible())
            menu->close();
    }
}

// ---- refresh -----------------------------------------------------------------------------------

void ChannelFeaturesDlg::RefreshFeature(int feature)
{
    // Brings one row in line with the channel record. Features the channel has no button for are
    // skipped, so callers can pass any feature number.
    ChannelObjectDbase* channel = m_pChanObjDbase;
    CButtonST* button = FeatureButton(feature);
    if (!channel || !button)
        return;
    const ChannelObjectDbase::Interface& site = channel->CurrentInterface();
    const auto caption = [&] { button->setText(LiteralCaption(GetFeatureCaption(*channel, feature))); };
    const auto images = [&] {
        const FeatureImages ids = GetFeatureImageId(*channel, feature, CMiscVariables::m_iMenuItemSize);
        button->LoadBitmaps(ids.in, kTransparent, ids.out, kTransparent);
    };
    switch (feature) {
    case 0:
    case 3:
    case 4:
        // These menus are filled as they open and the row itself shows nothing that changes, so
        // the refresh closes an open menu whose items would now be out of date.
        CloseFeatureMenu(feature);
        return;
    case kFrequencyRow:
        FillFrequencyList();
        return;
    case kTalkgroupRow:
        FillTalkgroupList();
        return;
    // For this and the following check boxes only the value 1 counts as on; any other value clears
    // the box.
    case 8: button->SetChecked(site.m_repeatDisable == 1 ? 1 : 0); return;
    case 9: button->SetChecked(site.m_takeover == 1 ? 1 : 0); return;
    case 10: button->SetChecked(site.m_wildcard1 == 1 ? 1 : 0); return;
    case 11: button->SetChecked(site.m_wildcard2 == 1 ? 1 : 0); return;
    case 53: button->SetChecked(site.m_muteR2 == 1 ? 1 : 0); return;
    case 54: button->SetChecked(site.m_phonePatchInhibit == 1 ? 1 : 0); return;
    case 55: button->SetChecked(site.m_scanControl == 1 ? 1 : 0); return;
    case 56: button->SetChecked(site.m_autoKey == 1 ? 1 : 0); return;
    case 57: button->SetChecked(site.m_keyIndex == 1 ? 1 : 0); return;
    case 58:
        caption();
        images();
        return;
    case 60:
        // Here 2 is the checked value, unlike the neighbouring rows. The caption can change its
        // length with the state, so the row widths are worked out again afterwards.
        button->SetChecked(site.m_groupCallArea == 2 ? 1 : 0);
        caption();
        UpdateRowWidths();
        return;
    case 61:
        button->SetChecked(site.m_groupCallModifier == 1 ? 1 : 0);
        caption();
        UpdateRowWidths();
        return;
    case 62:
        caption();
        UpdateRowWidths();
        return;
    case kMarkerTone:
        RefreshMarkerTone();
        UpdateRowWidths();
        return;
    case kPatch:
        caption();
        images();
        UpdateRowWidths();
        return;
    default:
        break;
    }
    // Features 12 to 20 take their picture from indicators 25 to 33; features 34 to 38 change only
    // their caption.
    if (feature >= 12 && feature <= 20)
        RefreshHeadButtonLed(feature, feature + 13);
    else if (feature >= 34 && feature <= 38)
        caption();
}

void ChannelFeaturesDlg::RefreshSoftKeys()
{
    for (int feature = 34; feature <= 38; ++feature)
        RefreshFeature(feature);
}

void ChannelFeaturesDlg::RefreshHeadButtonLed(int feature, int /*indicator*/)
{
    CButtonST* button = FeatureButton(feature);
    if (!button || !m_pChanObjDbase)
        return;
    // The picture follows the indicator state of the row (feature + 13).
    const FeatureImages ids = GetFeatureImageId(*m_pChanObjDbase, feature, CMiscVariables::m_iMenuItemSize);
    // When the channel gives no picture for the present state, the button keeps the one it has.
    if (ids.in != 0)
        button->LoadBitmaps(ids.in, kTransparent, 0, kTransparent);
}

void ChannelFeaturesDlg::RefreshMarkerTone()
{
    CButtonST* button = FeatureButton(kMarkerTone);
    ChannelObjectDbase* channel = m_pChanObjDbase;
    if (!button || !channel)
        return;
    // State 0 can be started only while m_markerToneChannel is 255, state 1 is checked and can be
    // clicked, and state 2 is blocked. Any other state is reported and leaves the row as it was.
    switch (channel->m_markerToneState) {
    case 0:
        button->setEnabled(channel->m_markerToneChannel == 255);
        button->SetChecked(0);
        break;
    case 1:
        button->setEnabled(true);
        button->SetChecked(1);
        break;
    case 2:
        button->setEnabled(false);
        button->SetChecked(0);
        break;
    default:
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    // Picture and caption are fetched after the state is known to be valid. The caption may differ
    // in length, and RefreshFeature updates the row widths after this call.
    const FeatureImages ids = GetFeatureImageId(*channel, kMarkerTone, CMiscVariables::m_iMenuItemSize);
    button->LoadBitmaps(ids.in, kTransparent, ids.out, kTransparent);
    button->setText(LiteralCaption(GetFeatureCaption(*channel, kMarkerTone)));
}
