/*
 * Serves pictures by slot number from a table filled on demand. Reading m_hEmf or m_pRenderer
 * calls Fill, which marks the slot and then either loads its SVG through DrawingFolder and
 * LoadDrawing or asks the text-indicator cache for a number. LoadAll has to bind a folder first,
 * because Fill does nothing without one; GetEmfImageStore does this before it publishes the store.
 * File slots own their picture and renderer as raw pointers that DeleteAll frees, while number
 * slots borrow theirs from the cache, so the two ranges are cleared differently.
 */
#include "console/channel/emf_image_store.h"

#include "console/channel/digital_indicator.h"
#include "console/channel/drawing_file.h"
#include "support/data_management_tools.h"

#include <QPicture>
#include <QSvgRenderer>

#include <cstdint>
#include <new>

EmfImageStore* pEmfImageStore_G = nullptr;

namespace {

// The slot indexes the store's arrays without a check in FileNames and DeleteAll, so it must lie
// in 0 to 572. It must also stay out of the number range 10 to 264: Fill looks for a file name
// first, so a row there would replace the number, and DeleteAll would delete whatever picture the
// slot holds.
struct FileSlot {
    int slot;
    const char* name;
};

// Every file slot with the picture file it shows, spelled as the stored configurations and
// drawings name them. One file may feed several slots; each such slot loads its own picture.
constexpr FileSlot kFileSlots[] = {
    {0, "callbusy.emf"}, {1, "call_ind.emf"}, {2, "codesql1.emf"}, {3, "codesql2.emf"}, {4, "codesql3.emf"},
    {5, "codesql4.emf"}, {6, "codesql5.emf"}, {7, "codesql6.emf"}, {8, "codesql7.emf"}, {9, "codesql8.emf"},
    {265, "mutebut.emf"}, {266, "mute_un.emf"}, {267, "mute_un_dis.emf"}, {268, "patch.emf"},
    {269, "patch1.emf"}, {270, "patch2.emf"}, {271, "patch3.emf"}, {272, "patch4.emf"}, {273, "patchbsy.emf"},
    {274, "takeover.emf"}, {275, "takeoveroff.emf"}, {276, "repeat.emf"}, {277, "repeat_disable.emf"},
    {278, "sitesel1.emf"}, {279, "sitesel2.emf"}, {280, "sitesel3.emf"}, {281, "sitesel4.emf"},
    {282, "sitesel5.emf"}, {283, "disabled.emf"}, {284, "failed.emf"}, {285, "tx_busy.emf"},
    {286, "tx_but.emf"}, {287, "tx_but_dis.emf"}, {288, "txerr.emf"}, {289, "tx.emf"},
    {290, "channel_up.emf"}, {291, "channel_down.emf"}, {292, "channel_up_dis.emf"},
    {293, "channel_down_dis.emf"}, {294, "wildcard1.emf"}, {295, "wildcard2.emf"}, {296, "encryptionon.emf"},
    {297, "CROSS_MODE_CLEAR_CODED.emf"}, {298, "encryptionoff.emf"}, {299, "CROSS_MODE_CLEAR_CODED.emf"},
    {300, "auxio1on.emf"}, {301, "auxio1off.emf"}, {302, "auxio2on.emf"}, {303, "auxio2off.emf"},
    {304, "idle.emf"}, {305, "volume_ind0.emf"}, {306, "volume_ind1.emf"}, {307, "volume_ind2.emf"},
    {308, "volume_ind3.emf"}, {309, "volume_ind4.emf"}, {310, "volume_ind5.emf"}, {311, "volume_ind6.emf"},
    {312, "volume_ind7.emf"}, {313, "volume_ind8.emf"}, {314, "volume_ind9.emf"}, {315, "volume_ind10.emf"},
    {316, "volume_ind11.emf"}, {317, "volume_ind12.emf"}, {318, "volume_ind13.emf"},
    {319, "volume_ind14.emf"}, {320, "volume_ind15.emf"}, {321, "Dig_TX_Off_Busy_Blink.emf"},
    {322, "Dig_TX_On_Busy_On.emf"}, {323, "Dig_TX_On_Busy_Blink.emf"}, {324, "Dig_TX_Blink_Busy_Off.emf"},
    {325, "Dig_TX_Blink_Busy_On.emf"}, {326, "Dig_TX_Blink_Busy_Blink.emf"}, {327, "Dig_Scan.emf"},
    {328, "Dig_Scan_Pri1.emf"}, {329, "Dig_Scan_Pri2.emf"}, {330, "Dig_Talkaround.emf"},
    {331, "Dig_Power_Lo.emf"}, {332, "Dig_Power_Hi.emf"}, {333, "dig_power_lohi.emf"},
    {334, "Dig_Companding.emf"}, {335, "Dig_Option.emf"}, {336, "MuteR2Enable.emf"},
    {337, "VOLUME_SCROLL_UP.emf"}, {338, "Volume_Scroll_Down.emf"}, {339, "Private_Line_Scroll_Up.emf"},
    {340, "Private_Line_Scroll_Down.emf"}, {341, "Frequency_Scroll_Up.emf"},
    {342, "Frequency_Scroll_Down.emf"}, {343, "Volume_Scroll_Up_Dis.emf"},
    {344, "Volume_Scroll_Down_Dis.emf"}, {345, "Private_Line_Scroll_Up_Dis.emf"},
    {346, "Private_Line_Scroll_Down_Dis.emf"}, {347, "FREQUENCY_SCROLL_UP_DIS.emf"},
    {348, "Frequency_Scroll_Down_Dis.emf"}, {349, "ALL_MUTE_CHANNEL.emf"}, {350, "Mkrtonebusy.emf"},
    {351, "Mkrtone.emf"}, {352, "CALLBUSY_ANALOG.EMF"}, {353, "CALL_IND_ANALOG.EMF"},
    {354, "CALLBUSY_CLEAR.EMF"}, {355, "CALL_IND_CLEAR.EMF"}, {356, "CALLBUSY_CODED.EMF"},
    {357, "CALL_IND_CODED.EMF"}, {358, "CALLBUSY_NOCRYPT.EMF"}, {359, "CALL_IND_NOCRYPT.EMF"},
    {360, "EncrypModeAnalog.emf"}, {361, "EncrypModeClear.emf"}, {362, "EncrypModeCoded.emf"},
    {363, "CROSS_MODE_ANALOG_DIGITAL.emf"}, {364, "CROSS_MODE_CLEAR_CODED.emf"},
    {365, "CROSS_MODE_IN_OUT_CKR_TG.emf"}, {366, "TovixPhone_Enable.emf"}, {367, "TovixPhone_Disable.emf"},
    {368, "ScanControl_Enable.emf"}, {369, "ScanControl_Disable.emf"}, {370, "Key1.emf"}, {371, "Key2.emf"},
    {372, "Key3.emf"}, {373, "Key4.emf"}, {374, "Key5.emf"}, {375, "Key6.emf"}, {376, "Key7.emf"},
    {377, "Key8.emf"}, {378, "Key9.emf"}, {379, "Key10.emf"}, {380, "Key11.emf"}, {381, "Key12.emf"},
    {382, "Key13.emf"}, {383, "Key14.emf"}, {384, "Key15.emf"}, {385, "Key16.emf"},
    {386, "AutoKey_Enable.emf"}, {387, "AutoKey_Disable.emf"}, {388, "KeyIndex0.emf"}, {389, "KeyIndex1.emf"},
    {390, "CKR_SCROLL_UP.emf"}, {391, "CKR_SCROLL_DOWN.emf"}, {392, "ENCRYP_MODE_SCROLL_UP.emf"},
    {393, "ENCRYP_MODE_SCROLL_DOWN.emf"}, {394, "CKR_SCROLL_UP_DIS.emf"}, {395, "CKR_SCROLL_DOWN_DIS.emf"},
    {396, "ENCRYP_MODE_SCROLL_UP_DIS.emf"}, {397, "ENCRYP_MODE_SCROLL_DOWN_DIS.emf"},
    {398, "area_selector_local.emf"}, {399, "area_selector_wide.emf"}, {400, "active_group_call.emf"},
    {401, "active_private_call.emf"}, {402, "active_call_alert.emf"}, {403, "group_call.emf"},
    {404, "private_call.emf"}, {405, "call_alert.emf"}, {406, "group_call_modifier_emergency.emf"},
    {407, "group_call_modifier_normal.emf"}, {408, "scroll_up_talkgroup.emf"},
    {409, "scroll_down_talkgroup.emf"}, {410, "scroll_up_talkgroup_dis.emf"},
    {411, "scroll_down_talkgroup_dis.emf"}, {412, "Alarm.emf"}, {413, "AlarmActive.emf"},
    {414, "AlarmMute.emf"}, {415, "alert.emf"}, {416, "AlertVoice.emf"}, {417, "alerttx.emf"},
    {418, "alerterr.emf"}, {419, "allmuten.emf"}, {420, "allmute.emf"}, {421, "baseicom.emf"},
    {422, "baseictx.emf"}, {423, "txdirect.emf"}, {424, "txdirtx.emf"}, {425, "txdirerr.emf"},
    {426, "chimeno.emf"}, {427, "chime.emf"}, {428, "txcommon.emf"}, {429, "hold_d.emf"}, {430, "hold.emf"},
    {431, "hkflash.emf"}, {432, "hkflshon.emf"}, {433, "monitorn.emf"}, {434, "monitor.emf"},
    {435, "offhook.emf"}, {436, "patchWg.emf"}, {437, "patchg.emf"}, {438, "patch1g.emf"},
    {439, "patch2g.emf"}, {440, "patch3g.emf"}, {441, "patch4g.emf"}, {442, "patch5g.emf"},
    {443, "patch6g.emf"}, {444, "patch7g.emf"}, {445, "patch8g.emf"}, {446, "patch9g.emf"},
    {447, "patch10g.emf"}, {448, "patchW.emf"}, {449, "patch5.emf"}, {450, "patch6.emf"}, {451, "patch7.emf"},
    {452, "patch8.emf"}, {453, "patch9.emf"}, {454, "patch10.emf"}, {455, "phonassoff.emf"},
    {456, "phonasson.emf"}, {457, "phonasserr.emf"}, {458, "PhoneIcom.emf"}, {459, "tx.emf"},
    {460, "txerr.emf"}, {461, "pa.emf"}, {462, "tx.emf"}, {463, "tx_busy.emf"}, {464, "radassoff.emf"},
    {465, "radasson.emf"}, {466, "radasserr.emf"}, {467, "relse_d.emf"}, {468, "release.emf"},
    {469, "Safety.emf"}, {470, "SafetyOn.emf"}, {471, "Supervisory.emf"}, {472, "SupervisoryOn.emf"},
    {473, "SupervisoryDis.emf"}, {474, "msoffoff.emf"}, {475, "msoffon.emf"}, {476, "msonoff.emf"},
    {477, "msonon.emf"}, {478, "HPmsonoff.emf"}, {479, "HPmsonon.emf"}, {480, "HeasSetSplit_Active.emf"},
    {481, "HeasSetSplit_Inactive.emf"}, {482, "HeasSetSplit_Disable.emf"}, {483, "holdcsl2.emf"},
    {484, "ringing.emf"}, {485, "selfbusy.emf"}, {486, "phone.emf"}, {487, "telinuse.emf"},
    {488, "LineActiveOtherClse.emf"}, {489, "in1off.emf"}, {490, "in1on.emf"}, {491, "in2off.emf"},
    {492, "in2on.emf"}, {493, "genotoff.emf"}, {494, "genouton.emf"}, {495, "fail.emf"}, {496, "rx.emf"},
    {497, "voted.emf"}, {498, "frcevote.emf"}, {499, "frcvot_v.emf"}, {500, "vote_en.emf"},
    {501, "vote_dis.emf"}, {502, "genotoff_int.emf"}, {503, "genouton_int.emf"}, {504, "frcevote_int.emf"},
    {505, "frcvot_v_int.emf"}, {506, "vote_en_int.emf"}, {507, "vote_dis_int.emf"}, {508, "genIOFail.emf"},
    {509, "iofailed.emf"}, {510, "voterx.emf"}, {511, "forcevoterx.emf"}, {512, "forcevotetx.emf"},
    {513, "forcevotetxdisabled.emf"}, {514, "disablebtndisabled.emf"}, {515, "icom.emf"},
    {516, "spddial.emf"}, {517, "SpdButtonEn.emf"}, {518, "SpdButtonDis.emf"}, {519, "SpdButtonErr.emf"},
    {520, "page.emf"}, {521, "pagetx.emf"}, {522, "pagetalk.emf"}, {523, "pagelist.emf"}, {524, "Palitx.emf"},
    {525, "palitalk.emf"}, {526, "pagebtn_idle.emf"}, {527, "pagebtn_idle_dis.emf"},
    {528, "pagebtn_idlesafety_en.emf"}, {529, "pagebtn_idlesafety_dis.emf"}, {530, "pagebtn_tx.emf"},
    {531, "pagebtn_talk.emf"}, {532, "pagebtn_error.emf"}, {533, "0.emf"}, {534, "1.emf"}, {535, "star.emf"},
    {536, "pound.emf"}, {537, "2.emf"}, {538, "3.emf"}, {539, "4.emf"}, {540, "5.emf"}, {541, "6.emf"},
    {542, "7.emf"}, {543, "8.emf"}, {544, "9.emf"}, {545, "2_no_char.emf"}, {546, "3_no_char.emf"},
    {547, "4_no_char.emf"}, {548, "5_no_char.emf"}, {549, "6_no_char.emf"}, {550, "7_no_char.emf"},
    {551, "8_no_char.emf"}, {552, "9_no_char.emf"}, {553, "arrow_up.emf"}, {554, "arrow_down.emf"},
    {555, "data_feature.emf"}, {556, "ok_select_square.emf"}, {557, "cancel.emf"}, {558, "no_dot.emf"},
    {559, "one_dot.emf"}, {560, "two_dots.emf"}, {561, "star_w_space.emf"}, {562, "pound_w_switch_A_9.emf"},
    {563, "home.emf"}, {564, "arrow_left.emf"}, {565, "arrow_right.emf"}, {566, "1_w_punctuation.emf"},
    {567, "0_w_uparrow.emf"}, {568, "rssi_4bars.emf"}, {569, "rssi_3bars.emf"}, {570, "rssi_2bars.emf"},
    {571, "rssi_1bars.emf"}, {572, "rssi_0bars.emf"},
};

// Both bounds are inclusive, and Fill and DeleteAll compare with <= accordingly.
constexpr int kFirstNumberSlot = 10;
constexpr int kLastNumberSlot = 264;

// The number pictures: the number right-aligned in black at the top of the number background.
constexpr std::uint32_t kNumberBackColor = 0x00FFFFFF;
// Colours are ARGB: the top byte FF makes the text opaque, whereas the back colour has alpha 0.
constexpr std::uint32_t kNumberTextColor = 0xFF000000;
// Per cent of the indicator frame: 30 per cent of 6985 is about 2095 drawing units.
constexpr int kNumberTextHeight = 30;
// The value of DigitalIndicator::kFar.
constexpr int kNumberAlignment = 2;
// The indicator cache looks this name up in the folder "EMF" beside the program, so a different
// folder passed to LoadAll does not change the background of the numbers.
const char* const kNumberBackground = "freq.emf";

// A function-local static is built at its first use, so the string exists however early set_folder
// or LoadAll runs. It is returned by reference because set_folder writes through it; empty means
// that no override is set.
std::string& FolderOverride()
{
    static std::string folder;
    return folder;
}

// Turns the rows of kFileSlots into an array indexed by slot, once, so that a lookup needs no
// search. Slots without a row keep the null from the value-initialised table, and that null is
// what marks them as not being file slots. If two rows named one slot, the later would win.
const std::array<const char*, kEmfImageSlotCount>& FileNames()
{
    static const std::array<const char*, kEmfImageSlotCount> names = [] {
        std::array<const char*, kEmfImageSlotCount> table{};
        for (const FileSlot& file : kFileSlots)
            table[static_cast<std::size_t>(file.slot)] = file.name;
        return table;
    }();
    return names;
}

}  // namespace

