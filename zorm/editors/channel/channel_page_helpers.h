// What the Caller ID and Conventional Pelmo pages share for their ID lists and edits: a grid of one
// row per entry under a header row, the entry of its selected row, a typed character taken back,
// and a label's text as the change log names it. User-interface thread only.
#pragma once

#include <QString>

#include <string>
#include <vector>

class ExCMSFlexGrid;
class QLineEdit;
class QWidget;

// The grid with a header row of these titles, selected by row, its highlight as its rows say.
void SetupPageGrid(ExCMSFlexGrid& grid, const std::vector<QString>& titles);
// The row data of the selected data row when it lies in 0..limit-1, else -1.
int SelectedRowData(const ExCMSFlexGrid& grid, int limit);
// Drops the character before the caret and puts the caret where it stood.
void DropCharBeforeCaret(QLineEdit& edit);
// The text of a page's label, check box or group box with that id without its trailing colon and
// blanks.
std::string PageLabel(const QWidget& page, int id);
