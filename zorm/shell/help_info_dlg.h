// "Help and Information": a few paragraphs on how to use one of the connection tools (1 the
// connection display, 2 the connection modification), shown read-only. Done, like any other way
// of cancelling the dialog, tells the tool's window through message kDoneMessage that the
// dialog is closing.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

namespace platform {
class MessageTarget;
}

// The text of tool `tool`: CR LF line ends, an empty line between paragraphs, steps indented by
// three spaces and their choices by seven. A tool without help gets a one-line answer.
std::string HelpInfoText(int tool);

class HelpInfoDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 561 };
    enum : int { IDC_HELP_INFO_EDIT = 1366 };
    // Posted to the parent when the dialog closes (WM_USER + 11).
    static constexpr std::uint32_t kDoneMessage = 0x40B;

    // `parentTarget` receives kDoneMessage; null posts nothing.
    explicit HelpInfoDlg(int tool, QWidget* parent = nullptr, platform::MessageTarget* parentTarget = nullptr);

    // Done and Escape: the parent is told, then the dialog closes as cancelled.
    void reject() override;

private:
    platform::MessageTarget* m_parentTarget;
};
