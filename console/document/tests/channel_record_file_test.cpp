// A channel's section of the configuration file: what is written, what is read back, the older
// versions, and damaged or mismatching sections.
#include "document_fixture.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "support/stdiofileex.h"
#include "testing/bytes.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

namespace channel_record_file_test {

namespace {

using Texts = DocumentTest::Texts;
using test_util::Crc32;

// Written gives a whole section with its header and index lines, while Read takes only what
// follows those two, because ReadRecord expects them to be read already. A test that feeds one to
// the other therefore drops the first two lines.
class ChannelRecordFileTest : public DocumentTest {
protected:
    // The record's section as the file holds it, without the mark.
    std::string Written(const ChannelObjectDbase& channel)
    {
        const std::string path = scratch / "section.cfg";
        {
            // The inner block closes the file, so that everything is on disk before it is read
            // back.
            CStdioFileEx file;
            EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText |
                                            CStdioFileEx::modeWriteUnicode));
            channel.WriteRecord(file);
        }
        const std::string bytes = test_util::read_file(path);
        // FF FE is the byte order mark of little-endian UTF-16. It is checked and cut off here, so
        // sizes and checksums in the tests count the text alone.
        EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
        return bytes.substr(2);
    }

    // Reads a section: the lines after the header and index lines.
    void Read(ChannelObjectDbase& channel, int code, const Texts& lines)
    {
        const std::string path = scratch / "read.cfg";
        WriteLines(path, lines);
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CFile::modeRead | CFile::typeText));
        channel.ReadRecord(file, code);
    }

    // A mobile radio of model 2 with a few changed values.
    static ChannelObjectDbase& Mobile(int index)
    {
        ChannelObjectDbase& channel = Channel(index);
        auto& data = channel.CurrentInterface();
        data.m_interfaceType = INTERFACE_MOBILE;
        data.m_radioModel = 2;
        // The reset makes the aliases for the type and model just set. The two texts changed below
        // are then the only ones that differ from the defaults, and a section stores only such
        // differences: they become the lines "4 3 Siren" and "2 0 Pri".
        channel.ResetSiteAliases(0);
        channel.m_volume = 11;
        data.m_upDownMode = 6;
        data.m_layoutVariant = 1;
        data.m_menuItemMask = 2044;
        data.m_indicatorOption = 1;
        // With everything hidden first, the placed elements stand out among the 255s. Elements 0
        // and 1 are not part of the section, so the written line shows only the 4 of element 19
        // and the 7 of element 54.
        data.m_elementPositions.fill(CHAN_ELEMENT_HIDDEN);
        data.m_elementPositions[0] = static_cast<ChanElementsPosAndSizesEnum>(0);
        data.m_elementPositions[1] = static_cast<ChanElementsPosAndSizesEnum>(1);
        data.m_elementPositions[19] = static_cast<ChanElementsPosAndSizesEnum>(4);
        data.m_elementPositions[54] = static_cast<ChanElementsPosAndSizesEnum>(7);
        data.m_controlHeadButtonAliases[3] = "Siren";
        data.m_shortButtonAliases[0] = "Pri";
        return channel;
    }
};

// Puts count copies of the item before the last one, so Repeat("255", 46, "255") gives 47 numbers,
// the length of a current element line.
std::string Repeat(const std::string& item, int count, const std::string& last)
{
    std::string line;
    for (int i = 0; i < count; ++i)
        line += item + " ";
    return line + last;
}

TEST_F(ChannelRecordFileTest, AMobileChannelsSection)
{
    const std::string bytes = Written(Mobile(9));
    EXPECT_EQ(Lines(bytes),
              (Texts{"[CHANNEL_DATABASE_OBJECT_6 - 2731]", "9", "1 11", "[BEGIN_CHAN_ALIAS_0 - 5200]",
                     "[END_CHAN_ALIAS_0 - 5225]", "6 1 2044 4 2 1", "255", "255", "255",
                     Repeat("255", 15, "4 " + Repeat("255", 30, "7")), "[BEGIN_CHAN_IF_ALIAS_0 - 2750]", "4 3 Siren",
                     "2 0 Pri", "[END_CHAN_IF_ALIAS_0 - 2775]"}));
    // The 14 lines hold 371 characters; with a carriage return and a line feed each that makes
    // 399, and at two bytes a character 798.
    EXPECT_EQ(bytes.size(), 798u);
    EXPECT_EQ(Crc32(bytes), 0x450D81F7u);

    // Read into a record with the same interface, then written again: the same bytes.
    ChannelObjectDbase& copy = Channel(10);
    // A site is applied only when its type is the one in the file, so the copy needs its interface
    // before it reads.
    copy.CurrentInterface().m_interfaceType = INTERFACE_MOBILE;
    copy.CurrentInterface().m_radioModel = 2;
    copy.ResetAliasesToDefaults();
    Texts lines = Lines(bytes);
    Read(copy, 2731, Texts(lines.begin() + 2, lines.end()));
    EXPECT_TRUE(Messages().empty());
    // The index is the one line in which the two records' sections may differ.
    lines[1] = "10";
    EXPECT_EQ(Lines(Written(copy)), lines);
}

