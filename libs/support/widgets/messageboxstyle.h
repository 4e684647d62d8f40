// The decisions of the program's message box, apart from its window: which buttons, icon and
// default button a style word asks for, what Escape and a timeout answer, and where the box's
// controls go when it fits itself to its text.
#pragma once

#include "support/message_box_codes.h"  // the style word

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, Close };
enum class MessageBoxIcon { Warning, Error, Question, Information };

// The low five bits as one value: exactly 2, 4, 8 or 16 choose a set, anything else OK alone.
MessageBoxButtons ButtonSetOf(std::uint32_t style);
// Bits 0x100-0x800 as one value: exactly one of error, question or information chooses it,
// anything else (none, the warning bit, several bits) the warning icon.
MessageBoxIcon IconOf(std::uint32_t style);
// The ids of the buttons shown, left to right.
std::vector<int> ShownButtonsOf(std::uint32_t style);
// The id of the button that holds the focus and answers Enter.
int DefaultButtonOf(std::uint32_t style);
// What Escape and the title bar's close answer: No in a box with the Yes/No bit, else Cancel,
// even when no Cancel button is shown.
int EscapeResultOf(std::uint32_t style);
// What the box answers when its timeout expires: its default button.
int TimeoutResultOf(std::uint32_t style);
// False for the boxes that show OK alone or Close alone: their title bar offers no close.
bool HasCloseCommand(std::uint32_t style);

// Client-area geometry of a box in pixels: its size and the rectangles of its controls.
struct MessageBoxGeometry {
    QSize client;
    QRect text;
    QRect yes;
    QRect no;
    QRect cancel;
    QRect ok;
    QRect close;

    QRect& Button(int id);
    const QRect& Button(int id) const;
};

// The number of lines of a message: one more than its line feeds.
int MessageLineCount(const QString& message);

// Fits the box to a text `textWidth` pixels wide of `lineCount` lines `lineHeight` apart: the
// box ends 20 pixels right of the text or of the reference button, whichever ends later, grows
// so the text area holds one line more than the text, and centres the bottom row of buttons.
MessageBoxGeometry FitToText(const MessageBoxGeometry& geometry, std::uint32_t style, int textWidth, int lineHeight,
                             int lineCount);
// Places the buttons of the style's set around the No button's position.
MessageBoxGeometry LayOutButtons(const MessageBoxGeometry& geometry, std::uint32_t style);

// Where a box of `size` goes when centred on `rect`, pushed back inside `workArea` at the edge
// it would cross (left and top first).
QPoint CentreInside(const QSize& size, const QRect& rect, const QRect& workArea);
// The work area of the screen that holds the point, else of the screen nearest to it; empty
// without a screen.
QRect WorkAreaNear(const QPoint& point);
// The work area of the screen that holds most of the rectangle, else of the screen nearest to
// it; empty without a screen.
QRect WorkAreaHoldingMost(const QRect& rect);