bool EmfImageStore::IsFileSlot(int slot)
{
    return FileName(slot) != nullptr;
}

const char* EmfImageStore::FileName(int slot)
{
    // Tested before the cast, since a negative slot would become a huge index.
    if (slot < 0 || slot >= kEmfImageSlotCount)
        return nullptr;
    return FileNames()[static_cast<std::size_t>(slot)];
}

EmfImageStore::EmfImageStore() = default;

EmfImageStore::~EmfImageStore()
{
    // The picture and renderer arrays hold raw pointers, so nothing else frees them. After
    // FreeEmfImageStore this is a second pass, which finds only nulls and does nothing.
    DeleteAll();
}

// Const, yet it can fill the slot, because m_store is a reference to a non-const store. This is
// why a slot can be read for the first time through a const EmfImageStore. The result may still be
// null, for example when the drawing file is missing.
const QPicture* EmfImageStore::PictureSlots::operator[](std::size_t slot) const
{
    if (slot >= static_cast<std::size_t>(kEmfImageSlotCount))
        return nullptr;
    m_store.Fill(static_cast<int>(slot));
    return m_store.m_pictures[slot];
}

// Shares Fill with the pictures, so asking for a renderer also records the slot's picture, and
// asking for either one makes both ready. A number slot gets its picture drawn too but has no
// renderer, so the result there is null.
QSvgRenderer* EmfImageStore::RendererSlots::operator[](std::size_t slot) const
{
    if (slot >= static_cast<std::size_t>(kEmfImageSlotCount))
        return nullptr;
    m_store.Fill(static_cast<int>(slot));
    return m_store.m_renderers[slot];
}

