// The configuration manual of the configured console system: one HTML file of character pages
// that an installer prints and follows. It opens with a table of contents whose entries link to
// their pages, then the system summary (the equipment with quantities and part numbers, what each
// assembly consists of, the software), and the chapters that follow it. Every section writer
// composes a page on the one canvas and finishes it: the progress dialog hears of the page, the
// page counter moves on and the page is written.
//
// The manual runs on the report's worker thread and works on copies of the document's tables,
// taken on the user-interface thread (TakeReportTables) and handed over with it.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_aux_io.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_line.h"
#include "zorm/dbase/db_receiver_cell.h"
#include "zorm/dbase/db_system.h"
#include "zorm/hwres/report/document_page.h"
#include "zorm/hwres/report/pin_out_module.h"
#include "zorm/hwres/report/power_requirements.h"

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CZORMWinDoc;
class MarketingUtility;
class ReportDialogLink;

// The copies of the application database's tables the manual is written from, and the master
// console of the moment. A copy that could not be had is null.
struct ReportTables {
    std::unique_ptr<DbRArray<DbConsole>> consoles;
    std::unique_ptr<DbSysFeature> sysFeature;
    std::unique_ptr<DbRArray<DbChannel>> channels;
    std::unique_ptr<DbRArray<DbPA>> pas;
    std::unique_ptr<DbStatistic> statistic;
    std::unique_ptr<DbClockSync> clockSync;
    std::unique_ptr<DbRArray<DbLine>> lines;
    std::unique_ptr<DbRArray<DbInput>> inputs;
    std::unique_ptr<DbRArray<DbOutput>> outputs;
    std::unique_ptr<DbRArray<DbSpeaker>> speakers;
    std::unique_ptr<DbEArray<DbReceiverCell>> receiverCells;
    std::unique_ptr<DbEArray<DbFireAmp>> fireAmps;
    std::unique_ptr<DbEArray<AuxIOInfo>> auxIO;
    int masterConsole = -1;
};

// The copies of the document's application database, in the manual's order; null without a
// document. User-interface thread.
std::unique_ptr<ReportTables> TakeReportTables(const CZORMWinDoc* doc);

// The text without its trailing blanks.
std::string TrimRightCopy(std::string_view text);

class ConfigurationManual {
public:
    static constexpr int kLastTextRow = 56;
    static constexpr int kMaxConsoles = DbConsole::MAX_NUM_CONSOLES;

    // The report at `path`, its progress dialog (may be null) and the tables to write it from
    // (null: there was no document).
    ConfigurationManual(std::string path, ReportDialogLink* progress, std::unique_ptr<ReportTables> tables);
    // Closes the file.
    virtual ~ConfigurationManual();
    ConfigurationManual(const ConfigurationManual&) = delete;
    ConfigurationManual& operator=(const ConfigurationManual&) = delete;

    // A set flag makes every later page unfinished: the manual stops between pages (the
    // program's end).
    void SetStopFlag(const std::atomic<bool>* stop) { m_pStop = stop; }

    // Writes the whole manual; true when every step succeeded and the report took the place of
    // the old one. Without a document or one of its copies nothing is written and the dialog
    // hears nothing more; otherwise it is told the number of pages expected first and the end
    // last, the end with kReportNotWritten when the report could not be written.
    bool Generate();
    // Whether the last Generate failed because the report could not be made or written (rather
    // than by the dialog's answer, a report that cannot be replaced, or the program's end).
    bool WriteFailed() const { return m_bWriteFailed; }
    // The calls that change the report's file (the system's unless a test gives others).
    void SetFileCalls(FileCalls& calls) { m_page.SetFileCalls(calls); }

    // Tells the progress dialog the page being composed.
    void PostPageProgress();
    // The contents pages: in the first pass with the page numbers still 0, in the final pass over
    // the same bytes with the numbers the chapters recorded.
    bool WriteTableOfContents(bool finalPass);
    // The first system summary page, composed and not written.
    void ComposeItemSummary();
    bool WriteSystemSummary();
    bool WriteSoftwareSummary();

    // The CONSOLE PIN OUT chapter: every wired circuit of the system, conductor by conductor,
    // with the console, module, slot, connector and pin it lands on. The sections follow one
    // another with a blank row between them; a section that would run past the text area starts
    // on a continuation page. The chapter always runs to its end; true when its last page was
    // written.
    bool WriteConsolePinOut();

