/*
 * Gives the tests pages that own their views and views that stand for one record each. A view gets
 * its record either from a line of the file or from Bind; both look the record up by kind and
 * index, fill the same list of numbers and count the view on the record, and the destructor takes
 * that count back. Writing prints the list again, so the numbers read are the numbers written
 * unless SetPosition came between. Pages take views in and give them out as unique pointers.
 */
#include "console/document/testing/fake_pages.h"

#include "console/document/config_lines.h"
#include "console/document/multiple_page_doc.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/resources/view_tags.h"
#include "support/stdiofileex.h"

#include <algorithm>

namespace {

// Reading and binding both size the list by this count, so a view of code 1025 bound by hand
// writes eight numbers, the five after index, x and y being 0.
std::size_t NumberCount(int tagCode)
{
    switch (tagCode) {
    case 1025:
        return 8;
    case 1050:
        return 12;
    default:
        return 3;
    }
}

}  // namespace

std::vector<std::string> PageNames(const CMultiplePageDoc& document)
{
    std::vector<std::string> names;
    CMultiplePageDoc::PagePosition position = 0;
    for (const ResourcePageService* page = document.GetFirstPage(position); page; page = document.GetNextPage(position))
        names.push_back(page->GetName());
    return names;
}

FakePageView::FakePageView(int tagCode) : m_tagCode(tagCode)
{
    if (const ViewTag* tag = FindViewTag(tagCode))
        m_kindCode = tag->kindCode;
}

FakePageView::~FakePageView()
{
    if (m_record)
        m_record->RemoveView();
}

bool FakePageView::ReadIfRecordCode(CStdioFileEx& file, int code)
{
    // A view that already has a record refuses before it touches the file, so the line stays
    // unread and the view is not counted twice.
    if (code != m_tagCode || m_record)
        return false;
    std::string line;
    if (!file.ReadString(line))
        return false;
    std::vector<long long> numbers = ScanNumbers(line, NumberCount(m_tagCode));
    if (numbers.size() != NumberCount(m_tagCode))
        return false;
    PageObjectDbase* record = FindResourceRecord(m_kindCode, static_cast<int>(numbers[0]));
    if (!record)
        return false;
    // The members change only after the line, its count and the record have passed, so a refused
    // line leaves the view unbound even though the line is used up.
    m_record = record;
    m_index = record->GetIndex();
    m_numbers = std::move(numbers);
    m_record->AddView();
    return true;
}

bool FakePageView::Bind(int index, int x, int y)
{
    PageObjectDbase* record = FindResourceRecord(m_kindCode, index);
    if (!record || m_record)
        return false;
    m_record = record;
    m_index = record->GetIndex();
    m_numbers.assign(NumberCount(m_tagCode), 0);
    m_numbers[0] = index;
    m_numbers[1] = x;
    m_numbers[2] = y;
    m_record->AddView();
    return true;
}

void FakePageView::WriteToConfig(CStdioFileEx& file)
{
    const ViewTag* tag = FindViewTag(m_tagCode);
    std::string line;
    for (long long number : m_numbers)
        line.append(line.empty() ? "" : " ").append(std::to_string(number));
    std::string text = SectionHeader(tag ? tag->section : "", m_tagCode);
    file.WriteString(text.append("\n").append(line).append("\n"));
}

void FakePageView::SetPosition(int x, int y)
{
    if (m_numbers.size() >= 3) {
        m_numbers[1] = x;
        m_numbers[2] = y;
    }
}

void FakePageView::GetPosition(int& x, int& y) const
{
    x = m_numbers.size() >= 3 ? static_cast<int>(m_numbers[1]) : 0;
    y = m_numbers.size() >= 3 ? static_cast<int>(m_numbers[2]) : 0;
}

void FakeResourcePage::AddPageObject(std::unique_ptr<PageObjectView> view)
{
    if (view)
        m_views.push_back(std::move(view));
}

std::unique_ptr<PageObjectView> FakeResourcePage::RemovePageObjectFromList(PageObjectView* view)
{
    const auto found = std::find_if(m_views.begin(), m_views.end(), [view](const auto& each) { return each.get() == view; });
    if (found == m_views.end())
        return nullptr;
    // The view is moved out before the erase, which would otherwise destroy it.
    std::unique_ptr<PageObjectView> removed = std::move(*found);
    m_views.erase(found);
    return removed;
}

std::vector<PageObjectView*> FakeResourcePage::PageObjects() const
{
    std::vector<PageObjectView*> views;
    for (const auto& view : m_views)
        views.push_back(view.get());
    return views;
}

bool FakeResourcePage::HasRecordView(int kindCode, int index) const
{
    return std::any_of(m_views.begin(), m_views.end(), [&](const auto& view) {
        return view->GetDbKind() == kindCode && view->GetDbIndex() == index;
    });
}

bool FakeResourcePage::ReadPageHeader(CStdioFileEx& file)
{
    std::string line;
    if (!file.ReadString(line))
        return false;
    m_name = line;
    m_zoom = 100;
    // Only a missing name fails the header; a file that ends after the name gives a page at zoom
    // 100.
    if (file.ReadString(line)) {
        const std::vector<long long> zoom = ScanNumbersAfterWord(line, 1);
        if (!zoom.empty())
            m_zoom = static_cast<int>(zoom[0]);
    }
    return true;
}

FakePageView& FakeResourcePage::AddView(int tagCode, int index, int x, int y)
{
    auto view = std::make_unique<FakePageView>(tagCode);
    // The answer is not looked at: an index without a record adds an unbound view, whose kind is
    // 255.
    view->Bind(index, x, y);
    // Taken before the move empties the local pointer; it stays valid while the page owns the
    // view.
    FakePageView& added = *view;
    m_views.push_back(std::move(view));
    return added;
}