void EmfImageStore::LoadAll()
{
    // The override is read at each call, so changing it has no effect on a store that is already
    // bound.
    LoadAll(FolderOverride().empty() ? GetConsoleDataFolder(2) : FolderOverride());
}

void EmfImageStore::LoadAll(const std::string& folder)
{
    DeleteAll();  // a second load replaces the pictures instead of leaking them
    m_filled.reset();
    // The folder's names are read here, once; a file added to it later is not found until the next
    // LoadAll.
    m_drawings = std::make_unique<DrawingFolder>(folder);
}

bool EmfImageStore::IsFilled(int slot) const
{
    // The range is tested first because bitset::test throws for a position outside the set.
    return slot >= 0 && slot < kEmfImageSlotCount && m_filled.test(static_cast<std::size_t>(slot));
}

void EmfImageStore::Fill(int slot)
{
    // An unbound store (before LoadAll, after DeleteAll) has nothing to fill its slots with.
    if (slot < 0 || slot >= kEmfImageSlotCount || IsFilled(slot) || !m_drawings)
        return;
    const auto at = static_cast<std::size_t>(slot);
    // Marked before the attempt, so a missing or invalid drawing is tried once and the slot then
    // stays null until DeleteAll or LoadAll clears the mark. The same holds for a number slot
    // first read without an indicator cache, so the cache has to exist before numbers are read.
    m_filled.set(at);
    if (const char* name = FileName(slot)) {
        // Every slot reads its own picture, also where several slots show one file.
        LoadedDrawing loaded = LoadDrawing(QString::fromStdString(m_drawings->Find(name)));
        // Ownership passes to the raw arrays, and DeleteAll gives it up again. Nothing is
        // overwritten here, since an unfilled slot holds null. For a missing file both released
        // pointers are null.
        m_pictures[at] = loaded.picture.release();
        m_renderers[at] = loaded.renderer.release();
    } else if (slot >= kFirstNumberSlot && slot <= kLastNumberSlot && pDigitalIndicator_G) {
        // Slot 10 gives 10 - 10 + 1 = 1 and slot 264 gives 264 - 10 + 1 = 255. The pointer is
        // borrowed from the cache and must not be deleted here.
        m_pictures[at] = pDigitalIndicator_G->GetIndicator(QString::number(slot - kFirstNumberSlot + 1), kNumberBackColor,
                                                           kNumberTextColor, 0, 0, kNumberTextHeight, kNumberAlignment,
                                                           kNumberBackground);
    }
}

