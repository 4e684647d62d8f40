/*
 * Owns the resource records in one list for each category and finds them through an index keyed by
 * kind code and record index. New records come from a factory that picks the class by category and
 * kind, and Append puts them in the list and the index together; Forget takes them out of the
 * index again. Wherever records that views may be bound to are deleted, the views are released
 * first and bound again afterwards. The database also holds the counts of defined records, which
 * the records themselves update, and the line pools.
 */
#include "console/resources/sysresdb.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/services/console_services.h"
#include "console/services/resource_string_ids.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <cstdio>

// The one database. Record constructors and destructors reach it by this name to adjust the
// defined counts, so a record must not be created before it or outlive it.
Sysresdb SysResDb_G;

namespace {

constexpr int kLogLevel = 4;
// Update kind that redraws a view entirely.
constexpr int kUpdateAll = 255;

// Compares the low 16 bits, as the index key does, so 65539 matches a record with index 3.
bool SameIndex(const PageObjectDbase& record, int index)
{
    return static_cast<std::uint16_t>(record.GetIndex()) == static_cast<std::uint16_t>(index);
}

// Stores an index in the same 16-bit form that KeyOf and SameIndex use; -1 is kept as 65535.
int AsIndex(int index)
{
    return static_cast<std::uint16_t>(index);
}

// The default name of a record: the kind's format with `number` filled in.
std::string DefaultName(int kindCode, int number, bool first = false)
{
    // String ids are laid out by kind code: the format for a patch button (124) is at kDefaultName
    // + 124, with a second range for the first record of a kind that is named differently.
    const unsigned id = (first ? resource_strings::kFirstDefaultName : resource_strings::kDefaultName) +
                        static_cast<unsigned>(kindCode);
    return FormatWithNumber(StringTable::Program().Get(id), number);
}

// The index and the number in the name are passed apart because many kinds count their indexes
// from 0 but their names from 1.
void CreateDefault(int kindCode, int index, int category, int number)
{
    CreateResourceRecord(index, DefaultName(kindCode, number), kindCode, category);
}

void CreateFunctionButton(int kindCode, int index, int number)
{
    CreateDefault(kindCode, index, CATEGORY_FUNCTION, number);
}

// Covers the same kinds that ListOfKind assigns to the function list. A kind added here needs its
// case there too, or Append leaves the record out of the index and FindRecord cannot return it.
// The caller logs a null result.
std::unique_ptr<PageObjectDbase> MakeFunctionButton(int index, const std::string& name, int kindCode)
{
    const int category = CATEGORY_FUNCTION;
    switch (kindCode) {
    case KIND_ALERT: return std::make_unique<FBAlertDbase>(index, name, kindCode, category);
    case KIND_ALL_MUTE: return std::make_unique<FBAllMuteDbase>(index, name, kindCode, category);
    case KIND_BASE_INTERCOM: return std::make_unique<FBBaseIntercomDbase>(index, name, kindCode, category);
    // These two need no state handling beyond the base's, so they use the base class itself.
    case KIND_COMMON_TRANSMIT:
    case KIND_DIAL_LIST: return std::make_unique<PageObjectDbase>(index, name, kindCode, category);
    case KIND_PAGE_LIST:
    case KIND_MANUAL_PAGE: return std::make_unique<FBPagingDbase>(index, name, kindCode, category);
    case KIND_HOLD: return std::make_unique<FBHoldDbase>(index, name, kindCode, category);
    case KIND_PUBLIC_ADDRESS: return std::make_unique<FBPublicAddressDbase>(index, name, kindCode, category);
    case KIND_RELEASE: return std::make_unique<FBReleaseDbase>(index, name, kindCode, category);
    case KIND_PATCH: return std::make_unique<FBPatchDbase>(index, name, kindCode, category);
    case KIND_RING: return std::make_unique<FBRingDbase>(index, name, kindCode, category);
    case KIND_FLASH: return std::make_unique<FBFlashDbase>(index, name, kindCode, category);
    case KIND_MONITOR: return std::make_unique<FBMonitorDbase>(index, name, kindCode, category);
    case KIND_SAFETY: return std::make_unique<FBSafetyDbase>(index, name, kindCode, category);
    case KIND_SUPERVISORY: return std::make_unique<FBSupervisoryDbase>(index, name, kindCode, category);
    case KIND_PHONE_ICOM: return std::make_unique<FBPhoneIcomDbase>(index, name, kindCode, category);
    case KIND_ALARM: return std::make_unique<FBAlarmDbase>(index, name, kindCode, category);
    case KIND_MSEL_TX: return std::make_unique<FBMselTxDbase>(index, name, kindCode, category);
    case KIND_MSEL: return std::make_unique<FBMselDbase>(index, name, kindCode, category);
    case KIND_PHONE_ASSIST: return std::make_unique<FBPhoneAssistDbase>(index, name, kindCode, category);
    case KIND_RADIO_ASSIST: return std::make_unique<FBRadioAssistDbase>(index, name, kindCode, category);
    case KIND_CALL_DIRECTOR: return std::make_unique<CallDirDb>(index, name, kindCode, category);
    case KIND_HEADSET_SPLIT: return std::make_unique<FBHeadSetSplitDb>(index, name, kindCode, category);
    case KIND_PP_APB: return std::make_unique<FBPpAPBDbase>(index, name, kindCode, category);
    case KIND_PP_MSEL: return std::make_unique<FBPpMSelDbase>(index, name, kindCode, category);
    case KIND_FIRE_AMP_MSEL: return std::make_unique<FBFireAmpMSELDb>(index, name, kindCode, category);
    case KIND_FIRE_AMP_APB: return std::make_unique<FBFireAmpAPBDb>(index, name, kindCode, category);
    case KIND_FIRE_AMP_UNSELECT: return std::make_unique<FBFireAmpUnselectDb>(index, name, kindCode, category);
    default: return nullptr;
    }
}

// A new record of the kind's class for the category; null (logged) for a kind or category the
// factory does not make.
std::unique_ptr<PageObjectDbase> MakeRecord(int index, const std::string& name, int kindCode, int category)
{
    std::unique_ptr<PageObjectDbase> record;
    switch (category) {
    case CATEGORY_CHANNEL:
        // The kind is not checked for this category, nor for general I/O and fire amplifiers. A
        // record whose kind belongs to another list is still built, but Append does not index it.
        return std::make_unique<ChannelObjectDbase>(index, name, kindCode, category);
    case CATEGORY_GENERAL_IO:
        return std::make_unique<GeneralIOObjectDbase>(index, name, kindCode, category);
    case CATEGORY_LINE:
        if (kindCode == KIND_TELEPHONE)
            record = std::make_unique<TelephoneObjectDbase>(index, name, kindCode, category);
        else if (kindCode == KIND_INTERCOM)
            record = std::make_unique<IntercomObjectDbase>(index, name, kindCode, category);
        break;
    case CATEGORY_FUNCTION:
        record = MakeFunctionButton(index, name, kindCode);
        break;
    case CATEGORY_LIST:
        if (kindCode == KIND_SUMMARY_LIST)
            record = std::make_unique<SummaryListObjectDbase>(index, name, kindCode, category);
        else if (kindCode == KIND_RECEIVER_LIST)
            record = std::make_unique<ReceiverListObjectDbase>(index, name, kindCode, category);
        break;
    case CATEGORY_FIRE_AMP:
        return std::make_unique<FireAmpObjectDbase>(index, name, kindCode, category);
    default:
        // Page buttons and speed-dial buttons have operations of their own.
        SYSERR_PRINT_VALUE(kLogLevel, category, "Unknown value");
        return nullptr;
    }
    // Reached by the line, function and list categories, whose class depends on the kind; a null
    // here means that the kind does not belong to the category.
    if (!record)
        SYSERR_PRINT_VALUE(kLogLevel, kindCode, "Unknown value");
    return record;
}

}  // namespace

