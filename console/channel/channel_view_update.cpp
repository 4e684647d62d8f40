// What each update kind redraws on the channel control: its indicator pictures, the pictures of
// its buttons and its text area.
#include "console/channel/channel_object_view.h"

#include "console/channel/digital_indicator.h"
#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"

#include <initializer_list>
#include <utility>

namespace {

// Marks a value without a picture inside the tables. Passed as a value to ShowPicture, it lies
// outside every table and hides the place.
constexpr int kNoPicture = -1;
constexpr int kFullUpdate = 255;
constexpr int kClosePopups = 59;
constexpr int kClosePopupsAndRefresh = 63;
constexpr int kTextAreaKind = 58;
constexpr int kAutoKeyKind = 49;
// The end of the loop in a full update. The kinds above it are not indicators and are handled on
// their own.
constexpr int kLastIndicatorKind = 57;

// A table of picture slots by value, built from (value, slot) pairs; values without a pair show
// no picture. `size` is the number of values the table covers.
std::vector<int> Table(int size, std::initializer_list<std::pair<int, int>> entries)
{
    // Every value starts without a picture, so a pair is needed only where one is shown. The
    // values must be below the size, as the writes are not range checked.
    std::vector<int> table(static_cast<std::size_t>(size), kNoPicture);
    for (const auto& [value, slot] : entries)
        table[static_cast<std::size_t>(value)] = slot;
    return table;
}

// `count` values from `firstValue` on showing the slots from `firstSlot` on.
std::vector<int>& AddRun(std::vector<int>& table, int firstValue, int firstSlot, int count)
{
    // The run must fit into the table. With first value 3, first slot 269 and count 4, values 3 to
    // 6 show slots 269 to 272.
    for (int i = 0; i < count; ++i)
        table[static_cast<std::size_t>(firstValue + i)] = firstSlot + i;
    return table;
}

std::vector<int> RunTable(int size, int firstValue, int firstSlot, int count)
{
    std::vector<int> table(static_cast<std::size_t>(size), kNoPicture);
    return AddRun(table, firstValue, firstSlot, count);
}

const std::vector<int>& CallTable()
{
    // Built on the first call and kept, so the returned reference stays valid. Value 0 has no pair
    // and hides the indicator.
    static const std::vector<int> table =
        Table(11, {{1, 1}, {2, 0}, {3, 353}, {4, 352}, {5, 355}, {6, 354}, {7, 357}, {8, 356}, {9, 359}, {10, 358}});
    return table;
}

const std::vector<int>& TransmitTable()
{
    // States 0 and 3 have no pair because UpdatePart deals with them before it reaches this table.
    static const std::vector<int> table =
        Table(12, {{1, 289}, {2, 285}, {4, 285}, {5, 321}, {6, 289}, {7, 322}, {8, 323}, {9, 324}, {10, 325}, {11, 326}});
    return table;
}

const std::vector<int>& PatchTable()
{
    // The slots are not in one run: 1 and 2 are set singly, 3 to 6 show 269 to 272, and 7 to 12
    // show 449 to 454. Value 0 shows nothing.
    static const std::vector<int> table = [] {
        std::vector<int> patch = Table(13, {{1, 273}, {2, 448}});
        AddRun(patch, 3, 269, 4);
        return AddRun(patch, 7, 449, 6);
    }();
    return table;
}

const std::vector<int>& SecureTable(int radioModel)
{
    // The same state reads differently by model: state 2 shows slot 296 on model 4 but 298 on the
    // others, where state 1 shows 296. On model 4 the remaining states show nothing.
    static const std::vector<int> model4 = Table(5, {{2, 296}});
    static const std::vector<int> others = Table(5, {{0, 298}, {1, 296}, {2, 298}, {3, 298}, {4, 298}});
    return radioModel == 4 ? model4 : others;
}

// The table of a plain indicator kind, or null for a kind that is not one.
const std::vector<int>* PlainTable(int kind)
{
    // Value 0 shows slot 10 and value 254 slot 264. The values are zero-based, which is why
    // PlainValue takes 1 off the frequency.
    static const std::vector<int> frequency = RunTable(255, 0, 10, 255);
    static const std::vector<int> site = RunTable(5, 0, 278, 5);
    static const std::vector<int> privateLine = RunTable(9, 1, 2, 8);
    static const std::vector<int> repeatDisable = Table(2, {{0, 276}, {1, 277}});
    static const std::vector<int> takeover = Table(2, {{0, 274}, {1, 275}});
    static const std::vector<int> wildcard1 = Table(2, {{1, 294}});
    static const std::vector<int> wildcard2 = Table(2, {{1, 295}});
    static const std::vector<int> muteR2 = Table(2, {{1, 336}});
    static const std::vector<int> volume = RunTable(16, 0, 305, 16);
    static const std::vector<int> scan = Table(4, {{1, 327}, {2, 328}, {3, 329}});
    static const std::vector<int> monitor = Table(2, {{1, 433}});
    static const std::vector<int> talkaround = Table(2, {{1, 330}});
    static const std::vector<int> power = Table(3, {{1, 331}, {2, 332}});
    static const std::vector<int> companding = Table(2, {{1, 334}});
    static const std::vector<int> option = Table(2, {{1, 335}});
    // The slots run against the values, from 572 for 2 down to 568 for 6. Values 0 and 1 show
    // nothing.
    static const std::vector<int> rssi = Table(7, {{2, 572}, {3, 571}, {4, 570}, {5, 569}, {6, 568}});
    static const std::vector<int> digitalEncryption = Table(3, {{0, 360}, {1, 361}, {2, 362}});
    static const std::vector<int> crossMode = Table(4, {{1, 365}, {2, 364}, {3, 363}});
    static const std::vector<int> phonePatch = Table(2, {{0, 367}, {1, 366}});
    static const std::vector<int> scanControl = Table(2, {{0, 369}, {1, 368}});
    static const std::vector<int> keySelected = RunTable(16, 0, 370, 16);
    static const std::vector<int> autoKey = Table(2, {{0, 387}, {1, 386}});
    static const std::vector<int> keyIndex = Table(2, {{0, 388}, {1, 389}});
    static const std::vector<int> groupCallArea = Table(3, {{1, 398}, {2, 399}});
    static const std::vector<int> groupCallModifier = Table(2, {{0, 407}, {1, 406}});
    static const std::vector<int> markerTone = Table(3, {{1, 351}, {2, 350}});
    // The tables are static, so the pointers stay valid. A kind listed here needs its value from
    // PlainValue too, since UpdatePart uses the two together.
    switch (kind) {
    case 2: return &frequency;
    case 5: return &site;
    case 6: return &privateLine;
    case 8: return &repeatDisable;
    case 9: return &takeover;
    case 10: return &wildcard1;
    case 11: return &wildcard2;
    case 14: return &muteR2;
    case 15: return &PatchTable();
    case 16: return &volume;
    case 17: return &scan;
    case 18: return &monitor;
    case 20: return &talkaround;
    case 22: return &power;
    case 23: return &companding;
    case 24: return &option;
    case 43: return &rssi;
    case 44: return &digitalEncryption;
    case 45: return &crossMode;
    case 46: return &phonePatch;
    case 47: return &scanControl;
    case 48: return &keySelected;
    case 49: return &autoKey;
    case 50: return &keyIndex;
    case 51: return &groupCallArea;
    case 53: return &groupCallModifier;
    case 54: return &markerTone;
    default: return nullptr;
    }
}

// The value a plain indicator kind shows.
int PlainValue(const ChannelObjectDbase& channel, int kind)
{
    const ChannelObjectDbase::Interface& site = channel.CurrentInterface();
    switch (kind) {
    // Frequency 1 becomes 0 and shows slot 10. Frequency 0 becomes -1, which ShowPicture treats as
    // out of range and hides.
    case 2: return site.m_frequency - 1;
    case 5: return channel.GetCurrentSite();
    case 6: return site.m_privateLine;
    case 8: return site.m_repeatDisable;
    case 9: return site.m_takeover;
    case 10: return site.m_wildcard1;
    case 11: return site.m_wildcard2;
    case 14: return site.m_muteR2;
    case 15: return channel.m_patchState;
    case 16: return channel.m_volume;
    case 43: return channel.GetIndicatorStateAt(ChannelObjectDbase::kFirstDigitalIndicator + 26);
    case 44: return site.m_digitalEncryptionMode;
    case 45: return site.m_crossMode;
    case 46: return site.m_phonePatchInhibit;
    case 47: return site.m_scanControl;
    case 48: return site.m_keySelected;
    case 49: return site.m_autoKey;
    case 50: return site.m_keyIndex;
    case 51: return channel.GetSiteGroupCallArea(channel.GetCurrentInterfaceSite());
    case 53: return site.m_groupCallModifier;
    case 54: return channel.m_markerToneState;
    default:
        // The digital indicators 17 to 24.
        return channel.GetIndicatorStateAt(kind);
    }
}

// Up and Down pictures by up/down mode: normal, then for a channel that cannot be controlled.
struct UpDownSlots {
    int mode;
    // Slots for the two buttons, first the pair for a channel that can be controlled, then the
    // pair for one that cannot.
    int up, down, upOff, downOff;
};
// Each mode has one entry. Mode 1, for example, shows 337 and 338, or 343 and 344 when the channel
// cannot be controlled.
constexpr UpDownSlots kUpDownSlots[] = {
    {1, 337, 338, 343, 344}, {4, 341, 342, 347, 348}, {5, 339, 340, 345, 346}, {6, 290, 291, 292, 293},
    {7, 390, 391, 394, 395}, {8, 392, 393, 396, 397}, {9, 408, 409, 410, 411},
};

// Mute button pictures.
constexpr int kMuteUncontrollable = 267;
constexpr int kMuted = 265;
constexpr int kUnmuted = 266;
constexpr int kAllMuted = 349;
constexpr int kTransmitAvailable = 286;
constexpr int kTransmitUnavailable = 287;
constexpr int kTransmitError = 288;


}  // namespace

