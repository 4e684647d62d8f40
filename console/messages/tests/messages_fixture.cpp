/*
 * Builds the process-wide console state around each test, feeds messages into it, and turns the
 * results into text that tests can compare. The constructor points globals at objects owned by the
 * fixture, and the destructor detaches them before those objects are destroyed. Receive() runs a
 * message through the installed dispatcher, whose handlers change the records and variables and
 * call the recording services. Tests then read the effects from the call log, which is emptied by
 * reading, or compare two DumpState() texts to show that nothing changed.
 */
#include "messages_fixture.h"

#include "console/messages/dispatcher.h"
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"

#include <sstream>

MessagesTest::MessagesTest()
{
    ResetConsoleVariables();
    LoadConsoleStrings();
    SysResDb_G.BuildDefaultRecords();
    InstallMessageDispatcher();
    services.shell.mainWindowAnswer = &mainWindow;
    pEnableDisableData_G = &enableDisable;
    p_cCrossBusyInfo_G = &crossBusy;
    SetPcClock(&clock);
    // Comes last, so that calls logged during setup do not appear in a test's first Take().
    services.log.Clear();
}

// The base call only records the removal, so the view count is brought to zero here. FindRecord()
// takes the kind before the index, the reverse of this method's parameters, and an unknown record
// is skipped.
void RemovingShell::RemovePageObjects(int index, int kindCode)
{
    RecordingConsoleShell::RemovePageObjects(index, kindCode);
    if (PageObjectDbase* record = SysResDb_G.FindRecord(kindCode, index)) {
        while (record->GetViewCount() > 0)
            record->RemoveView();
    }
}

// Carries over just these five answers, as they are at the time of the call. Later changes to
// services.shell have no effect on the installed shell, so use the returned reference for them.
// Both shells write to the same log.
RemovingShell& MessagesTest::UseRemovingShell()
{
    removingShell.mainWindowAnswer = services.shell.mainWindowAnswer;
    removingShell.loginDialogAnswer = services.shell.loginDialogAnswer;
    removingShell.getTopProgramDialogAnswer = services.shell.getTopProgramDialogAnswer;
    removingShell.programDialogTargetAnswer = services.shell.programDialogTargetAnswer;
    removingShell.hasDocumentAnswer = services.shell.hasDocumentAnswer;
    ConsoleServices::SetShell(&removingShell);
    return removingShell;
}

// This body runs before the members are destroyed, so the globals let go of the clock, the enable
// flags and the cross-busy data while these still exist.
MessagesTest::~MessagesTest()
{
    SetPcClock(nullptr);
    pEnableDisableData_G = nullptr;
    p_cCrossBusyInfo_G = nullptr;
    SetMsgDispatcher(nullptr);
    SysResDb_G.RemoveAllRecords();
    ResetConsoleVariables();
}

// Dispatches within the call, so a test can check the effects on its next line.
void MessagesTest::Receive(std::uint8_t code, const Bytes& payload)
{
    Msg(code, payload).Dispatch();
}