// The clearing is done in the body, while the members still exist, because the destructors of the
// records call back into the database to lower its counts.
Sysresdb::~Sysresdb()
{
    // The program ends: its windows, and the views with them, are gone already.
    DeleteAllRecords();
}

// The kind code alone decides the list. FindRecord uses the result to recognise a valid kind, and
// Append to check that a record sits in the right list. Null means an unknown kind, and logging it
// is left to the caller.
Sysresdb::List* Sysresdb::ListOfKind(int kindCode) const
{
    switch (kindCode) {
    case KIND_CHANNEL:
        return &m_lists[CATEGORY_CHANNEL];
    case KIND_TELEPHONE:
    case KIND_INTERCOM:
        return &m_lists[CATEGORY_LINE];
    case KIND_ALERT:
    case KIND_ALL_MUTE:
    case KIND_BASE_INTERCOM:
    case KIND_COMMON_TRANSMIT:
    case KIND_DIAL_LIST:
    case KIND_PAGE_LIST:
    case KIND_HOLD:
    case KIND_MANUAL_PAGE:
    case KIND_PUBLIC_ADDRESS:
    case KIND_RELEASE:
    case KIND_PATCH:
    case KIND_RING:
    case KIND_FLASH:
    case KIND_MONITOR:
    case KIND_SAFETY:
    case KIND_SUPERVISORY:
    case KIND_PHONE_ICOM:
    case KIND_ALARM:
    case KIND_MSEL_TX:
    case KIND_MSEL:
    case KIND_PHONE_ASSIST:
    case KIND_RADIO_ASSIST:
    case KIND_CALL_DIRECTOR:
    case KIND_HEADSET_SPLIT:
    case KIND_PP_APB:
    case KIND_PP_MSEL:
    case KIND_FIRE_AMP_MSEL:
    case KIND_FIRE_AMP_APB:
    case KIND_FIRE_AMP_UNSELECT:
        return &m_lists[CATEGORY_FUNCTION];
    case KIND_SUMMARY_LIST:
    case KIND_RECEIVER_LIST:
        return &m_lists[CATEGORY_LIST];
    case KIND_GENERAL_IO:
        return &m_lists[CATEGORY_GENERAL_IO];
    case KIND_PAGE_BUTTON:
        return &m_lists[CATEGORY_PAGING];
    case KIND_SPEED_DIAL:
        return &m_lists[CATEGORY_SPEED_DIAL];
    case KIND_FIRE_AMP:
        return &m_lists[CATEGORY_FIRE_AMP];
    default:
        return nullptr;
    }
}

