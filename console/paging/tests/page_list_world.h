// What the page list tests share: the console's folders in a scratch folder, the resource
// database with its default records, the paging texts and recording fakes of the neighbours.
#pragma once

#include "console/paging/page_list_box.h"
#include "console/paging/page_list_dlg.h"
#include "console/paging/paging_strings.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/testing/console_folders.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"
#include "support/data_management_tools.h"
#include "testing/scratch_folder.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

struct PageListWorld {
    PageListWorld()
    {
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        data_folders_detail::reset();
        ResetConsoleVariables();
        LoadPagingStrings();
        SysResDb_G.BuildDefaultRecords();
    }
    ~PageListWorld()
    {
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
        data_folders_detail::reset();
    }

    test_util::ScratchFolder root{"qvs-page-list"};
    ScopedConsoleFolders folders{root.path()};
    RecordingServices services;
};

// A single page with the fields the tests choose.
inline std::unique_ptr<CPageData> Page(int id, int format, const std::string& code, int channel = 255,
                                       int frequency = 0, const std::string& name = "Page")
{
    auto page = std::make_unique<CPageData>();
    page->m_iPageID = id;
    page->m_csPageName = name;
    page->m_byFormat = static_cast<std::uint8_t>(format);
    page->m_csPageCode = code;
    page->m_byChannel = static_cast<std::uint8_t>(channel);
    page->m_byFrequency = static_cast<std::uint8_t>(frequency);
    return page;
}

// A new tab, last in the list.
inline CPageTabData& AddTab(PageListModel& list, const std::string& name, int id)
{
    auto tab = std::make_unique<CPageTabData>();
    tab->m_csPageTabName = name;
    tab->m_iTabID = id;
    list.Tabs().push_back(std::move(tab));
    return *list.Tabs().back();
}

// The file's bytes as the program writes them: UTF-16 little-endian with its mark, CR LF.
inline std::string Utf16File(const std::string& text)
{
    std::string bytes = "\xFF\xFE";
    const QString converted = QString::fromUtf8(text).replace("\n", "\r\n");
    bytes.append(reinterpret_cast<const char*>(converted.utf16()), static_cast<std::size_t>(converted.size()) * 2);
    return bytes;
}

// The found that have a page button record (kind 167).
inline std::set<int> PageButtonRecords()
{
    std::set<int> found;
    for (int slot = 0; slot < kPageButtonSlots; ++slot) {
        if (SysResDb_G.FindRecord(KIND_PAGE_BUTTON, slot))
            found.insert(slot);
    }
    return found;
}

// The found the page list's entries are bound to; each used slot names an entry that holds it.
inline std::set<int> BoundSlots(const PageListModel& list)
{
    std::set<int> found;
    for (const auto& tab : list.Tabs()) {
        for (const auto& entry : tab->m_PageList) {
            if (entry->IsBound())
                found.insert(entry->m_wPageButton);
        }
    }
    return found;
}

inline std::set<int> UsedSlots(const PageListModel& list)
{
    std::set<int> found;
    for (int slot = 0; slot < kPageButtonSlots; ++slot) {
        if (list.PageButton(slot).m_bUsed)
            found.insert(slot);
    }
    return found;
}
