// The caller-ID search dialog: the criteria of a search of the caller-ID directory (alias, type,
// ID, channel). The caller-ID dialog runs it modally; OK hands over the criteria record. While it
// runs it is pEditCallerIDDlg_G and the program's open dialog of its kind.
#pragma once

#include "console/shell/help_dialog.h"
#include "ibpp/caller_id_record.h"

class ExCComboBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class EditCallerIDDlg : public HelpDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 197;
    static constexpr int IDC_ALIAS_LABEL = 1612;
    static constexpr int IDC_ALIAS = 1277;
    static constexpr int IDC_TYPE_LABEL = 1613;
    static constexpr int IDC_TYPE = 1278;
    static constexpr int IDC_ID_LABEL = 1614;
    static constexpr int IDC_ID = 1279;
    static constexpr int IDC_CHANNEL_LABEL = 1615;
    static constexpr int IDC_CHANNEL = 1280;
    static constexpr unsigned kHelpTopic = 88;

    explicit EditCallerIDDlg(QWidget* parent);
    ~EditCallerIDDlg() override;

    // The criteria as the controls give them: the alias and ID as typed, the fixed text of the
    // chosen type (empty for none), -1 for "All", a chosen channel's number, -2 for none.
    CallerIDRecord Criteria() const;
    // The criteria read when the dialog ended with OK.
    const CallerIDRecord& Result() const { return m_result; }

    // OK is enabled exactly while a criterion is given.
    void UpdateOk();
    void accept() override;

private:
    void FillTypes();
    void FillChannels();

    QLineEdit* m_alias = nullptr;
    ExCComboBox* m_type = nullptr;
    QLineEdit* m_id = nullptr;
    QComboBox* m_channel = nullptr;
    QPushButton* m_ok = nullptr;
    CallerIDRecord m_result;
};

// The search dialog while it runs, else null.
extern EditCallerIDDlg* pEditCallerIDDlg_G;
