// The radio channel editors' part of the program's wiring: the captions of their windows.
#include "support/string_table.h"
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/common/editor_views.h"
#include "zorm/shell/core/zorm_strings.h"

#include <gtest/gtest.h>

namespace radio_channel_views_test {

// Registers the radio channel captions into the emptied program-wide string table and looks each
// one up by editor name.
TEST(RadioChannelViews, RegisteringAddsTheCaptionsOfTheRadioChannelEditors)
{
    StringTable::Program().Clear();
    // Checked after the clear and before the registration, so the captions found below cannot be
    // leftovers.
    EXPECT_TRUE(ZormString(159).empty());
    RegisterRadioChannelViews();
    EXPECT_EQ(EditorCaption("FViewRChanGen"), "Radio Channel Configuration - General");
    EXPECT_EQ(EditorCaption("FViewRChanTSignal"), "Radio Channel Configuration - Tone Signaling");
    EXPECT_EQ(EditorCaption("FViewRChanDCSignal"), "Radio Channel Configuration - DC Signaling");
    EXPECT_EQ(EditorCaption("FViewRChanXMute"), "Radio Channel Configuration - Cross-Muting");
    EXPECT_EQ(EditorCaption("FViewRChanXBusies"), "Radio Channel Configuration - Cross-Busies");
    EXPECT_EQ(EditorCaption("FViewRChanMSel"), "Radio Channel Configuration - Preprogrammed MSEL");
    // The table is shared by the whole process, so it is emptied again to keep later tests
    // independent.
    StringTable::Program().Clear();
}

}  // namespace radio_channel_views_test
