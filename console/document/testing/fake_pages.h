// Pages and views as the configuration file's tests need them: a page keeps its name, zoom,
// colour and views in order; a view of a tag code reads and writes its section's one line of
// numbers and counts itself on the record it binds to, as the program's views do.
#pragma once

#include "console/services/console_services.h"

#include <memory>
#include <string>
#include <vector>

class CMultiplePageDoc;
class PageObjectDbase;

// The names of the document's pages, in page order.
std::vector<std::string> PageNames(const CMultiplePageDoc& document);

class FakePageView : public PageObjectView {
public:
    // A view of the tag's kind; a tag code that names no view gives no kind (255).
    explicit FakePageView(int tagCode);
    // Unbinds the view from its record.
    ~FakePageView() override;

    int GetDbKind() const override { return m_record ? m_kindCode : 255; }
    int GetDbIndex() const override { return m_record ? m_index : 0; }
    void SetPageName(const std::string& page) override { pageName = page; }
    // Only the view's own code: one line that must hold the view's count of numbers (3; 8 for
    // the summary list, 12 for the receiver list), the first the record's index; the record must
    // exist.
    bool ReadIfRecordCode(CStdioFileEx& file, int code) override;
    // "[<section> - <tag>]" and the line of numbers.
    void WriteToConfig(CStdioFileEx& file) override;
    void SetPosition(int x, int y) override;
    void GetPosition(int& x, int& y) const override;
    void OnObjectClicked() override { ++clicks; }
    void Update(int updateKind, int extra) override { calls.push_back("Update(" + std::to_string(updateKind) + ", " + std::to_string(extra) + ")"); }
    void UpdateChannel(int updateKind, int channel) override
    {
        calls.push_back("UpdateChannel(" + std::to_string(updateKind) + ", " + std::to_string(channel) + ")");
    }
    void Repaint() override { calls.push_back("Repaint()"); }

    // Binds the view to a record as reading a line "index x y" would.
    bool Bind(int index, int x, int y);

    int TagCode() const { return m_tagCode; }
    const std::vector<long long>& Numbers() const { return m_numbers; }

    std::string pageName;
    int clicks = 0;
    // The refreshes the view was given, in order.
    std::vector<std::string> calls;

private:
    int m_tagCode;
    int m_kindCode = 255;
    int m_index = 0;
    PageObjectDbase* m_record = nullptr;
    std::vector<long long> m_numbers;
};

class FakeResourcePage : public ResourcePageService {
public:
    void SetName(const std::string& name) override { m_name = name; }
    std::string GetName() const override { return m_name; }
    int GetZoom() const override { return m_zoom; }
    void SetZoom(int percent) override { m_zoom = percent; }
    void SetBackgroundColor(std::uint32_t colour) override { backgroundColour = colour; }
    void AddPageObject(std::unique_ptr<PageObjectView> view) override;
    std::unique_ptr<PageObjectView> RemovePageObjectFromList(PageObjectView* view) override;
    std::vector<PageObjectView*> PageObjects() const override;
    void DeleteAllPageObjects() override { m_views.clear(); }
    bool AcceptsDrops() const override { return acceptsDrops; }
    bool HasRecordView(int kindCode, int index) const override;
    // A name line, then a word and the zoom (100 when it does not scan).
    bool ReadPageHeader(CStdioFileEx& file) override;

    // Adds a view of the tag bound to the record at (x, y).
    FakePageView& AddView(int tagCode, int index, int x, int y);

    std::uint32_t backgroundColour = 0;
    bool acceptsDrops = true;

private:
    std::string m_name;
    int m_zoom = 100;
    std::vector<std::unique_ptr<PageObjectView>> m_views;
};
