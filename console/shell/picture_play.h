// Playing the console's recorded pictures (the image store's and the text indicators') into a
// rectangle of a widget.
#pragma once

class QPainter;
class QPicture;
class QRect;

// Plays `picture` stretched from its bounding rectangle over `target`, clipped to it; nothing
// for an empty target.
void PlayPicture(QPainter& painter, const QPicture& picture, const QRect& target);
