// A test's stand-in for the user at the program's message boxes.
#pragma once

#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MessageBoxDlg;

// Answers every box of the program as it opens with one button, keeping the boxes' texts.
class BoxAnswerer {
public:
    explicit BoxAnswerer(int button);
    // Answers the newest shown box with the button `answer` gives for it; 0 leaves the box open
    // for now (it is asked again). Other dialogs are left alone, so a modal dialog under test
    // can show its boxes.
    explicit BoxAnswerer(std::function<int(MessageBoxDlg&)> answer);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // Of each box answered, in order.
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::vector<std::uint32_t> styles;
    int button;

private:
    void AnswerOne();

    std::function<int(MessageBoxDlg&)> m_answer;
    QTimer m_timer;
};