// Pointers read earlier from file slots dangle after this call, so widgets must have stopped using
// them. It can be called repeatedly, because each pointer is set to null once it is deleted.
void EmfImageStore::DeleteAll()
{
    for (const FileSlot& file : kFileSlots) {
        const auto slot = static_cast<std::size_t>(file.slot);
        // Deleting null does nothing, so slots that were never read need no test. Both types must
        // be complete here for their destructors to run, hence the QPicture and QSvgRenderer
        // includes.
        delete m_pictures[slot];
        delete m_renderers[slot];
        m_pictures[slot] = nullptr;
        m_renderers[slot] = nullptr;
        m_filled.reset(slot);
    }
    // The number pictures are the cache's; the slots only forget them.
    for (int slot = kFirstNumberSlot; slot <= kLastNumberSlot; ++slot) {
        m_pictures[static_cast<std::size_t>(slot)] = nullptr;
        m_filled.reset(static_cast<std::size_t>(slot));
    }
    // Without a folder index Fill returns at once, so reading a slot now gives null and leaves it
    // unmarked, ready for the next LoadAll.
    m_drawings.reset();
}

EmfImageStore* GetEmfImageStore()
{
    if (pEmfImageStore_G)
        return pEmfImageStore_G;
    auto* store = new (std::nothrow) EmfImageStore;
    if (!store)
        return nullptr;
    // Bound to its folder before the global is set, so later callers get a store whose slots can
    // be filled.
    store->LoadAll();
    pEmfImageStore_G = store;
    return store;
}

void FreeEmfImageStore()
{
    if (!pEmfImageStore_G)
        return;
    pEmfImageStore_G->DeleteAll();
    delete pEmfImageStore_G;
    // Reset so that the next GetEmfImageStore builds a new store instead of returning the deleted
    // one.
    pEmfImageStore_G = nullptr;
}

// Makes and loads the store if there is none, so a call after FreeEmfImageStore brings it back.
const QPicture* StoredPicture(int slot)
{
    const EmfImageStore* store = GetEmfImageStore();
    if (!store || slot < 0 || slot >= kEmfImageSlotCount)
        return nullptr;
    return store->m_hEmf[static_cast<std::size_t>(slot)];
}

// Takes effect at the next LoadAll without a folder argument. A store that already exists has to
// be freed first, since GetEmfImageStore returns it without loading again.
void emf_image_store_detail::set_folder(const std::string& folder)
{
    FolderOverride() = folder;
}