Sysresdb::List* Sysresdb::ListOfCategory(int category) const
{
    // The sign is tested before the cast, since a negative category would turn into a huge
    // unsigned index.
    return category >= 0 && category < static_cast<int>(m_lists.size()) ? &m_lists[static_cast<std::size_t>(category)]
                                                                         : nullptr;
}

// Returns undefined records as well; FindResourceRecord filters those out. An unknown kind is
// logged, while a known kind without a record at that index gives null silently.
PageObjectDbase* Sysresdb::FindRecord(int kindCode, int index) const
{
    const List* list = ListOfKind(kindCode);
    if (!list) {
        SYSERR_PRINT_VALUE(kLogLevel, kindCode, "Unknown value");
        return nullptr;
    }
    const auto found = m_byKey.find(KeyOf(kindCode, index));
    return found == m_byKey.end() ? nullptr : found->second;
}

std::uint64_t Sysresdb::KeyOf(int kindCode, int index)
{
    // The kind goes above the 16 bits of the index, so different pairs cannot collide: kind 100
    // with index 5 gives 100 * 65536 + 5 = 6553605. Going through unsigned types keeps a negative
    // index from spilling into the kind.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(kindCode)) << 16 | static_cast<std::uint16_t>(index);
}

// When the key is taken already, emplace leaves the entry as it is, so the earliest record in the
// list remains the one found. Forget relies on that order.
void Sysresdb::Append(List& list, std::unique_ptr<PageObjectDbase> record)
{
    // The reference is taken before the move, after which the pointer is empty.
    PageObjectDbase& added = *record;
    list.push_back(std::move(record));
    // A record put in another list than its kind's is never found, as before.
    if (ListOfKind(added.GetKindCode()) == &list)
        m_byKey.emplace(KeyOf(added.GetKindCode(), added.GetIndex()), &added);
}

// Takes a record out of the index and lets the next one with the same key take its place.
// Searching from the given position is enough, because the indexed record is the earliest of its
// key and others can only follow it. With two records of kind 168 and index 4, removing the first
// makes the second the one found.
void Sysresdb::Forget(const List& list, const PageObjectDbase& record, List::const_iterator from)
{
    const std::uint64_t key = KeyOf(record.GetKindCode(), record.GetIndex());
    const auto found = m_byKey.find(key);
    // A record that is not the indexed one of its key was not reachable by lookup, so the index
    // needs no change.
    if (found == m_byKey.end() || found->second != &record)
        return;
    m_byKey.erase(found);
    for (auto it = from; it != list.end(); ++it) {
        if (it->get() != &record && KeyOf((*it)->GetKindCode(), (*it)->GetIndex()) == key) {
            m_byKey.emplace(key, it->get());
            return;
        }
    }
}

