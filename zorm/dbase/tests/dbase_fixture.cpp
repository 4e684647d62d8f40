/*
 * Builds the databases that the tests start from and carries them between a Dbase, its image bytes
 * and a database file. Storing and reading both go through a local Buffer, which gets its schema
 * before it handles any image. The database builders start from a default Dbase, place records in
 * chosen slots and finish by rebuilding the timeslots and the auxiliary information from the
 * filled tables. The images of schemas 2 to 4 come from ComposeOlderImage instead of a stored
 * Dbase.
 */
#include "dbase_fixture.h"

#include "older_images_fixture.h"

#include "support/message_box_codes.h"
#include "testing/scratch_folder.h"

#include <fcntl.h>
#include <system_error>
#include <unistd.h>

// The mode 0600 matters only when the flags include O_CREAT and the file is new; otherwise open
// ignores it.
OpenFile::OpenFile(const std::string& path, int flags) : m_fd(::open(path.c_str(), flags, 0600))
{
    // Throwing from the constructor means the destructor never runs for a failed open, so close is
    // not called with -1.
    if (m_fd < 0)
        throw std::system_error(errno, std::generic_category(), path);
}

OpenFile::~OpenFile()
{
    ::close(m_fd);
}

std::vector<std::uint8_t> StoreDbase(std::uint32_t schema, Dbase& dbase, std::int32_t* length)
{
    Buffer buffer;
    buffer.SetDbSchema(schema);
    buffer.StoreDbase(dbase);
    // The count is taken while the buffer still holds the image, before Detach hands the bytes
    // over.
    if (length != nullptr)
        *length = buffer.GetNumOfBytes();
    return buffer.Detach();
}

std::vector<std::uint8_t> CountedImage(std::uint32_t schema, Dbase& dbase)
{
    std::int32_t length = 0;
    std::vector<std::uint8_t> image = StoreDbase(schema, dbase, &length);
    // Cuts the allocation down to the counted bytes. The count must not be negative, since the
    // cast to size_t would turn it into a huge size.
    image.resize(static_cast<std::size_t>(length));
    return image;
}

Dbase ReadDbase(std::uint32_t schema, const std::vector<std::uint8_t>& image)
{
    Buffer buffer;
    buffer.SetDbSchema(schema);
    buffer.SetImage(static_cast<std::int32_t>(image.size()), image.data());
    Dbase dbase;
    buffer.LoadDbase(dbase);
    return dbase;
}

DbChannel DefinedChannel(int standbyMode)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_eStandbyMode = standbyMode;
    // Modes 1 and 3 get one relay, in entry 0, at position 1 and port 2. Modes 0 and 2 keep the
    // default relay fields.
    if (standbyMode == 1 || standbyMode == 3) {
        channel.m_Relays.m_byHostCslId = 0;
        channel.m_Relays.m_byNumOfRelays = 1;
        channel.m_Relays.m_aRelays[0].m_byPosition = 1;
        channel.m_Relays.m_aRelays[0].m_byPort = 2;
    }
    return channel;
}

RecordingPrompt::RecordingPrompt()
{
    // Registers this object's own address, so it must stay in place while installed.
    SetDbasePrompt(this);
}

RecordingPrompt::~RecordingPrompt()
{
    // Leaves no prompt installed instead of restoring an earlier one, so two of these must not
    // overlap: the end of either uninstalls the other too.
    SetDbasePrompt(nullptr);
}

int RecordingPrompt::ShowMessage(const std::string& text, unsigned type, int /*autoResult*/, int timeoutSeconds)
{
    // The three lists grow together, so one index gives the text, type and timeout of the same
    // message.
    messages.push_back(text);
    types.push_back(type);
    timeouts.push_back(timeoutSeconds);
    return IDOK;
}

