// The operator's keyboard shortcut dialogs: "Shortcut Keys" lists the commands with the keys
// assigned to each and lets the operator add and remove keys; "Assign Shortcut" takes the key
// combination for a new one. Both edit a shortcut table in place; the main frame saves and
// applies it when the first ends with OK after a change.
#pragma once

#include "console/code/shortcut_file.h"
#include "console/shell/frame_commands.h"
#include "console/shell/help_dialog.h"

#include <QLineEdit>

#include <cstdint>
#include <optional>
#include <vector>

class QListWidget;

// Gives the entry's key combination to the entry's command: the entry is appended, and any
// entry of the same combination (for whichever command) goes, so that a key runs one command.
void AssignShortcut(AccelTable& table, const AccelEntry& entry);

// Takes the next key combination pressed while it has the focus and shows its name. Every key is
// taken, Enter and Escape included, so that they can be assigned, except two: Tab and Shift+Tab
// alone move the focus on, and F1 alone is left to the dialog's help (F1 can never be assigned).
// A modifier pressed alone changes nothing.
class HotKeyCapture : public QLineEdit {
    Q_OBJECT

public:
    explicit HotKeyCapture(QWidget* parent = nullptr);

    const std::optional<HotKey>& Key() const { return m_key; }
    void SetKey(const std::optional<HotKey>& key);

signals:
    void keyChanged();

protected:
    bool event(QEvent* event) override;

private:
    static bool MovesFocus(const QKeyEvent& event);
    void Capture(const QKeyEvent& event);

    std::optional<HotKey> m_key;
};

class SECAssignKeyDlgEx : public HelpDialog {
    Q_OBJECT

public:
    enum { IDD = 20508 };
    enum : int { IDC_HOTKEY = 43069 };
    static constexpr unsigned kHelpTopic = 19;

    // `command` is the command the key is for.
    explicit SECAssignKeyDlgEx(std::uint16_t command, QWidget* parent = nullptr);
    // The entry of the key taken; meaningful after the dialog ended with OK.
    const AccelEntry& Entry() const { return m_entry; }
    HotKeyCapture& Capture() const { return *m_capture; }

    // OK: a reserved combination is refused (string 20530) and the dialog stays; with no key
    // taken it stays as well, having nothing to assign.
    void accept() override;

private:
    HotKeyCapture* m_capture = nullptr;
    std::uint16_t m_command;
    AccelEntry m_entry;
};

class SECShortcutDlgEx : public HelpDialog {
    Q_OBJECT

public:
    enum { IDD = 20507 };
    enum : int { IDC_CREATE_SHORTCUT = 43063, IDC_REMOVE_SHORTCUT = 43064 };
    static constexpr unsigned kHelpTopic = 61;

    // The dialog edits `table` in place; it must outlive the dialog.
    SECShortcutDlgEx(AccelTable& table, std::vector<FrameCommand> commands, QWidget* parent = nullptr);
    // Whether the table was changed since the dialog opened.
    bool Changed() const { return m_changed; }

    // The commands, by their names, each holding its id; and the keys of the selected command,
    // each holding its index in the table. The lists have no resource id of their own.
    QListWidget& CommandList() const { return *m_commands; }
    QListWidget& AssignedList() const { return *m_assigned; }

private:
    void OnCreate();
    void OnRemove();
    // The selected command's id; nothing when none is selected.
    std::optional<std::uint16_t> SelectedCommand() const;
    void FillAssigned();
    // Selects the entry of the table at `index` in the assigned list, when it is shown there.
    void SelectAssigned(std::size_t index);

    AccelTable& m_table;
    std::vector<FrameCommand> m_commandChoices;
    QListWidget* m_commands = nullptr;
    QListWidget* m_assigned = nullptr;
    bool m_changed = false;
};