void ChannelObjectView::Update(int updateKind)
{
    if (!m_pDbase)
        return;
    // Popups are closed first, then the kind is turned into a full update and runs on through the
    // code below.
    if (updateKind == kClosePopupsAndRefresh) {
        UpdatePart(kClosePopups);
        updateKind = kFullUpdate;
    }
    if (updateKind != kFullUpdate) {
        UpdatePart(updateKind);
        return;
    }
    Layout(true);
    // Each kind also goes through UpdateFeaturesWindow, so an open features window is brought up
    // to date in the same pass.
    for (int kind = 0; kind <= kLastIndicatorKind; ++kind)
        UpdatePart(kind);
    // The text area's kind, 58, lies beyond the loop, so its texts are refreshed directly.
    RefreshTextArea();
    update();
}

// Handles one kind: popups first, then the open popup's share of the change, then the control's
// own picture. The helpers it calls use the record without a check and rely on the one made here.
void ChannelObjectView::UpdatePart(int updateKind)
{
    const ChannelObjectDbase* channel = Channel();
    if (!channel)
        return;
    if (updateKind == kClosePopups) {
        ClosePopups();
        return;
    }
    // Comes before the switch because most of its cases return, and the features window would miss
    // those kinds.
    UpdateFeaturesWindow(updateKind);
    const ChannelObjectDbase::Interface& site = channel->CurrentInterface();
    switch (updateKind) {
    case 0:
        ShowPicture(Place(kPlace0), channel->m_callIndicatorState, CallTable());
        return;
    case 1: {
        const int state = channel->m_transmitState;
        if (state == 0 || state == 3) {
            // No transmission: the error picture while either time-out flag is set.
            static const std::vector<int> error = Table(1, {{0, kTransmitError}});
            const bool failed = channel->m_txTimeoutIndication != 0 || channel->m_txTimeout != 0;
            // The table has a single entry, so value 0 picks the error picture, while kNoPicture
            // falls outside it and hides the place.
            ShowPicture(Place(kPlace1), failed ? 0 : kNoPicture, error);
            return;
        }
        ShowPicture(Place(kPlace1), state, TransmitTable());
        return;
    }
    case 7: {
        static const std::vector<int> crossed = Table(2, {{0, 299}, {1, 297}});
        static const std::vector<int> clear = Table(2, {{0, 298}, {1, 296}});
        // Two settings combine: the mode picks the entry and the mode value picks the table. Mode
        // 1 shows 297 with a nonzero mode value and 296 without.
        ShowIndicator(7, site.m_encryptionMode, site.m_encryptionModeValue != 0 ? crossed : clear);
        return;
    }
    case 12:
        // The slots are passed as off, then on, so state 1 shows 300 here.
        ShowAuxIndicator(12, channel->m_aux1State, channel->m_aux1Kind, 301, 300);
        return;
    case 13:
        ShowAuxIndicator(13, channel->m_aux2State, channel->m_aux2Kind, 303, 302);
        return;
    case 19:
        ShowIndicator(19, channel->GetIndicatorStateAt(19), SecureTable(site.m_radioModel));
        return;
    case 52: {
        static const std::vector<int> active = Table(4, {{1, 400}, {2, 401}, {3, 402}});
        static const std::vector<int> mode = Table(4, {{1, 403}, {2, 404}, {3, 405}});
        const int callType = site.m_callState;
        // A call in progress of type 1 to 3 takes the place over; otherwise it shows the call
        // mode. Both share one indicator, so only one of them can be seen.
        if (callType >= 1 && callType <= 3)
            ShowIndicator(52, callType, active);
        else
            ShowIndicator(52, site.m_callMode, mode);
        return;
    }
    case 55:
        UpdateMutePicture();
        return;
    case 56:
        UpdateTransmitPicture();
        return;
    case 57:
        UpdateUpDownPictures();
        return;
    case kTextAreaKind:
        RefreshTextArea();
        return;
    default:
        break;
    }
    // These kinds show a text made into a picture and have no slot table.
    if (updateKind >= 25 && updateKind <= 33) {
        ShowTextIndicator(updateKind);
        return;
    }
    if (const std::vector<int>* table = PlainTable(updateKind)) {
        ShowIndicator(updateKind, PlainValue(*channel, updateKind), *table);
        // The automatic key setting also changes the third row's text, and that row is there only
        // with the indicator option.
        if (updateKind == kAutoKeyKind && site.m_indicatorOption != 0)
            RefreshTextArea();
    }
}

