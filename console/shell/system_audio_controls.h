// What the system settings' audio pages share: level sliders that run from 0 to 7, each with a
// label beside it that shows its value.
#pragma once

class QSlider;
class QWidget;

// A dialog template's factory for a level slider: horizontal, 0 to 7, a tick at every level.
QWidget* MakeLevelSlider(QWidget* parent);

// Puts the page's slider `sliderId` at `level` and makes its label `labelId` show the value: the
// thumb's position while it is dragged, else the slider's position. Null when the page has no
// such slider.
QSlider* SetUpLevelSlider(const QWidget& page, int sliderId, int labelId, int level);