// A defined record of the same kind and index is left untouched, its name included, and the new
// name is dropped.
void Sysresdb::CreateRecord(int index, const std::string& name, int kindCode, int category)
{
    if (FindResourceRecord(kindCode, index))
        return;
    // MakeRecord gives null for a category it does not handle, so once a record exists its
    // category is a valid position in the lists.
    std::unique_ptr<PageObjectDbase> record = MakeRecord(AsIndex(index), name, kindCode, category);
    if (record)
        Append(m_lists[static_cast<std::size_t>(category)], std::move(record));
}

void Sysresdb::BuildDefaultRecords()
{
    // The views let go of the old records and take the new ones of their kind and index.
    ConsoleShellService& shell = ConsoleServices::Shell();
    // Releasing comes before the deletion and binding after the creation, so that the views look
    // for their records only when the new set is complete.
    shell.ReleaseRecordViews(nullptr);
    DeleteAllRecords();
    CreateDefaultRecords();
    shell.BindRecordViewsAgain();
}

// Telephone, intercom, public address and general I/O records are built undefined. They stand in
// their lists, but FindResourceRecord returns them only after SetDefined(true). Loops that start
// at 0 pass i + 1 as the number, so the telephone with index 71 is named with 72.
void Sysresdb::CreateDefaultRecords()
{
    for (int i = 0; i < 128; ++i)
        CreateDefault(KIND_CHANNEL, i, CATEGORY_CHANNEL, i + 1);
    for (int i = 0; i < 72; ++i)
        CreateDefault(KIND_TELEPHONE, i, CATEGORY_LINE, i + 1);
    for (int i = 0; i < 36; ++i)
        CreateDefault(KIND_INTERCOM, i, CATEGORY_LINE, i + 1);
    for (int i = 0; i < 4; ++i)
        CreateFunctionButton(KIND_PUBLIC_ADDRESS, i, i + 1);
    for (int i = 0; i < 2048; ++i)
        CreateDefault(KIND_GENERAL_IO, i, CATEGORY_GENERAL_IO, i + 1);
    for (int i = 0; i < 32; ++i)
        CreateFunctionButton(KIND_ALARM, i, i + 1);

    // Index 0 of the patch and multi-select buttons takes its name from the separate first format,
    // so from 1 to 10 the index and the number in the name are the same. The multi-select transmit
    // buttons have no record at index 0.
    CreateResourceRecord(0, DefaultName(KIND_PATCH, 0, true), KIND_PATCH, CATEGORY_FUNCTION);
    for (int i = 1; i <= 10; ++i)
        CreateFunctionButton(KIND_PATCH, i, i);
    CreateResourceRecord(0, DefaultName(KIND_MSEL, 0, true), KIND_MSEL, CATEGORY_FUNCTION);
    for (int i = 1; i <= 10; ++i) {
        CreateFunctionButton(KIND_MSEL, i, i);
        CreateFunctionButton(KIND_MSEL_TX, i, i);
    }
    for (int i = 0; i < 16; ++i) {
        CreateFunctionButton(KIND_PP_MSEL, i, i + 1);
        CreateFunctionButton(KIND_PP_APB, i, i + 1);
    }
    // Built whether or not the fire amplifiers are configured.
    for (int i = 0; i < 128; ++i)
        CreateDefault(KIND_FIRE_AMP, i, CATEGORY_FIRE_AMP, i + 1);
    for (int i = 0; i < 4; ++i) {
        CreateFunctionButton(KIND_FIRE_AMP_MSEL, i, i + 1);
        CreateFunctionButton(KIND_FIRE_AMP_APB, i, i + 1);
    }
    CreateFunctionButton(KIND_FIRE_AMP_UNSELECT, 0, 1);
    for (int i = 0; i < 8; ++i)
        CreateFunctionButton(KIND_ALERT, i, i + 1);
    // These kinds have a single record, at index 0 and named with the number 1.
    for (int kind : {KIND_ALL_MUTE, KIND_BASE_INTERCOM, KIND_CALL_DIRECTOR, KIND_HEADSET_SPLIT, KIND_COMMON_TRANSMIT,
                     KIND_DIAL_LIST, KIND_FLASH, KIND_HOLD, KIND_MANUAL_PAGE, KIND_MONITOR, KIND_PAGE_LIST,
                     KIND_PHONE_ASSIST, KIND_PHONE_ICOM, KIND_RADIO_ASSIST, KIND_RELEASE, KIND_RING, KIND_SAFETY,
                     KIND_SUPERVISORY})
        CreateFunctionButton(kind, 0, 1);
    CreateDefault(KIND_RECEIVER_LIST, 0, CATEGORY_LIST, 1);
    // The paging channel test looks for this list at index 0 and accepts no channel without it.
    CreateDefault(KIND_SUMMARY_LIST, 0, CATEGORY_LIST, 1);
}

