// The GLOSSARY and the TESTS CHECK LIST: the abbreviations of the manual, and the installer's
// acceptance sheet with one block of tests per wired circuit under that circuit's pin-out section.
#include "zorm/hwres/report/configuration_manual.h"

#include <initializer_list>
#include <vector>

namespace {

constexpr std::string_view kGlossaryTitle = "GLOSSARY";
constexpr std::string_view kTestsTitle = "TESTS CHECK LIST";
constexpr std::string_view kTestHeader = "TEST                                  RESULT";
constexpr int kFirstRow = 6;

constexpr int kLevelColumn = 23;
constexpr int kRecorderLevelColumn = 29;
constexpr int kEncoderLevelColumn = 27;

// Budgets of the blocks.
constexpr int kRadioChannelBudget = 44;
constexpr int kChannelRelaysBudget = 26;
constexpr int kChannelSteeringBudget = 22;
constexpr int kChannelTestsBudget = 10;
constexpr int kLineBudget = 12;
constexpr int kFireAmplifierBudget = 14;
constexpr int kPaBudget = 13;
constexpr int kAuxGroundBudget = 8;
constexpr int kAuxPointBudget = 28;
constexpr int kCellGroundBudget = 6;
constexpr int kCellBudget = 24;
constexpr int kSpeakerBudget = 20;
constexpr int kCallDirectorBudget = 17;
constexpr int kExternalPagerBudget = 13;
constexpr int kRecorderBudget = 26;
constexpr int kExternalClockBudget = 10;
constexpr int kEventLoggingBudget = 10;

constexpr std::uint8_t kNone = 0xFF;

}  // namespace

bool ConfigurationManual::WriteGlossary()
{
    m_nGlossaryPage = m_nPageCounter;
    StartPage(kGlossaryTitle);
    m_page.PutText(4, 6, "           Description");
    m_page.DrawLine(4, 7, 70, 7);
    std::vector<std::string_view> lines;
    if (YemConsoles() > 0)
        lines.push_back("YEM        Audio box of the operator position");
    lines.insert(lines.end(), {
                                  "TVQ        Console electronics shelf",
                                  "ZUR        Central processor module of a console",
                                  "ZORM       Configuration database manager",
                                  "VIK        Audio processor module",
                                  "I/O        Input and Output",
                                  "Relay CM   Common",
                                  "Relay NC   Normally Closed",
                                  "Relay NO   Normally Open",
                              });
    int row = 8;
    for (const std::string_view line : lines)
        m_page.PutText(4, row++, line);
    return FinishPage();
}

void ConfigurationManual::StartTestsContinuedPage()
{
    FinishPage();
    StartPage(kTestsTitle);
    m_page.PutText(2, 4, "TESTS CHECK LIST (continued)");
    m_nCurrentRow = kFirstRow;
}

void ConfigurationManual::PutTestTable(const std::vector<TestLineSpec>& lines)
{
    const int r = m_nCurrentRow;
    m_page.DrawLine(2, r + 1, 75, r + 1);
    m_page.PutText(4, r + 2, kTestHeader);
    m_page.DrawLine(2, r + 3, 75, r + 3);
    m_nCurrentRow = r + 3;
    for (const TestLineSpec& line : lines) {
        ++m_nCurrentRow;
        m_page.PutText(4, m_nCurrentRow, line.text);
        if (line.levelColumn > 0)
            m_page.PutNumber(3, line.levelColumn, m_nCurrentRow, line.level, false);
    }
    m_nCurrentRow += 2;
}

