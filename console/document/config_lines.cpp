#include "console/document/config_lines.h"

#include "support/codepage.h"

#include <cctype>
#include <cstdlib>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::vector<long long> ScanNumbers(std::string_view line, std::size_t most, int base)
{
    const std::string text(line);  // a terminated copy: the parse never reads past the line
    std::vector<long long> numbers;
    const char* at = text.c_str();
    while (numbers.size() < most) {
        char* end = nullptr;
        const long long value = std::strtoll(at, &end, base);
        if (end == at)
            break;
        numbers.push_back(value);
        at = end;
    }
    return numbers;
}

std::vector<long long> ScanNumbersAfterWord(std::string_view line, std::size_t most)
{
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    const std::size_t word = at;
    while (at < line.size() && !IsBlank(line[at]))
        ++at;
    if (at == word)
        return {};
    return ScanNumbers(line.substr(at), most);
}

bool ParseSectionHeader(std::string_view line, std::string& name, int& code, std::size_t longestName)
{
    if (line.empty() || line.front() != '[')
        return false;
    std::size_t at = 1;
    const std::size_t nameStart = at;
    while (at < line.size() && !IsBlank(line[at]))
        ++at;
    const std::size_t nameLength = at - nameStart;
    if (nameLength == 0 || nameLength > longestName)
        return false;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at >= line.size() || line[at] != '-')
        return false;
    ++at;
    const std::vector<long long> numbers = ScanNumbers(line.substr(at), 1);
    if (numbers.empty())
        return false;
    name.assign(line.substr(nameStart, nameLength));
    code = static_cast<int>(numbers[0]);
    return true;
}

std::string SectionHeader(std::string_view name, int code)
{
    std::string header = "[";
    header.append(name).append(" - ").append(std::to_string(code)).append("]");
    return header;
}

std::string FirstCharacters(std::string_view text, std::size_t count)
{
    std::size_t pos = 0;
    for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) {
        char32_t code_point;
        utf8_decode(text, pos, code_point);  // a malformed sequence counts as one character
    }
    return std::string(text.substr(0, pos));
}

std::string_view DropLeadingBlanks(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return text.substr(at);
}

std::string_view DropTrailingBlanks(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}
