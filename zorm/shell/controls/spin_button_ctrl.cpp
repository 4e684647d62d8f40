/*
 * Keeps an up-down control's position in step with the text of its buddy edit. A new buddy, a new
 * range and a text change of the buddy lead to FollowBuddy, which takes over what GetPos reads
 * unless its high 16 bits flag an error.
 */
#include "zorm/shell/controls/spin_button_ctrl.h"

#include "zorm/shell/controls/excedit_num.h"

#include <algorithm>

void CSpinButtonCtrl::SetBuddy(ExCEditNum* buddy)
{
    // Cut the old buddy's signals first, or its text changes would go on triggering FollowBuddy.
    if (m_buddy)
        disconnect(m_buddy, nullptr, this, nullptr);
    m_buddy = buddy;
    UpDownControl::SetBuddy(buddy);
    if (buddy)
        connect(buddy, &QLineEdit::textChanged, this, [this] { FollowBuddy(); });
    FollowBuddy();
}

void CSpinButtonCtrl::SetRange(int min, int max)
{
    m_min = std::min(min, max);
    m_max = std::max(min, max);
    UpDownControl::SetRange(m_min, m_max);
    FollowBuddy();
}

void CSpinButtonCtrl::GetRange(int& min, int& max) const
{
    min = m_min;
    max = m_max;
}

void CSpinButtonCtrl::SetAccel(const std::vector<SpinAccel>& accels)
{
    std::vector<Acceleration> accelerations;
    for (const SpinAccel& accel : accels)
        accelerations.push_back({accel.afterSeconds * 1000, accel.step});
    SetAccelerations(std::move(accelerations));
}

std::int32_t CSpinButtonCtrl::GetPos() const
{
    constexpr std::int32_t kError = 0x10000;
    if (!m_buddy)
        return kError;
    bool ok = false;
    const int value = m_buddy->text().trimmed().toInt(&ok);
    if (!ok || value < m_min || value > m_max)
        return kError | (Position() & 0xFFFF);
    return value & 0xFFFF;
}

void CSpinButtonCtrl::FollowBuddy()
{
    // A text "-5" inside the range arrives as 0xFFFB and the 16-bit cast makes it -5 again; "abc"
    // sets bit 16, so the old position stays.
    const std::int32_t position = GetPos();
    if ((position & 0xFFFF0000) == 0)
        SetPosition(static_cast<std::int16_t>(position & 0xFFFF), false);
}
