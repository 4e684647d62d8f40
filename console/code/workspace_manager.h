// The workspace file of the console configuration folder (QVS9700Workspace.INI): the bar layouts
// that earlier versions of the console kept, one group of sections per configuration file.
#pragma once

#include <string>

// Brings the workspace file to the naming of this version; called at every start, before the
// file is read. A file that is missing, unreadable, holds no section or whose first section name
// already contains the marker is left alone. Otherwise the file as it was is kept beside it as
// path + ".bak" (an existing backup is kept, logged, and the upgrade goes on), and the sections
// are renamed by the part of their names after the last '\' or '/': of the sections that share
// that part (the marker taken off) only the last in the file stays, and its new name is that part
// with the marker put
// after the last ".cfg" in it, else after the last ".dmo". A name with neither, or that already
// has the marker there, stays as it is. Every failure is logged; a name that is taken already
// keeps its section under the old name.
void UpgradeWorkspaceFile(const std::string& path, const std::string& marker);