Dbase RichDbase()
{
    Dbase dbase;
    dbase.m_SysFeature.m_strSystemName = "RICH SYSTEM";

    // Fills slots 1 to 3 with names one higher than the slot, so slot 1 is "Csl2". Slot 0 stays as
    // the default database has it.
    for (int n = 1; n < 4; ++n) {
        DbConsole console;
        console.m_strName = "Csl" + std::to_string(n + 1);
        console.m_byChimeId = static_cast<std::uint8_t>(n);
        console.m_PeripheralAr[1].m_nType = 9;
        console.m_PeripheralAr[1].m_nCircuit1 = n;
        console.m_OprModuleAr[0].m_bUsed = 1;
        console.m_OprModuleAr[0].m_byAddress = 0x30;
        // The three consoles differ here: 1 has a basic call director and a pager, 2 an enhanced
        // call director, and 3 a basic one with m_bWithoutYEM set.
        console.m_YEM.m_CallDir.m_eType = n == 2 ? DbCallDir::kTypeEnhanced : DbCallDir::kTypeBasic;
        console.m_YEM.m_bWithoutYEM = n == 3;
        console.m_ExtPager.m_bPresent = n == 1;
        console.m_ExtPager.m_byChannel = 2;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(n), DefinedCopy(console));
    }
    dbase.m_CslXMute.m_abyXMute[0][1] = 1;

    // The mode doubles as the slot, so channel 3 has standby mode 3. Only channel 1 gets local
    // access.
    for (int mode = 0; mode < 4; ++mode) {
        DbChannel channel = DefinedChannel(mode);
        channel.m_strName = "Channel " + std::to_string(mode);
        channel.m_byAccess = mode == 1 ? DbChannel::RCHN_ACCESS_LOCAL : DbChannel::RCHN_ACCESS_SHARE;
        dbase.m_ChnsAr.SetAt(static_cast<std::uint32_t>(mode), channel);
    }
    dbase.m_RadXMute.m_aEntries[0] = DbRadXEntry{0, 0, 2, 0};
    dbase.m_RadXBusy.m_aEntries[0] = DbRadXEntry{0, 0, 3, 0};
    dbase.m_ChnAccess.SetAccess(1, 3, 0);
    dbase.m_RadMSelAr[0].m_abyChannels[0] = 0;
    dbase.m_RadMSelAr[0].m_abyChannels[1] = 2;

    DbOutput output;
    output.m_wAuxIndex = 7;
    output.m_byType = 2;
    output.m_strOutputName = "Door";
    dbase.m_OutputAr.SetAt(5, DefinedCopy(output));
    // DefinedCopy works on a copy, so the same local can be changed and stored again. "Gate"
    // therefore keeps m_byType 2 from "Door".
    output.m_wAuxIndex = 8;
    output.m_strOutputName = "Gate";
    dbase.m_OutputAr.SetAt(2047, DefinedCopy(output));
    DbInput input;
    input.m_wAuxIndex = 7;
    input.m_byOptoSlot = 0;
    input.m_strName = "Door";
    dbase.m_InputAr.SetAt(9, DefinedCopy(input));
    dbase.m_InputAr.SetAt(4095, DefinedCopy(input));

    DbSpeaker speaker;
    speaker.m_strName = "Lobby";
    // A user entry has its own defined flag, apart from the speaker's. The copy is assigned back
    // before the console and position are set.
    speaker.m_UserAr[0] = DefinedCopy(speaker.m_UserAr[0]);
    speaker.m_UserAr[0].m_byConsole = 1;
    speaker.m_UserAr[0].m_byPosition = 5;
    dbase.m_SpeakerAr.SetAt(5, DefinedCopy(speaker));

    DbLine line;
    line.m_strName = "Ops 1";
    line.m_byConsole = 1;
    line.m_byCircuit = 0;
    dbase.m_PhoneLineAr.SetAt(0, DefinedCopy(line));
    line.m_strName = "Ops 72";
    dbase.m_PhoneLineAr.SetAt(71, DefinedCopy(line));
    DbLinePool pool;
    pool.m_strName = "Pool A";
    pool.m_abyMembers[0] = 0;
    dbase.m_LinePoolAr.SetAt(15, DefinedCopy(pool));

    dbase.m_TonePlanAr.SetAt(31, DefinedCopy(DbTonePlan()));
    DbDCPlan dcPlan;
    dcPlan.m_byNumOfFreqs = 2;
    dbase.m_DCPlanAr.SetAt(31, DefinedCopy(dcPlan));
    DbPA pa;
    pa.m_strName = "Hall";
    dbase.m_PAAr.SetAt(3, DefinedCopy(pa));
    DbPageFormat format;
    format.m_strName = "Zone 5";
    dbase.m_PFormatsAr.SetAt(31, DefinedCopy(format));
    DbCusPageFormat custom;
    custom.m_strCode = "12";
    dbase.m_CusPFormatsAr.SetAt(254, DefinedCopy(custom));
    dbase.m_Statistic.m_nHostKind = 3;
    dbase.m_Statistic.m_byHostCsl = 1;
    dbase.m_CustomLabelAr[124].m_bUsed = 1;
    dbase.m_CustomLabelAr[124].m_strLabel = "Label 124";
    dbase.m_AlertToneAr[7].m_byVoiceAnnotation = 3;

    DbReceiverCell cell;
    cell.m_strName = "Cell";
    cell.m_byConsole = 1;
    dbase.m_RCellsAr.SetAt(511, DefinedCopy(cell));
    DbFireAmp amp;
    amp.m_strName = "Hall B";
    amp.m_byAccess = 0;
    amp.m_byConsole = 2;
    dbase.m_FireAmpsAr.SetAt(127, DefinedCopy(amp));

    // Both rebuilds come last, so they work from the finished tables; records added after them
    // would not be taken into account.
    dbase.RebuildNetAudioTimeslots();
    dbase.RebuildAuxIOInfo();
    return dbase;
}

std::vector<OlderImage> OlderSeeds()
{
    std::vector<OlderImage> seeds;
    for (std::uint32_t schema = 2; schema <= 4; ++schema) {
        HandImageLayout layout;
        layout.schema = schema;
        seeds.push_back({schema, ComposeOlderImage(layout).bytes});
    }
    return seeds;
}

