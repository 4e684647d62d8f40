// The access manager's About box.
#pragma once

#include <QDialog>

// A box whose whole content is set up in the constructor; callers just run it.
class CAboutDlg : public QDialog {
public:
    static constexpr int IDD = 100;
    static constexpr int IDC_VERSION = 1021;
    static constexpr int IDC_DETAILS = 1022;

    explicit CAboutDlg(QWidget* parent = nullptr);
};
