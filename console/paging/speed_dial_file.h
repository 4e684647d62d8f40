// The speed-dial lists' file, "Spddial.xml" in the console's Config folder: tabs of named
// numbers, each with the circuit to dial on and an optional speed-dial button.
//
// XMLSpeedDialList writes the file from the dialog's lists and reads it back into the load table
// SpeedDialTable_G. Every accepted tab and entry is announced to the speed-dial dialog by a posted
// message carrying its slot; the dialog copies the slot when it handles the message.
#pragma once

#include "platform/message_target.h"
#include "support/xmlparser.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr std::uint32_t WM_USER_SPDDIAL_LOADED = 0x8481;
inline constexpr std::uint32_t WM_USER_SPDDIAL_ENTRY = 0x8482;
inline constexpr std::uint32_t WM_USER_SPDDIAL_TAB = 0x8483;

inline constexpr int kSpeedDialMaxTabs = 100;
inline constexpr int kSpeedDialMaxTabEntries = 5000;
inline constexpr int kSpeedDialMaxEntries = 10000;
inline constexpr int kSpeedDialButtons = 512;

// The file's name (string 198).
inline constexpr const char* kSpeedDialFileName = "Spddial.xml";

struct SpeedDialEntry {
    std::string name;
    int used = 0;
    std::string number;
    int circuitType = 0;
    int circuitSelection = -1;
    std::string address;
    std::string alias;
    int button = -1;

    // The state an entry starts in while it is read.
    void Clear() { *this = SpeedDialEntry(); }
    bool operator==(const SpeedDialEntry&) const = default;
};

// One tab of the load table: up to kSpeedDialMaxTabEntries entry slots. The slots are made in
// blocks as the reader fills them, so the table holds what the file holds; a slot never moves
// once made, so the dialog may read an announced slot while the reader fills the next ones.
class SpeedDialTab {
public:
    int used = 0;
    std::string name;

    // The entry in the slot; null for a slot the reader has not reached (or out of range).
    const SpeedDialEntry* Entry(std::size_t slot) const;
    // The slot, made (empty) when its block does not exist yet. The slot must be in range.
    SpeedDialEntry& Slot(std::size_t slot);
    // No entries and no name, unused; the blocks are freed.
    void Clear();

private:
    static constexpr std::size_t kBlockEntries = 64;
    static constexpr std::size_t kBlocks = (kSpeedDialMaxTabEntries + kBlockEntries - 1) / kBlockEntries;
    using Block = std::array<SpeedDialEntry, kBlockEntries>;
    std::array<std::unique_ptr<Block>, kBlocks> m_blocks{};
};

// The load table: filled by the reader, read by the dialog slot by slot as it is announced.
struct SpeedDialTable {
    std::array<SpeedDialTab, kSpeedDialMaxTabs> tabs;

    // Every tab cleared and its entries freed.
    void Clear();
};
extern SpeedDialTable SpeedDialTable_G;

// The file's path: the console's Config folder and the file name.
std::string SpeedDialFilePath();

// True when the number has 1 to 32 characters, each one of "0123456789,*#".
bool IsValidSpeedDialNumber(const std::string& number);

class XMLSpeedDialList : public XMLParser {
public:
    // `dialog` receives the tab and entry messages; without one no tab is accepted.
    explicit XMLSpeedDialList(platform::MessageTarget* dialog = nullptr);

    // Empties the load table and the reader's state, then loads the file: 0 when the document
    // was loaded, 1 when not (missing, unreadable or malformed).
    int Load(const std::string& path);
    // Walks the loaded document: 0 when every tab and entry was accepted, 2 when the walk stopped
    // at an invalid one (what was accepted before it stays in the table).
    int ParseList();

    int OnNode(pugi::xml_node node) override;
    // Stores the entry being read in the current tab; false when it breaks a rule.
    bool StoreEntry();

    // A new document: the declaration and an empty SPD_LIST root, with the cursor on the root.
    bool NewList();
    // Adds a TAB with the name as its text under the root and leaves the cursor on it.
    bool AddTabElement(const std::string& name);
    // Adds an SPD_ENTRY to the current TAB; the cursor returns to the TAB.
    bool AddEntryElement(const SpeedDialEntry& entry);
    // Writes the document, without whitespace between elements, over the path in one step; false
    // when it could not be written (the old file is then kept). Every text reads back as it was
    // given, a tab name or an alias of blanks only included.
    bool SaveList(const std::string& path);

    int TabCount() const { return m_tabCount; }
    int EntryCount() const { return m_entryCount; }
    int ButtonCount() const { return m_buttonCount; }

private:
    void ReadEntry();

    platform::MessageTarget* m_dialog;
    SpeedDialEntry m_entry;
    int m_tabCount = 0;
    int m_entryCount = 0;
    int m_tabEntryCount = 0;
    int m_buttonCount = 0;
    pugi::xml_node m_tab;
};