std::vector<std::uint8_t> DbFileOf(Buffer& buffer)
{
    const test_util::ScratchFolder folder("dbase-file");
    const std::string path = folder / "file.db";
    {
        // The inner scope closes the descriptor before the file is read back, while the scratch
        // folder still exists.
        const OpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC);
        buffer.WriteDbFile(file.fd());
    }
    const std::string text = test_util::read_file(path);
    // Each char converts to an unsigned byte modulo 256, so a char of -1 comes back as 255.
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> DbFileOf(std::uint32_t schema, const std::vector<std::uint8_t>& image)
{
    Buffer buffer;
    buffer.SetDbSchema(schema);
    buffer.SetImage(static_cast<std::int32_t>(image.size()), image.data());
    return DbFileOf(buffer);
}

std::vector<std::pair<std::string, OlderPairCase>> OlderPairCases()
{
    std::vector<std::pair<std::string, OlderPairCase>> cases;
    for (std::uint32_t schema = 2; schema <= 4; ++schema) {
        // The target schema appears both in the name, as in "hand-built-schema-2-to-9", and as the
        // case's first member; change them together.
        cases.emplace_back(
            "hand-built-schema-" + std::to_string(schema) + "-to-9",
            OlderPairCase{9, "a database written byte by byte in an older list layout opens into its numbered slots and saves as schema 9",
                          [schema] {
                              // The schema is captured by value because the input function runs
                              // after the loop has ended.
                              HandImageLayout layout;
                              layout.schema = schema;
                              return DbFileOf(schema, ComposeOlderImage(layout).bytes);
                          },
                          [](const Dbase& dbase) {
                              // The expected names are padded with spaces to eight characters. The
                              // count of 2 shows that no slot besides 2 and 7 is defined.
                              EXPECT_EQ(dbase.m_CslsAr[7].m_strName.GetCString(), "North   ");
                              EXPECT_EQ(dbase.m_CslsAr[2].m_strName.GetCString(), "South   ");
                              EXPECT_EQ(dbase.m_CslsAr.GetNumDefined(), 2u);
                              EXPECT_TRUE(dbase.m_bAccountsDropped);
                          }});
    }
    return cases;
}

Dbase ConvertibleDbase(bool more)
{
    Dbase dbase;
    // Empties slot 0 so that the two consoles set below are the only ones left.
    dbase.m_CslsAr.RemoveAt(0);
    DbConsole console;
    console.m_strName = "North";
    dbase.m_CslsAr.SetAt(2, DefinedCopy(console));
    console.m_strName = "South";
    dbase.m_CslsAr.SetAt(5, DefinedCopy(console));
    dbase.m_TonePlanAr.SetAt(6, DefinedCopy(DbTonePlan()));
    dbase.m_DCPlanAr.SetAt(3, DefinedCopy(DbDCPlan()));
    DbOutput output;
    output.m_byConsole = 2;
    output.m_wAuxIndex = 40;
    dbase.m_OutputAr.SetAt(3, DefinedCopy(output));
    output.m_wAuxIndex = 12;
    dbase.m_OutputAr.SetAt(9, DefinedCopy(output));
    DbChannel channel = DefinedChannel(0);
    channel.m_strName = "Tac 1";
    // These numbers refer to slots filled above: console 2, tone plan 6 and DC plan 3. Moving one
    // of those records means changing its number here too.
    channel.m_MainInterface.m_byConsole = 2;
    channel.m_MainInterface.m_byTonePlan = 6;
    channel.m_MainInterface.m_byDCPlan = 3;
    channel.m_bAuxIO1Used = 1;
    // This is the output's slot, not its auxiliary number: slot 9 holds the output whose
    // m_wAuxIndex is 12.
    channel.m_wAuxIO1Index = 9;
    dbase.m_ChnsAr.SetAt(10, channel);
    // The additions refer only to consoles that exist here: the line to console 2 and the public
    // address to console 5.
    if (more) {
        DbLine line;
        line.m_strName = "Ops 1";
        line.m_byConsole = 2;
        dbase.m_PhoneLineAr.SetAt(4, DefinedCopy(line));
        DbSpeaker speaker;
        speaker.m_strName = "Lobby";
        dbase.m_SpeakerAr.SetAt(3, DefinedCopy(speaker));
        DbPA pa;
        pa.m_strName = "Hall";
        pa.m_byAudioConsole = 5;
        dbase.m_PAAr.SetAt(1, DefinedCopy(pa));
        DbPageFormat format;
        format.m_strName = "Zone 5";
        dbase.m_PFormatsAr.SetAt(7, DefinedCopy(format));
        dbase.m_CustomLabelAr[3].m_bUsed = 1;
        dbase.m_CustomLabelAr[3].m_strLabel = "Fire";
    }
    // The timeslots follow the consoles.
    dbase.RebuildNetAudioTimeslots();
    dbase.RebuildAuxIOInfo();
    return dbase;
}
