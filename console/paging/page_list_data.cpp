/*
 * Copies an entry field by field, since its owning pointers to group members cannot simply be
 * assigned.
 */
#include "console/paging/page_list_data.h"

CPageData& CPageData::operator=(const CPageData& other)
{
    // Without this, a self-assignment would clear the very members it is about to copy.
    if (this == &other)
        return *this;
    m_iPageID = other.m_iPageID;
    m_bSinglePage = other.m_bSinglePage;
    m_csPageName = other.m_csPageName;
    m_bValid = other.m_bValid;
    m_bInStack = other.m_bInStack;
    m_iSendStatus = other.m_iSendStatus;
    m_wPageButton = other.m_wPageButton;
    m_bSafetyButton = other.m_bSafetyButton;
    m_byFormat = other.m_byFormat;
    m_csPageCode = other.m_csPageCode;
    m_byChannel = other.m_byChannel;
    m_byFrequency = other.m_byFrequency;
    m_iDekeyCode = other.m_iDekeyCode;
    m_byAttribute = other.m_byAttribute;
    m_bySendFrequency = other.m_bySendFrequency;
    // The old members die here, so no page stack item may still point to them.
    m_GroupMembers.clear();
    for (const auto& member : other.m_GroupMembers)
        m_GroupMembers.push_back(std::make_unique<CGroupPageData>(*member));
    return *this;
}