// Empties the list from the back, so no remaining record moves while the destructors run.
void Sysresdb::ClearList(List& list)
{
    // A record leaves the list before it is deleted, so a destructor that looks records up never
    // meets a half-deleted one.
    while (!list.empty()) {
        std::unique_ptr<PageObjectDbase> record = std::move(list.back());
        list.pop_back();
        // The last record of the list is found only when no other of its kind and index is left.
        Forget(list, *record, list.end());
        // Destroys the record at this point, when neither the list nor the index leads to it any
        // more.
        record.reset();
    }
}

// Follows the order of BuildDefaultRecords but leaves the database empty.
void Sysresdb::RemoveAllRecords()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    shell.ReleaseRecordViews(nullptr);
    DeleteAllRecords();
    // Whatever view was left finds no record and goes.
    shell.BindRecordViewsAgain();
}

// Does nothing about views, so callers release them first and bind them again afterwards; only the
// destructor can do without.
void Sysresdb::DeleteAllRecords()
{
    // The channels go before the lists: a receiver list then finds no channel to unregister from.
    for (int category : {CATEGORY_CHANNEL, CATEGORY_LINE, CATEGORY_FUNCTION, CATEGORY_GENERAL_IO, CATEGORY_PAGING,
                         CATEGORY_SPEED_DIAL})
        ClearList(m_lists[static_cast<std::size_t>(category)]);
    ResetLinePools();
    ClearList(m_lists[CATEGORY_LIST]);
    ClearList(m_lists[CATEGORY_FIRE_AMP]);
    // The destructors of defined records have lowered these counts already; the assignment makes
    // the start of the next set zero whatever came before.
    m_definedChannels = m_definedTelephones = m_definedIntercoms = m_definedGeneralIO = m_definedPublicAddress = 0;
    m_shownLineCount = 0;
}

// Keeps the records with their names, definitions and views, and clears what their class counts as
// run-time state. Classes without a ClearRuntimeState of their own, such as general I/O points and
// fire amplifiers, keep their values. The line pools do go back to their defaults.
void Sysresdb::ResetAllRecords()
{
    for (int category : {CATEGORY_CHANNEL, CATEGORY_GENERAL_IO, CATEGORY_LINE, CATEGORY_FUNCTION, CATEGORY_PAGING,
                         CATEGORY_SPEED_DIAL}) {
        for (const auto& record : m_lists[static_cast<std::size_t>(category)])
            record->ClearRuntimeState();
    }
    ResetLinePools();
    for (int category : {CATEGORY_LIST, CATEGORY_FIRE_AMP}) {
        for (const auto& record : m_lists[static_cast<std::size_t>(category)])
            record->ClearRuntimeState();
    }
}

void Sysresdb::ResetLinePools()
{
    for (int i = 0; i < kLinePools; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Line Pool %d", i + 1);
        // Pool 0 becomes "Line Pool 1" with the value 0, which HasLinePool treats as unused.
        m_linePools[static_cast<std::size_t>(i)].Set(name, 0);
    }
}

// The position is the place in the list, not the record's index, and it shifts when an earlier
// record is removed.
PageObjectDbase* Sysresdb::GetCategoryRecord(int category, int position) const
{
    const List* list = ListOfCategory(category);
    if (!list) {
        SYSERR_PRINT_VALUE(kLogLevel, category, "Unexpected category");
        return nullptr;
    }
    // Position -1 becomes 65535 and so falls past the end of a list of the default size, which
    // gives null.
    const std::size_t at = static_cast<std::uint16_t>(position);
    return at < list->size() ? (*list)[at].get() : nullptr;
}

