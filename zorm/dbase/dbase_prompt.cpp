/*
 * Holds one process-wide prompt pointer and forwards message and comparison calls through it,
 * testing for null at each call so callers need not.
 */
#include "zorm/dbase/dbase_prompt.h"

namespace {

DbasePrompt* g_prompt = nullptr;

}  // namespace

void SetDbasePrompt(DbasePrompt* prompt)
{
    g_prompt = prompt;
}

DbasePrompt* GetDbasePrompt()
{
    return g_prompt;
}

int ShowDbaseMessage(const std::string& text, unsigned type, int autoResult, int timeoutSeconds)
{
    return g_prompt != nullptr ? g_prompt->ShowMessage(text, type, autoResult, timeoutSeconds) : 0;
}

bool DbaseIsComparing()
{
    return g_prompt != nullptr && g_prompt->IsComparing();
}
