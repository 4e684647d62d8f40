// A test's stand-in for the user at the program's message boxes.
#pragma once

#include "testing/widgets/shown_windows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MessageBoxDlg;
class QWidget;

// Answers every box of the program as it is shown with one button, keeping the boxes' texts. A
// box is seen as it is shown, however short its life: one the program closes itself before the
// user could press anything is kept too.
class BoxAnswerer {
public:
    explicit BoxAnswerer(int button);
    // Answers each box as it is shown with the button `answer` gives for it; 0 leaves the box to
    // the program (it is neither pressed nor kept). Other dialogs are left alone, so a modal
    // dialog under test can show its boxes.
    explicit BoxAnswerer(std::function<int(MessageBoxDlg&)> answer);
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // Of each box answered, in the order shown.
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::vector<std::uint32_t> styles;
    int button;

private:
    void Shown(QWidget& window);

    std::function<int(MessageBoxDlg&)> m_answer;
    ShownWindows m_shown{[this](QWidget& window) { Shown(window); }};
};
