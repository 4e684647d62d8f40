// A small configured system the manual's tests write reports of: "HARBOR CONTROL" with three
// consoles. Console 0 "Csl1" has an audio box, the two-line telephone module, one analog
// first-generation VIK and an I/O box at 0x3A; console 2 "Ops" has an audio box and a dual VIK II
// (section A Digital, B Mobile); console 5 "Sup" has no audio box.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/hwres/report/configuration_manual.h"

#include <memory>

#include <string>
#include <utility>
#include <vector>

Dbase HarborControlSystem();
// Copies of the database's tables, as the report command takes them from its document.
std::unique_ptr<ReportTables> ReportTablesOf(const Dbase& dbase);

// A page row as expected: texts placed at their columns on a blank row, trailing blanks cut.
std::string PageRow(const std::vector<std::pair<int, std::string>>& texts);
