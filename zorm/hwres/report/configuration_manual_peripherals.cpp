// The pin-out sections of what hangs on an operator position and on the central processor's
// ports: monitor speakers, the call director, the external pager encoder, the YEM relays and
// optos, the logging recorders, the external clock and the event logging data port.
#include "zorm/hwres/report/configuration_manual.h"

#include "zorm/hwres/report/pin_out_texts.h"

#include <cstdio>
#include <span>

namespace {

using namespace pin_out_texts;

constexpr int kRuleEnd = 75;
constexpr int kSignalColumn = 4;
constexpr int kConsoleColumn = 21;
// Used by rows that carry a console name. Rows printed without one start their text at
// kConsoleColumn instead.
constexpr int kTextColumn = 30;


// Position value of a speaker user that the YEM feeds directly. Any other position is taken as a
// VIK position and goes through the pin table.
constexpr std::uint8_t kYemPosition = 5;
constexpr int kNetClock2 = 0;
// Only this value prints TVQ COM2; PutSerialPortRows labels every other port value TVQ COM3.
constexpr int kComPort2 = 1;
constexpr int kEventsToThisPc = 1;
// Kinds other than these two print "Unknown". Kind 0 prints nothing at all, as WriteConsolePinOut
// skips the section for it.
constexpr int kEventsToConsole = 3;

constexpr ConfigurationManual::FixedRow kYemOutput1[] = {
    {"AUDIO_OUT1+", "YEM II    -         Out 1       4"},
    {"AUDIO_OUT1-", "YEM II    -         Out 1       5"},
    {"+12 V", "YEM II    -         Out 1       7"},
    {"GND", "YEM II    -         Out 1       2"},
};
constexpr ConfigurationManual::FixedRow kYemOutput2[] = {
    {"AUDIO_OUT2+", "YEM II    -         Out 2       4"},
    {"AUDIO_OUT2-", "YEM II    -         Out 2       5"},
    {"+12 V", "YEM II    -         Out 2       7"},
    {"GND", "YEM II    -         Out 2       2"},
};
// Template for outputs 3 and up. The blank before the sign and the blanks after "Out" leave room
// for the output number, which WriteMonitorSpeakerSection stamps in afterwards, so shifting a
// character here means moving the columns there too.
constexpr ConfigurationManual::FixedRow kVikFedOutput[] = {
    {"AUDIO_OUT +", "YEM II    -         Out         4"},
    {"AUDIO_OUT -", "YEM II    -         Out         5"},
    {"+12 V", "YEM II    -         Out         7"},
    {"GND", "YEM II    -         Out         2"},
};

constexpr ConfigurationManual::FixedRow kZurRecorder[] = {
    {"RECP         ", "ZUR II    4   RECORDERS   5"},
    {"RECN         ", "ZUR II    4   RECORDERS   9"},
    {"RELAYACM     ", "ZUR II    4   RECORDERS   4"},
    {"RELAYANO     ", "ZUR II    4   RECORDERS   8"},
};
constexpr ConfigurationManual::FixedRow kYemRecorder[] = {
    {"RELAY/NO     ", "YEM II  recorder port    2"},
    {"REC1P        ", "YEM II  recorder port    3"},
    {"REC1N        ", "YEM II  recorder port    4"},
    {"RELAY/CM     ", "YEM II  recorder port    5"},
};
constexpr ConfigurationManual::FixedRow kInstantRecall1[] = {
    {"GND          ", "YEM II      Rec 1        1"},
    {"RECORDER1_TX ", "YEM II      Rec 1      2B,5B"},
};
constexpr ConfigurationManual::FixedRow kInstantRecall2[] = {
    {"GND          ", "YEM II      Rec 2        1"},
    {"RECORDER_TX  ", "YEM II      Rec 2      2A,5A"},
};

// Pins 1 to 6, printed only when the console's call director type is not none; kCallDirectorJack
// goes on with pins 7 and 8.
constexpr ConfigurationManual::FixedRow kCallDirectorLines[] = {
    {"HDST_CALL_N", "YEM II  Call Director 1"}, {"HDST_CALL_P", "YEM II  Call Director 2"},
    {"OPTIN-1", "YEM II  Call Director 3"},     {"OPTIN-2", "YEM II  Call Director 4"},
    {"2L2-4WR1", "YEM II  Call Director 5"},    {"2L2-4WT1", "YEM II  Call Director 6"},
};
constexpr ConfigurationManual::FixedRow kCallDirectorJack[] = {
    {"JACK_IN", "YEM II  Call Director 7"},
    {"GND", "YEM II  Call Director 8"},
};
constexpr ConfigurationManual::FixedRow kExternalPager[] = {
    {"OPTIN-3", "YEM II  External Encoder  3"},
    {"ENCODER_T", "YEM II  External Encoder  4"},
    {"ENCODER_R", "YEM II  External Encoder  5"},
    {"GND", "YEM II  External Encoder  6"},
};

}  // namespace

