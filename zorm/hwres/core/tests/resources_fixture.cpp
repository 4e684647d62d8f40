/*
 * Builds small databases in code and turns them into resource trees for the tests. WithConsoles
 * comes first and defines the consoles, the two Put helpers then fit hardware into a console by
 * index, and Built makes the tree from the result. ConsoleTwo runs the first two steps and adds
 * users whose addresses point at the fitted hardware, so changing a kind or position there also
 * changes what those users occupy.
 */
#include "resources_fixture.h"

namespace hwres_test {

// The kinds are stored whatever the dual flag says; callers with a single VIK fill the last two
// with 255 or 0.
void PutVik(Dbase& dbase, int console, int slot, int dual, std::array<int, 4> kinds, int model, int dualModel,
            int gen2)
{
    DbPeripheral& peripheral = dbase.m_CslsAr[console].m_PeripheralAr[slot];
    peripheral.m_nType = DbPeripheral::kTypeVik;
    peripheral.m_bDual = dual;
    peripheral.m_nCircuit1 = kinds[0];
    peripheral.m_nCircuit2 = kinds[1];
    peripheral.m_nCircuit3 = kinds[2];
    peripheral.m_nCircuit4 = kinds[3];
    peripheral.m_nModel = model;
    peripheral.m_nDualModel = dualModel;
    peripheral.m_bGen2 = gen2;
}

// entry is the index in the console's table and position is the module's address. They are
// independent: entry 3 may hold the module at 0x3A.
void PutIOModule(Dbase& dbase, int console, int entry, int position)
{
    DbOprModule& module = dbase.m_CslsAr[console].m_OprModuleAr[entry];
    module.m_bUsed = 1;
    module.m_byAddress = static_cast<std::uint8_t>(position);
}

Dbase WithConsoles(std::initializer_list<int> consoles)
{
    Dbase dbase;
    // A new database comes with console 0, which would add unexpected resources to searches over
    // the system.
    dbase.m_CslsAr.RemoveAt(0);
    for (const int number : consoles) {
        DbConsole console;
        console.m_strName = "Csl" + std::to_string(number);
        console.m_bIsDefined = true;
        // The console number is also the array index, and the Put helpers rely on that when they
        // write to a console.
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(number), console);
    }
    return dbase;
}

Dbase ConsoleTwo()
{
    Dbase dbase = WithConsoles({2});
    PutVik(dbase, 2, 1, 0, {5, 1, 255, 255});
    // The second circuit has kind 0, which AddVik refuses; the tests use this slot as one with no
    // free audio port.
    PutVik(dbase, 2, 2, 0, {1, 0, 255, 255});
    PutVik(dbase, 2, 3, 1, {1, 3, 5, 1});
    PutIOModule(dbase, 2, 0, 0x33);

    DbPA pa;
    pa.m_byAudioConsole = 2;
    pa.m_byAudioPosition = 1;
    pa.m_byAudioPort = 4;
    pa.m_bRelay = 1;
    // Output 9 below has the same relay address. The tests expect the built tree to show the relay
    // as the PA's.
    pa.m_nRelayPeriphKind = DbOutputAddr::kPeriphZUR;
    pa.m_byRelayPosition = kZurPosition;
    pa.m_byRelayPort = 0;
    pa.m_bIsDefined = true;
    dbase.m_PAAr.SetAt(0, pa);

    DbOutput output;
    output.m_byConsole = 2;
    output.m_wAuxIndex = 9;
    output.m_AddrAr[0].m_bUsed = 1;
    output.m_AddrAr[0].m_nPeriphKind = DbOutputAddr::kPeriphZUR;
    output.m_AddrAr[0].m_byPosition = kZurPosition;
    output.m_AddrAr[0].m_byPort = 0;
    output.m_bIsDefined = true;
    dbase.m_OutputAr.SetAt(9, output);

    // Starts from the existing record so that the fields not set here keep their values.
    DbSpeaker speaker = dbase.m_SpeakerAr[0];
    speaker.m_bIsDefined = true;
    speaker.m_UserAr[0].m_bIsDefined = true;
    speaker.m_UserAr[0].m_byConsole = 2;
    speaker.m_UserAr[0].m_byPosition = 1;
    speaker.m_UserAr[0].m_byPort = 5;
    dbase.m_SpeakerAr.SetAt(0, speaker);

    DbChannel digital;
    digital.m_bIsDefined = true;
    digital.m_eMode = DbChannel::kModeDigital;
    digital.m_MainInterface.m_byConsole = 2;
    digital.m_MainInterface.m_byPosition = 1;
    digital.m_MainInterface.m_byCircuit = 2;
    dbase.m_ChnsAr.SetAt(0, digital);
    // Copied from the digital channel, so it shares console 2 and slot 1 and differs in mode and
    // circuit only.
    DbChannel analog = digital;
    analog.m_eMode = DbChannel::kModeAnalog;
    analog.m_MainInterface.m_byCircuit = 0;
    dbase.m_ChnsAr.SetAt(1, analog);

    DbFireAmp amp;
    amp.m_bIsDefined = true;
    amp.m_byConsole = 2;
    amp.m_byPosition = 1;
    amp.m_byCircuit = 3;
    dbase.m_FireAmpsAr.SetAt(0, amp);

    // This has to be a reference: the functions must be written into console 2's own YEM. Relays 0
    // and 1 keep their default function.
    DbFArray<DbYEMRelay>& yemRelays = dbase.m_CslsAr[2].m_YEM.m_RelayAr;
    yemRelays[2].m_nFunction = DbYEMRelay::kFunctionLocalPtt;
    yemRelays[3].m_nFunction = DbYEMRelay::kFunctionSelectedActivity;

    DbReceiverCell cell;
    cell.m_bIsDefined = true;
    cell.m_byConsole = 2;
    cell.m_byPosition = 0x33;
    cell.m_aRelays[0].m_byPort = 0;
    cell.m_aRelays[1].m_byPort = 4;
    cell.m_aOptos[0].m_byPort = 1;
    cell.m_aOptos[1].m_byPort = 2;
    cell.m_aOptos[2].m_byPort = 11;
    dbase.m_RCellsAr.SetAt(0, cell);
    return dbase;
}

// Tests pass temporaries such as ConsoleTwo(), so the tree must not depend on the database after
// Build returns.
ResourceManagement::SystemResources Built(const Dbase& dbase)
{
    ResourceManagement::SystemResources tree(true);
    tree.Build(dbase);
    return tree;
}

}  // namespace hwres_test
