#include "console/paging/page_list_dlg.h"

#include "console/paging/paging_strings.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/messageboxdlg.h"

PageListDlg* pDlg_PageListDlg_G = nullptr;

namespace {

// The error icon and the OK button.
constexpr std::uint32_t kWriteFailedStyle = MBD_ICONERROR;

}  // namespace

std::string PageListFilePath()
{
    return GetConsoleDataFolder(4) + "/" + StringTable::Program().Get(paging_strings::kPageListFileName);
}

PageListDlg::PageListDlg(QWidget* parent) : QDialog(parent)
{
    pDlg_PageListDlg_G = this;
}

PageListDlg::~PageListDlg()
{
    if (pDlg_PageListDlg_G == this)
        pDlg_PageListDlg_G = nullptr;
}

void PageListDlg::LoadPageList()
{
    const ReadResult read = ReadFile(PageListFilePath());
    m_statusText = read.opened ? std::string() : StringTable::Program().Get(paging_strings::kPageListReadFailed);
    RefreshEntries();
    if (read.olderFormat)
        SavePageList();
}

bool PageListDlg::SavePageList()
{
    if (!WriteFile(PageListFilePath())) {
        MessageBoxDlgGuard box(CreateMessageBoxFromIds(paging_strings::kErrorTitle,
                                                       paging_strings::kPageListWriteFailed, QString(),
                                                       kWriteFailedStyle, 0, this));
        if (box.Get())
            box.Get()->DoModal();
        return false;
    }
    RefreshEntries();
    return true;
}

void PageListDlg::RefreshEntries()
{
    PageListModel::RefreshEntries();
}

bool PageListDlg::IsPageButtonEntryValid(int button) const
{
    return PageListModel::IsPageButtonEntryValid(button);
}