    // The chapter's sections. Each starts at the current row and leaves it on the last row it
    // wrote. A page break a section takes inside itself starts the continuation page of the
    // chapter being written.
    void WriteHeadsetPinOut();
    void WriteCoLinePinOut(int line);
    void WriteSteeringControlPinOut(int channel);
    void WriteReceiverCellPinOut(int cell);
    // Written only when some defined cell has an opto; it then ends with its own gap.
    void WriteReceiverCellGndReference();
    void WriteFireAmplifierPinOut(int fireAmp);
    // An auxiliary I/O point (below 2048 and defined): with a channel (channelFlag set) under
    // that channel's title and its auxiliary number, else under its own.
    void WriteAuxIOSection(std::uint16_t index, int channel, bool channelFlag, int auxNumber);
    // Written only when some auxiliary input is on a console; it then ends with its own gap.
    void WriteAuxIOGroundReference();
    // A channel's main (main set) or standby interface, as a radio channel or a receiver.
    void WriteRadioChannelSection(int channel, bool main);
    void WriteReceiverSection(int channel, bool main);
    // The changeover contacts of a channel's main/standby relays.
    void WriteMainStandbyRelays(int channel);
    // "<label> Relay NC", "... CM" and "... NO" with the console's name on the three rows from the
    // current row + offset; the current row stays.
    void PutRelayLabelRows(std::string_view label, const std::string& consoleName, int offset);
    void WritePASection(int pa);
    // A monitor speaker as one console uses it (its first user entry of that console).
    void WriteMonitorSpeakerSection(int console, int speaker, int user);
    // Always written: the ZUR II's recorder port, and the YEM's recorder ports when a console
    // has a YEM.
    void WriteConsoleRecorderSection();
    void WriteCallDirectorSection(int console);
    void WriteExternalPagerSection(int console);
    void WriteYemRelayOptoSection(int console);
    void WriteExternalClockSection();
    void WriteEventLoggingPortSection();
    // The fixed pin-outs of the YEM II's connectors, in the chapter's order.
    enum class YemConnector { SelectSpeaker, UnselectSpeaker, Microphones, Playback, Footswitch, UsbPort, Power, TvqPort };
    void WriteYemConnectorSection(YemConnector connector);

    // A row of fixed texts: a signal and what it is wired to.
    struct FixedRow {
        std::string_view signal;
        std::string_view text;
    };
    // A relay or opto of the configuration: its location (0 the ZUR II, 1 an I/O module, 2 the
    // console's YEM II), the console, the module address, the relay or opto number and, for a
    // relay, whether its contact is normally closed.
    struct IoPoint {
        int location = -1;
        int console = 255;
        std::uint8_t address = 0xFF;
        std::uint8_t number = 0xFF;
        bool normallyClosed = false;
    };
    static constexpr int kZur = 0;
    static constexpr int kIoModule = 1;
    static constexpr int kYem = 2;
    // "IO_SHELF XXH" or "IO_BOX   XXH" for the console's I/O module at that address.
    std::string GetIoModuleText(int console, std::uint8_t address) const;
    bool IsIoShelfModule(int console, std::uint8_t address) const;

    // The CONSOLE DEFINITION chapter of each defined console: its module summary, TVQ layout and
    // module configuration; false at the first page that could not be written.
    bool WriteConsoleDefinitions();
    // The module summary page of the i-th defined console.
    bool WriteModuleSummary(int i, int console);
    bool WriteShelfLayout(int console);
    // The I/O boxes, shelves and junction boxes of the module configuration; its last page is
    // left for the slots.
    bool WritePeripheralConfiguration(int console);
    // The slots' boards, the ZUR II, the telephone line module and the YEM.
    bool WriteSlotConfiguration(int console);
    // Whether a defined channel on a radio circuit has its interface in use on that port.
    bool IsCircuitUsed(int console, int port, int position) const;
    // The DC jumper positions "B" on the current row for a DC interface at the first port of a
    // circuit of that console and VIK position.
    bool PutDcJumperRow(const DbChnInterface& in, int console, int position);

