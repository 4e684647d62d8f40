// The setup library's message boxes. A box always runs on the thread of the window that owns it
// (the host's window, or the progress dialog's): a worker that asks waits for the answer.
#pragma once

#include <QMessageBox>

#include <string>

class QWidget;

// Shows the box and gives the button that closed it. `owner` may be null.
QMessageBox::StandardButton ShowSetupBox(QWidget* owner, const std::string& text, const std::string& caption,
                                         QMessageBox::Icon icon, QMessageBox::StandardButtons buttons);
