#include "zorm/shell/controls/spin_button_ctrl.h"

#include "zorm/shell/controls/excedit_num.h"

#include <QEvent>
#include <QToolButton>

#include <algorithm>

int SpinAccelStep(const std::vector<SpinAccel>& accels, std::int64_t heldMs)
{
    int step = 1;
    for (const SpinAccel& accel : accels)
        if (heldMs >= static_cast<std::int64_t>(accel.afterSeconds) * 1000 && accel.step > 0)
            step = accel.step;
    return step;
}

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent) : QWidget(parent)
{
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::pressed, this, [this] { m_held.start(); });
    }
    connect(m_up, &QToolButton::clicked, this, [this] { OnArrow(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnArrow(-1); });
}

void CSpinButtonCtrl::SetRange(int min, int max)
{
    m_min = std::min(min, max);
    m_max = std::max(min, max);
}

void CSpinButtonCtrl::GetRange(int& min, int& max) const
{
    min = m_min;
    max = m_max;
}

void CSpinButtonCtrl::SetPos(int position)
{
    if (m_buddy)
        m_buddy->SetValue(std::clamp(position, m_min, m_max));
}

std::int32_t CSpinButtonCtrl::GetPos() const
{
    constexpr std::int32_t kError = 0x10000;
    if (!m_buddy)
        return kError;
    bool ok = false;
    const int value = m_buddy->text().trimmed().toInt(&ok);
    if (!ok || value < m_min || value > m_max)
        return kError | (std::clamp(value, m_min, m_max) & 0xFFFF);
    return value & 0xFFFF;
}

void CSpinButtonCtrl::Step(int delta)
{
    if (!m_buddy || !isEnabled())
        return;
    const std::int32_t position = GetPos();
    // An edit that holds no number starts from the end of the range the arrow leaves.
    const int current = (position & 0xFFFF0000) != 0 ? (delta > 0 ? m_min : m_max)
                                                    : static_cast<std::int16_t>(position & 0xFFFF);
    const int next = std::clamp(current + delta, m_min, m_max);
    if (next != current || (position & 0xFFFF0000) != 0)
        m_buddy->SetValue(next);
}

void CSpinButtonCtrl::OnArrow(int direction)
{
    const std::int64_t heldMs = m_held.isValid() ? m_held.elapsed() : 0;
    Step(direction * SpinAccelStep(m_accels, heldMs));
}

void CSpinButtonCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        m_up->setEnabled(isEnabled());
        m_down->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}

void CSpinButtonCtrl::resizeEvent(QResizeEvent* event)
{
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
    QWidget::resizeEvent(event);
}
