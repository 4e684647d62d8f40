#include "zorm/hwres/report/testing/pin_out_probe.h"

#include "zorm/hwres/report/testing/harbor_control_system.h"

PinOutProbe::PinOutProbe(const Dbase& dbase) : ConfigurationManual("", nullptr, ReportTablesOf(dbase))
{
    m_pinOut.InitConnectorTable();
}

std::string PinOutProbe::Line(int row) const
{
    std::string text;
    for (int column = 0; column < DocumentPage::kColumns; ++column)
        text += static_cast<char>(*m_page.GetCell(column, row));
    return TrimRightCopy(text);
}

std::vector<std::string> PinOutProbe::Lines(int first, int last) const
{
    std::vector<std::string> lines;
    for (int row = first; row <= last; ++row)
        lines.push_back(Line(row));
    return lines;
}

std::string Rule(int from, int to)
{
    return PageRow({{from, std::string(static_cast<std::size_t>(to - from + 1), '\xC4')}});
}

namespace {

DbOprModule IoModule(std::uint8_t address, std::uint8_t form)
{
    DbOprModule module;
    module.m_bUsed = 1;
    module.m_byAddress = address;
    module.m_byForm = form;
    return module;
}

}  // namespace

Dbase HarborWithIoModules()
{
    Dbase dbase = HarborControlSystem();
    DbConsole csl2;
    csl2.m_bIsDefined = true;
    csl2.m_strName = "Csl2";
    csl2.m_OprModuleAr[0] = IoModule(0x36, DbOprModule::kFormBox);
    csl2.m_OprModuleAr[1] = IoModule(0x39, DbOprModule::kFormShelf);
    csl2.m_OprModuleAr[2] = IoModule(0x35, DbOprModule::kFormShelf);
    csl2.m_OprModuleAr[3] = IoModule(0x33, DbOprModule::kFormBox);
    csl2.m_OprModuleAr[4] = IoModule(0x31, DbOprModule::kFormBox);
    csl2.m_OprModuleAr[5] = IoModule(0x34, DbOprModule::kFormShelf);
    dbase.m_CslsAr.SetAt(1, csl2);
    return dbase;
}

DbRadioRelay SteeringRelay(int kind, std::uint8_t address, std::uint8_t relay)
{
    DbRadioRelay entry;
    entry.m_eKind = kind;
    entry.m_byPosition = address;
    entry.m_byPort = relay;
    return entry;
}

DbFireAmp FireAmp(const char* name, std::uint8_t access, std::uint8_t console, std::uint8_t position, std::uint8_t port)
{
    DbFireAmp amp;
    amp.m_bIsDefined = true;
    amp.m_strName = name;
    amp.m_byAccess = access;
    amp.m_byConsole = console;
    amp.m_byPosition = position;
    amp.m_byCircuit = port;
    return amp;
}

DbChannel PlainChannel(const char* name, int wires, int mode)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = name;
    channel.m_byAccess = DbChannel::RCHN_ACCESS_SHARE;
    channel.m_eMode = mode;
    channel.m_eStandbyMode = DbChannel::kStandbyNone;
    channel.m_bAuxIO1Used = channel.m_bAuxIO2Used = 0;
    DbChnInterface& in = channel.m_MainInterface;
    in.m_byConsole = 0;
    in.m_byPosition = 1;
    in.m_byCircuit = 0;
    in.m_eNumOfWires = wires;
    in.m_eSignalingMethod = 0;
    in.m_byChannelRelay = 0;
    in.m_byCallDetectOpto = 0;
    in.m_bHighSpeedMute = 0;
    in.m_eParallelUnit = DbChnInterface::NoRCU;
    in.m_eCallerIdFormat = 0;
    in.m_eRepeaterType = 0;
    in.m_bVoiceEncryption = 0;
    return channel;
}

void AddDoorOne(Dbase& dbase)
{
    DbOutput output;
    output.m_bIsDefined = true;
    output.m_wAuxIndex = 7;
    output.m_byType = 2;
    output.m_strOutputName = "Door 1";
    output.m_byConsole = 1;
    output.m_AddrAr[0].m_bUsed = 1;
    output.m_AddrAr[0].m_nPeriphKind = DbOutputAddr::kPeriphIOModule;
    output.m_AddrAr[0].m_byPosition = 0x31;
    output.m_AddrAr[0].m_byPort = 0;
    output.m_AddrAr[1].m_bUsed = 1;
    output.m_AddrAr[1].m_nPeriphKind = DbOutputAddr::kPeriphZUR;
    output.m_AddrAr[1].m_byPosition = 5;
    output.m_AddrAr[1].m_byPort = 0;
    dbase.m_OutputAr.SetAt(10, output);

    DbInput input;
    input.m_bIsDefined = true;
    input.m_wAuxIndex = 7;
    input.m_byType = 2;
    input.m_strName = "Door 1";
    input.m_byOptoSlot = 0;
    input.m_byConsole = 1;
    input.m_nPeriphKind = DbOutputAddr::kPeriphYEM;
    input.m_byPosition = 0;
    input.m_byPort = 2;
    dbase.m_InputAr.SetAt(20, input);
    input.m_byOptoSlot = 1;
    input.m_byConsole = 5;
    input.m_byPort = 1;
    dbase.m_InputAr.SetAt(21, input);
    dbase.RebuildAuxIOInfo();
}

DbChannel TowThree()
{
    DbChannel channel = PlainChannel("Tow 3", DbChnInterface::FourWireFullDuplex, 0);
    DbChnInterface& in = channel.m_MainInterface;
    in.m_byConsole = 2;
    in.m_byPosition = 2;
    in.m_byCircuit = 3;
    in.m_byChannelRelay = DbChnInterface::RCHN_PTT_ENABLE;
    in.m_byCallDetectOpto = 1;
    return channel;
}