// Writes one speaker for one console. ForEachConsoleSpeaker supplies the indices, which are not
// checked here, and restarts m_nSpeakerOutputCounter at 2 for each console; this method advances
// it for VIK-fed speakers only.
void ConfigurationManual::WriteMonitorSpeakerSection(int console, int speaker, int user)
{
    const DbSpeaker& record = (*m_pTables->speakers)[static_cast<std::uint32_t>(speaker)];
    const DbSpkrUser& entry = record.m_UserAr[static_cast<std::uint32_t>(user)];
    const std::string consoleName = ConsoleNameCell(console);
    const bool yem = ConsoleHasYem(console);
    const auto putRows = [&](std::span<const FixedRow> rows) { PutFixedRows(rows, consoleName, kTextColumn); };

    // The number is the distance from the title to the last row. Name, column header and rule take
    // 3 rows; a YEM-fed speaker adds 4, giving 7, and a VIK-fed one adds up to 2 + 4 + 2, giving
    // 11.
    BreakPageBefore(entry.m_byPosition == kYemPosition ? 7 : 11);
    m_page.PutText(2, m_nCurrentRow, "MONITOR SPEAKER");
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Name : ");
    m_page.PutText(11, m_nCurrentRow, record.m_strName.ImageBytes());
    m_page.PutText(22, m_nCurrentRow, "Console: ");
    m_page.PutText(31, m_nCurrentRow, consoleName);
    PutHeaderRows(kHeaderH4);

    // Port 0 lists Out 1 and port 1 lists Out 2. Another port, or a console without a YEM, leaves
    // just the heading. The return comes before the counter is touched, so these speakers use up
    // no output number.
    if (entry.m_byPosition == kYemPosition) {
        if (yem && entry.m_byPort == 0)
            putRows(kYemOutput1);
        else if (yem && entry.m_byPort == 1)
            putRows(kYemOutput2);
        return;
    }

    // The first VIK-fed speaker of a console becomes output 3, since the counter starts at 2. It
    // advances even when the console has no YEM.
    const int n = ++m_nSpeakerOutputCounter;
    const int p = entry.m_byPort;
    // Each port owns four consecutive pairs, of which the first two are used here: port 2 reads
    // entries 68 and 69.
    PutVikRow("TX+", consoleName, entry.m_byPosition, 60 + 4 * p, 48);
    PutVikRow("TX-", consoleName, entry.m_byPosition, 61 + 4 * p, 48);
    if (!yem)
        return;
    // Taken before putRows moves the row on, so that the loop below can go back over the four rows
    // and fill in the number.
    const int first = m_nCurrentRow + 1;
    putRows(kVikFedOutput);
    for (int i = 0; i < 4; ++i) {
        // Only the two audio rows have the number in the signal name. Column 13 is the blank in
        // "AUDIO_OUT +", which starts at column 4, so output 3 reads "AUDIO_OUT3+".
        if (i < 2)
            m_page.PutNumber(1, 13, first + i, n, true);
        m_page.PutNumber(2, 54, first + i, n, true);
    }
    // Outputs 3 to 6 share the eight monitor audio inputs, two each: output 3 gets inputs 1 and 2,
    // output 6 gets 7 and 8. Later outputs get no input rows.
    if (n >= 3 && n <= 6) {
        char plus[16];
        char minus[16];
        char plusText[48];
        char minusText[48];
        std::snprintf(plus, sizeof plus, "SPK%d_IN+", n);
        std::snprintf(minus, sizeof minus, "SPK%d_IN-", n);
        std::snprintf(plusText, sizeof plusText, "YEM II    -    Monitor Audio In %d", 2 * n - 5);
        std::snprintf(minusText, sizeof minusText, "YEM II    -    Monitor Audio In %d", 2 * n - 4);
        // The rows refer to the four buffers above, so these must be formatted first and stay in
        // scope until the rows are written.
        const FixedRow inputs[] = {{plus, plusText}, {minus, minusText}};
        putRows(inputs);
    }
}

