// The private IDs of the Vexa trunked radios as the operator types and reads them, and as the
// console electronics carry them: XQNR (ID kind 6, "field*field*field", each 0 to 1048575, 12
// bytes of three big-endian 32-bit fields) and VKTS (ID kind 7, one number 0 to 2^40 - 1, 5
// big-endian bytes); and the Vexa status number (1 to 255) that the caller-ID directory keeps.
// Plain functions without state, callable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kPrivateIdXqnr = 6;
inline constexpr int kPrivateIdVkts = 7;

// The packed form of either kind: 12 bytes for XQNR, the first 5 for VKTS.
using PrivateIdBytes = std::array<std::uint8_t, 12>;
using VktsBytes = std::array<std::uint8_t, 5>;

// Results of the text checks; 0 is a good text.
enum PrivateIdCheck : std::int32_t {
    kIdGood = 0,
    kIdEmpty = 1,
    kIdBadCharacter = 2,
    kIdDoubleSeparator = 3,
    kIdLeadingSeparator = 4,
    kIdTrailingSeparator = 5,
    kIdTooFewFields = 6,
    kIdTooManyFields = 7,
    kIdOutOfRange = 9,
    kIdLeadingZero = 10,
    kIdUnknownKind = 11,
};

// The strict check (redundant leading zeros refused) of a text of the ID kind; 11 for a kind
// other than 6 and 7.
std::int32_t ValidatePrivateIdText(int idKind, std::string_view text);
// The packed form of a text of the ID kind: false, the buffer untouched, for another kind or a
// text that is no ID of the kind.
bool GetPrivateIdStruct(int idKind, std::string_view text, PrivateIdBytes& packed);
// The canonical text of a packed ID of the kind, and true when it is a good ID; otherwise "Bad ID"
// and false.
bool PrivateIdStructToText(int idKind, std::string& text, const PrivateIdBytes& packed);

// Converting a text to bytes: false, the buffer untouched, when the text fails the lenient check
// of its kind.
bool GetXQNRStruct(std::string_view text, PrivateIdBytes& packed);
bool GetVKTSStruct(std::string_view text, VktsBytes& packed);
// The texts of the packed forms: XQNR fields as signed decimals joined by "*"; VKTS unsigned.
void GetXQNRText(std::string& text, const PrivateIdBytes& packed);
void GetVKTSText(std::string& text, const VktsBytes& packed);

// The checks; `lenient` lets redundant leading zeros pass.
std::int32_t ValidateXQNRText(std::string_view text, bool lenient);
std::int32_t ValidateVKTSText(std::string_view text, bool lenient);
std::int32_t ValidateVexaStatusText(std::string_view text, bool lenient);

// The canonical text, or the text unchanged when it fails the lenient check.
std::string NormalizeXQNRText(std::string_view text);
std::string NormalizeVKTSText(std::string_view text);
std::string NormalizeVexaStatusText(std::string_view text);

// Drops leading "0"s, keeping a last "0"; true when the text got shorter.
bool StripLeadingZeros(std::string& text);
