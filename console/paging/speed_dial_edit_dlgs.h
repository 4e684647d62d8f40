// The speed-dial dialog's two editors: the tab title and the entry (name, number, address, the
// circuit to dial on and the optional speed-dial button with its alias).
#pragma once

#include "console/paging/speed_dial_file.h"
#include "console/shell/help_dialog.h"
#include "support/widgets/qtmessagetarget.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class SpdDialTabDlg : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 152;
    static constexpr int IDC_TITLE = 1102;

    // Inserting: an empty title; editing: the current one.
    SpdDialTabDlg(bool inserting, const std::string& title, QWidget* parent = nullptr);
    std::string Title() const;
    QPushButton* OkButton() const { return m_ok; }

private:
    QLineEdit* m_title = nullptr;
    QPushButton* m_ok = nullptr;
};

class SpdDialEntryDlg : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 150;
    enum : int {
        IDC_NAME = 1100,
        IDC_NUMBER = 123,
        IDC_ADDRESS = 122,
        IDC_TYPE = 1508,
        IDC_SELECTION = 1509,
        IDC_BUTTON = 1507,
        IDC_ALIAS = 124,
    };

    // `freeButton` gives the first speed-dial button no entry uses (-1 when none is free).
    SpdDialEntryDlg(bool inserting, const SpeedDialEntry& entry, std::function<int()> freeButton,
                    QWidget* parent = nullptr);
    // The entry as OK takes it.
    SpeedDialEntry Entry() const;
    QPushButton* OkButton() const { return m_ok; }
    // Takes the live-update messages while the editor is open.
    platform::MessageTarget& Target() { return m_target; }

    void OnTypeChange();
    void OnButtonBox();
    void UpdateOk();

protected:
    bool event(QEvent* event) override;

private:
    void FillSelections(int type);

    SpeedDialEntry m_entry;
    std::function<int()> m_freeButton;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_address = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_selection = nullptr;
    QCheckBox* m_box = nullptr;
    QLineEdit* m_alias = nullptr;
    QPushButton* m_ok = nullptr;
    QtMessageTarget m_target{this};
};
