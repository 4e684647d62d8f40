/*
 * Passes the service's searches, look-ups and saves on to one directory, held by reference, which
 * must outlive this object. The alias look-up uses one record both for its keys and for the
 * answer.
 */
#include "console/callerid/caller_id_directory.h"

#include "console/callerid/caller_id_db.h"

int CallerIDDBDirectory::FindRecords(const CallerIDRecord& filter, std::vector<CallerIDRecord>& found, bool idPrefix)
{
    return m_directory.FindRecords(filter, found, idPrefix);
}

bool CallerIDDBDirectory::FindAlias(const std::string& type, const std::string& id, int channel, std::string& alias)
{
    CallerIDRecord query;
    query.type = type;
    query.id = id;
    query.channel = channel;
    // On a miss the caller's alias keeps its old value.
    if (!m_directory.FindAlias(query))
        return false;
    alias = query.alias;
    return true;
}

bool CallerIDDBDirectory::SaveLocal()
{
    return m_directory.Save() != 0;
}

bool CallerIDDBDirectory::SaveAs(const std::string& path)
{
    return m_directory.SaveAs(path) != 0;
}