void ConfigurationManual::WriteRadioChannelTests(bool main, int channel)
{
    const DbChannel& record = Channels()[static_cast<std::uint32_t>(channel)];
    const DbChnInterface& in = main ? record.m_MainInterface : record.m_AltInterface;
    const std::string_view heading = main ? "MAIN RADIO CHANNEL" : "STANDBY RADIO CHANNEL";

    BreakPageBefore(kRadioChannelBudget);
    if (record.m_eMode != 0)
        WriteReceiverSection(channel, main);
    else
        WriteRadioChannelSection(channel, main);
    // The MAIN block carries the channel's relays too (the standby mode 1 and 3 have no
    // standby interface).
    if (record.m_eStandbyMode == DbChannel::kStandbyAudioRelays) {
        m_nCurrentRow += 2;
        BreakPageBefore(kChannelRelaysBudget);
        WriteMainStandbyRelays(channel);
        m_nCurrentRow += 2;
    } else if (record.m_eStandbyMode == DbChannel::kStandbyControlRelays) {
        m_nCurrentRow += 2;
        BreakPageBefore(kChannelSteeringBudget);
        WriteSteeringControlPinOut(channel);
        m_nCurrentRow += 2;
    }
    if (m_nCurrentRow + kChannelTestsBudget > kLastTextRow) {
        StartTestsContinuedPage();
        PutCircuitHeading(heading, true, channel);
    }

    std::vector<TestLineSpec> lines;
    if (in.m_byCallDetectOpto)
        lines.push_back({"COR                                   ____"});
    lines.push_back({"RX (Input level  = xxx dBm)           ____", in.m_cRxLevel, kLevelColumn});
    lines.push_back({"RX (Detect level = xxx dB)            ____", in.m_cDetectThreshold, kLevelColumn});
    if (record.m_eMode == 2) {
        lines.push_back({"TX                                    ____"});
    } else if (record.m_eMode == 0) {
        if (in.m_bHighSpeedMute)
            lines.push_back({"High-Speed Mute                       ____"});
        lines.push_back({"TX (Output level = xxx dBm)           ____", in.m_cTxLevel, kLevelColumn});
        switch (in.m_eSignalingMethod) {
        case 0: lines.push_back({"Signaling (Tone)                      ____"}); break;
        case 1: lines.push_back({"Signaling (DC)                        ____"}); break;
        case 3: lines.push_back({"Signaling (Tone and DC)               ____"}); break;
        case 5: lines.push_back({"Signaling (Digital DIU)               ____"}); break;
        default: break;
        }
        if (in.m_byChannelRelay)
            lines.push_back({"PTT Relay                             ____"});
        if (in.m_eParallelUnit == DbChnInterface::RCU || in.m_eParallelUnit == DbChnInterface::CrossMutedRCU)
            lines.push_back({"RCU                                   ____"});
    }
    lines.push_back({"Recorder (Output level = xxx dBm)     ____", in.m_cRecorderLevel, kRecorderLevelColumn});
    switch (in.m_eCallerIdFormat) {
    case 1: lines.push_back({"Caller Identification (GE-STAR)        ____"}); break;
    case 2: lines.push_back({"Caller Identification (Quorvex)    ____"}); break;
    case 4: lines.push_back({"Caller Identification (Pelmo 25)      ____"}); break;
    case 5: lines.push_back({"Caller Id(Pelmo 25 & Quorvex)      ____"}); break;
    default: break;
    }
    PutTestTable(lines);
}