TEST_F(ChannelRecordFileTest, ChangedSiteNamesAndAliasesOnly)
{
    ChannelObjectDbase& channel = Channel(4);
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(3);
    // Only names that differ from their default are stored: Main Site at position 0 is left out,
    // while Standby 1 counts as changed at position 2.
    channel.m_siteNames = {"Main Site", "Hilltop", "Standby 1"};
    const Texts lines = Lines(Written(channel));
    EXPECT_EQ(Texts(lines.begin() + 3, lines.begin() + 7),
              (Texts{"[BEGIN_CHAN_ALIAS_0 - 5200]", "6 1 Hilltop", "6 2 Standby 1", "[END_CHAN_ALIAS_0 - 5225]"}));
    // The number of sites, 3, and the volume, 8, share the line after the index.
    EXPECT_EQ(lines[2], "3 8");

    ChannelObjectDbase& digital = Channel(5);
    auto& data = digital.CurrentInterface();
    data.m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    data.m_frequencyCount = 3;
    // Bits 0 and 2 are set, so key alias 2 is written and key alias 1 is not, although both texts
    // are changed below.
    data.m_keyMask = 0x0005;
    digital.ResetSiteAliases(0);
    data.m_frequencyAliases[1] = "North";
    data.m_keyAliases[2] = "Gold";
    data.m_keyAliases[1] = "Unused key";  // its bit is clear
    const Texts written = Lines(Written(digital));
    const auto begin = std::find(written.begin(), written.end(), "[BEGIN_CHAN_IF_ALIAS_0 - 2750]");
    // Stops the test if the block is missing, since begin + 1 would then lie past the end.
    ASSERT_NE(begin, written.end());
    EXPECT_EQ(Texts(begin + 1, written.end()), (Texts{"3 1 North", "5 2 Gold", "[END_CHAN_IF_ALIAS_0 - 2775]"}));

    // Read back after the defaults: the names and aliases return.
    ChannelObjectDbase& again = Channel(6);
    again.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    again.SetSiteCount(3);
    // The section does not carry the unchanged Main Site, so that name has to come from this
    // reset, and the other two from the file.
    again.ResetAliasesToDefaults();
    Read(again, 2731, Texts(lines.begin() + 2, lines.end()));
    EXPECT_EQ(again.m_siteNames, (Texts{"Main Site", "Hilltop", "Standby 1"}));
}

// Gives the numbers from 1 to count, so the value an element ends up with tells which number of
// the line it was read from.
std::string Counting(int count)
{
    std::string numbers;
    for (int n = 1; n <= count; ++n)
        numbers += std::to_string(n) + (n < count ? " " : "");
    return numbers;
}

