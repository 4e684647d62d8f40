#include "zorm/hwres/report/testing/harbor_control_system.h"

namespace {

void SetVik(DbPeripheral& slot, int gen2, int model, int dualModel, int dual)
{
    slot.m_nType = DbPeripheral::kTypeVik;
    slot.m_bGen2 = gen2;
    slot.m_nModel = model;
    slot.m_nDualModel = dualModel;
    slot.m_bDual = dual;
}

}  // namespace

Dbase HarborControlSystem()
{
    Dbase dbase;
    dbase.m_SysFeature.m_strSystemName = "HARBOR CONTROL";

    DbConsole& csl1 = dbase.m_CslsAr[0];
    csl1.m_strName = "Csl1";
    csl1.m_bDualCOLines = true;
    SetVik(csl1.m_PeripheralAr[1], 0, DbPeripheral::kModelAnalog, DbPeripheral::kModelNone, 0);
    DbOprModule& box = csl1.m_OprModuleAr[0];
    box.m_bUsed = 1;
    box.m_byAddress = 0x3A;
    box.m_byForm = DbOprModule::kFormBox;

    DbConsole ops;
    ops.m_bIsDefined = true;
    ops.m_strName = "Ops";
    SetVik(ops.m_PeripheralAr[2], 1, DbPeripheral::kModelDigital, DbPeripheral::kModelMobile, 1);
    dbase.m_CslsAr.SetAt(2, ops);

    DbConsole sup;
    sup.m_bIsDefined = true;
    sup.m_strName = "Sup";
    sup.m_YEM.m_bWithoutYEM = true;
    dbase.m_CslsAr.SetAt(5, sup);
    return dbase;
}

std::string PageRow(const std::vector<std::pair<int, std::string>>& texts)
{
    std::string row(77, ' ');
    for (const auto& [column, text] : texts)
        row.replace(static_cast<std::size_t>(column), text.size(), text);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

std::unique_ptr<ReportTables> ReportTablesOf(const Dbase& dbase)
{
    auto t = std::make_unique<ReportTables>();
    t->consoles = std::make_unique<DbRArray<DbConsole>>(dbase.m_CslsAr);
    t->sysFeature = std::make_unique<DbSysFeature>(dbase.m_SysFeature);
    t->channels = std::make_unique<DbRArray<DbChannel>>(dbase.m_ChnsAr);
    t->pas = std::make_unique<DbRArray<DbPA>>(dbase.m_PAAr);
    t->statistic = std::make_unique<DbStatistic>(dbase.m_Statistic);
    t->clockSync = std::make_unique<DbClockSync>(dbase.m_ClockSync);
    t->lines = std::make_unique<DbRArray<DbLine>>(dbase.m_PhoneLineAr);
    t->inputs = std::make_unique<DbRArray<DbInput>>(dbase.m_InputAr);
    t->outputs = std::make_unique<DbRArray<DbOutput>>(dbase.m_OutputAr);
    t->speakers = std::make_unique<DbRArray<DbSpeaker>>(dbase.m_SpeakerAr);
    t->receiverCells = std::make_unique<DbEArray<DbReceiverCell>>(dbase.m_RCellsAr);
    t->fireAmps = std::make_unique<DbEArray<DbFireAmp>>(dbase.m_FireAmpsAr);
    t->auxIO = std::make_unique<DbEArray<AuxIOInfo>>(dbase.m_AuxIOAr);
    return t;
}
