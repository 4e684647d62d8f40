/*
 * Moves the old records between memory and image and says how many bytes each takes there. A
 * Serialize body serves both directions: it asks the buffer for the schema, passes its fields by
 * reference, and the buffer's mode decides whether they are written or filled. GetImageSize hands
 * the same schema to the static GetSchemaSize, which gives 0 where the schema has no such record.
 * The order of calls in Serialize is the byte layout, so a field added, moved or resized there
 * needs the matching change in GetSchemaSize. BuildPatchTable stands apart: it fills a whole patch
 * table from the console number map.
 */
#include "zorm/dbase/support_prev_db.h"
#include "zorm/dbase/schema_fields.h"

#include "support/syserrx.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/conversion_state.h"

#include <algorithm>

namespace {

// Both bounds belong to the layout: 4 passes, 5 does not. Serialize and GetSchemaSize share this
// test, which keeps a record that moves no bytes at size 0.
bool IsOldConsoleLayout(std::uint32_t schema)
{
    return schema >= 2 && schema <= 4;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SupportPrevDbClusterSync

SupportPrevDbClusterSync::SupportPrevDbClusterSync()
{
    // The fill has to come first: the loop then overwrites entries 0 to 6, and 7 to 35 stay 255.
    m_abyConsoleMap.fill(255);
    for (std::uint8_t k = 0; k < 7; ++k)
        m_abyConsoleMap[k] = k;
}

void SupportPrevDbClusterSync::Serialize(Buffer& buffer)
{
    if (!IsOldConsoleLayout(buffer.GetDbSchema()))
        return;
    // The reference lets the same loop fill the map on reading; outside schemas 2 to 4 the map
    // keeps what it held.
    for (std::uint8_t& entry : m_abyConsoleMap)
        SerializeBytes(buffer, entry);
}

std::uint32_t SupportPrevDbClusterSync::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t SupportPrevDbClusterSync::GetSchemaSize(std::uint32_t schema)
{
    return IsOldConsoleLayout(schema) ? kNumConsoles : 0;
}

bool SupportPrevDbClusterSync::operator==(const SupportPrevDbClusterSync& other) const
{
    return m_abyConsoleMap == other.m_abyConsoleMap;
}

// ---------------------------------------------------------------------------------------------
// SupportPrevDbPatch

void SupportPrevDbPatch::Serialize(Buffer& buffer)
{
    if (!IsOldConsoleLayout(buffer.GetDbSchema()))
        return;
    // The console byte comes before the flag in the image.
    SerializeBytes(buffer, m_byConsole);
    SerializeBytes(buffer, m_byPatchFlag);
}

std::uint32_t SupportPrevDbPatch::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t SupportPrevDbPatch::GetSchemaSize(std::uint32_t schema)
{
    return IsOldConsoleLayout(schema) ? 2 : 0;
}

bool SupportPrevDbPatch::operator==(const SupportPrevDbPatch& other) const
{
    return m_byConsole == other.m_byConsole && m_byPatchFlag == other.m_byPatchFlag;
}

// Entry i belongs to position i / 11. With 3 consoles the table has 33 entries: entry 22 opens
// position 2 and gets flag 0, while entry 25 is also position 2 but, with 25 % 11 = 3, keeps flag
// 1.
void BuildPatchTable(DbRArray<SupportPrevDbPatch>& table, std::uint32_t numConsoles, const ConversionState& conversion)
{
    // The map holds one entry per console slot; a larger count can only be a fault.
    constexpr auto kMaxConsoles = static_cast<std::uint32_t>(ConversionState::kMaxConsoleNumber + 1);
    // A count beyond the map is cut to its size, so the position computed below never passes
    // kMaxConsoleNumber.
    if (!SYSERR_VERIFY(numConsoles <= kMaxConsoles))
        numConsoles = kMaxConsoles;

    table.SetNumOfObjs(SupportPrevDbPatch::kEntriesPerConsole * numConsoles);
    for (std::uint32_t i = 0; i < table.GetNumOfObjs(); ++i) {
        const auto position = static_cast<int>(i / SupportPrevDbPatch::kEntriesPerConsole);
        // An empty map entry (-1) becomes 255, the older image's "none".
        table[i].m_byConsole = static_cast<std::uint8_t>(conversion.GetConsoleNumber(position) & 0xFF);
        // The other ten entries are not written here; their flag 1 is the default of the class, so
        // the table should come with fresh entries.
        if (i % SupportPrevDbPatch::kEntriesPerConsole == 0)
            table[i].m_byPatchFlag = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// SupportPrevDbSingleId

SupportPrevDbSingleId::SupportPrevDbSingleId() : m_strFirstName(kNameWidth), m_strSecondName(kNameWidth)
{
}

void SupportPrevDbSingleId::Serialize(Buffer& buffer)
{
    if (!IsOldConsoleLayout(buffer.GetDbSchema()))
        return;
    // m_nPresent must stay the second byte, because that is where the end of the list is
    // recognised.
    SerializeBytes(buffer, m_byFirst);
    SerializeBytes(buffer, m_nPresent);
    SerializeWord(buffer, m_wFirstId);
    SerializeWord(buffer, m_wSecondId);
    SerializeBytes(buffer, m_byLast);
    SerializeString(buffer, m_strFirstName);
    SerializeString(buffer, m_strSecondName);
}

std::uint32_t SupportPrevDbSingleId::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t SupportPrevDbSingleId::GetSchemaSize(std::uint32_t schema)
{
    // The 7 is three single bytes and two words (3 + 4); with two names of 8 an entry takes 23
    // bytes.
    return IsOldConsoleLayout(schema) ? 7 + 2 * kNameWidth : 0;
}

bool SupportPrevDbSingleId::operator==(const SupportPrevDbSingleId& other) const
{
    return m_byFirst == other.m_byFirst && m_nPresent == other.m_nPresent && m_wFirstId == other.m_wFirstId
        && m_wSecondId == other.m_wSecondId && m_byLast == other.m_byLast && m_strFirstName == other.m_strFirstName
        && m_strSecondName == other.m_strSecondName;
}

// ---------------------------------------------------------------------------------------------
// SupportPrevDbCslAccount

SupportPrevDbCslAccount::SupportPrevDbCslAccount() : m_strName(kNameWidth)
{
    m_bIsDefined = false;
    // Blanks replace the zero bytes of the member initialiser, so a default account has the same
    // text as one read from a schema without it.
    m_achText.fill(' ');
}

void SupportPrevDbCslAccount::Serialize(Buffer& buffer)
{
    const std::uint32_t schema = buffer.GetDbSchema();
    // Blanked before the schema is looked at, so an object read into again does not keep the text
    // of an earlier schema 8 read. When storing, the text is left alone.
    if (!buffer.IsStoring())
        m_achText.fill(' ');
    if (schema < 2 || schema > 8) {
        SYSERR_PRINT_VALUE(4, schema, "No console accounts for this schema version");
        return;
    }
    // Storing drops the flag here: an undefined account written in this layout comes back as
    // defined.
    if (IsOldConsoleLayout(schema)) {
        // The oldest layout keeps no flag: every account it holds is defined.
        if (!buffer.IsStoring())
            m_bIsDefined = true;
    } else {
        SerializeBytes(buffer, m_bIsDefined);
    }
    SerializeString(buffer, m_strName);
    // The text sits between the name and the value, so the value's offset in schema 8 is 32 bytes
    // further on than in schemas 5 to 7.
    if (schema == 8) {
        for (char& c : m_achText)
            SerializeBytes(buffer, c);
    }
    SerializeBytes(buffer, m_nValue);
}

std::uint32_t SupportPrevDbCslAccount::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

// An account takes 13 bytes in schemas 2 to 4 (12 + 1), 14 in 5 to 7 with the flag, and 46 in 8
// with flag and text (1 + 12 + 32 + 1).
std::uint32_t SupportPrevDbCslAccount::GetSchemaSize(std::uint32_t schema)
{
    if (IsOldConsoleLayout(schema))
        return kNameWidth + 1;
    if (schema >= 5 && schema <= 7)
        return 1 + kNameWidth + 1;
    if (schema == 8)
        return 1 + kNameWidth + kTextSize + 1;
    return 0;
}

// The contents count even when neither account is defined: two undefined accounts with different
// names are unequal.
bool SupportPrevDbCslAccount::operator==(const SupportPrevDbCslAccount& other) const
{
    return m_bIsDefined == other.m_bIsDefined && m_strName == other.m_strName && m_achText == other.m_achText
        && m_nValue == other.m_nValue;
}

// ---------------------------------------------------------------------------------------------
// SupportPrevDbSimSelect

void SupportPrevDbSimSelect::Serialize(Buffer& buffer)
{
    if (IsOldConsoleLayout(buffer.GetDbSchema()))
        SerializeBytes(buffer, m_bySimSelect);
}

std::uint32_t SupportPrevDbSimSelect::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t SupportPrevDbSimSelect::GetSchemaSize(std::uint32_t schema)
{
    return IsOldConsoleLayout(schema) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// SupportPrevDbDA

void SupportPrevDbDA::Serialize(Buffer& buffer)
{
    if (!IsOldConsoleLayout(buffer.GetDbSchema()))
        return;
    SerializeBytes(buffer, m_nDA);
    SerializeBytes(buffer, m_byDAConsole);
}

std::uint32_t SupportPrevDbDA::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t SupportPrevDbDA::GetSchemaSize(std::uint32_t schema)
{
    // m_nDA is an int in memory but a single byte in the image, hence 2 and not 5.
    return IsOldConsoleLayout(schema) ? 2 : 0;
}

bool SupportPrevDbDA::operator==(const SupportPrevDbDA& other) const
{
    return m_nDA == other.m_nDA && m_byDAConsole == other.m_byDAConsole;
}

// ---------------------------------------------------------------------------------------------
// SupportPrevDbOprFeature

void SupportPrevDbOprFeature::Serialize(Buffer& buffer)
{
    if (!IsOldConsoleLayout(buffer.GetDbSchema()))
        return;
    SerializeBytes(buffer, m_byAllMuteTimeOut);
    SerializeBytes(buffer, m_bSilentAllMute);
}

std::uint32_t SupportPrevDbOprFeature::GetImageSize(const Buffer& buffer) const
{
    return GetSchemaSize(buffer.GetDbSchema());
}

std::uint32_t SupportPrevDbOprFeature::GetSchemaSize(std::uint32_t schema)
{
    return IsOldConsoleLayout(schema) ? 2 : 0;
}

bool SupportPrevDbOprFeature::operator==(const SupportPrevDbOprFeature& other) const
{
    return m_byAllMuteTimeOut == other.m_byAllMuteTimeOut && m_bSilentAllMute == other.m_bSilentAllMute;
}