// An unknown category counts as empty and, unlike in GetCategoryRecord, is not logged.
std::size_t Sysresdb::GetCategoryCount(int category) const
{
    const List* list = ListOfCategory(category);
    return list ? list->size() : 0;
}

std::string Sysresdb::GetCategoryName(int category) const
{
    if (ListOfCategory(category))
        return StringTable::Program().Get(resource_strings::kCategoryName + static_cast<unsigned>(category));
    // Category 8 gets the empty name without a log entry; other values outside 0 to 7 are logged.
    if (category != 8)
        SYSERR_PRINT_VALUE(kLogLevel, category, "Unknown value");
    return {};
}

// The single place that says which kinds are counted. Null stands for a kind without a count,
// which the callers handle themselves.
int* Sysresdb::DefinedCountOf(int kindCode)
{
    switch (kindCode) {
    case KIND_CHANNEL: return &m_definedChannels;
    case KIND_TELEPHONE: return &m_definedTelephones;
    case KIND_INTERCOM: return &m_definedIntercoms;
    case KIND_GENERAL_IO: return &m_definedGeneralIO;
    case KIND_PUBLIC_ADDRESS: return &m_definedPublicAddress;
    default: return nullptr;
    }
}

int Sysresdb::GetDefinedCount(int kindCode) const
{
    // The cast lets this const method share the mapping above; the count is only read through the
    // pointer.
    const int* count = const_cast<Sysresdb*>(this)->DefinedCountOf(kindCode);
    if (!count) {
        SYSERR_PRINT_VALUE(kLogLevel, kindCode, "Unknown value");
        return 0;
    }
    return *count;
}

// Records of uncounted kinds pass through here too when they are constructed or reset, so
// MarkDefined turns the logging off; the same holds for the destructor and the decrement.
void Sysresdb::IncrementDefinedCount(int kindCode, bool logUnknown)
{
    if (int* count = DefinedCountOf(kindCode))
        ++*count;
    else if (logUnknown)
        SYSERR_PRINT_VALUE(kLogLevel, kindCode, "Unknown value");
}

// Has no lower bound of its own. The count stays right because a record calls this only while its
// defined flag is set.
void Sysresdb::DecrementDefinedCount(int kindCode, bool logUnknown)
{
    if (int* count = DefinedCountOf(kindCode))
        --*count;
    else if (logUnknown)
        SYSERR_PRINT_VALUE(kLogLevel, kindCode, "Unknown value");
}

// An index outside the pools is ignored without a log entry.
void Sysresdb::SetLinePool(int index, const std::string& name, int value)
{
    if (index >= 0 && index < kLinePools)
        m_linePools[static_cast<std::size_t>(index)].Set(name, value);
}

int Sysresdb::GetLinePoolValue(int index) const
{
    // Only the low 8 bits of the index are used, so -1 is read as 255; a result past the last pool
    // gives 0.
    const std::size_t at = static_cast<std::uint8_t>(index);
    return at < m_linePools.size() ? m_linePools[at].GetValue() : 0;
}

std::string Sysresdb::GetLinePoolName(int index) const
{
    const std::size_t at = static_cast<std::uint8_t>(index);
    return at < m_linePools.size() ? m_linePools[at].GetName() : std::string();
}

// Returns the value of the first pool in use, not its position: pool values 0, 3, 5 give 3. Zero
// means that no pool is in use.
int Sysresdb::HasLinePool() const
{
    for (const LinePoolDb& pool : m_linePools) {
        if (pool.GetValue() != 0)
            return pool.GetValue();
    }
    return 0;
}

// Renames and reassigns a defined button in place, which keeps its record and views, or appends a
// new record when there is none.
void Sysresdb::SetPageButtonRecord(int index, const std::string& name, bool assigned)
{
    if (auto* button = static_cast<PageButtonDbase*>(FindResourceRecord(KIND_PAGE_BUTTON, index))) {
        button->SetName(name);
        button->InvalidateViews();
        button->SetAssigned(assigned);
        // Comes after SetAssigned, which may change the button's state, so that the full redraw
        // works from the new one.
        ConsoleServices::Shell().UpdatePageObjects(index, KIND_PAGE_BUTTON, kUpdateAll, -1);
        return;
    }
    Append(m_lists[CATEGORY_PAGING],
           std::make_unique<PageButtonDbase>(AsIndex(index), name, KIND_PAGE_BUTTON, CATEGORY_PAGING, assigned));
}