TEST_F(ChannelRecordFileTest, OlderVersionsPlaceTheirElements)
{
    // A damaged alias line keeps the validation from hiding what the interface lacks.
    const Texts damagedAliases{"[BEGIN_CHAN_IF_ALIAS_0 - 2750]", "9 0 X", "[END_CHAN_IF_ALIAS_0 - 2775]"};
    ChannelObjectDbase& channel = Mobile(9);
    auto& data = channel.CurrentInterface();
    // Looks through a reference to the interface's data, so each call answers for the latest Read.
    const auto at = [&data](int element) { return int(data.m_elementPositions[static_cast<std::size_t>(element)]); };
    data.m_elementPositions[55] = static_cast<ChanElementsPosAndSizesEnum>(9);
    data.m_elementPositions[3] = static_cast<ChanElementsPosAndSizesEnum>(8);
    channel.SetSiteMode(SITE_MODE_MULTI_SITE);
    channel.SetSiteCount(3);
    channel.m_siteNames = {"Main Site", "Kept", "Standby 2"};
    // The site line follows directly on the volume line, because this version has no block of site
    // names and no separate element lines. Its 28 numbers are spread over elements up to 50.
    Texts lines{"1 12", "6 1 2044 4 2 1", Counting(28)};
    lines.insert(lines.end(), damagedAliases.begin(), damagedAliases.end());
    Read(channel, 2726, lines);
    EXPECT_TRUE(ConfigNeedsUpgrade_G);
    EXPECT_EQ(channel.m_volume, 12);
    EXPECT_EQ(channel.m_siteNames[1], "Kept") << "version 1 has no name block";
    EXPECT_EQ(at(2), 1);
    EXPECT_EQ(at(14), 13);
    EXPECT_EQ(at(20), 17);
    EXPECT_EQ(at(22), 19) << "the 18th number is dropped";
    EXPECT_EQ(at(50), 28);
    // No number of the line belongs to these elements, so they are hidden; element 54 loses the 7
    // that Mobile gave it.
    for (int element : {25, 30, 43, 51, 54})
        EXPECT_EQ(at(element), 255) << element;
    EXPECT_EQ(at(55), 9) << "not stored: kept";
    EXPECT_EQ(at(3), 8) << "not stored: kept";
    EXPECT_EQ(Messages(), (Texts{"294"}));

    // The flag is global and keeps its value once set, so without this the check after the next
    // Read would prove nothing.
    ConfigNeedsUpgrade_G = false;
    lines = {"1 12", "6 1 2044 4 2 1", Counting(30)};
    lines.insert(lines.end(), damagedAliases.begin(), damagedAliases.end());
    Read(channel, 2725, lines);
    EXPECT_EQ(at(2), 1);
    EXPECT_EQ(at(5), 4);
    EXPECT_EQ(at(14), 15);
    EXPECT_EQ(at(18), 16);
    // Number 16 went to element 18 and number 19 goes to element 20, so it is 17 and 18 that both
    // land here.
    EXPECT_EQ(at(19), 18) << "the second of the two numbers stays";
    EXPECT_EQ(at(20), 19);
    EXPECT_EQ(at(22), 21);
    EXPECT_EQ(at(50), 30);
    EXPECT_TRUE(ConfigNeedsUpgrade_G);
    // Drops the message of the damaged alias line, which this part does not check.
    Messages();

    // Versions 2 and 4: no element lines before 4; 43 and 54 are not carried.
    lines = {"1 12", "[BEGIN_CHAN_ALIAS_0 - 5200]", "6 2 Far", "[END_CHAN_ALIAS_0 - 5225]", "6 1 2044 4 2 1",
             Counting(45)};
    lines.insert(lines.end(), damagedAliases.begin(), damagedAliases.end());
    Read(channel, 2728, lines);
    // The line has 45 numbers here, and its last one still belongs to element 50.
    EXPECT_EQ(at(50), 45);
    EXPECT_EQ(at(43), 255);
    EXPECT_EQ(at(54), 255);
    EXPECT_EQ(channel.m_siteNames[2], "Far");
    lines = {"1 12", "[BEGIN_CHAN_ALIAS_0 - 5200]", "[END_CHAN_ALIAS_0 - 5225]", "6 1 2044 4 2 1", "1", "2", "3",
             Counting(46)};
    lines.insert(lines.end(), damagedAliases.begin(), damagedAliases.end());
    Read(channel, 2729, lines);
    // The three single-number lines before the long line belong to elements 51 to 53, and the long
    // line now ends with element 54.
    EXPECT_EQ(at(51), 1);
    EXPECT_EQ(at(53), 3);
    EXPECT_EQ(at(54), 46);
    EXPECT_EQ(at(43), 255);
}

TEST_F(ChannelRecordFileTest, AliasLinesOutOfRangeAreSkippedOrDamageTheRecord)
{
    ChannelObjectDbase& channel = Channel(3);
    auto& data = channel.CurrentInterface();
    data.m_interfaceType = INTERFACE_TONE;
    // Nine frequencies make 0 to 8 the valid positions.
    data.m_frequencyCount = 9;
    channel.ResetSiteAliases(0);
    // The 9 that opens the site line is the up-down mode. Validation turns it into 0 on a tone
    // site, so a 9 still standing after a Read shows that validation did not run.
    const Texts head{"1 8", "[BEGIN_CHAN_ALIAS_0 - 5200]", "[END_CHAN_ALIAS_0 - 5225]", "9 0 0 0 0 0", "255", "255",
                     "255", Repeat("255", 46, "255")};
    Texts lines = head;
    // Position 9 is one past the list and is skipped. The name for position 8 is cut to 16
    // characters, the spaces around Nord are dropped, and an empty line or a line without a name
    // changes nothing.
    for (const char* alias : {"[BEGIN_CHAN_IF_ALIAS_0 - 2750]", "3 9 Fire", "3 8 Fire Ops Dispatch North", "3    0   Nord  ",
                              "", "3 7 ", "[END_CHAN_IF_ALIAS_0 - 2775]"})
        lines.push_back(alias);
    Read(channel, 2731, lines);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(data.m_frequencyAliases[8], "Fire Ops Dispatc");
    EXPECT_EQ(data.m_frequencyAliases[0], "Nord");
    EXPECT_EQ(data.m_frequencyAliases[7], "Frequency 8");
    EXPECT_EQ(data.m_upDownMode, 0) << "the validation: no talkgroups on a tone site";

    // Position 255 and alias type 9 do damage the record, unlike position 9 above. Reading stops
    // with one message, and the alias from the line before stays.
    for (const char* bad : {"3 255 X", "9 0 X"}) {
        lines = head;
        for (const char* alias : {"[BEGIN_CHAN_IF_ALIAS_0 - 2750]", "3 1 Before", bad, "[END_CHAN_IF_ALIAS_0 - 2775]"})
            lines.push_back(alias);
        Read(channel, 2731, lines);
        EXPECT_EQ(Messages(), (Texts{"294"})) << bad;
        EXPECT_EQ(data.m_frequencyAliases[1], "Before") << bad;
        EXPECT_EQ(data.m_upDownMode, 9) << "no validation: " << bad;
    }
}

