// The page list dialog: it owns the page list (tabs, entries, groups, page button slots and the
// paging mode), reads it from "pagelist.pag" at each configuration load and writes it back. One
// dialog exists, made hidden at start-up.
#pragma once

#include "console/paging/page_list_model.h"
#include "console/services/paging_service.h"

#include <QDialog>

#include <string>

class PageListDlg : public QDialog, public PageListDialogService, public PageListModel {
public:
    explicit PageListDlg(QWidget* parent = nullptr);
    ~PageListDlg() override;

    // Reads the file, tests every entry and, when an older format was read, writes it at once
    // in the current one. A file that cannot be read leaves no tabs and says so in the status
    // line.
    void LoadPageList();
    // Writes the file; when it cannot be written the error box says so and nothing changes.
    bool SavePageList();
    const std::string& StatusText() const { return m_statusText; }

    // PageListDialogService.
    void Dismiss() override { hide(); }
    void ReloadPageList() override { LoadPageList(); }
    void RefreshEntries() override;
    bool IsPageButtonEntryValid(int button) const override;
    bool IsVisible() const override { return isVisible(); }

private:
    std::string m_statusText;
};

// The file's path: the console's configuration folder and the name.
std::string PageListFilePath();

// The one page list dialog while it exists, else null.
extern PageListDlg* pDlg_PageListDlg_G;