// Works like SetPageButtonRecord but without an assignment; a button that is renamed keeps its
// state.
void Sysresdb::SetSpeedDialRecord(int index, const std::string& name)
{
    if (PageObjectDbase* button = FindResourceRecord(KIND_SPEED_DIAL, index)) {
        button->SetName(name);
        button->InvalidateViews();
        ConsoleServices::Shell().UpdatePageObjects(index, KIND_SPEED_DIAL, kUpdateAll, -1);
        return;
    }
    Append(m_lists[CATEGORY_SPEED_DIAL],
           std::make_unique<FBSpeedDialDb>(AsIndex(index), name, KIND_SPEED_DIAL, CATEGORY_SPEED_DIAL));
}

// Removes the first record that matches both kind and index and does nothing when there is none.
void Sysresdb::RemoveFrom(List& list, int kindCode, int index)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!SameIndex(**it, index) || (*it)->GetKindCode() != kindCode)
            continue;
        ConsoleShellService& shell = ConsoleServices::Shell();
        shell.RemovePageObjects(index, kindCode);
        // A second view of the record on one page outlives that removal.
        shell.ReleaseRecordViews(it->get());
        // The record is held here while the list drops its entry, because Forget still needs to
        // read it. The erase yields the position of the following record, where the search for a
        // successor begins.
        std::unique_ptr<PageObjectDbase> record = std::move(*it);
        Forget(list, *record, list.erase(it));
        record.reset();
        shell.BindRecordViewsAgain();
        // The erase has made the loop's iterator invalid, so the loop must not go on.
        return;
    }
}

void Sysresdb::RemovePageButtonRecord(int index)
{
    RemoveFrom(m_lists[CATEGORY_PAGING], KIND_PAGE_BUTTON, index);
}

void Sysresdb::RemoveSpeedDialRecord(int index)
{
    RemoveFrom(m_lists[CATEGORY_SPEED_DIAL], KIND_SPEED_DIAL, index);
}

// Goes through the single removal so that the views of every button are dealt with too, which
// clearing the list would not do.
void Sysresdb::RemoveAllSpeedDialRecords()
{
    List& list = m_lists[CATEGORY_SPEED_DIAL];
    while (!list.empty()) {
        const std::size_t before = list.size();
        RemoveSpeedDialRecord(list.front()->GetIndex());
        // A pass that removes nothing would repeat for ever with the same front record, so an
        // unchanged size ends the loop.
        if (list.size() == before)
            break;
    }
}

// Combines the alerts of the page's records into 0 for none, 1 for ringing, 2 for an emergency and
// 3 for both. A page with a ringing line and a channel in emergency gives 3; if that line is
// visible now, it is passed over and the result is 2.
int Sysresdb::GetPageAlertLevel(const ResourcePageService* pResPage, const VisibleRecordMap& visible) const
{
    if (!SYSERR_VERIFY(pResPage))
        return 0;
    bool emergency = false;
    bool ringing = false;
    for (const PageObjectView* view : pResPage->PageObjects()) {
        if (!view)
            continue;
        const int kindCode = view->GetDbKind();
        const int index = view->GetDbIndex();
        const auto shown = visible.find(kindCode);
        // A record that the operator can see already needs no alert on the tab.
        if (shown != visible.end() && shown->second.count(index))
            continue;
        // Undefined records are not returned here and so add nothing to the level.
        if (const PageObjectDbase* record = FindResourceRecord(kindCode, index)) {
            const int level = record->GetTabAlertLevel(visible);
            emergency = emergency || level == 2;
            ringing = ringing || level == 1;
        }
    }
    return emergency ? (ringing ? 3 : 2) : (ringing ? 1 : 0);
}

// Treats an undefined record as absent. Code that must reach one in order to define it has to use
// FindRecord instead.
PageObjectDbase* FindResourceRecord(int kindCode, int index)
{
    PageObjectDbase* record = SysResDb_G.FindRecord(kindCode, index);
    return record && record->IsDefined() ? record : nullptr;
}

void CreateResourceRecord(int index, const std::string& name, int kindCode, int category)
{
    SysResDb_G.CreateRecord(index, name, kindCode, category);
}
