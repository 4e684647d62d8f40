// The configuration report command: the copies of the document's tables are taken when it runs,
// and the "Building Report" dialog runs modally over the window in front while the program's
// report runner writes the manual; the dialog is deleted when it ends. The program registers the
// command before its start.
#pragma once

void RegisterReportCommands();
// The program's end: a report still being written stops between pages and its thread is joined.
void StopReports();
