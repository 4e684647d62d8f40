// The speed-dial editors driven as the operator drives them, and the lists as the dialog shows
// them, for the tests of the dialog and of the program.
#pragma once

#include "console/paging/speed_dial_dlg.h"
#include "console/paging/speed_dial_edit_dlgs.h"
#include "console/paging/speed_dial_file.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exclistctrl.h"
#include "support/widgets/programdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Runs `work` on the next modal editor of that kind once it is shown.
inline void OnNextDialog(ProgramDialog which, std::function<void(QDialog&)> work)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, which, work] {
        auto* dialog = qobject_cast<QDialog*>(GetProgramDialog(which));
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        work(*dialog);
    });
    timer->start();
}

// Pastes the text into the edit over what it holds, as the operator would.
inline void PasteInto(QLineEdit& edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    edit.selectAll();
    edit.paste();
}

// Clicks OK when the editor enables it, else Cancel; answers whether OK was enabled.
inline bool CloseEditor(QDialog& editor)
{
    const bool ok = FindControl<QPushButton>(editor, IDOK)->isEnabled();
    FindControl<QPushButton>(editor, ok ? IDOK : IDCANCEL)->click();
    return ok;
}

// A tab inserted through the dialog's "In&sert" and the tab editor, the title pasted into it;
// false when the editor kept OK disabled.
inline bool InsertTabInEditor(SpdDialDlg& dialog, const QString& title)
{
    const auto taken = std::make_shared<bool>(false);
    OnNextDialog(ProgramDialog::SpdDialTabDlg, [taken, title](QDialog& editor) {
        PasteInto(*FindControl<QLineEdit>(editor, SpdDialTabDlg::IDC_TITLE), title);
        *taken = CloseEditor(editor);
    });
    FindControl<QPushButton>(dialog, SpdDialDlg::IDC_TAB_INSERT)->click();
    return *taken;
}

// An entry on "Selected" inserted into the current tab through the entry editor, its texts pasted
// in; with an alias the speed-dial button box is ticked. False when the editor kept OK disabled.
inline bool InsertEntryInEditor(SpdDialDlg& dialog, const QString& name, const QString& number,
                                const QString& address, const std::optional<QString>& alias = std::nullopt)
{
    const auto taken = std::make_shared<bool>(false);
    OnNextDialog(ProgramDialog::SpdDialEntryDlg, [taken, name, number, address, alias](QDialog& editor) {
        PasteInto(*FindControl<QLineEdit>(editor, SpdDialEntryDlg::IDC_NAME), name);
        PasteInto(*FindControl<QLineEdit>(editor, SpdDialEntryDlg::IDC_NUMBER), number);
        PasteInto(*FindControl<QLineEdit>(editor, SpdDialEntryDlg::IDC_ADDRESS), address);
        if (alias) {
            FindControl<QCheckBox>(editor, SpdDialEntryDlg::IDC_BUTTON)->setChecked(true);
            PasteInto(*FindControl<QLineEdit>(editor, SpdDialEntryDlg::IDC_ALIAS), *alias);
        }
        *taken = CloseEditor(editor);
    });
    FindControl<QPushButton>(dialog, SpdDialDlg::IDC_ENTRY_INSERT)->click();
    return *taken;
}

// A tab and its rows as the dialog shows them.
struct ShownTab {
    std::string name;
    std::vector<SpeedDialEntry> entries;
    bool operator==(const ShownTab&) const = default;
};

inline std::vector<ShownTab> Shown(const SpdDialDlg& dialog)
{
    std::vector<ShownTab> tabs;
    for (int tab = 0; tab < dialog.TabCount(); ++tab) {
        tabs.push_back({FindControl<QTabBar>(dialog, SpdDialDlg::IDC_TABS)->tabText(tab).toStdString(), {}});
        for (int row = 0; row < dialog.TabList(tab)->GetItemCount(); ++row)
            tabs.back().entries.push_back(dialog.EntryAt(tab, row));
    }
    return tabs;
}

inline void PrintTo(const ShownTab& tab, std::ostream* out)
{
    *out << ::testing::PrintToString(tab.name) << ":";
    for (const SpeedDialEntry& entry : tab.entries)
        *out << " {" << ::testing::PrintToString(entry.name) << " " << entry.number << " "
             << ::testing::PrintToString(entry.address) << " " << ::testing::PrintToString(entry.alias) << " "
             << entry.button << "}";
}
