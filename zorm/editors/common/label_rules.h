// The label name space that the custom label, alarm alias and alert tone editors share: the
// default names of the 125 custom labels, the text a label shows, the check of a new name against
// every label and alert tone, how an edited label cell is stored, which labels the custom label
// list leaves out, and the regions of a live update of the label table (the whole table with the
// change mask of its first changed chunk, then one byte per further chunk). Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_audio.h"
#include "zorm/dbase/db_system.h"
#include "zorm/shell/core/live_update.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kNumCustomLabels = 125;
inline constexpr int kNumAlarmAliases = 32;
// The region kind of the custom label table.
inline constexpr int kRegionCustomLabelTable = 26;

// Adds the default name formats to the program's string table.
void LoadLabelStrings();

// The default name of label `index`; empty outside 0 to 124.
std::string DefaultLabelName(int index);
// Its own text without trailing blanks when its custom-text flag is 1, else its default name.
std::string ShownLabelText(const DbCustomLabel& label, int index);
// Whether the custom label list shows the label (not 48, 51, 82, 115 to 123).
bool IsListedLabel(int index);

// The name check of `text` for label `index`: 0 when the text, trimmed, is not empty and names
// neither an alert tone nor any label; 2 when the first label it names is `index` itself; 1 when
// it is empty, an alert tone's name or another label's shown text.
int CheckLabelName(const std::string& text, int index, const DbRArray<DbCustomLabel>& labels,
                   const DbEArray<DbAlertTone>& tones);

// Stores a cell edit that passed the check: a text other than the default name becomes the
// label's own text; the default name clears the custom text (taking the document's text back when
// the document's label has none, else the default name in live update mode, else the defaults).
void StoreLabelText(DbCustomLabel& label, int index, const std::string& text, const DbCustomLabel& stored, bool live);

// The regions of a live update of the labels whose flags are set (the flags are cleared):
// `offset` is the table's image offset, `entrySize` one label's image size.
std::vector<LiveUpdateRegion> LabelRegions(std::array<bool, kNumCustomLabels>& changed, std::uint32_t offset,
                                           std::uint32_t entrySize);