// Code, payload length, payload: Frame(201, {0x00}) is 201, 1, 0. The length is a single byte, so
// payloads must stay below 256 bytes.
Bytes MessagesTest::Frame(std::uint8_t code, const Bytes& payload)
{
    Bytes frame{code, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// The channel counterpart of a refresh text, with 100 as the kind code: Refresh(6, 59) gives
// "UpdatePageObjects(6, 100, 59, -1)".
std::string MessagesTest::Refresh(int channel, int kind)
{
    return "UpdatePageObjects(" + std::to_string(channel) + ", 100, " + std::to_string(kind) + ", -1)";
}

// Take() empties the whole log, so calls that are not refreshes are lost here. A test that needs
// them must take the log itself.
Calls MessagesTest::Refreshes()
{
    Calls refreshes;
    for (const std::string& call : services.log.Take()) {
        // rfind() with position 0 matches only at the start of the text, which makes it a prefix
        // test.
        if (call.rfind("UpdatePageObjects", 0) == 0 || call.rfind("UpdateChannelObjects", 0) == 0 ||
            call.rfind("UpdatePaneTabIcons", 0) == 0)
            refreshes.push_back(call);
    }
    return refreshes;
}

// The layout is free, since dumps are only compared with each other. What counts is coverage: a
// field left out lets a test of an ignored message pass even though the field changed, so new
// fields set by messages belong here.
std::string MessagesTest::DumpState()
{
    std::ostringstream out;
    for (int category = 0; category < 8; ++category) {
        for (std::size_t position = 0; position < SysResDb_G.GetCategoryCount(category); ++position) {
            const PageObjectDbase* r = SysResDb_G.GetCategoryRecord(category, static_cast<int>(position));
            out << r->GetKindCode() << '/' << r->GetIndex() << ' ' << r->GetName() << ' ' << r->IsDefined()
                << r->IsEnabled() << ' ' << r->GetState() << ' ' << r->GetViewCount();
            // The first cast that succeeds decides which extra fields are written. A class derived
            // from another in this chain would have to be tested before its base.
            if (const auto* c = dynamic_cast<const ChannelObjectDbase*>(r)) {
                // Of a channel's interfaces, only the current one is written.
                const auto& d = c->CurrentInterface();
                out << " ch " << c->m_accessible << ' ' << int(c->m_volume) << ' ' << c->GetSiteMode() << ' '
                    << c->GetSiteCount() << ' ' << c->GetCurrentSite() << ' ' << c->m_emergency << ' '
                    << c->m_selected << ' ' << c->m_transmitState << ' ' << c->m_patchState << ' '
                    << c->GetDisplayText() << ' ' << d.m_interfaceType << ' ' << d.m_frequency << ' '
                    << d.m_interfaceReady << ' ' << d.m_talkgroup;
            } else if (const auto* t = dynamic_cast<const TelephoneObjectDbase*>(r)) {
                out << " line " << t->m_lineState << ' ' << t->m_callerIdText << ' ' << t->m_lampCode << ' '
                    << t->m_lineOption;
            } else if (const auto* p = dynamic_cast<const FBPpMSelDbase*>(r)) {
                out << " flag " << p->GetFlag();
            } else if (const auto* s = dynamic_cast<const FBSupervisoryDbase*>(r)) {
                out << " sup " << s->GetRequestState() << ' ' << s->GetDisplayValue();
            } else if (const auto* g = dynamic_cast<const GeneralIOObjectDbase*>(r)) {
                out << " io " << g->m_type << ' ' << g->m_pointState0 << g->m_pointState1 << g->m_pointState2;
            } else if (const auto* f = dynamic_cast<const FireAmpObjectDbase*>(r)) {
                out << " amp " << f->m_status[0] << f->m_status[1] << f->m_status[2] << f->m_status[3] << f->m_status[4];
            } else if (const auto* cd = dynamic_cast<const CallDirDb*>(r)) {
                out << " dir " << cd->m_state << ' ' << cd->m_line << ' ' << cd->m_lampCode;
            } else if (const auto* s = dynamic_cast<const SummaryListObjectDbase*>(r)) {
                out << " summary " << s->GetChannelCount();
            }
            out << '\n';
        }
    }
    for (int pool = 0; pool < Sysresdb::kLinePools; ++pool)
        out << SysResDb_G.GetLinePoolName(pool) << '=' << SysResDb_G.GetLinePoolValue(pool) << ' ';
    out << '\n'
        << CMiscVariables::m_iLinkState << ' ' << CMiscVariables::m_iConfigPhase << ' ' << CMiscVariables::m_iConsoleId
        << ' ' << CMiscVariables::m_bMasterConsole << ' ' << CMiscVariables::m_bLinkConnected << ' '
        << CMiscVariables::m_wYemHardwareVersion << ' ' << CMiscVariables::m_csYemSoftwareNumber << ' '
        << CMiscVariables::m_csYemHardwareText << ' ' << CMiscVariables::m_csYemHardwareText2 << ' '
        << CMiscVariables::m_csZurSoftwareVersion << ' ' << CMiscVariables::m_csDatabaseRevision << ' '
        << CMiscVariables::m_bTimeDatePageAllowed << ' ' << CMiscVariables::m_iTimeFormat << ' '
        << CMiscVariables::m_bCallerIdAllChannels << ' ' << int(CMiscVariables::m_byCallerIdDisplaySeconds) << ' '
        << CMiscVariables::m_bConsoleEnableAllowed << ' ' << CMiscVariables::m_bChannelEnableAllowed << ' '
        << CMiscVariables::m_bSixteenLinkFrames << ' ' << FireAmpEnabled_G << '\n';
    const LinkNegotiation& n = control.negotiation;
    // The int() casts make byte-sized values print as numbers, not characters. For the clock, only
    // the number of sets is written, not the times.
    out << int(n.Sizes().Yem()) << ' ' << int(n.Sizes().StoredZur()) << ' ' << int(n.m_byYemCompatible) << ' '
        << int(n.m_byZurCompatible) << ' ' << startup.IsConfigRequested() << ' ' << clock.sets.size() << '\n';
    for (int console = 0; console < EnableDisableData::kConsoles; ++console) {
        out << enableDisable.IsConsoleEnabled(console);
        for (int channel = 0; channel < EnableDisableData::kChannels; ++channel)
            out << enableDisable.IsChannelEnabled(console, channel);
    }
    out << '\n' << crossBusy.GetEntryCount() << ' ' << crossBusy.GetSetCount() << '\n';
    // Walks all 512 cells, 0 to 511, and writes the used ones. A missing receiver list is
    // tolerated and adds nothing.
    for (int i = 0; i < 512; ++i) {
        const auto* list = static_cast<const ReceiverListObjectDbase*>(SysResDb_G.FindRecord(KIND_RECEIVER_LIST, 0));
        if (list && list->IsCellUsed(i))
            out << i << ':' << list->GetReceiverName(i) << ',' << list->GetReceiverChannel(i) << ','
                << list->GetReceiverState(i) << ' ';
    }
    // Shows only whether each entry is 0xFFFF, so a change from one other number to another leaves
    // the dump the same.
    for (std::uint16_t number : GeneralIOControlNumbers_G)
        out << (number == 0xFFFF ? '-' : '+');
    return out.str();
}