PictureStatic* ChannelObjectView::PlaceOf(int indicator) const
{
    const ChannelObjectDbase* channel = Channel();
    // The range check protects the lookup in m_elementPositions, which has no check of its own.
    if (!channel || indicator < 0 || indicator >= ChannelObjectDbase::kElementCount)
        return nullptr;
    const int place = channel->CurrentInterface().m_elementPositions[static_cast<std::size_t>(indicator)];
    // A position at or beyond the count means that the indicator has no place in this layout; the
    // callers take null as nothing to show.
    if (place >= kPlaceCount)
        return nullptr;
    return Place(place);
}

void ChannelObjectView::ShowPicture(PictureStatic* place, int value, const std::vector<int>& table) const
{
    if (!place)
        return;
    // As an unsigned number, -1 becomes a very large one, so the single comparison below rejects
    // values under the table as well as beyond it.
    const auto index = static_cast<unsigned>(value);
    const QPicture* picture = nullptr;
    // Indicators of a channel that cannot be controlled are hidden whatever their value, because
    // the picture then stays null.
    if (index < table.size() && Channel()->CanControl())
        picture = StoredPicture(table[index]);
    if (!picture) {
        place->hide();
        return;
    }
    // The picture is set before the place is shown, so a place that was hidden does not appear
    // with its old one.
    place->SetPicture(picture);
    place->show();
}

