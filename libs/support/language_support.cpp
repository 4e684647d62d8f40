#include "support/language_support.h"

#include "support/codepage.h"
#include "support/configparser.h"
#include "support/syserrx.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The longest name the library names are built in, in UTF-16 units with the terminator, as the
// stored names were limited.
constexpr std::size_t kNameLimit = 256;

// The three-letter language abbreviations the stored library names use.
struct LanguageCode {
    std::uint16_t id;
    char code[4];
};
constexpr LanguageCode kLanguageCodes[] = {
    {0x0401, "ARA"}, {0x0402, "BGR"}, {0x0403, "CAT"}, {0x0404, "CHT"}, {0x0405, "CSY"}, {0x0406, "DAN"},
    {0x0407, "DEU"}, {0x0408, "ELL"}, {0x0409, "ENU"}, {0x040A, "ESP"}, {0x040B, "FIN"}, {0x040C, "FRA"},
    {0x040D, "HEB"}, {0x040E, "HUN"}, {0x040F, "ISL"}, {0x0410, "ITA"}, {0x0411, "JPN"}, {0x0412, "KOR"},
    {0x0413, "NLD"}, {0x0414, "NOR"}, {0x0415, "PLK"}, {0x0416, "PTB"}, {0x0418, "ROM"}, {0x0419, "RUS"},
    {0x041A, "HRV"}, {0x041B, "SKY"}, {0x041C, "SQI"}, {0x041D, "SVE"}, {0x041E, "THA"}, {0x041F, "TRK"},
    {0x0421, "IND"}, {0x0422, "UKR"}, {0x0424, "SLV"}, {0x0425, "ETI"}, {0x0426, "LVI"}, {0x0427, "LTH"},
    {0x042A, "VIT"}, {0x0804, "CHS"}, {0x0807, "DES"}, {0x0809, "ENG"}, {0x080A, "ESM"}, {0x080C, "FRB"},
    {0x0810, "ITS"}, {0x0813, "NLB"}, {0x0814, "NON"}, {0x0816, "PTG"}, {0x081D, "SVF"}, {0x0C04, "ZHH"},
    {0x0C07, "DEA"}, {0x0C09, "ENA"}, {0x0C0A, "ESN"}, {0x0C0C, "FRC"}, {0x1004, "ZHI"}, {0x1009, "ENC"},
    {0x100C, "FRS"}, {0x1409, "ENZ"}, {0x1809, "ENI"}, {0x1C09, "ENS"}, {0x2C0A, "ESS"},
};

// False with errno EINVAL for a language without an abbreviation.
bool get_language_abbreviation(std::uint16_t languageId, std::string& code)
{
    for (const LanguageCode& entry : kLanguageCodes) {
        if (entry.id == languageId) {
            code = entry.code;
            return true;
        }
    }
    errno = EINVAL;
    return false;
}

bool fits_name_limit(const std::string& text)
{
    return utf8_to_utf16(text).size() < kNameLimit;
}

// Copies the text with its terminator when it fits: the bytes written, else the negative of the
// size needed.
int copy_out(const std::string& text, char* out, std::size_t outSize)
{
    const std::size_t needed = text.size() + 1;
    if (!out || outSize < needed)
        return -static_cast<int>(needed);
    std::memcpy(out, text.c_str(), needed);
    return static_cast<int>(needed);
}

}  // namespace

int make_language_file_name(std::uint16_t languageId, const char* fileName, char* out, std::size_t outSize,
                            const char* extension)
{
    if (!out || outSize == 0)
        return 0;
    const std::string name = fileName ? fileName : "";
    if (!SYSERR_ASSERT(fileName && fits_name_limit(name)))
        return 0;

    std::string code;
    if (!SYSERR_VERIFY_WIN32(get_language_abbreviation(languageId, code)))
        return 0;

    const std::string ext = extension ? extension : "";
    const std::string suffix = code + (ext.find('.') == std::string::npos ? "." : "") + ext;
    if (!SYSERR_ASSERT(fits_name_limit(suffix)))
        return 0;

    // Only the last path component's dot starts the extension: a dotted folder name stays whole.
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
    const std::string result = name.substr(0, dot) + suffix;
    if (!SYSERR_ASSERT(fits_name_limit(result)))
        return 0;
    return copy_out(result, out, outSize);
}

int get_version_string(const char* filePath, const char* valueName, char* out, std::size_t outSize)
{
    if (!filePath || !valueName)
        return 0;
    ConfigParser versionInfo;
    std::string value;
    if (!versionInfo.read(std::string(filePath) + ".version") || !versionInfo.get("StringFileInfo", valueName, value))
        return 0;
    return copy_out(value, out, outSize);
}

int copy_wide_text(char* lpUnicodeString, int nUnicodeBufSizeInChar, const char* lpAnsiString, int nAnsiStrNumOfBytes)
{
    if (!SYSERR_VERIFY(lpUnicodeString && (nUnicodeBufSizeInChar > 0) && lpAnsiString && (nAnsiStrNumOfBytes != 0)))
        return 0;
    if (!SYSERR_VERIFY(nAnsiStrNumOfBytes >= -1))
        return 0;
    // The size of the copy with its terminator, which a sized source may lack.
    const std::size_t count = nAnsiStrNumOfBytes == -1 ? std::strlen(lpAnsiString)
                                                       : static_cast<std::size_t>(nAnsiStrNumOfBytes);
    const bool terminated = nAnsiStrNumOfBytes != -1 && lpAnsiString[count - 1] == '\0';
    const long long srcSize = static_cast<long long>(terminated ? count : count + 1);
    if (!SYSERR_VERIFY(nUnicodeBufSizeInChar >= srcSize))
        return 0;
    std::memcpy(lpUnicodeString, lpAnsiString, srcSize - 1);
    lpUnicodeString[srcSize - 1] = '\0';
    return static_cast<int>(srcSize);
}
