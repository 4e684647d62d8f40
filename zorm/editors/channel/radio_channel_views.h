// The radio channel editors as the program opens them: each view class registered with the main
// frame's view registry, and the texts of their windows added to the program's string table.
#pragma once

void RegisterRadioChannelViews();
