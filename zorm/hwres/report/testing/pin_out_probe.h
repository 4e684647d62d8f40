// What the tests of the manual's chapters share: the manual with its section writers, current row
// and canvas at hand, and the records the sections are written from.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/hwres/report/configuration_manual.h"

#include <string>
#include <vector>

// The manual of a database on a canvas that is never written.
class PinOutProbe : public ConfigurationManual {
public:
    explicit PinOutProbe(const Dbase& dbase);

    using ConfigurationManual::BreakPageBefore;
    using ConfigurationManual::PutCircuitHeading;
    using ConfigurationManual::StartPinOutPage;

    void At(int row) { m_nCurrentRow = row; }
    void SetSpeakerOutputCounter(int n) { m_nSpeakerOutputCounter = n; }
    // The master console as the central processor reported it (-1 not reported).
    void SetMasterConsole(int console) { m_pTables->masterConsole = console; }
    int SpeakerOutputCounter() const { return m_nSpeakerOutputCounter; }
    // Page breaks inside sections start pages of the tests check list from now on.
    void WritingTestsList() { m_eContinuedChapter = ContinuedChapter::TestsList; }
    int Row() const { return m_nCurrentRow; }
    // The canvas row without its trailing blanks.
    std::string Line(int row) const;
    std::vector<std::string> Lines(int first, int last) const;
};

// A rule of the canvas from one column to another, as a page row.
std::string Rule(int from, int to);

// The harbour system with a console "Csl2" (index 1) that has I/O boxes at 0x31, 0x33 and 0x36
// and I/O shelves at 0x34, 0x35 and 0x39.
Dbase HarborWithIoModules();

DbRadioRelay SteeringRelay(int kind, std::uint8_t address, std::uint8_t relay);
DbFireAmp FireAmp(const char* name, std::uint8_t access, std::uint8_t console, std::uint8_t position, std::uint8_t port);
// A defined, shareable channel on VIK position 1, port 0 of console 0 with nothing but its
// audio: a radio channel (mode 0) or a receiver (mode 1).
DbChannel PlainChannel(const char* name, int wires, int mode);

// The auxiliary point "Door 1" (number 7, type C): output 10 of "Csl2" on relay 0 of the I/O box
// at 0x31 and on the ZUR II's relay 0; input 20 (first slot) on opto 2 of the YEM of "Csl2",
// input 21 (second slot) on an opto of the YEM of "Sup", which has none. The auxiliary I/O table
// is built from them as a loaded database's is.
void AddDoorOne(Dbase& dbase);
// "Tow 3": a shareable four-wire full-duplex radio channel with tone signalling on VIK position
// 2, port 3 of "Ops", with its PTT relay and COR.
DbChannel TowThree();
