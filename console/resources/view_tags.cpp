/*
 * Maps the tag code of an object view to the kind of record it shows and to its section name in
 * the configuration file. Both functions search one constant table, and the fire amplifier test
 * adds a code range to that search.
 */
#include "console/resources/view_tags.h"

#include "console/resources/page_object_dbase.h"

#include <algorithm>
#include <array>

namespace {

// The size must match the number of rows: a missing row would leave a zeroed entry that a search
// for code 0 would find. Section names are file format, so a changed spelling no longer matches
// files already written.
constexpr std::array<ViewTag, 38> kViewTags = {{
    {150, KIND_CHANNEL, "DB_CHANNEL_0"},
    {175, KIND_TELEPHONE, "DB_PHONE_LINE_0"},
    {200, KIND_INTERCOM, "DB_ICOM_LINE_0"},
    {250, KIND_ALARM, "DB_ALARM_0"},
    {275, KIND_ALERT, "DB_ALERT_0"},
    {300, KIND_ALL_MUTE, "DB_ALL_MUTE_0"},
    {325, KIND_BASE_INTERCOM, "DB_BASE_ICOM_0"},
    {350, KIND_RING, "DB_RING_0"},
    {375, KIND_COMMON_TRANSMIT, "DB_COMMON_TRANSMIT_0"},
    {400, KIND_MONITOR, "DB_MONITOR_0"},
    {425, KIND_DIAL_LIST, "DB_DIAL_LIST_0"},
    {475, KIND_PAGE_LIST, "DB_PAGE_LIST_0"},
    {500, KIND_HOLD, "DB_HOLD_0"},
    {525, KIND_FLASH, "DB_FLASH_0"},
    {575, KIND_MANUAL_PAGE, "DB_MANUAL_PAGE_0"},
    {600, KIND_SAFETY, "DB_SAFETY_0"},
    {625, KIND_SUPERVISORY, "DB_SUPERVISORY_0"},
    {650, KIND_PHONE_ICOM, "DB_PHONE_ICOM_0"},
    {675, KIND_PUBLIC_ADDRESS, "DB_PUBLIC_ADRESS_0"},
    {700, KIND_RELEASE, "DB_RELEASE_0"},
    {725, KIND_PATCH, "DB_PATCH_0"},
    {800, KIND_RADIO_ASSIST, "DB_RADIO_ASSIST_0"},
    {825, KIND_PHONE_ASSIST, "DB_PHONE_ASSIST_0"},
    {875, KIND_CALL_DIRECTOR, "DB_CALL_DIRECTOR_0"},
    {900, KIND_GENERAL_IO, "DB_GENERAL_IO_0"},
    {925, KIND_MSEL, "DB_SIMULSELECT_0"},
    {950, KIND_MSEL_TX, "DB_APB_0"},
    {975, KIND_PAGE_BUTTON, "DB_PAGE_BTN_0"},
    {980, KIND_PP_MSEL, "DB_PPMSEL_0"},
    {985, KIND_PP_APB, "DB_PPAPB_0"},
    {1000, KIND_SPEED_DIAL, "DB_SPD_BUTTON_0"},
    {1025, KIND_SUMMARY_LIST, "DB_SUMMARY_LIST_0"},
    {1050, KIND_RECEIVER_LIST, "DB_RECEIVER_LIST_0"},
    {1075, KIND_HEADSET_SPLIT, "DB_HEADSET_SPLIT_0"},
    {1100, KIND_FIRE_AMP, "DB_FIRE_AMP_0"},
    {1125, KIND_FIRE_AMP_MSEL, "DB_FIRE_AMP_MSEL_0"},
    {1150, KIND_FIRE_AMP_APB, "DB_FIRE_AMP_APB_0"},
    {1175, KIND_FIRE_AMP_UNSELECT, "DB_FIRE_AMP_UNSEL_0"},
}};

}  // namespace

const ViewTag* FindViewTag(int tagCode)
{
    const auto found = std::find_if(kViewTags.begin(), kViewTags.end(),
                                    [tagCode](const ViewTag& tag) { return tag.tagCode == tagCode; });
    // The pointer leads into the constant table, so it stays valid for the whole run and the
    // caller must not free it.
    return found == kViewTags.end() ? nullptr : &*found;
}

bool IsFireAmplifierViewTag(int tagCode)
{
    // The range alone is not enough: 1100 is accepted, but 1080 lies inside it without a row and
    // is refused.
    return tagCode >= 1075 && tagCode <= 1175 && FindViewTag(tagCode) != nullptr;
}
