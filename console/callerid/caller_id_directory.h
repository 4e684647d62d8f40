// The caller-ID directory as the console's lower parts reach it through the caller-ID service:
// the alias look-up, the searches and the writes of the directory it is made for.
#pragma once

#include "console/services/caller_id_service.h"

class CallerIDDB;

class CallerIDDBDirectory : public CallerIdDirectoryService {
public:
    explicit CallerIDDBDirectory(CallerIDDB& directory) : m_directory(directory) {}

    int FindRecords(const CallerIDRecord& filter, std::vector<CallerIDRecord>& found, bool idPrefix) override;
    bool FindAlias(const std::string& type, const std::string& id, int channel, std::string& alias) override;
    bool SaveLocal() override;
    bool SaveAs(const std::string& path) override;

private:
    CallerIDDB& m_directory;
};