    // The SYSTEM POWER REQUIREMENT chapter; true when its last page was written.
    bool WritePowerRequirements();
    // The GLOSSARY page; true when it was written.
    bool WriteGlossary();
    // The TESTS CHECK LIST: general tests, then a block of tests under each wired circuit's
    // pin-out section; true when its last page was written.
    bool WriteTestsCheckList();
    // The tests of a channel's main (main set) or standby interface.
    void WriteRadioChannelTests(bool main, int channel);

    int PageCounter() const { return m_nPageCounter; }
    int SystemSummaryPage() const { return m_nSystemSummaryPage; }
    int PinOutPage() const { return m_nPinOutPage; }
    int PowerPage() const { return m_nPowerPage; }
    int GlossaryPage() const { return m_nGlossaryPage; }
    int TestsListPage() const { return m_nTestsListPage; }

protected:
    // The page protocol of every section writer: clear, header with the chapter title, footer
    // with the page counter; finishing tells the dialog, moves the counter on and writes.
    void StartPage(std::string_view title);
    bool FinishPage();
    const DbRArray<DbConsole>& Consoles() const { return *m_pTables->consoles; }
    const DbRArray<DbChannel>& Channels() const { return *m_pTables->channels; }
    // Writes a part number cell (16 characters) at the column, as the canvas takes it.
    void PutCell(int column, int row, const String& cell);
    std::string SystemName() const;
    int DefinedConsoles() const;

    // The chapter whose continuation page a section's page break starts.
    enum class ContinuedChapter { PinOut, TestsList };
    // The pin-out chapter's first page, or a continuation page after finishing the current one.
    void StartPinOutPage(bool continued);
    // A page break before `rows` more rows that would run past the text area: the current page
    // is finished and the continuation page of the chapter being written started.
    void BreakPageBefore(int rows);
    // A circuit's title with its access, and its name on the next row.
    void PutCircuitHeading(std::string_view heading, bool continued, int channel);
    // The column header with its rule on the next row; the current row is left on the rule.
    void PutPinOutColumnHeader();
    // Whether the YEM sections apply to all consoles or only to those with a YEM.
    void PutConsoleScope();
    // A row of equipment with its quantity and the part list entry of its numbers (-1 none).
    struct ItemRow {
        std::string_view description;
        int quantity;
        int item;
    };
    // The rows of the mobile radios' junction boxes and cables of a console or the system.
    static void AppendMobileRows(std::vector<ItemRow>& rows, const MarketingUtility& counts, int console);
    // Each row on the next row of the page: the signal at column 4, the console's name (when
    // given) at column 21 and the text at `textColumn`.
    void PutFixedRows(std::span<const FixedRow> rows, const std::string& consoleName, int textColumn);
    // On the next row a column header at column 4, on the row after it the rule under it; the
    // current row is left on the rule.
    void PutHeaderRows(std::string_view header, int ruleEnd = 75);
    // A VIK conductor on the next row: the signal, the console's name, "VIK" and the position,
    // and at `column` the connector and pin of the pair moved for the position.
    void PutVikRow(std::string_view signal, const std::string& consoleName, int position, int pair, int column = 44);
    // Each defined console's monitor speakers, each speaker once with the first of its user
    // entries for the console; the speaker output counter starts at 2 for each console.
    void ForEachConsoleSpeaker(const std::function<void(int console, int speaker, int user)>& write);
    // A page break inside a console's module configuration: its heading again, the console's
    // name followed by `suffix`.
    void BreakConfigurationPage(int rows, int console, std::string_view suffix);
    // A module configuration block's title at the current row with "Part Number: " and the
    // board's number.
    void PutBlockTitle(std::string_view text, const std::string& partNumber);
    // A page of a console's chapter with its heading and the console's name; the current row
    // becomes 8. The name is followed by `suffix`.
    void StartConsolePage(std::string_view heading, int console, std::string_view suffix = {});

    // The auxiliary points that are a defined channel's auxiliary output 1 or 2, by point; they
    // are listed with their channel only.
    std::vector<bool> ChannelAuxPoints() const;
    // The auxiliary point of a channel's auxiliary output n (1 or 2); -1 for none.
    int ChannelAuxPoint(const DbChannel& channel, int n) const;