void ChannelObjectView::ShowIndicator(int indicator, int value, const std::vector<int>& table) const
{
    ShowPicture(PlaceOf(indicator), value, table);
}

void ChannelObjectView::ShowAuxIndicator(int indicator, int state, int kind, int offSlot, int onSlot) const
{
    // State 0 alone does not hide the indicator: with a nonzero kind it shows the off picture.
    // Only when both are 0 is the place hidden.
    if (state == 0 && kind == 0) {
        if (PictureStatic* place = PlaceOf(indicator))
            place->hide();
        return;
    }
    // The table is built anew for each call because its slots come from the caller. It lives until
    // the call has returned, which is long enough as nothing keeps it.
    ShowIndicator(indicator, state, Table(2, {{0, offSlot}, {1, onSlot}}));
}

void ChannelObjectView::ShowTextIndicator(int indicator) const
{
    PictureStatic* place = PlaceOf(indicator);
    if (!place)
        return;
    const ChannelObjectDbase* channel = Channel();
    const int state = channel->GetIndicatorStateAt(indicator);
    // Only states 1 to 3 show the text. State 1 is told apart from the other two by the flag
    // passed for the picture.
    if (!channel->CanControl() || state < 1 || state > 3) {
        place->hide();
        return;
    }
    const QPicture* picture =
        GetChannelTextIndicator(QString::fromStdString(channel->GetDigitalIndicatorText(indicator)), state == 1);
    // A text the indicator cannot show leaves the place shown empty.
    place->SetPicture(picture);
    place->show();
}

