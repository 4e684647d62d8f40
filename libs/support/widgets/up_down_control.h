// A spin control: two arrow buttons beside an edit (its buddy) that step a number within a range
// and write it into the edit. Holding a button repeats the step, taking larger steps once it has
// been held for the given times.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <vector>

class QLineEdit;
class QToolButton;

class UpDownControl : public QWidget {
    Q_OBJECT

public:
    // From `afterMs` of holding on, a step is `step`.
    struct Acceleration {
        int afterMs;
        int step;
    };

    explicit UpDownControl(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    void SetRange(int low, int high);
    // In order of `afterMs`; the first entry starts at 0. Steps of 1 without any.
    void SetAccelerations(std::vector<Acceleration> accelerations);

    int Position() const { return m_position; }
    // Clamped to the range; the buddy shows it unless `rewriteBuddy` is false.
    void SetPosition(int position, bool rewriteBuddy = true);
    // One step up (+1) or down (-1) after the button was held for `heldMs`.
    void Step(int direction, qint64 heldMs);
    int StepAfter(qint64 heldMs) const;

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    void PositionChanged(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnButton(int direction);

    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
    std::vector<Acceleration> m_accelerations;
    QElapsedTimer m_held;
};