TEST_F(ChannelRecordFileTest, ASiteOfAnotherTypeIsNotApplied)
{
    ChannelObjectDbase& channel = Channel(3);
    channel.SetName("North Fire");
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    auto& first = *channel.GetSiteInterface(0);
    first.m_interfaceType = INTERFACE_TONE;
    first.m_frequencyCount = 2;
    // Neither this 4 nor the layout 0 below is what a reset gives (0 and 2), so the checks can
    // tell a reset site from an untouched one.
    first.m_upDownMode = 4;
    first.m_layoutVariant = 0;
    auto& second = *channel.GetSiteInterface(1);
    second.m_interfaceType = INTERFACE_TONE;
    second.m_frequencyCount = 2;
    channel.ResetAliasesToDefaults();
    const std::string numbers = Repeat("5", 46, "5");
    // The fourth number of a site's line is its interface type: the 5 does not fit the first site,
    // which is a tone site, and the 0 fits the second.
    Read(channel, 2731, {"2 13", "[BEGIN_CHAN_ALIAS_0 - 5200]", "[END_CHAN_ALIAS_0 - 5225]", "7 1 3 5 0 1", "5", "5", "5",
                         numbers, "[BEGIN_CHAN_IF_ALIAS_0 - 2750]", "3 0 Lost", "[END_CHAN_IF_ALIAS_0 - 2775]",
                         "0 1 3 0 0 0", "5", "5", "5", numbers, "[BEGIN_CHAN_IF_ALIAS_0 - 2750]", "3 1 Lost too",
                         "[END_CHAN_IF_ALIAS_0 - 2775]"});
    const Texts messages = Messages();
    // One mismatching site gives one message, and reading goes on: the volume and the second
    // site's layout are still taken.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("configuration for channel \"North Fire\"."), std::string::npos);
    EXPECT_EQ(channel.m_volume, 13);
    EXPECT_EQ(first.m_layoutVariant, 2) << "the first site's layout is reset";
    EXPECT_EQ(first.m_upDownMode, 0);
    EXPECT_EQ(first.m_frequencyAliases[0], "Frequency 1");
    EXPECT_EQ(second.m_layoutVariant, 1) << "the second site matches";
    EXPECT_EQ(second.m_frequencyAliases[1], "Frequency 2") << "but its aliases are not applied";
}

TEST_F(ChannelRecordFileTest, ASectionCutAnywhereKeepsWhatWasRead)
{
    const std::string bytes = Written(Mobile(9));
    const Texts lines = Lines(bytes);
    // cut is the number of lines kept of the 14. With 2 nothing follows the index line, and with
    // 13 only the end mark of the last alias block is missing; all these lengths must be reported
    // as damage.
    for (std::size_t cut = 2; cut < lines.size(); ++cut) {
        ChannelObjectDbase& channel = Channel(10);
        channel.CurrentInterface().m_interfaceType = INTERFACE_MOBILE;
        channel.CurrentInterface().m_radioModel = 2;
        channel.ResetAliasesToDefaults();
        // Starting from 8, an 11 shows that the volume line was taken. It is the third line, so
        // with a cut of 2 it is not there and the volume is not checked.
        channel.m_volume = 8;
        Read(channel, 2731, Texts(lines.begin() + 2, lines.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(Messages(), (Texts{"294"})) << cut;
        if (cut > 2) {
            EXPECT_EQ(channel.m_volume, 11) << cut;
        }
    }
}

}  // namespace

}  // namespace channel_record_file_test
