// The up-down control of the editors: the shared spin control bound to a numeric edit (its
// buddy), with the programming model the editors were written against. The control's position
// follows what the buddy holds, so a typed value is where the arrows step from; an arrow writes
// the new value into the buddy, which reports the change as typing would. User-interface thread
// only.
#pragma once

#include "support/widgets/up_down_control.h"

#include <cstdint>
#include <vector>

class ExCEditNum;

struct SpinAccel {
    int afterSeconds;  // held this long,
    int step;          // the arrows step by this much
};

class CSpinButtonCtrl : public UpDownControl {
    Q_OBJECT

public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr) : UpDownControl(parent) {}

    void SetBuddy(ExCEditNum* buddy);
    ExCEditNum* GetBuddy() const { return m_buddy; }
    void SetRange(int min, int max);
    void GetRange(int& min, int& max) const;
    void SetAccel(const std::vector<SpinAccel>& accels);
    // Writes the value, brought into the range, into the buddy.
    void SetPos(int position) { SetPosition(position); }
    // The buddy's value in the low 16 bits (as a signed 16-bit number); the high 16 bits are
    // nonzero when the buddy's text is no number of the range (or there is no buddy).
    std::int32_t GetPos() const;

private:
    // The position taken from the buddy's text when it holds a number of the range.
    void FollowBuddy();

    ExCEditNum* m_buddy = nullptr;
    int m_min = 0;
    int m_max = 100;
};
