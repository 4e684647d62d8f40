#include "console/paging/speed_dial_file.h"

#include "support/atomicfile.h"
#include "support/data_management_tools.h"

#include <charconv>

SpeedDialTable SpeedDialTable_G;

namespace {

constexpr int kMaxTabName = 32;
constexpr int kMaxEntryName = 20;
constexpr int kMaxNumber = 32;
constexpr int kMaxAddress = 50;
constexpr int kMaxAlias = 12;

// Characters, not bytes, of a UTF-8 text.
int char_count(const std::string& text)
{
    int count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// A decimal number as the files hold it: the leading digits (with an optional sign), 0 when
// there are none, clamped to the int range.
int decimal_of(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    long long value = 0;
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range)
        return (begin != end && *begin == '-') ? INT32_MIN : INT32_MAX;
    if (error != std::errc())
        return 0;
    (void)stop;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int>(value);
}

bool valid_circuit(int type, int selection)
{
    switch (type) {
    case 0:
        return selection == 255;
    case 1:
        return selection >= 0 && selection <= 71;
    case 2:
        return selection >= 0 && selection <= 15;
    default:
        return false;
    }
}

std::string text_of(pugi::xml_node element)
{
    std::string text;
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

}  // namespace

const SpeedDialEntry* SpeedDialTab::Entry(std::size_t slot) const
{
    if (slot >= static_cast<std::size_t>(kSpeedDialMaxTabEntries))
        return nullptr;
    const std::unique_ptr<Block>& block = m_blocks[slot / kBlockEntries];
    return block ? &(*block)[slot % kBlockEntries] : nullptr;
}

SpeedDialEntry& SpeedDialTab::Slot(std::size_t slot)
{
    std::unique_ptr<Block>& block = m_blocks[slot / kBlockEntries];
    if (!block)
        block = std::make_unique<Block>();
    return (*block)[slot % kBlockEntries];
}

void SpeedDialTab::Clear()
{
    used = 0;
    name.clear();
    name.shrink_to_fit();
    for (std::unique_ptr<Block>& block : m_blocks)
        block.reset();
}

void SpeedDialTable::Clear()
{
    for (SpeedDialTab& tab : tabs)
        tab.Clear();
}

std::string SpeedDialFilePath()
{
    return GetConsoleDataFolder(9) + "/" + kSpeedDialFileName;
}

bool IsValidSpeedDialNumber(const std::string& number)
{
    if (number.empty() || char_count(number) > kMaxNumber)
        return false;
    return number.find_first_not_of("0123456789,*#") == std::string::npos;
}

XMLSpeedDialList::XMLSpeedDialList(platform::MessageTarget* dialog) : m_dialog(dialog) {}

int XMLSpeedDialList::Load(const std::string& path)
{
    SpeedDialTable_G.Clear();
    m_entry.Clear();
    m_tabCount = 0;
    m_entryCount = 0;
    m_tabEntryCount = 0;
    m_buttonCount = 0;
    return XMLParser::Load(path) ? 1 : 0;
}

int XMLSpeedDialList::ParseList()
{
    return Parse() ? 0 : 2;
}

int XMLSpeedDialList::OnNode(pugi::xml_node node)
{
    const pugi::xml_node parent = node.parent();
    const bool inListTab = parent.type() == pugi::node_element && std::string(parent.name()) == "TAB" &&
                           parent.parent() == GetCurrentElement() &&
                           std::string(GetCurrentElement().name()) == "SPD_LIST";
    if (node.type() == pugi::node_pcdata && inListTab) {
        const std::string& name = GetValue();
        const int length = char_count(name);
        if (!m_dialog || m_tabCount >= kSpeedDialMaxTabs || length < 1 || length > kMaxTabName) {
            StopParsing();
            return 0;
        }
        SpeedDialTab& tab = SpeedDialTable_G.tabs[static_cast<std::size_t>(m_tabCount)];
        tab.name = name;
        tab.used = 1;
        m_dialog->Post(WM_USER_SPDDIAL_TAB, static_cast<platform::WPARAM>(m_tabCount), 0);
        ++m_tabCount;
        m_tabEntryCount = 0;
        return 1;
    }
    if (node.type() == pugi::node_element && inListTab && NameIs("SPD_ENTRY")) {
        ReadEntry();
        if (!StoreEntry()) {
            StopParsing();
            return 0;
        }
    }
    return 1;
}

void XMLSpeedDialList::ReadEntry()
{
    m_entry.Clear();
    const pugi::xml_node entry = GetCurrentNode();
    if (const pugi::xml_attribute name = entry.attribute("name"))
        m_entry.name = name.value();
    pugi::xml_node child = entry.first_child();
    auto is = [&child](const char* name) { return child && child.type() == pugi::node_element && std::string(child.name()) == name; };
    if (is("SPD_ALIAS")) {
        // Without the attribute the entry keeps no button, so its alias stops the load.
        if (const pugi::xml_attribute button = child.attribute("btn"))
            m_entry.button = decimal_of(button.value());
        m_entry.alias = text_of(child);
        child = child.next_sibling();
    }
    if (is("SPD_NUMBER")) {
        m_entry.number = text_of(child);
        child = child.next_sibling();
    }
    if (is("SPD_ADDRESS")) {
        m_entry.address = text_of(child);
        child = child.next_sibling();
    }
    if (is("SPD_CIRCUIT")) {
        m_entry.circuitType = decimal_of(child.attribute("type").value());
        m_entry.circuitSelection = decimal_of(text_of(child));
    }
}

bool XMLSpeedDialList::StoreEntry()
{
    if (m_entryCount >= kSpeedDialMaxEntries || m_tabEntryCount >= kSpeedDialMaxTabEntries)
        return false;
    const int nameLength = char_count(m_entry.name);
    if (nameLength < 1 || nameLength > kMaxEntryName || char_count(m_entry.address) > kMaxAddress ||
        !IsValidSpeedDialNumber(m_entry.number))
        return false;
    const bool hasButton = m_entry.button >= 0 && m_entry.button < kSpeedDialButtons;
    if (hasButton) {
        const int aliasLength = char_count(m_entry.alias);
        if (aliasLength < 1 || aliasLength > kMaxAlias || m_buttonCount >= kSpeedDialButtons)
            return false;
    } else if (!m_entry.alias.empty()) {
        return false;
    }
    if (!valid_circuit(m_entry.circuitType, m_entry.circuitSelection))
        return false;
    // Entries before any accepted tab have no slot to go to.
    if (m_tabCount < 1 || !m_dialog)
        return false;
    const int tabSlot = m_tabCount - 1;
    SpeedDialEntry& slot =
        SpeedDialTable_G.tabs[static_cast<std::size_t>(tabSlot)].Slot(static_cast<std::size_t>(m_tabEntryCount));
    slot = m_entry;
    if (!hasButton)
        slot.button = -1;
    slot.used = 1;
    m_dialog->Post(WM_USER_SPDDIAL_ENTRY, static_cast<platform::WPARAM>(tabSlot),
                   static_cast<platform::LPARAM>(m_tabEntryCount));
    ++m_entryCount;
    ++m_tabEntryCount;
    if (hasButton)
        ++m_buttonCount;
    m_entry.Clear();
    return true;
}

bool XMLSpeedDialList::NewList()
{
    if (!CreateDomDocument() || !NewDocument("version=\"1.0\" encoding=\"UTF-8\""))
        return false;
    return AddElement("SPD_LIST") == 1;
}

bool XMLSpeedDialList::AddTabElement(const std::string& name)
{
    const pugi::xml_node root = GetCurrentElement();
    if (!root)
        return false;
    SetCurrentNode(root);
    if (AddElement("TAB") != 1 || !SetText(name))
        return false;
    m_tab = GetCurrentNode();
    return true;
}

bool XMLSpeedDialList::AddEntryElement(const SpeedDialEntry& entry)
{
    if (!m_tab)
        return false;
    SetCurrentNode(m_tab);
    bool ok = AddElement("SPD_ENTRY") == 1 && SetAttribute("name", entry.name);
    const pugi::xml_node element = GetCurrentNode();
    auto child = [&](const char* name, const std::string& text) {
        SetCurrentNode(element);
        return AddElement(name) == 1 && SetText(text);
    };
    if (ok && entry.button >= 0 && entry.button < kSpeedDialButtons)
        ok = child("SPD_ALIAS", entry.alias) && SetAttribute("btn", std::to_string(entry.button));
    ok = ok && child("SPD_NUMBER", entry.number) && child("SPD_ADDRESS", entry.address) &&
         child("SPD_CIRCUIT", std::to_string(entry.circuitSelection)) &&
         SetAttribute("type", std::to_string(entry.circuitType));
    SetCurrentNode(m_tab);
    return ok;
}

bool XMLSpeedDialList::SaveList(const std::string& path)
{
    if (!GetCurrentElement())
        return false;
    return write_file_atomically(path, DocumentText(false));
}
