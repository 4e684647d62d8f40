// The page list's three editors, opened modally by the page list dialog in edit mode: a single
// page (name, page format, code keyed on the manual paging dialog's keypad, steering and the page
// button), a group of single pages, and a tab title. Each is the program's open dialog of its
// kind while it is shown, and at most one of a kind exists.
#pragma once

#include "console/paging/page_list_data.h"
#include "console/shell/help_dialog.h"
#include "support/widgets/qtmessagetarget.h"

#include <QString>

#include <cstdint>
#include <memory>

class ExCComboBox;
class ExCEdit;
class PageListModel;
class QCheckBox;
class QListWidget;
class QPushButton;
class QLineEdit;

class PageListEditEntryDlg : public HelpDialog {
public:
    static constexpr int IDD = 204;
    enum : int {
        IDC_CODE = 1109,
        IDC_BACK = 1110,
        IDC_CHANNEL = 1112,
        IDC_FREQUENCY = 1117,
        IDC_CLEAR = 1120,
        IDC_KEY_0 = 1121,  // keys 0 to 15 up to 1136
        IDC_FORMAT = 1290,
        IDC_NAME = 1291,
        IDC_ASSIGN = 1501,
        IDC_SAFETY = 1502,
        IDC_BUTTON_GROUP = 1621,
    };

    // `entry` is the entry to edit (a copy), or a new one when inserting; `pageButton` tells
    // whether it is bound to a page button. `list` offers the free page button slots.
    PageListEditEntryDlg(QWidget* parent, bool insert, const CPageData& entry, bool pageButton,
                         const PageListModel* list);
    ~PageListEditEntryDlg() override;

    void FillFormatCombo();
    void FillChannelCombo();
    void FillFrequencyCombo();
    void CollectFields();
    void UpdateKeypad();

    // The commands.
    void OnKey(int key);
    void OnBack();
    void OnClear();
    void OnFormatChange();
    void OnChannelChange();
    void OnAssign();

    QString Code() const;
    QPushButton* OkButton() const { return m_ok; }
    // Takes the live-update messages.
    platform::MessageTarget& Target() { return m_target; }

    // What OK leaves for the page list dialog.
    CPageData m_PageData;
    std::uint8_t m_bPageButton = 0;

    void accept() override;

protected:
    bool event(QEvent* event) override;

private:
    int SelectedFormat() const;
    void SetCode(const QString& code);
    // Disabling moves the focus to Cancel first when the control has it.
    void EnableControl(QWidget* control, bool enabled);
    void FocusCancelWhenLost();

    bool m_initialising = true;
    ExCEdit* m_name = nullptr;
    ExCComboBox* m_format = nullptr;
    ExCComboBox* m_channel = nullptr;
    ExCComboBox* m_frequency = nullptr;
    QLineEdit* m_code = nullptr;
    QCheckBox* m_assign = nullptr;
    QCheckBox* m_safety = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QtMessageTarget m_target{this};
};

class PageListEditGroupDlg : public HelpDialog {
public:
    static constexpr int IDD = 362;
    enum : int {
        IDC_ADD = 1470,
        IDC_TAB = 1471,
        IDC_MEMBERS = 1472,
        IDC_PAGES = 1473,
        IDC_LABEL = 1475,
        IDC_REMOVE = 1272,
        IDC_UP = 1275,
        IDC_DOWN = 1276,
        IDC_ASSIGN = 1501,
        IDC_SAFETY = 1502,
    };

    // `group` belongs to the page list dialog; OK changes it, Cancel leaves it as it was.
    PageListEditGroupDlg(QWidget* parent, bool insert, CPageData& group, PageListModel& list);
    ~PageListEditGroupDlg() override;

    void FillPages();
    void FillMembers();
    void UpdateControls();

    // The commands.
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void OnTabChange();
    void OnAssign();

    const CPageData& Working() const { return *m_work; }
    int FormatClass() const { return m_formatClass; }
    QPushButton* OkButton() const { return m_ok; }

    // What OK leaves for the page list dialog besides the group itself.
    std::int32_t m_bPageButton = 0;
    std::int32_t m_bSafetyButton = 0;

    void accept() override;

private:
    int SelectedTabId() const;
    void SwapMembers(int row, int other);
    void SelectRow(QListWidget& list, int row);

    CPageData& m_group;
    PageListModel& m_list;
    std::unique_ptr<CPageData> m_work;
    int m_formatClass = 0;
    ExCEdit* m_label = nullptr;
    ExCComboBox* m_tab = nullptr;
    QListWidget* m_pages = nullptr;
    QListWidget* m_members = nullptr;
    QCheckBox* m_assign = nullptr;
    QCheckBox* m_safety = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

class PageListEditTabDlg : public HelpDialog {
public:
    static constexpr int IDD = 203;
    static constexpr int IDC_TITLE = 1289;

    PageListEditTabDlg(QWidget* parent, bool insert, const QString& title = QString());
    ~PageListEditTabDlg() override;

    // The title as OK stores it.
    QString m_csTitle;
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    ExCEdit* m_title = nullptr;
    QPushButton* m_ok = nullptr;
};

// The edit control takes at most `length` characters and none of `characters`, whether they are
// typed (with a beep) or pasted (they are left out).
void RefuseCharacters(ExCEdit& edit, const QString& characters, int length);

// The editors while they are open, else null.
extern PageListEditEntryDlg* pDlg_PageListEditEntryDlg_G;
extern PageListEditGroupDlg* pDlg_PageListEditGroupDlg_G;
extern PageListEditTabDlg* pDlg_PageListEditTabDlg_G;