// The ZUR recorder block is printed for any installation, the three YEM blocks only if some
// console has a YEM. The caller's page check covers the first block; each later one makes its own.
void ConfigurationManual::WriteConsoleRecorderSection()
{
    // Expects the row to be free for the title and leaves it on the last data row. Header and rule
    // are placed by hand because PutConsoleScope has already moved on to a free row, while
    // PutHeaderRows would advance once more.
    const auto block = [this](std::string_view title, std::string_view header, std::span<const FixedRow> rows) {
        m_page.PutText(2, m_nCurrentRow, title);
        ++m_nCurrentRow;
        PutConsoleScope();
        m_page.PutText(4, m_nCurrentRow, header);
        ++m_nCurrentRow;
        m_page.DrawLine(4, m_nCurrentRow, kRuleEnd, m_nCurrentRow);
        PutFixedRows(rows, {}, kConsoleColumn);
    };
    block("CONSOLE RECORDER", kHeaderH9, kZurRecorder);
    if (YemConsoles() == 0)
        return;
    // The gap is added before the page check. If the check starts a new page, the row is reset and
    // the gap vanishes; the other way round, the title would slip two rows down the new page.
    m_nCurrentRow += 2;
    BreakPageBefore(8);
    block("YEM RECORDER", kHeaderH3, kYemRecorder);
    m_nCurrentRow += 2;
    BreakPageBefore(6);
    block("INSTANT RECALL REC 1", kHeaderH3, kInstantRecall1);
    m_nCurrentRow += 2;
    BreakPageBefore(6);
    block("INSTANT RECALL REC 2", kHeaderH3, kInstantRecall2);
}

// Title, console, header and rule end 3 rows below the start. Six line rows and two jack rows make
// that 11, the jack rows alone 5, which are the two budgets WriteConsolePinOut chooses between.
void ConfigurationManual::WriteCallDirectorSection(int console)
{
    const DbConsole& record = Consoles()[static_cast<std::uint32_t>(console)];
    const int kind = record.m_YEM.m_CallDir.m_eType;
    m_page.PutText(2, m_nCurrentRow, "CALL DIRECTOR");
    m_page.PutText(16, m_nCurrentRow, kind == DbCallDir::kTypeEnhanced ? "(Enhanced)"
                                      : kind == DbCallDir::kTypeBasic  ? "(Basic)"
                                                                       : "(None)");
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Console: ");
    m_page.PutText(13, m_nCurrentRow, ConsoleNameCell(console));
    PutHeaderRows(kHeaderH5);
    const std::string consoleName = ConsoleNameCell(console);
    const auto putRows = [&](std::span<const FixedRow> rows) { PutFixedRows(rows, consoleName, kTextColumn); };
    if (kind != DbCallDir::kTypeNone)
        putRows(kCallDirectorLines);
    // The jack pins are listed even for a console without a call director.
    putRows(kCallDirectorJack);
}

