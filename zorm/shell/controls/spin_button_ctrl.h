// The up-down control of the editors: two arrow buttons bound to a numeric edit (its buddy). A
// click steps the buddy's value by one within the range and writes it into the buddy, which
// reports the change as typing would; held down, the arrows repeat, and the step grows with the
// time held as the acceleration table says. The position is read from the buddy's text, so what
// the user typed counts. User-interface thread only.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>
#include <vector>

class ExCEditNum;
class QToolButton;

struct SpinAccel {
    int afterSeconds;  // held this long,
    int step;          // the arrows step by this much
};

// The step for an arrow held `heldMs` milliseconds: that of the last entry reached (1 before the
// first entry or without a table).
int SpinAccelStep(const std::vector<SpinAccel>& accels, std::int64_t heldMs);

class CSpinButtonCtrl : public QWidget {
    Q_OBJECT

public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr);

    void SetBuddy(ExCEditNum* buddy) { m_buddy = buddy; }
    ExCEditNum* GetBuddy() const { return m_buddy; }
    void SetRange(int min, int max);
    void GetRange(int& min, int& max) const;
    void SetAccel(std::vector<SpinAccel> accels) { m_accels = std::move(accels); }
    // Writes the value, brought into the range, into the buddy.
    void SetPos(int position);
    // The buddy's value in the low 16 bits (as a signed 16-bit number); the high 16 bits are
    // nonzero when the buddy's text is no number of the range (or there is no buddy).
    std::int32_t GetPos() const;
    // One step up (positive) or down, as a click on an arrow does.
    void Step(int delta);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnArrow(int direction);

    ExCEditNum* m_buddy = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_min = 0;
    int m_max = 100;
    std::vector<SpinAccel> m_accels;
    QElapsedTimer m_held;
};
