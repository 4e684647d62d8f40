/*
 * Moves a call director record between memory and the database image. One schema test guards both
 * the transfer and the reported size, so a schema below the minimum moves nothing and counts as 0
 * bytes.
 */
#include "zorm/dbase/db_call_dir.h"

#include "zorm/dbase/buffer.h"

namespace {

constexpr std::uint32_t kCallDirImageSize = 3;

bool HasCallDirLayout(const Buffer& buffer)
{
    return buffer.GetDbSchema() >= MIN_DBASE_SCHEMA;
}

}  // namespace

DbCallDir::DbCallDir()
{
    SetDefaults();
}

void DbCallDir::SetDefaults()
{
    m_eType = kTypeNone;
    m_byInterface = kInterfaceHandset;
    m_bSwitchRadioToSpeaker = 0;
}

void DbCallDir::Serialize(Buffer& buffer)
{
    if (!HasCallDirLayout(buffer))
        return;
    // Both branches must keep the same field order, one byte per field, in step with the 3 bytes
    // of kCallDirImageSize.
    if (buffer.IsStoring()) {
        buffer.WriteByte(static_cast<std::uint32_t>(m_eType));
        buffer.WriteByte(m_byInterface);
        buffer.WriteByte(static_cast<std::uint32_t>(m_bSwitchRadioToSpeaker));
    } else {
        buffer.ReadByte(m_eType);
        buffer.ReadByte(m_byInterface);
        buffer.ReadByte(m_bSwitchRadioToSpeaker);
    }
}

std::uint32_t DbCallDir::GetImageSize(const Buffer& buffer) const
{
    return HasCallDirLayout(buffer) ? kCallDirImageSize : 0;
}

bool DbCallDir::operator==(const DbCallDir& other) const
{
    return m_eType == other.m_eType && m_byInterface == other.m_byInterface &&
           m_bSwitchRadioToSpeaker == other.m_bSwitchRadioToSpeaker;
}
