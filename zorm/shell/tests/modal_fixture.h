// Answers the program's modal windows in widget tests as a user would, as they come up: message
// boxes with scripted buttons (their automatic result once the script has run out), the database
// file dialog with a scripted handler (cancelled without one).
#pragma once

#include "testing/widgets/shown_windows.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CFileDialogEx;
class QWidget;

class ModalScript {
public:
    // Each box that waits for the user takes the next answer. Every box shown is kept, however
    // short its life: one the program closes itself before the user could answer takes none.
    void AnswerBoxes(std::deque<int> answers) { m_answers = std::move(answers); }
    void OnFileDialog(std::function<void(CFileDialogEx&)> handler) { m_fileDialog = std::move(handler); }
    // The texts of the boxes shown so far.
    const std::vector<std::string>& BoxTexts() const { return m_texts; }
    // Their captions.
    const std::vector<std::string>& BoxCaptions() const { return m_captions; }
    void Clear()
    {
        m_texts.clear();
        m_captions.clear();
    }

private:
    void Shown(QWidget& window);

    std::deque<int> m_answers;
    std::function<void(CFileDialogEx&)> m_fileDialog;
    std::vector<std::string> m_texts;
    std::vector<std::string> m_captions;
    ShownWindows m_shown{[this](QWidget& window) { Shown(window); }};
};
