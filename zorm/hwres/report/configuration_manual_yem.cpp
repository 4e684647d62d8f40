// The fixed pin-outs of the YEM II's connectors in the CONSOLE PIN OUT chapter: the same for every
// system, only the console-scope line says which consoles they apply to.
#include "zorm/hwres/report/configuration_manual.h"

#include "zorm/hwres/report/pin_out_texts.h"

#include <span>

namespace {

using namespace pin_out_texts;


using YemRow = ConfigurationManual::FixedRow;

struct YemBlock {
    std::string_view title;
    std::string_view header;
    std::span<const YemRow> rows;
};

struct YemSection {
    YemBlock first;
    // A second block, after a page check with its budget; none when its title is empty.
    int secondBudget = 0;
    YemBlock second;
};

constexpr YemRow kSelectSpeaker[] = {
    {"SELECT_AUDIO+", "YEM II  Select Speaker   4"},
    {"SELECT_AUDIO-", "YEM II  Select Speaker   5"},
    {"+12 V", "YEM II  Select Speaker   7"},
    {"GND", "YEM II  Select Speaker   2"},
};
constexpr YemRow kUnselectSpeaker[] = {
    {"UNSELECT_AUDIO+", "YEM II Unselect Speaker  4"},
    {"UNSELECT_AUDIO-", "YEM II Unselect Speaker  5"},
    {"+12 V", "YEM II Unselect Speaker  7"},
    {"GND", "YEM II Unselect Speaker  2"},
};
constexpr YemRow kGooseneckMic[] = {
    {"MICP", "YEM II       Mic         2"},
    {"MICN", "YEM II       Mic        1,3"},
};
constexpr YemRow kDeskMic[] = {
    {"MICPTT", "YEM II     Desk Mic      1"},       {"2MICN", "YEM II     Desk Mic      3"},
    {"DESKMIC_SENS", "YEM II     Desk Mic      4"}, {"2MICP", "YEM II     Desk Mic      6"},
    {"2WINPTT", "YEM II     Desk Mic      7"},      {"GND", "YEM II     Desk Mic    2,5,8"},
};
constexpr YemRow kPlayback[] = {
    {"GND         ", "YEM II    Playback     1,3,5"},
    {"PLAYBACK_RXL", "YEM II    Playback       2"},
    {"PLAYBACK_RXR", "YEM II    Playback       4"},
};
constexpr YemRow kFootswitch[] = {
    {"FTSWPTT1    ", "YEM II     Ft. Sw.       1"},
    {"GND         ", "YEM II     Ft. Sw.       2"},
    {"MICSENS     ", "YEM II     Ft. Sw.       3"},
};
constexpr YemRow kUsbPort[] = {
    {"IN_PWR+     ", "YEM II       USB         1"},
    {"IN_DATA-    ", "YEM II       USB         2"},
    {"IN_DATA+    ", "YEM II       USB         3"},
    {"IN_PWR-     ", "YEM II       USB         4"},
};
constexpr YemRow kPower[] = {
    {"IN+12V      ", "YEM II      Power        1"},
    {"IN+12V      ", "YEM II      Power        2"},
    {"IN_GND      ", "YEM II      Power        3"},
    {"IN_GND      ", "YEM II      Power        4"},
};
// The cable between the YEM II and the TVQ shelf, at either end.
constexpr YemRow kPortAtTheYem[] = {
    {"L34WR1", "YEM II     TVQ Port       2"},     {"L34WT1", "YEM II     TVQ Port      14"},
    {"L32WR/4WR", "YEM II     TVQ Port       3"},  {"L32WT/4WT", "YEM II     TVQ Port      15"},
    {"SELECT1P", "YEM II     TVQ Port       4"},   {"SELECT1N", "YEM II     TVQ Port      16"},
    {"UNSELT", "YEM II     TVQ Port       5"},     {"UNSELR", "YEM II     TVQ Port      17"},
    {"SEL_AUDIO+", "YEM II     TVQ Port       6"}, {"SEL_AUDIO-", "YEM II     TVQ Port      18"},
    {"SELTELT", "YEM II     TVQ Port       7"},    {"SELTELR", "YEM II     TVQ Port      19"},
    {"L2-4WT", "YEM II     TVQ Port       8"},     {"L2-4WR", "YEM II     TVQ Port      20"},
    {"L2-4WT1", "YEM II     TVQ Port       9"},    {"L2-4WR1", "YEM II     TVQ Port      21"},
    {"MON1T", "YEM II     TVQ Port      10"},      {"MON1R", "YEM II     TVQ Port      22"},
    {"MON2T", "YEM II     TVQ Port      11"},      {"MON2R", "YEM II     TVQ Port      23"},
};
constexpr YemRow kPortAtTheTvq[] = {
    {"L32WT/4WT", "ZUR II    4    YEM(Gen 2)     2"}, {"L32WR/4WR", "ZUR II    4    YEM(Gen 2)    14"},
    {"L34WT1", "ZUR II    4    YEM(Gen 2)     3"},    {"L34WR1", "ZUR II    4    YEM(Gen 2)    15"},
    {"SELECT1P", "ZUR II    4    YEM(Gen 2)     4"},  {"SELECT1N", "ZUR II    4    YEM(Gen 2)    16"},
    {"UNSELT", "ZUR II    4    YEM(Gen 2)     5"},    {"UNSELR", "ZUR II    4    YEM(Gen 2)    17"},
    {"CEOUT1P", "ZUR II    4    YEM(Gen 2)     6"},   {"CEOUT1N", "ZUR II    4    YEM(Gen 2)    18"},
    {"SELTELT", "ZUR II    4    YEM(Gen 2)     7"},   {"SELTELR", "ZUR II    4    YEM(Gen 2)    19"},
    {"L2-4WT1", "ZUR II    4    YEM(Gen 2)     8"},   {"L2-4WR1", "ZUR II    4    YEM(Gen 2)    20"},
    {"L2-4WT", "ZUR II    4    YEM(Gen 2)     9"},    {"L2-4WR", "ZUR II    4    YEM(Gen 2)    21"},
    {"MON1T", "ZUR II    4    YEM(Gen 2)    10"},     {"MON1R", "ZUR II    4    YEM(Gen 2)    22"},
    {"MON2T", "ZUR II    4    YEM(Gen 2)    11"},     {"MON2R", "ZUR II    4    YEM(Gen 2)    23"},
};

const YemSection& SectionOf(ConfigurationManual::YemConnector connector)
{
    using Yem = ConfigurationManual::YemConnector;
    static const YemSection kSelect{{"SELECT SPEAKER", kHeaderH3, kSelectSpeaker}, 0, {}};
    static const YemSection kUnselect{{"UNSELECT SPEAKER", kHeaderH3, kUnselectSpeaker}, 0, {}};
    static const YemSection kMicrophones{{"GOOSENECK MIC", kHeaderH3, kGooseneckMic}, 10, {"DESK MIC", kHeaderH3, kDeskMic}};
    static const YemSection kPlaybackSection{{"PLAYBACK", kHeaderH3, kPlayback}, 0, {}};
    static const YemSection kFootswitchSection{{"FOOTSWITCH", kHeaderH3, kFootswitch}, 0, {}};
    static const YemSection kUsb{{"USB port", kHeaderH3, kUsbPort}, 0, {}};
    static const YemSection kPowerSection{{"Power", kHeaderH3, kPower}, 0, {}};
    static const YemSection kPort{{"PORT AT THE YEM II", kHeaderH3, kPortAtTheYem}, 24, {"PORT AT THE TVQ", kHeaderH8, kPortAtTheTvq}};
    switch (connector) {
    case Yem::SelectSpeaker: return kSelect;
    case Yem::UnselectSpeaker: return kUnselect;
    case Yem::Microphones: return kMicrophones;
    case Yem::Playback: return kPlaybackSection;
    case Yem::Footswitch: return kFootswitchSection;
    case Yem::UsbPort: return kUsb;
    case Yem::Power: return kPowerSection;
    case Yem::TvqPort: break;
    }
    return kPort;
}

}  // namespace

void ConfigurationManual::WriteYemConnectorSection(YemConnector connector)
{
    const YemSection& section = SectionOf(connector);
    const auto putBlock = [this](const YemBlock& block) {
        m_page.PutText(2, m_nCurrentRow, block.title);
        ++m_nCurrentRow;
        PutConsoleScope();
        m_page.PutText(4, m_nCurrentRow, block.header);
        ++m_nCurrentRow;
        m_page.DrawLine(4, m_nCurrentRow, 75, m_nCurrentRow);
        PutFixedRows(block.rows, {}, 21);
    };
    putBlock(section.first);
    if (section.second.title.empty())
        return;
    m_nCurrentRow += 2;
    BreakPageBefore(section.secondBudget);
    putBlock(section.second);
}
