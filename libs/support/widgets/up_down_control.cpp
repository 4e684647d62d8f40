#include "support/widgets/up_down_control.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// A held button repeats at this pace.
constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 80;

}  // namespace

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent)
{
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kRepeatDelayMs);
        button->setAutoRepeatInterval(kRepeatIntervalMs);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::pressed, this, [this] { m_held.start(); });
    }
    connect(m_up, &QToolButton::clicked, this, [this] { OnButton(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnButton(-1); });
}

void UpDownControl::SetBuddy(QLineEdit* buddy)
{
    m_buddy = buddy;
}

void UpDownControl::SetRange(int low, int high)
{
    m_low = low;
    m_high = high;
    m_position = std::clamp(m_position, m_low, m_high);
}

void UpDownControl::SetAccelerations(std::vector<Acceleration> accelerations)
{
    m_accelerations = std::move(accelerations);
}

void UpDownControl::SetPosition(int position, bool rewriteBuddy)
{
    const int clamped = std::clamp(position, m_low, m_high);
    const bool changed = clamped != m_position;
    m_position = clamped;
    if (rewriteBuddy && m_buddy != nullptr)
        m_buddy->setText(QString::number(m_position));
    if (changed)
        emit PositionChanged(m_position);
}

int UpDownControl::StepAfter(qint64 heldMs) const
{
    int step = 1;
    for (const Acceleration& acceleration : m_accelerations) {
        if (heldMs >= acceleration.afterMs)
            step = acceleration.step;
    }
    return step;
}

void UpDownControl::Step(int direction, qint64 heldMs)
{
    SetPosition(m_position + direction * StepAfter(heldMs));
}

void UpDownControl::OnButton(int direction)
{
    Step(direction, m_held.isValid() ? m_held.elapsed() : 0);
}

void UpDownControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}