void ConfigurationManual::WriteExternalPagerSection(int console)
{
    const std::string consoleName = ConsoleNameCell(console);
    m_page.PutText(2, m_nCurrentRow, "EXTERNAL PAGER");
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Console:");
    m_page.PutText(13, m_nCurrentRow, consoleName);
    PutHeaderRows(kHeaderH6);
    PutFixedRows(kExternalPager, consoleName, kTextColumn);
}

// Returns the index of the first defined entry for the console, or -1. Further entries of the same
// speaker for that console are ignored, so a speaker appears at most once per console.
int ConfigurationManual::FirstSpeakerUser(const DbSpeaker& speaker, int console)
{
    for (std::uint32_t u = 0; u < speaker.m_UserAr.GetNumOfObjs(); ++u) {
        const DbSpkrUser& user = speaker.m_UserAr[u];
        if (user.m_bIsDefined && user.m_byConsole == console)
            return static_cast<int>(u);
    }
    return -1;
}

// Tests the same first four relays and optos, by the same conditions, as WriteYemRelayOptoSection.
// Change both together, or a heading could appear with no rows under it.
bool ConfigurationManual::HasYemRelayOrOpto(int console) const
{
    const DbYEM& yem = Consoles()[static_cast<std::uint32_t>(console)].m_YEM;
    for (std::uint32_t j = 0; j < 4 && j < yem.m_RelayAr.GetNumOfObjs(); ++j)
        if (yem.m_RelayAr[j].m_nFunction != DbYEMRelay::kFunctionNone)
            return true;
    for (std::uint32_t j = 0; j < 4 && j < yem.m_OptoAr.GetNumOfObjs(); ++j)
        if (yem.m_OptoAr[j].m_nUsage != 0)
            return true;
    return false;
}

void ConfigurationManual::WriteYemRelayOptoSection(int console)
{
    const DbYEM& yem = Consoles()[static_cast<std::uint32_t>(console)].m_YEM;
    const std::string consoleName = ConsoleNameCell(console);
    m_page.PutText(2, m_nCurrentRow, "YEM II RELAY/OPTO");
    ++m_nCurrentRow;
    m_page.PutText(4, m_nCurrentRow, "Console: ");
    m_page.PutText(13, m_nCurrentRow, consoleName);
    PutHeaderRows(kHeaderH6);

    const auto place = [&](int row) {
        m_page.PutText(kConsoleColumn, row, consoleName);
        m_page.PutText(kTextColumn, row, "YEM II     Relay/Opto");
    };
    for (std::uint32_t j = 0; j < 4 && j < yem.m_RelayAr.GetNumOfObjs(); ++j) {
        const int usage = yem.m_RelayAr[j].m_nFunction;
        if (usage == DbYEMRelay::kFunctionNone)
            continue;
        // A function without a text here still gets its rows, with an empty comment.
        const char* comment = usage == DbYEMRelay::kFunctionLocalPtt           ? "Local PTT"
                              : usage == DbYEMRelay::kFunctionAuxOutput        ? "AuxIO"
                              : usage == DbYEMRelay::kFunctionSelectedActivity ? "Select Activity"
                                                                                : "";
        // The names and pins run in parallel, one printed row for each contact of the relay.
        const YemRelaySignals signals = PinOutModule::GetRelaySignals(static_cast<int>(j));
        for (std::size_t i = 0; i < signals.pins.size(); ++i) {
            ++m_nCurrentRow;
            m_page.PutText(kSignalColumn, m_nCurrentRow, signals.names[i]);
            place(m_nCurrentRow);
            m_page.PutNumber(2, 56, m_nCurrentRow, signals.pins[i], false);
            m_page.PutText(60, m_nCurrentRow, comment);
        }
    }
    for (std::uint32_t j = 0; j < 4 && j < yem.m_OptoAr.GetNumOfObjs(); ++j) {
        const int usage = yem.m_OptoAr[j].m_nUsage;
        if (usage == 0)
            continue;
        ++m_nCurrentRow;
        char label[16];
        std::snprintf(label, sizeof label, "OPTO %d", static_cast<int>(j) + 1);
        m_page.PutText(kSignalColumn, m_nCurrentRow, label);
        place(m_nCurrentRow);
        // Optos occupy consecutive pins from 22: OPTO 1 is pin 22, OPTO 4 is pin 25.
        m_page.PutNumber(2, 56, m_nCurrentRow, static_cast<int>(j) + 22, false);
        if (usage == 1)
            m_page.PutText(60, m_nCurrentRow, "AuxIO");
    }
}

