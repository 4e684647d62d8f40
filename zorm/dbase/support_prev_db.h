// Records that only images of older schemas (2 to 8) hold: the cluster synchronisation record,
// the patch, single-id and console-account tables, and the three small sub-tables of the schema 2
// to 4 console layout. The current model keeps none of them. An older image is read into
// temporaries of these classes that are dropped afterwards, and an older image is written from
// temporaries with their defaults (or content derived from the current records) standing in the
// places the old layout requires.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_object.h"

#include <array>
#include <cstddef>
#include <cstdint>

class Buffer;
class ConversionState;

// The console map of schemas 2 to 4: one byte per console number.
class SupportPrevDbClusterSync : public DbRObject {
public:
    static constexpr int kNumConsoles = 36;

    // Entry k is k for the first seven consoles, 255 for the others.
    SupportPrevDbClusterSync();

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const SupportPrevDbClusterSync& other) const;
    bool operator!=(const SupportPrevDbClusterSync& other) const { return !(*this == other); }

    std::array<std::uint8_t, kNumConsoles> m_abyConsoleMap{};
};

// An entry of the patch table of schemas 2 to 4; each console owns eleven of them.
class SupportPrevDbPatch : public DbRObject {
public:
    // Eleven entries per console.
    static constexpr std::uint32_t kEntriesPerConsole = 11;

    SupportPrevDbPatch() = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const SupportPrevDbPatch& other) const;
    bool operator!=(const SupportPrevDbPatch& other) const { return !(*this == other); }

    // The console number in the older database.
    std::uint8_t m_byConsole = 255;
    // 0 for the first of a console's eleven entries, 1 for the others.
    std::uint8_t m_byPatchFlag = 1;
};

// An entry of the single-id list of schemas 2 to 4; the list ends with an entry whose second
// byte (m_nPresent) is 0.
class SupportPrevDbSingleId : public DbEObject {
public:
    static constexpr int kNameWidth = 8;

    SupportPrevDbSingleId();
    SupportPrevDbSingleId(const SupportPrevDbSingleId&) = default;
    SupportPrevDbSingleId& operator=(const SupportPrevDbSingleId&) = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const SupportPrevDbSingleId& other) const;
    bool operator!=(const SupportPrevDbSingleId& other) const { return !(*this == other); }

    std::uint8_t m_byFirst = 255;
    // Nonzero in every stored entry, 0 in the entry that ends the list.
    int m_nPresent = 0;
    std::uint16_t m_wFirstId = 0xFFFF;
    std::uint16_t m_wSecondId = 0xFFFF;
    std::uint8_t m_byLast = 255;
    String m_strFirstName;
    String m_strSecondName;
};

// An entry of the console-account table of schemas 2 to 8. Its defined flag is the inherited
// m_bIsDefined, which schemas 2 to 4 do not store (every entry read there is defined).
class SupportPrevDbCslAccount : public DbRObject {
public:
    static constexpr int kNameWidth = 12;
    static constexpr std::size_t kTextSize = 32;

    SupportPrevDbCslAccount();
    SupportPrevDbCslAccount(const SupportPrevDbCslAccount&) = default;
    SupportPrevDbCslAccount& operator=(const SupportPrevDbCslAccount&) = default;

    // A schema outside 2 to 8 moves nothing and is logged.
    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    static std::uint32_t GetSchemaSize(std::uint32_t schema);
    // The slots of the table in an image of the schema: 1200 in schemas 5 to 7, else 400.
    static std::uint32_t GetTableSlots(std::uint32_t schema) { return schema >= 5 && schema <= 7 ? 1200 : 400; }

    bool operator==(const SupportPrevDbCslAccount& other) const;
    bool operator!=(const SupportPrevDbCslAccount& other) const { return !(*this == other); }

    // The account name.
    String m_strName;
    // A text of the account that only schema 8 keeps; blanks by default.
    std::array<char, kTextSize> m_achText{};
    // A one-byte value of the account.
    int m_nValue = 0;
};

// An entry of a console's sim-select table in the schema 2 to 4 console layout.
class SupportPrevDbSimSelect : public DbRObject {
public:
    SupportPrevDbSimSelect() = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const SupportPrevDbSimSelect& other) const { return m_bySimSelect == other.m_bySimSelect; }
    bool operator!=(const SupportPrevDbSimSelect& other) const { return !(*this == other); }

    std::uint8_t m_bySimSelect = 1;
};

// An entry of a console's DA table in the schema 2 to 4 console layout (written empty).
class SupportPrevDbDA : public DbRObject {
public:
    SupportPrevDbDA() = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const SupportPrevDbDA& other) const;
    bool operator!=(const SupportPrevDbDA& other) const { return !(*this == other); }

    int m_nDA = 0;
    std::uint8_t m_byDAConsole = 255;
};

// A console's operator features in the schema 2 to 4 console layout: its all-mute settings, which
// the current console record keeps itself.
class SupportPrevDbOprFeature : public DbRObject {
public:
    SupportPrevDbOprFeature() = default;

    void Serialize(Buffer& buffer) override;
    std::uint32_t GetImageSize(const Buffer& buffer) const override;
    static std::uint32_t GetSchemaSize(std::uint32_t schema);

    bool operator==(const SupportPrevDbOprFeature& other) const;
    bool operator!=(const SupportPrevDbOprFeature& other) const { return !(*this == other); }

    std::uint8_t m_byAllMuteTimeOut = 30;
    std::uint8_t m_bSilentAllMute = 1;
};

// The patch table of an older image for `numConsoles` consoles: eleven default entries per
// console, entry i belonging to list position i / 11, its console byte the low byte of that
// position's entry in the console number map (255 where the map holds none), and the first entry
// of each console's eleven with patch flag 0.
void BuildPatchTable(DbRArray<SupportPrevDbPatch>& table, std::uint32_t numConsoles, const ConversionState& conversion);
