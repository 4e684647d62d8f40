// A test's stand-in for the user at the program's message boxes.
#pragma once

#include <QTimer>

#include <string>
#include <vector>

// Answers every box of the program as it opens with one button, keeping the boxes' texts.
class BoxAnswerer {
public:
    explicit BoxAnswerer(int button);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<std::string> texts;
    int button;

private:
    QTimer m_timer;
};