// Shared by the external clock and the event log. The caller has already written the column
// header, with the row left on its rule. A console number out of range prints a blank name.
void ConfigurationManual::PutSerialPortRows(int console, int port)
{
    const std::string consoleName = ConsoleNameCell(console);
    const std::pair<std::string_view, int> rows[] = {{"TX", 3}, {"RX", 2}, {"GND", 5}};
    for (const auto& [signal, pin] : rows) {
        ++m_nCurrentRow;
        m_page.PutText(kSignalColumn, m_nCurrentRow, signal);
        m_page.PutText(kConsoleColumn, m_nCurrentRow, consoleName);
        m_page.PutText(kTextColumn, m_nCurrentRow, "ZUR II    4");
        m_page.PutText(44, m_nCurrentRow, port == kComPort2 ? "TVQ COM2" : "TVQ COM3");
        m_page.PutNumber(2, 56, m_nCurrentRow, pin, true);
    }
}

void ConfigurationManual::WriteExternalClockSection()
{
    const DbClockSync& clock = *m_pTables->clockSync;
    m_page.PutText(2, m_nCurrentRow, "EXTERNAL CLOCK");
    // Pin rows exist only for this one clock type; any other ends the section here.
    if (clock.m_nClockType != kNetClock2) {
        ++m_nCurrentRow;
        m_page.PutText(4, m_nCurrentRow, "Unknown");
        return;
    }
    m_page.PutText(17, m_nCurrentRow, "(NETCLOCK/2)");
    PutHeaderRows(kHeaderH1);
    PutSerialPortRows(clock.m_byHostCsl, clock.m_nPort);
}

void ConfigurationManual::WriteEventLoggingPortSection()
{
    const DbStatistic& statistic = *m_pTables->statistic;
    constexpr int kShortRuleEnd = 70;
    m_page.PutText(2, m_nCurrentRow, "EVENT LOGGING DATA PORT");
    if (statistic.m_nHostKind == kEventsToThisPc) {
        PutHeaderRows(kHeaderH3, kShortRuleEnd);
        ++m_nCurrentRow;
        m_page.PutText(4, m_nCurrentRow, "DATA");
        m_page.PutText(21, m_nCurrentRow, "ZORM");
        m_page.PutText(31, m_nCurrentRow, "LPT1");
        m_page.PutNumber(2, 45, m_nCurrentRow, 5, true);
    } else if (statistic.m_nHostKind == kEventsToConsole) {
        const int console = statistic.m_byHostCsl;
        // The range test must come first, as the console number indexes the table. For a console
        // out of range or undefined, the section consists of its title alone.
        if (console >= kMaxConsoles || !Consoles()[static_cast<std::uint32_t>(console)].m_bIsDefined)
            return;
        m_page.PutText(26, m_nCurrentRow, "(Serial)");
        PutHeaderRows(kHeaderH1, kShortRuleEnd);
        PutSerialPortRows(console, statistic.m_nPort);
    } else {
        // No column header is written in this case, so the rule has to be drawn separately.
        ++m_nCurrentRow;
        m_page.DrawLine(4, m_nCurrentRow, kShortRuleEnd, m_nCurrentRow);
        ++m_nCurrentRow;
        m_page.PutText(4, m_nCurrentRow, "Unknown");
    }
}
