/*
 * Makes the level sliders and ties each to its value label, in two steps: the template's factory
 * creates the slider, and the page sets it up by control id once its controls exist.
 */
#include "console/shell/system_audio_controls.h"

#include "console/code/system_audio_prefs.h"
#include "support/widgets/controlid.h"

#include <QLabel>
#include <QSlider>

QWidget* MakeLevelSlider(QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, kMaxAudioLevel);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    return slider;
}

QSlider* SetUpLevelSlider(const QWidget& page, int sliderId, int labelId, int level)
{
    auto* slider = FindControl<QSlider>(page, sliderId);
    if (slider == nullptr)
        return nullptr;
    slider->setValue(AudioLevelOf(level));
    if (QLabel* label = FindControl<QLabel>(page, labelId)) {
        const auto show = [label](int value) { label->setText(QString::number(value)); };
        // Called once by hand, because setValue above ran before the connections were made and the
        // label would otherwise stay blank.
        show(slider->value());
        QObject::connect(slider, &QSlider::sliderMoved, label, show);
        QObject::connect(slider, &QSlider::valueChanged, label, show);
    }
    return slider;
}

