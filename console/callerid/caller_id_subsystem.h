// Caller ID and the activity log as the console program has them: the real caller-ID service
// that the program installs in the console's services at start-up. It converts and checks the
// trunked radios' private IDs and builds the texts of a caller's report; the directory and the
// activity log window join it as they come.
#pragma once

#include "console/services/caller_id_service.h"

class CallerIdSubsystem : public CallerIdService {
public:
    // Adds the subsystem's texts to the program's string table.
    CallerIdSubsystem();

    // The caller-ID text, the type-of-call text and a unit's status text of a report.
    std::string FormatPrimaryText(const CallerIdDetectRecord& record) override;
    std::string FormatDetailText(const CallerIdDetectRecord& record) override;
    std::string FormatPrivateCallText(const CallerIdDetectRecord& record) override;

    int GetPrivateIdStruct(int idType, const std::string& text, std::array<std::uint8_t, 12>& packed) override;
    int PrivateIdStructToText(int idType, const std::array<std::uint8_t, 12>& packed, std::string& text) override;
    int ValidatePrivateIdText(int idType, const std::string& text) override;
};
