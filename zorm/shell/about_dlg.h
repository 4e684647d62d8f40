// The About box: the program's icon and name, its version and its legal notice, and OK.
//
// The About command opens it with open() (modal for the user, without a loop of its own) and it
// is deleted when it closes.
#pragma once

#include <QDialog>

// The program's one-line legal notice, in the About box and on the splash window.
inline constexpr const char* kLegalNotice = "Copyright (C) Kestrova. All rights reserved.";

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 100 };
    enum : int {
        IDC_ABOUT_VERSION = 1477,
        IDC_ABOUT_LEGAL = 1715,
    };

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The About command: a new box over `parent`, opened and deleted when it closes.
    static CAboutDlg* Run(QWidget* parent);
};
