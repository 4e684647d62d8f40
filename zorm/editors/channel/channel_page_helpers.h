// What the Caller ID and Conventional Pelmo pages share for their ID lists and edits: a grid of one
// row per entry under a header row, the entry of its selected row, a typed character taken back,
// and a label's text as the change log names it. User-interface thread only.
#pragma once

#include "support/widgets/dialogtemplate.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class ExCMSFlexGrid;
class FViewRChanGen;
class QLineEdit;
class QWidget;

// A template control made by the control class.
template <class Control>
DialogControl PageControl(int id, DialogControlKind kind, const QRect& rect, const QString& text = {})
{
    return {id, kind, text, rect, true, true, [](QWidget* parent) { return new Control(parent); }};
}

// The grid with a header row of these titles, selected by row, its highlight as its rows say.
void SetupPageGrid(ExCMSFlexGrid& grid, const std::vector<QString>& titles);
// The row data of the selected data row when it lies in 0..limit-1, else -1.
int SelectedRowData(const ExCMSFlexGrid& grid, int limit);
// Drops the character before the caret and puts the caret where it stood.
void DropCharBeforeCaret(QLineEdit& edit);
// Unless the view is loading or adding a channel: the view marked modified with the working
// channel's name.
void MarkChannelModified(FViewRChanGen& view);
// The view's next tab stop after its tab control, shown or not yet; null when there is none.
QWidget* ControlAfterTabs(FViewRChanGen& view);
// The view's editable flag after a page's control changed: cleared when the control is not
// `valid`, set again once the whole page is (`pageValid` asked only then).
void FollowEditable(FViewRChanGen& view, bool valid, const std::function<bool()>& pageValid);
// The text of a page's label, check box or group box with that id without its trailing colon and
// blanks.
std::string PageLabel(const QWidget& page, int id);
