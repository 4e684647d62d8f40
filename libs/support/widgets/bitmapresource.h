// The program's bitmap resources. Each is one of our own SVG drawings, built into the program
// and found by its resource id (the drawings carry descriptive names; the resource file maps
// "bitmaps/<id>" to them).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The drawing of the resource id rendered at `size`, or at the drawing's own size when `size`
// is empty. False, leaving `image` alone, when the id has no drawing.
bool LoadBitmapResource(int id, QImage& image, const QSize& size = QSize());

// The same for a resource named by its path in the program's resources (":/...").
bool LoadBitmapFile(const QString& path, QImage& image, const QSize& size = QSize());

// Replaces the standard greys of toolbar drawings (black, dark grey, light grey, white) with the
// current button text, shadow, face and highlight colours, as toolbar images always were shown.
QImage MapSystemColors(const QImage& image);

// Makes the program's built-in resources reachable (idempotent).
void InitWidgetResources();
