// The page editing dialog ("Operation Windows"): the supervisor adds, renames and deletes pages,
// and OK applies the changes to the document; the caller then rebuilds the pages' docking panes
// when Changed() says so. CEditPagesDlg is the general dialog; the console runs
// EditMultipleTabDlg, which keeps to 25 pages, asks with the console's message box, marks the
// configuration modified and sends the placement bit sets again after a deletion.
#pragma once

#include "console/code/edit_pages_model.h"
#include "console/shell/help_dialog.h"

#include <cstdint>

class CConsoleDoc;
class CMultiplePageDoc;
class QLineEdit;
class QListWidget;
class QPushButton;
class SizeInfo;

class CEditPagesDlg : public HelpDialog {
    Q_OBJECT

public:
    enum { IDD = 134 };
    enum : int {
        IDC_PAGES_TITLE = 1000,
        IDC_ADD_PAGE = 1018,
        IDC_DELETE_PAGE = 1019,
        IDC_RENAME_PAGE = 1023,
        IDC_PAGES_LIST = 1025,
        IDC_PAGE_NAME = 1026,
    };
    static constexpr unsigned kHelpTopic = 23;

    // The size info and the clipboard format are what new pages would be made with; the
    // document makes its pages itself, so they are kept for the callers that pass them.
    CEditPagesDlg(CMultiplePageDoc* document, SizeInfo* sizeInfo, std::uint16_t clipboardFormat,
                  QWidget* parent = nullptr);

    // Whether a page was added, renamed or deleted.
    bool Changed() const { return m_model.Changed(); }
    const EditPagesModel& Model() const { return m_model; }
    SizeInfo* GetSizeInfo() const { return m_sizeInfo; }
    std::uint16_t ClipboardFormat() const { return m_clipboardFormat; }

    // OK applies the changes to the document; Cancel leaves it alone.
    void accept() override;
    void reject() override;

protected:
    CEditPagesDlg(EditPagesModel::Variant variant, CMultiplePageDoc* document, SizeInfo* sizeInfo,
                  std::uint16_t clipboardFormat, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Asks whether a page that holds objects may go; true deletes it.
    virtual bool ConfirmDelete(const DeletePageQuestion& question);
    // Applies the changes; false keeps the dialog open.
    virtual bool ApplyChanges();

    EditPagesModel m_model;

private:
    void UpdateButtons();
    void OnNameChanged(const QString& text);
    void OnSelectionChanged();
    void OnListFocused();
    void OnAdd();
    void RenamePage();
    void DeletePage();
    // The list, its selection and the typed text as the model has them.
    void ShowModel();
    // The name field with the focus and all its text selected.
    void FocusName();

    CMultiplePageDoc* m_document;
    SizeInfo* m_sizeInfo;
    std::uint16_t m_clipboardFormat;
    QListWidget* m_pagesList = nullptr;
    QLineEdit* m_pageName = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_rename = nullptr;
};

class EditMultipleTabDlg : public CEditPagesDlg {
    Q_OBJECT

public:
    // `document` is the console's document (pDocument_G); OK without one stays open.
    EditMultipleTabDlg(CConsoleDoc* document, SizeInfo* sizeInfo, std::uint16_t clipboardFormat,
                       QWidget* parent = nullptr);
    ~EditMultipleTabDlg() override;

protected:
    bool ConfirmDelete(const DeletePageQuestion& question) override;
    bool ApplyChanges() override;

private:
    CConsoleDoc* m_consoleDocument;
};
