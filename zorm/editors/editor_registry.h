// The program's editors: RegisterEditorViews registers every editor view class with the main
// frame's view registry (so that its configuration command opens it) and adds the editors' texts
// to the program's string table. The program calls it once at start-up.
#pragma once

void RegisterEditorViews();
