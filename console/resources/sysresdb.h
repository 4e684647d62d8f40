// The system resource database: every resource record, in eight lists by category, found by
// kind code and index. Rebuilt with default records each time the central processor starts
// sending its configuration. The one instance is SysResDb_G; user-interface thread only.
#pragma once

#include "console/resources/page_object_dbase.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ResourcePageService;

// One line pool: a name and a value, sixteen of them in the database.
class LinePoolDb {
public:
    virtual ~LinePoolDb() = default;
    void Set(const std::string& name, int value)
    {
        m_name = name;
        m_value = value;
    }
    std::string GetName() const { return m_name; }
    int GetValue() const { return m_value; }

private:
    std::string m_name;
    int m_value = 0;
};

class Sysresdb {
public:
    static constexpr int kLinePools = 16;

    Sysresdb() = default;
    ~Sysresdb();
    Sysresdb(const Sysresdb&) = delete;
    Sysresdb& operator=(const Sysresdb&) = delete;

    // The record of that kind and index (compared as 16 bits), defined or not; null when none or
    // for a kind code outside the table (logged).
    PageObjectDbase* FindRecord(int kindCode, int index) const;
    // Creates one record of the kind's class and appends it to its category's list, unless a
    // defined record of that kind and index exists.
    void CreateRecord(int index, const std::string& name, int kindCode, int category);
    // Deletes every record and creates the default ones; the views on the pages let go of the
    // old records first and are bound to the new ones of their kind and index after.
    void BuildDefaultRecords();
    // Deletes every record; default line pools; every count 0. Views still on the pages let go
    // of their records first and then leave their pages.
    void RemoveAllRecords();
    // Forgets every record's run-time state and the line pool names (at logout).
    void ResetAllRecords();

    // The record at a position (16 bits) of a category's list, or null.
    PageObjectDbase* GetCategoryRecord(int category, int position) const;
    std::size_t GetCategoryCount(int category) const;
    // The category's name; 8 and unknown categories give an empty text (unknown ones logged).
    std::string GetCategoryName(int category) const;

    // Defined records of kinds 100, 102, 103, 120 and 158.
    int GetDefinedCount(int kindCode) const;
    void IncrementDefinedCount(int kindCode, bool logUnknown = true);
    void DecrementDefinedCount(int kindCode, bool logUnknown = true);

    void SetLinePool(int index, const std::string& name, int value);
    int GetLinePoolValue(int index) const;
    std::string GetLinePoolName(int index) const;
    // The first nonzero line pool value, or 0.
    int HasLinePool() const;

    // Page buttons and speed-dial buttons, kept by the page list and the speed-dial file.
    void SetPageButtonRecord(int index, const std::string& name, bool assigned);
    void RemovePageButtonRecord(int index);
    void SetSpeedDialRecord(int index, const std::string& name);
    void RemoveSpeedDialRecord(int index);
    void RemoveAllSpeedDialRecords();

    int GetShownPhoneLineCount() const { return m_shownLineCount; }
    void SetShownPhoneLineCount(int count) { m_shownLineCount = count; }

    // The alert of a page's tab: 0 none, 1 a line rings, 2 a channel in emergency, 3 both,
    // counting only the records not seen on a visible pane already.
    int GetPageAlertLevel(const ResourcePageService* page, const VisibleRecordMap& visible) const;

private:
    using List = std::vector<std::unique_ptr<PageObjectDbase>>;

    List* ListOfKind(int kindCode) const;
    List* ListOfCategory(int category) const;
    int* DefinedCountOf(int kindCode);
    void ResetLinePools();
    // Deletes every record, with no word to the views (see RemoveAllRecords).
    void DeleteAllRecords();
    void CreateDefaultRecords();
    void ClearList(List& list);
    void RemoveFrom(List& list, int kindCode, int index);
    // Appends the record to the list and, when it is the first of its kind and index in the list
    // that FindRecord looks in, makes it the one FindRecord finds.
    void Append(List& list, std::unique_ptr<PageObjectDbase> record);
    // Forgets a record that leaves `list` before it is deleted; the next record of its kind and
    // index from `from` on in the list takes its place in the lookup.
    void Forget(const List& list, const PageObjectDbase& record, List::const_iterator from);
    static std::uint64_t KeyOf(int kindCode, int index);

    // By category: channels, general I/O, lines, function buttons, page buttons, lists,
    // speed-dial buttons, fire amplifiers.
    mutable std::array<List, 8> m_lists;
    // The record FindRecord answers for each kind and index: the first in its kind's list. The
    // lists keep the order the views and the file rely on; this spares the search along them.
    std::unordered_map<std::uint64_t, PageObjectDbase*> m_byKey;
    std::array<LinePoolDb, kLinePools> m_linePools;
    int m_definedChannels = 0, m_definedTelephones = 0, m_definedIntercoms = 0, m_definedGeneralIO = 0,
        m_definedPublicAddress = 0;
    int m_shownLineCount = 0;
};

extern Sysresdb SysResDb_G;

// The record of that kind and index, or null when it does not exist or is not defined.
PageObjectDbase* FindResourceRecord(int kindCode, int index);
// Creates one record (see Sysresdb::CreateRecord).
void CreateResourceRecord(int index, const std::string& name, int kindCode, int category);
