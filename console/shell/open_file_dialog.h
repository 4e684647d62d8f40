// The console's own dialog for choosing a configuration file in one folder, to open one or to
// save under a name. It lists the folder's files of one extension and never browses elsewhere.
#pragma once

#include "console/shell/help_dialog.h"

#include <QIcon>
#include <QStackedWidget>
#include <QString>

#include <array>
#include <map>
#include <string>
#include <vector>

class QAbstractItemView;
class QLineEdit;
class QModelIndex;
class QListView;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTreeView;

// Adds the dialog's texts to the program's string table.
void LoadOpenFileDialogStrings();

// What the file name edit holds, as a name of the folder: lower case, trailing blanks removed.
QString WorkingFileName(const QString& editText);
// The name with "." and the extension (lower case) appended, unless it already holds them
// anywhere; an empty name stays empty.
QString WithExtension(const QString& name, const QString& extension);
// Whether the character may be part of a typed file name: "[" and "]" are refused, and so are
// "/" and "\", so that a name never leaves the folder.
bool IsFileNameCharacter(QChar character);

// The pictures the dialog shows: the listed files' icon and the two view buttons' icons.
QIcon OpenFileDialogIcon(int iconId);

// The folder's files as a list or as a report with one column, sorted by name either way; the
// two views share the items and the selection. The items are the names in lower case.
class FileListCtrl : public QStackedWidget {
    Q_OBJECT

public:
    enum class View { List, Report };

    explicit FileListCtrl(QWidget* parent = nullptr);

    void SetView(View view);
    View GetView() const { return m_view; }
    QListView& ListView() const { return *m_list; }
    QTreeView& ReportView() const { return *m_report; }
    QAbstractItemView& ActiveView() const;
    // Both views, list first.
    std::array<QAbstractItemView*, 2> Views() const;

    void SetItemIcon(const QIcon& icon) { m_icon = icon; }
    void SetColumnHeading(const QString& heading);
    // Replaces the items with the names, sorted in the list's order.
    void SetItems(std::vector<QString> names);
    int GetItemCount() const;
    QString GetItemText(int row) const;
    // The row whose text equals `text` ignoring case; -1 when none does.
    int FindItem(const QString& text) const;
    // The selected row; -1 when none is.
    int GetSelectedRow() const;
    // Selects the row, makes it the focused one and scrolls it into view.
    void SelectRow(int row);
    // Gives the row the focus mark without selecting it.
    void SetFocusRow(int row);

    bool Ascending() const { return m_ascending; }
    void SetAscending(bool ascending) { m_ascending = ascending; }

    // Report view: the column as wide as its content, and at least as wide as the list.
    void FitColumn();

private:
    View m_view = View::List;
    bool m_ascending = true;
    QIcon m_icon;
    QStandardItemModel* m_model = nullptr;
    QListView* m_list = nullptr;
    QTreeView* m_report = nullptr;
};

class OpenFileDialog : public HelpDialog {
    Q_OBJECT

public:
    enum { IDD = 102 };
    enum : int {
        IDC_FILE_LIST = 1202,
        IDC_FILE_NAME = 1203,
        IDC_LIST_VIEW = 1206,
        IDC_REPORT_VIEW = 1207,
        IDC_AVAILABLE_FILES_LABEL = 1550,
        IDC_FILE_NAME_LABEL = 1551,
    };
    // The icons: the configuration file, the report view button's and the list view button's.
    static constexpr int kConfigurationFileIcon = 1200;
    static constexpr int kReportViewIcon = 1204;
    static constexpr int kListViewIcon = 1205;
    static constexpr unsigned kOpenHelpTopic = 46;
    static constexpr unsigned kSaveHelpTopic = 60;

    // Lists the files of `folder` named "*.<extension>" (any case), each with the picture of
    // `iconId`. `fileName` is the name proposed in the edit (none when empty); `openMode` chooses
    // between opening a listed file and saving under a name.
    OpenFileDialog(const std::string& folder, const std::string& extension, int iconId,
                   const std::string& fileName, bool openMode, QWidget* parent = nullptr);
    ~OpenFileDialog() override;

    // Lists the folder and sets the controls up; false, after telling the user, when the folder
    // cannot be read. DoModal calls it; once done, later calls answer as the first did.
    bool OnInitDialog();
    // IDOK when a name was accepted, IDCANCEL otherwise.
    int DoModal();

    // The accepted name, lower case, with the extension.
    std::string GetFileName() const;
    // The folder and the accepted name: a listed file by its name on disk, a new one by the
    // accepted name.
    std::string GetFilePath() const;

    // Takes the edit's name: ends the dialog when it may be opened or saved, else tells the user
    // why and gives the edit the focus again.
    void OnOK();

    FileListCtrl& FileList() const { return *m_files; }
    QLineEdit& NameEdit() const { return *m_edit; }
    QPushButton& OkButton() const { return *m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Caption() const;
    // Reads the folder's files; false when the folder cannot be read.
    bool ReadFolder();
    void FillList();
    std::string PathOf(const std::string& name) const;
    // The name on disk of the folder's entry `name` (ignoring case) as the folder is now; empty
    // when there is none.
    std::string FindOnDisk(const QString& name) const;
    void OnEditUpdate();
    // After a click or key in the list: a selected item's name goes to the edit.
    void OnListUpdate();
    void OnListDoubleClick(const QModelIndex& index);
    void OnViewChosen(FileListCtrl::View view);
    void OnHeaderClick();
    void ReturnToEdit();

    std::string m_folder;
    QString m_extension;
    int m_iconId;
    QString m_fileName;
    bool m_openMode;
    std::string m_filePath;
    // The listed names (lower case), each with its file's name on disk.
    std::map<QString, std::string> m_listed;
    enum class Init { NotYet, Done, Failed } m_init = Init::NotYet;

    FileListCtrl* m_files = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QRadioButton* m_listView = nullptr;
    QRadioButton* m_reportView = nullptr;
};
