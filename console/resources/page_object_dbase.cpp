/*
 * Keeps the flags and the view count that the record classes share, and holds the database's count
 * of defined records in step with them. The constructor and Reset go through MarkDefined, later
 * changes through SetDefined, and the destructor takes a still defined record out of the count.
 */
#include "console/resources/page_object_dbase.h"

#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"

PageObjectDbase::PageObjectDbase(int index, const std::string& name, int kindCode, int category)
    : m_name(name), m_index(index), m_kindCode(kindCode), m_category(category)
{
    MarkDefined();
    m_enabled = true;
}

PageObjectDbase::~PageObjectDbase()
{
    // A record leaves the database's count of defined records with it.
    if (m_defined)
        SysResDb_G.DecrementDefinedCount(m_kindCode, false);
}

int PageObjectDbase::GetTabAlertLevel(const VisibleRecordMap& /*visible*/) const
{
    return 0;
}

void PageObjectDbase::RemoveFromPages()
{
    ConsoleServices::Shell().RemovePageObjects(m_index, m_kindCode);
    Reset();
}

void PageObjectDbase::Reset()
{
    m_viewCount = 0;
    MarkDefined();
    m_enabled = true;
}

void PageObjectDbase::InvalidateViews() const
{
    ConsoleServices::Shell().RepaintPageObjects(static_cast<std::uint16_t>(m_index), m_kindCode);
}

void PageObjectDbase::SetEnabled(bool enabled)
{
    m_enabled = m_defined && enabled;
}

// Undefining also disables the record, but defining it again leaves it disabled until
// SetEnabled(true) is called. Setting the value it already has changes no count.
void PageObjectDbase::SetDefined(bool defined)
{
    if (m_defined && !defined) {
        SysResDb_G.DecrementDefinedCount(m_kindCode);
        m_enabled = false;
        m_defined = false;
    } else if (!m_defined && defined) {
        SysResDb_G.IncrementDefinedCount(m_kindCode);
        m_defined = true;
    }
}

void PageObjectDbase::MarkDefined()
{
    if (!m_defined)
        SysResDb_G.IncrementDefinedCount(m_kindCode, false);
    m_defined = true;
}
