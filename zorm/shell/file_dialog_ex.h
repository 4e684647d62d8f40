// The dialog that picks a database file to open or to save in. The Save As dialog also offers the
// database formats the program can write (label 1004 and list 1005 below the file type row); the
// format chosen there becomes the one the document's next save writes. The Open dialog has no
// format list.
//
// The dialog is always Qt's own (never the platform's), so it behaves the same everywhere and can
// be driven without a desktop session.
#pragma once

#include <QFileDialog>

#include <string>
#include <vector>

class QComboBox;

class CFileDialogEx : public QFileDialog {
    Q_OBJECT

public:
    enum : int {
        IDC_SAVE_AS_DB_LABEL = 1004,
        IDC_SAVE_AS_DB = 1005,
    };
    // The schema chosen when the list has no selection: the current one.
    static constexpr int kCurrentSchema = 9;

    // An Open dialog (existing files only) or a Save As dialog (asking before it replaces a file).
    CFileDialogEx(bool openFileDialog, QWidget* parent);

    // Fills the format list with the formats of kDbFileFormats (item data: the schema) and selects
    // the one of `schema`, the last entry when none has it. An entry the list does not take is
    // logged and ends the filling.
    static void FillDbFormats(QComboBox& list, int schema);

    // Runs the dialog: IDOK or IDCANCEL. A Save As that ends with OK makes the chosen schema the
    // one the document (when there is one) saves in.
    int DoModal();

    void SetTitle(const std::string& title);
    // The file type entries, such as "ZORM Database Files (*.db)"; the first is selected.
    void SetFilters(const std::vector<std::string>& filters);
    // The file name the dialog starts with (a bare name or a path).
    void SetFileName(const std::string& name);
    // The file chosen; empty when the dialog was cancelled or nothing was chosen.
    std::string GetPathName() const;

    // The schema of the format selected in the Save As dialog (kCurrentSchema in an Open dialog).
    int DbSchema() const { return m_nDbSchema; }

private:
    bool m_openFileDialog;
    int m_nDbSchema = kCurrentSchema;
};
