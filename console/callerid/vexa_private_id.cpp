#include "console/callerid/vexa_private_id.h"

#include "console/callerid/callerid_strings.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kXqnrCharacters = "0123456789*";
constexpr char kSeparator = '*';
constexpr int kXqnrFields = 3;
constexpr std::uint64_t kXqnrFieldMost = 1048575;  // 20 bits
constexpr std::uint64_t kVktsMost = (std::uint64_t{1} << 40) - 1;
constexpr std::uint64_t kStatusLeast = 1;
constexpr std::uint64_t kStatusMost = 255;

// The value of a text of decimal digits; a number too large for 64 bits reads as the largest.
std::uint64_t DecimalValue(std::string_view digits)
{
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char digit : digits) {
        const auto next = static_cast<std::uint64_t>(digit - '0');
        if (value > (kMost - next) / 10)
            return kMost;
        value = value * 10 + next;
    }
    return value;
}

// A "0" that StripLeadingZeros would take away.
bool HasRedundantZero(std::string_view digits)
{
    return digits.size() > 1 && digits.front() == '0';
}

// One number of digits only: out of range first, then (strict) a redundant leading zero.
std::int32_t CheckNumber(std::string_view digits, std::uint64_t least, std::uint64_t most, bool lenient)
{
    const std::uint64_t value = DecimalValue(digits);
    if (value < least || value > most)
        return kIdOutOfRange;
    if (!lenient && HasRedundantZero(digits))
        return kIdLeadingZero;
    return kIdGood;
}

// A text of one number: VKTS and the status number.
std::int32_t CheckSingleNumber(std::string_view text, std::uint64_t least, std::uint64_t most, bool lenient)
{
    if (text.empty())
        return kIdEmpty;
    if (text.find_first_not_of(kDigits) != std::string_view::npos)
        return kIdBadCharacter;
    return CheckNumber(text, least, most, lenient);
}

void StoreBigEndian(std::uint64_t value, std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
}

std::uint64_t ReadBigEndian(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

}  // namespace

bool StripLeadingZeros(std::string& text)
{
    if (text.size() < 2)
        return false;
    const std::size_t zeros = std::min(text.find_first_not_of('0'), text.size() - 1);
    if (zeros == 0)
        return false;
    text.erase(0, zeros);
    return true;
}

std::int32_t ValidateXQNRText(std::string_view text, bool lenient)
{
    if (text.empty())
        return kIdEmpty;
    if (text.find_first_not_of(kXqnrCharacters) != std::string_view::npos)
        return kIdBadCharacter;
    if (text.find("**") != std::string_view::npos)
        return kIdDoubleSeparator;
    if (text.front() == kSeparator)
        return kIdLeadingSeparator;
    // Counting stops at a fourth field, which is not looked at.
    int fields = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(kSeparator, start), text.size());
        if (++fields > kXqnrFields)
            break;
        if (const std::int32_t code = CheckNumber(text.substr(start, end - start), 0, kXqnrFieldMost, lenient))
            return code;
        start = end + 1;
    }
    if (fields == kXqnrFields)
        return text.back() == kSeparator ? kIdTrailingSeparator : kIdGood;
    return fields < kXqnrFields ? kIdTooFewFields : kIdTooManyFields;
}

std::int32_t ValidateVKTSText(std::string_view text, bool lenient)
{
    return CheckSingleNumber(text, 0, kVktsMost, lenient);
}

std::int32_t ValidateVexaStatusText(std::string_view text, bool lenient)
{
    return CheckSingleNumber(text, kStatusLeast, kStatusMost, lenient);
}

std::int32_t ValidatePrivateIdText(int idKind, std::string_view text)
{
    switch (idKind) {
    case kPrivateIdXqnr:
        return ValidateXQNRText(text, false);
    case kPrivateIdVkts:
        return ValidateVKTSText(text, false);
    default:
        return kIdUnknownKind;
    }
}

bool GetXQNRStruct(std::string_view text, PrivateIdBytes& packed)
{
    if (ValidateXQNRText(text, true) != kIdGood)
        return false;
    PrivateIdBytes bytes{};
    std::size_t start = 0;
    for (int field = 0; field < kXqnrFields; ++field) {
        const std::size_t end = std::min(text.find(kSeparator, start), text.size());
        StoreBigEndian(DecimalValue(text.substr(start, end - start)), bytes.data() + 4 * field, 4);
        start = end + 1;
    }
    packed = bytes;
    return true;
}

bool GetVKTSStruct(std::string_view text, VktsBytes& packed)
{
    if (ValidateVKTSText(text, true) != kIdGood)
        return false;
    StoreBigEndian(DecimalValue(text), packed.data(), packed.size());
    return true;
}

void GetXQNRText(std::string& text, const PrivateIdBytes& packed)
{
    text.clear();
    for (int field = 0; field < kXqnrFields; ++field) {
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadBigEndian(packed.data() + 4 * field, 4)));
        std::string number = std::to_string(value);
        StripLeadingZeros(number);
        if (field != 0)
            text += kSeparator;
        text += number;
    }
}

void GetVKTSText(std::string& text, const VktsBytes& packed)
{
    text = std::to_string(ReadBigEndian(packed.data(), packed.size()));
    StripLeadingZeros(text);
}

bool GetPrivateIdStruct(int idKind, std::string_view text, PrivateIdBytes& packed)
{
    if (idKind == kPrivateIdXqnr)
        return GetXQNRStruct(text, packed);
    if (idKind != kPrivateIdVkts)
        return false;
    VktsBytes bytes{};
    if (!GetVKTSStruct(text, bytes))
        return false;
    std::copy(bytes.begin(), bytes.end(), packed.begin());
    return true;
}

bool PrivateIdStructToText(int idKind, std::string& text, const PrivateIdBytes& packed)
{
    bool good = false;
    if (idKind == kPrivateIdXqnr) {
        GetXQNRText(text, packed);
        good = ValidateXQNRText(text, false) == kIdGood;
    } else if (idKind == kPrivateIdVkts) {
        VktsBytes bytes{};
        std::copy_n(packed.begin(), bytes.size(), bytes.begin());
        GetVKTSText(text, bytes);
        good = ValidateVKTSText(text, false) == kIdGood;
    }
    if (!good)
        text = CallerIdText(callerid_strings::kBadId);
    return good;
}

std::string NormalizeXQNRText(std::string_view text)
{
    PrivateIdBytes bytes{};
    if (!GetXQNRStruct(text, bytes))
        return std::string(text);
    std::string canonical;
    GetXQNRText(canonical, bytes);
    return canonical;
}

std::string NormalizeVKTSText(std::string_view text)
{
    VktsBytes bytes{};
    if (!GetVKTSStruct(text, bytes))
        return std::string(text);
    std::string canonical;
    GetVKTSText(canonical, bytes);
    return canonical;
}

std::string NormalizeVexaStatusText(std::string_view text)
{
    if (ValidateVexaStatusText(text, true) != kIdGood)
        return std::string(text);
    return std::to_string(DecimalValue(text));
}
