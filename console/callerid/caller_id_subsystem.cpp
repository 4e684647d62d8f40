#include "console/callerid/caller_id_subsystem.h"

#include "console/callerid/act_log_texts.h"
#include "console/callerid/callerid_strings.h"
#include "console/callerid/vexa_private_id.h"

CallerIdSubsystem::CallerIdSubsystem()
{
    LoadCallerIdStrings();
}

std::string CallerIdSubsystem::FormatPrimaryText(const CallerIdDetectRecord& record)
{
    return BuildCallerIDText(record);
}

std::string CallerIdSubsystem::FormatDetailText(const CallerIdDetectRecord& record)
{
    return BuildCallTypeText(record);
}

std::string CallerIdSubsystem::FormatPrivateCallText(const CallerIdDetectRecord& record)
{
    std::string text;
    BuildUnitStatusText(record, text);
    return text;
}

int CallerIdSubsystem::GetPrivateIdStruct(int idType, const std::string& text, std::array<std::uint8_t, 12>& packed)
{
    return ::GetPrivateIdStruct(idType, text, packed) ? 1 : 0;
}

int CallerIdSubsystem::PrivateIdStructToText(int idType, const std::array<std::uint8_t, 12>& packed, std::string& text)
{
    return ::PrivateIdStructToText(idType, text, packed) ? 1 : 0;
}

int CallerIdSubsystem::ValidatePrivateIdText(int idType, const std::string& text)
{
    return ::ValidatePrivateIdText(idType, text);
}