bool ConfigurationManual::WriteTestsCheckList()
{
    m_eContinuedChapter = ContinuedChapter::TestsList;
    m_pinOut.InitConnectorTable();
    m_nTestsListPage = m_nPageCounter;
    StartPage(kTestsTitle);
    m_page.PutText(2, 6, "General Tests");
    m_page.PutText(4, 7, kTestHeader);
    m_page.DrawLine(2, 8, 75, 8);
    m_page.PutText(4, 9, "Module configuration                  ____");
    m_page.PutText(4, 10, "Module software version               ____");
    m_page.PutText(4, 11, "Burn-in                               ____");
    m_page.PutText(2, 14, "General Console Tests");
    m_nCurrentRow = 16;
    StartTestsContinuedPage();

    const auto block = [this](int budget, auto&& heading, std::initializer_list<TestLineSpec> tests) {
        BreakPageBefore(budget);
        heading();
        PutTestTable(tests);
    };

    const DbRArray<DbChannel>& channels = Channels();
    for (std::uint32_t c = 0; c < DbChannel::MAX_NUM_CHANNELS && c < channels.GetNumOfObjs(); ++c) {
        if (!channels[c].m_bIsDefined)
            continue;
        WriteRadioChannelTests(true, static_cast<int>(c));
        if (channels[c].m_eStandbyMode == DbChannel::kStandbyAltInterface)
            WriteRadioChannelTests(false, static_cast<int>(c));
    }

    const DbRArray<DbLine>& lines = *m_pTables->lines;
    for (std::uint32_t i = 0; i < lines.GetNumOfObjs(); ++i) {
        if (!lines[i].m_bIsDefined)
            continue;
        const std::uint8_t dialing = lines[i].m_byDialingMode;
        block(kLineBudget, [&] { WriteCoLinePinOut(static_cast<int>(i)); },
              {{"TX (output level = -16 dBm)           ____"},
               {"RX (input level  = -16 dBm)           ____"},
               {dialing == 0   ? "DIALING (DTMF)                        ____"
                : dialing == 1 ? "DIALING (PULSE)                       ____"
                               : ""}});
    }

    const DbEArray<DbFireAmp>& fireAmps = *m_pTables->fireAmps;
    for (std::uint32_t i = 0; i < fireAmps.GetNumOfObjs(); ++i) {
        const DbFireAmp& amp = fireAmps[i];
        if (!amp.m_bIsDefined)
            continue;
        block(kFireAmplifierBudget, [&] { WriteFireAmplifierPinOut(static_cast<int>(i)); },
              {{"RX (Input level  = xxx dBm)           ____", amp.m_cRxLevel, kLevelColumn},
               {"RX (Detect level = xxx dB)            ____", amp.m_cDetectThreshold, kLevelColumn},
               {"TX (Output level = xxx dBm)           ____", amp.m_cTxLevel, kLevelColumn}});
    }

    const DbRArray<DbPA>& pas = *m_pTables->pas;
    for (std::uint32_t i = 0; i < pas.GetNumOfObjs(); ++i) {
        const DbPA& pa = pas[i];
        if (!pa.m_bIsDefined)
            continue;
        BreakPageBefore(kPaBudget);
        WritePASection(static_cast<int>(i));
        std::vector<TestLineSpec> tests{{"TX (output level = xxx dBm)           ____", pa.m_cOutputLevel, kLevelColumn}};
        if (pa.m_bRelay)
            tests.push_back({"PTT RELAY                             ____"});
        PutTestTable(tests);
    }

    BreakPageBefore(kAuxGroundBudget);
    WriteAuxIOGroundReference();
    const std::vector<bool> channelPoints = ChannelAuxPoints();
    const DbEArray<AuxIOInfo>& points = *m_pTables->auxIO;
    for (std::uint32_t i = 0; i < points.GetNumOfObjs() && i < MAX_NUM_AUX_IOS; ++i) {
        if (!points[i].m_bIsDefined || channelPoints[i])
            continue;
        const int t = points[i].m_byType;
        BreakPageBefore(kAuxPointBudget);
        WriteAuxIOSection(static_cast<std::uint16_t>(i), -1, false, -1);
        std::vector<TestLineSpec> tests;
        if ((t >= 0 && t <= 3) || (t >= 7 && t <= 9))
            tests.push_back({"Relay activation                      ____"});
        if (t >= 2 && t <= 9)
            tests.push_back({"Opto 1 detection                      ____"});
        if (t >= 6 && t <= 8)
            tests.push_back({"Opto 2 detection                      ____"});
        PutTestTable(tests);
    }

    BreakPageBefore(kCellGroundBudget);
    WriteReceiverCellGndReference();
    const DbEArray<DbReceiverCell>& cells = *m_pTables->receiverCells;
    for (std::uint32_t i = 0; i < cells.GetNumOfObjs(); ++i) {
        const DbReceiverCell& cell = cells[i];
        if (!cell.m_bIsDefined)
            continue;
        BreakPageBefore(kCellBudget);
        WriteReceiverCellPinOut(static_cast<int>(i));
        const auto assigned = [](const auto& table, std::uint32_t k) {
            return k < table.GetNumOfObjs() && table[k].m_byPort != kNone;
        };
        std::vector<TestLineSpec> tests;
        if (assigned(cell.m_aRelays, 0))
            tests.push_back({"Force Vote Relay activation           ____"});
        if (assigned(cell.m_aRelays, 1))
            tests.push_back({"Disable Relay activation              ____"});
        if (assigned(cell.m_aOptos, 0))
            tests.push_back({"Receive Opto detection                ____"});
        if (assigned(cell.m_aOptos, 1))
            tests.push_back({"Vote Opto detection                   ____"});
        if (assigned(cell.m_aOptos, 2))
            tests.push_back({"Fail Opto detection                   ____"});
        PutTestTable(tests);
    }

    ForEachConsoleSpeaker([&](int console, int speaker, int user) {
        block(kSpeakerBudget, [&] { WriteMonitorSpeakerSection(console, speaker, user); },
              {{"TX (output level = -18 dBm)             ____"}});
    });

    for (int console = 0; console < kMaxConsoles; ++console) {
        const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
        if (record.m_bIsDefined && ConsoleHasYem(console) && record.m_YEM.m_CallDir.m_eType != DbCallDir::kTypeNone)
            block(kCallDirectorBudget, [&] { WriteCallDirectorSection(console); },
                  {{"TX                                    ____"},
                   {"RX                                    ____"},
                   {"Hook Sense                            ____"},
                   {"Headset Sense                         ____"}});
    }
    for (int console = 0; console < kMaxConsoles; ++console) {
        const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
        if (record.m_bIsDefined && record.m_ExtPager.m_bPresent)
            block(kExternalPagerBudget, [&] { WriteExternalPagerSection(console); },
                  {{"ENCODER (input level = xxx dBm)        ____", record.m_ExtPager.m_cInputLevel, kEncoderLevelColumn},
                   {"OPTO Detection                         ____"}});
    }

    block(kRecorderBudget, [this] { WriteConsoleRecorderSection(); },
          {{"Recorder 1 TX (level = -10 dBm)       ____"},
           {"Recorder 2 TX (level = -10 dBm)       ____"},
           {"Recorder Relay                        ____"}});
    if (m_pTables->sysFeature->m_nClockSource == 2)
        block(kExternalClockBudget, [this] { WriteExternalClockSection(); },
              {{"Synchronization to ext. device        ____"}});
    if (m_pTables->statistic->m_nHostKind != 0)
        block(kEventLoggingBudget, [this] { WriteEventLoggingPortSection(); },
              {{"Data transmission                     ____"}});

    const bool written = FinishPage();
    m_eContinuedChapter = ContinuedChapter::PinOut;
    return written;
}