void ChannelObjectView::SetButtonPicture(ChannelUniButton* button, int slot) const
{
    if (!button)
        return;
    const EmfImageStore* store = GetEmfImageStore();
    // Without a store the button is given no picture. The slot is used as an index unchecked, so
    // it must be a real one and never kNoPicture.
    button->SetMetafile(store ? store->m_pRenderer[static_cast<std::size_t>(slot)] : nullptr);
}

void ChannelObjectView::UpdateMutePicture()
{
    const ChannelObjectDbase* channel = Channel();
    // Tested first, since a channel that cannot be controlled shows its own picture whatever its
    // mute state is.
    if (!channel->CanControl()) {
        SetButtonPicture(m_pMute, kMuteUncontrollable);
        return;
    }
    switch (channel->m_muteState) {
    case 1:
        SetButtonPicture(m_pMute, kMuted);
        return;
    case 0: {
        const PageObjectDbase* allMute = FindResourceRecord(KIND_ALL_MUTE, 0);
        // The picture for all muted appears only on a channel that is neither muted itself nor
        // selected, and only if the all-mute record exists with state 1.
        const bool allMuted = channel->m_selected != 1 && allMute && allMute->GetState() == 1;
        SetButtonPicture(m_pMute, allMuted ? kAllMuted : kUnmuted);
        return;
    }
    // Any other mute state leaves the button's present picture in place.
    default:
        return;
    }
}

void ChannelObjectView::UpdateTransmitPicture()
{
    SetButtonPicture(m_pTransmit, Channel()->IsTransmitAvailable() ? kTransmitAvailable : kTransmitUnavailable);
}

void ChannelObjectView::UpdateUpDownPictures()
{
    // The two buttons are updated as a pair; if one is missing, neither is touched.
    if (!m_pUp || !m_pDown)
        return;
    const ChannelObjectDbase* channel = Channel();
    const bool controllable = channel->CanControl();
    // At most one entry matches, as no mode occurs twice in the table. A mode without an entry
    // leaves both pictures as they are.
    for (const UpDownSlots& entry : kUpDownSlots) {
        if (entry.mode != channel->CurrentInterface().m_upDownMode)
            continue;
        SetButtonPicture(m_pUp, controllable ? entry.up : entry.upOff);
        SetButtonPicture(m_pDown, controllable ? entry.down : entry.downOff);
    }
}
