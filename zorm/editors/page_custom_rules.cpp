/*
 * Finds the next free page code, formats and reads codes, and tells whether a typed code is
 * already taken. The free code search compares codes as numbers, whereas the duplicate test
 * compares padded text.
 */
#include "zorm/editors/page_custom_rules.h"

#include "zorm/editors/common/name_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The text read as a decimal number; -1 when it is none.
int DecimalValue(const std::string& text)
{
    const std::string trimmed = TrimmedName(text);
    // Nine digits at most keep the value, up to 999999999, within an int for atoi.
    if (trimmed.empty() || trimmed.size() > 9 ||
        !std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::atoi(trimmed.c_str());
}

}  // namespace

int NextFreeCode(const std::vector<std::string>& listed)
{
    int code = 0;
    // "7" and "007" both hold 7. Text that is no number reads as -1 and so blocks no code.
    while (std::any_of(listed.begin(), listed.end(), [code](const std::string& text) { return DecimalValue(text) == code; }))
        ++code;
    return code;
}

std::string CodeText(int code)
{
    char text[16];
    std::snprintf(text, sizeof text, "%03d", code);
    return text;
}

int StoredCodeValue(const std::string& stored)
{
    return std::max(DecimalValue(stored), 0);
}

bool IsCodeDuplicate(const DbRArray<DbCusPageFormat>& pages, int self, const std::string& typed)
{
    std::string code = TrimmedName(typed);
    // A typed "7" becomes "007", the form CodeText gives, before the texts are compared.
    if (code.size() < static_cast<std::size_t>(DbCusPageFormat::kCodeWidth))
        code.insert(0, static_cast<std::size_t>(DbCusPageFormat::kCodeWidth) - code.size(), '0');
    for (std::uint32_t i = 0; i < pages.GetNumOfObjs() && i < DbCusPageFormat::MAX_NUM_CUS_PAGE_FORMATS; ++i)
        if (static_cast<int>(i) != self && pages[i].m_bIsDefined && TrimmedName(pages[i].m_strCode.GetCString()) == code)
            return true;
    return false;
}