    // The power table of the module kinds; filled on construction.
    void InitPowerTable();
    // A module row of a console's power table: the text, the quantity, the first `printed`
    // currents, the DC and the AC power.
    void PutPowerRow(int row, std::string_view text, int quantity, const ModulePower& currents, int printed,
                     std::int32_t dc, std::int32_t ac);

    // A test line and, where it holds a level, the level and the column of its "xxx".
    struct TestLineSpec {
        std::string_view text;
        int level = 0;
        int levelColumn = 0;
    };
    // The current page finished and a continuation page of the tests check list started.
    void StartTestsContinuedPage();
    // The table of tests that ends a block, below the block's heading.
    void PutTestTable(const std::vector<TestLineSpec>& lines);

    // A console's name in its 8 columns; blanks for a console that does not exist.
    std::string ConsoleNameCell(int console) const;
    bool ConsoleHasYem(int console) const;
    // The defined consoles with a YEM.
    int YemConsoles() const;
    // The first defined user entry of the speaker that belongs to the console; -1 when none does.
    static int FirstSpeakerUser(const DbSpeaker& speaker, int console);
    // Whether any of the console's four YEM relays or optos is in use.
    bool HasYemRelayOrOpto(int console) const;
    // "TX", "RX" and "GND" of a console's serial port (1 COM2, any other COM3).
    void PutSerialPortRows(int console, int port);

    // The pieces of a relay or opto row: the console's name and an I/O module's text with its
    // address; "I/O X" with the module's connector and a pin; the ZUR II's text with a
    // connector text.
    void PutIoModulePlace(int row, int console, std::uint8_t address);
    void PutIoConnector(int row, std::uint8_t address, int pin, int pinColumn);
    void PutZurPlace(int row, int console, const std::string& connectorText);
    // An opto's row on an I/O shelf or in an I/O box, at the current row.
    void PutModuleOptoRow(const IoPoint& opto);
    // A relay's rows under three labels (ending NO, NC and CM): four on an I/O shelf, two in an
    // I/O box or on the ZUR II; `emptyElsewhere` leaves two empty rows for another location,
    // `zurOwnRelayOnly` shows the ZUR II's texts only for the console's own relay (position 5).
    void PutLabelledRelayRows(const std::string_view (&labels)[3], const IoPoint& relay, bool emptyElsewhere,
                              bool zurOwnRelayOnly);
    void PutLabelledOptoRow(std::string_view label, const IoPoint& opto);
    // A page check inside a circuit's section: a new page repeats the section's title with
    // "(continued)" and its header.
    void BreakCircuitPageBefore(int rows, std::string_view title, int channel);

    // The copies of the application database's tables; whole once Generate has checked them.
    std::unique_ptr<ReportTables> m_pTables;

    DocumentPage m_page;
    int m_nItemSummaryEnd = 0;
    int m_nPageCounter = 1;
    int m_nCurrentRow = 0;
    int m_nSpeakerOutputCounter = 2;
    int m_nSystemSummaryPage = 0;
    // The first page of each defined console's chapter, in console order.
    std::vector<int> m_consolePages;
    int m_nPinOutPage = 0;
    int m_nTestsListPage = 0;
    int m_nPowerPage = 0;
    int m_nGlossaryPage = 0;
    PinOutModule m_pinOut;
    ModulePower m_vikPower;
    ModulePower m_vikIIPower;
    ModulePower m_vikDcOptionPower;
    ModulePower m_ioBoxPower;
    ModulePower m_ioShelfPower;
    ModulePower m_ioModulePower;
    ModulePower m_zurPower;
    ModulePower m_dualCoLinesPower;
    ModulePower m_t3Power;
    ModulePower m_powerSupplyPower;
    ContinuedChapter m_eContinuedChapter = ContinuedChapter::PinOut;
    // A page of the manual could not be written.
    bool m_bPageLost = false;

private:
    // Whether there was a document and every copy could be had; the first that is missing is
    // logged.
    bool CheckTables() const;
    bool WriteTocPage(const std::vector<TocLink>& links, bool finalPass, bool first, bool last, bool rewriting);

    std::string m_strPath;
    ReportDialogLink* m_pProgress;
    const std::atomic<bool>* m_pStop = nullptr;
    // Where the first writing of the contents pages ended.
    long m_nContentsEnd = -1;
    bool m_bWriteFailed = false;
};
