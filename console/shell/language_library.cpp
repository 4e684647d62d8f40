/*
 * Puts the texts of a chosen language into the program's string table and keeps track of which
 * language is in use. LoadLanguageResources first compares versions and asks whether the locale is
 * installed, then tries the libraries of the requested, the primary, the user's and the system's
 * language until one opens. Paths, locale checks and message boxes come through the
 * LanguageEnvironment it is handed, which MachineLanguageEnvironment fills for the running
 * program. The outcome is held in one variable of this file, which ChosenLanguage reads.
 */
#include "console/shell/language_library.h"

#include "console/services/console_strings.h"
#include "support/data_management_tools.h"
#include "support/language_support.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/messageboxdlg.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <locale.h>
#include <unistd.h>
#include <vector>

#include <QMessageBox>

namespace {

// LoadLanguageResources resets this at the start of each load and sets it again only after a
// library has been read. It has no lock.
std::uint16_t g_chosenLanguage = kDefaultLanguage;

// Ids of the texts LoadLanguageResources reports with. 510 is fetched as text for the plain box;
// the others are handed to showBox as ids.
constexpr unsigned kNotCompatible = 507;
constexpr unsigned kUserLanguage = 508;
constexpr unsigned kSystemLanguage = 509;
constexpr unsigned kDefaultLanguageText = 510;
constexpr unsigned kNotInstalled = 511;
// The low ten bits of a language id name the primary language, the bits above them the regional
// variant: 0x080C (fr_BE) masked gives 0x000C.
constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr int kLanguageFolder = 13;

struct PosixName {
    std::uint16_t id;
    const char* name;
};
// The order matters where a name occurs twice: es_ES stands under 0x040A and 0x0C0A, and
// LanguageOfLocaleName returns the first, 0x040A. Looking up by id works for both.
constexpr PosixName kPosixNames[] = {
    {0x0401, "ar_SA"}, {0x0402, "bg_BG"}, {0x0403, "ca_ES"}, {0x0404, "zh_TW"}, {0x0405, "cs_CZ"}, {0x0406, "da_DK"},
    {0x0407, "de_DE"}, {0x0408, "el_GR"}, {0x0409, "en_US"}, {0x040A, "es_ES"}, {0x040B, "fi_FI"}, {0x040C, "fr_FR"},
    {0x040D, "he_IL"}, {0x040E, "hu_HU"}, {0x040F, "is_IS"}, {0x0410, "it_IT"}, {0x0411, "ja_JP"}, {0x0412, "ko_KR"},
    {0x0413, "nl_NL"}, {0x0414, "nb_NO"}, {0x0415, "pl_PL"}, {0x0416, "pt_BR"}, {0x0418, "ro_RO"}, {0x0419, "ru_RU"},
    {0x041A, "hr_HR"}, {0x041B, "sk_SK"}, {0x041C, "sq_AL"}, {0x041D, "sv_SE"}, {0x041E, "th_TH"}, {0x041F, "tr_TR"},
    {0x0421, "id_ID"}, {0x0422, "uk_UA"}, {0x0424, "sl_SI"}, {0x0425, "et_EE"}, {0x0426, "lv_LV"}, {0x0427, "lt_LT"},
    {0x042A, "vi_VN"}, {0x0804, "zh_CN"}, {0x0807, "de_CH"}, {0x0809, "en_GB"}, {0x080A, "es_MX"}, {0x080C, "fr_BE"},
    {0x0810, "it_CH"}, {0x0813, "nl_BE"}, {0x0814, "nn_NO"}, {0x0816, "pt_PT"}, {0x081D, "sv_FI"}, {0x0C04, "zh_HK"},
    {0x0C07, "de_AT"}, {0x0C09, "en_AU"}, {0x0C0A, "es_ES"}, {0x0C0C, "fr_CA"}, {0x1004, "zh_SG"}, {0x1009, "en_CA"},
    {0x100C, "fr_CH"}, {0x1409, "en_NZ"}, {0x1809, "en_IE"}, {0x1C09, "en_ZA"}, {0x2C0A, "es_AR"},
};

// A value that cannot be read comes back as an empty string, which LoadLanguageResources must not
// accept as a match.
std::string VersionValue(const std::string& path)
{
    char value[256] = {};
    return get_version_string(path.c_str(), "SpecialBuild", value, sizeof value) > 0 ? value : std::string();
}

// Empty when no file name can be made for the language; LoadLibrary takes an empty path as no
// library.
std::string LibraryPath(std::uint16_t language, const std::string& folder)
{
    char name[512] = {};
    if (make_language_file_name(language, "QVS9700", name, sizeof name, "lng") <= 0)
        return {};
    return folder + "/" + name;
}

// Strips spaces and tabs only. For two spaces, "a b" and a tab, first is 2 and the last kept
// position is 4, so 4 - 2 + 1 = 3 characters remain.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The library's texts into the program's table; false when there is no such library. The library
// is UTF-8 text (a byte-order mark is allowed); its [Strings] lines are "id = text".
bool LoadLibrary(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file)
        return false;
    // Texts go straight into the program's shared table one by one, so an id the library does not
    // list is not touched.
    StringTable& table = StringTable::Program();
    bool strings = false;
    bool first = true;
    for (std::string line; std::getline(file, line);) {
        // A mark left in place would keep a "[Strings]" on the first line from being recognised.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        first = false;
        // The file is read in binary, so CR LF line ends leave a carriage return, which Trimmed
        // does not remove.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() == ';')
            continue;
        if (trimmed.front() == '[') {
            // Each section header decides anew, so lines under another section are passed over
            // until "[Strings]" comes again. The comparison is exact, including case.
            strings = trimmed == "[Strings]";
            continue;
        }
        // Only the first equals sign separates: "12 = a=b" sets text 12 to "a=b".
        const std::size_t equals = trimmed.find('=');
        if (!strings || equals == std::string::npos)
            continue;
        const std::string key = Trimmed(trimmed.substr(0, equals));
        char* end = nullptr;
        // The key must be a number to its end: "12x" stops at the x and the line is skipped. An
        // empty key also stops at the terminator, hence the separate test.
        const unsigned long id = std::strtoul(key.c_str(), &end, 10);
        if (!key.empty() && *end == '\0')
            table.Set(static_cast<unsigned>(id), Trimmed(trimmed.substr(equals + 1)));
    }
    return true;
}

// The language of a LANG-style value ("fr_FR.UTF-8", "fr_FR@euro").
std::optional<std::uint16_t> FromLang(const char* value)
{
    // LANG may be unset, and a null pointer must not be turned into the std::string that
    // LanguageOfLocaleName takes.
    return value && *value ? LanguageOfLocaleName(value) : std::nullopt;
}

// The first line beginning exactly with LANG= decides, even when its locale is unknown; LANGUAGE=
// or an indented line does not match. A file that cannot be opened gives no lines and so no
// language.
std::optional<std::uint16_t> SystemDefaultLanguage()
{
    std::ifstream file("/etc/default/locale");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("LANG=", 0) != 0)
            continue;
        std::string value = line.substr(5);
        // Quotes are removed only as a pair; the length test keeps a lone quote from counting as
        // both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return FromLang(value.c_str());
    }
    return std::nullopt;
}

// Probes by creating a locale object under the usual spellings of the UTF-8 name and then the bare
// name. The object is freed at once, and the process's own locale is not changed.
bool IsLocaleInstalled(std::uint16_t language)
{
    const std::string name = PosixLocaleName(language);
    if (name.empty())
        return false;
    for (const std::string& candidate : std::vector<std::string>{name + ".UTF-8", name + ".utf8", name}) {
        if (locale_t locale = ::newlocale(LC_ALL_MASK, candidate.c_str(), static_cast<locale_t>(nullptr))) {
            ::freelocale(locale);
            return true;
        }
    }
    return false;
}

std::string ProgramPath()
{
    char path[4096] = {};
    // readlink does not terminate what it writes, so the string is built from the returned length;
    // a failure returns -1 and gives an empty path.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

std::string PosixLocaleName(std::uint16_t languageId)
{
    for (const PosixName& entry : kPosixNames) {
        if (entry.id == languageId)
            return entry.name;
    }
    return {};
}

std::optional<std::uint16_t> LanguageOfLocaleName(const std::string& name)
{
    // Cuts off the encoding and modifier: "fr_FR.UTF-8" becomes "fr_FR" and yields 0x040C, which
    // is 1036. Without either mark the whole name is compared.
    const std::string base = name.substr(0, name.find_first_of(".@"));
    for (const PosixName& entry : kPosixNames) {
        if (base == entry.name)
            return entry.id;
    }
    return std::nullopt;
}

LanguageEnvironment MachineLanguageEnvironment()
{
    LanguageEnvironment environment;
    environment.programPath = ProgramPath();
    environment.languageFolder = GetConsoleDataFolder(kLanguageFolder);
    environment.isInstalled = IsLocaleInstalled;
    // LANG is read when the function is called, not when the environment is built.
    environment.userDefault = [] { return FromLang(std::getenv("LANG")); };
    environment.systemDefault = SystemDefaultLanguage;
    environment.showBox = [](unsigned stringId) {
        MessageBoxDlgGuard box(CreateMessageBoxFromId(stringId, QString(), MBD_OK));
        if (box.Get())
            box.Get()->DoModal();
    };
    environment.showPlainBox = [](const std::string& text, const std::string& caption) {
        QMessageBox::information(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
    };
    return environment;
}

std::uint16_t LoadLanguageResources(std::uint16_t locale, const LanguageEnvironment& environment)
{
    // Starting from the default lets every early return below report that the program keeps its
    // own texts.
    g_chosenLanguage = kDefaultLanguage;
    if (locale == kDefaultLanguage)
        return g_chosenLanguage;
    const std::string library = LibraryPath(locale, environment.languageFolder);
    const std::string own = VersionValue(environment.programPath);
    // The empty test on the program's value is needed because two unreadable values would
    // otherwise compare equal.
    if (library.empty() || own.empty() || VersionValue(library) != own) {
        environment.showBox(kNotCompatible);
        return g_chosenLanguage;
    }
    if (!environment.isInstalled(locale)) {
        environment.showBox(kNotInstalled);
        return g_chosenLanguage;
    }
    const auto chosen = [](std::uint16_t language) {
        g_chosenLanguage = language;
        return language;
    };
    if (LoadLibrary(library))
        return chosen(locale);
    // A regional language falls back to its primary one without a message: 0x080C leads to the
    // library of 0x000C.
    const auto primary = static_cast<std::uint16_t>(locale & kPrimaryLanguageMask);
    if (LoadLibrary(LibraryPath(primary, environment.languageFolder)))
        return chosen(primary);
    if (const std::optional<std::uint16_t> user = environment.userDefault();
        user && LoadLibrary(LibraryPath(*user, environment.languageFolder))) {
        environment.showBox(kUserLanguage);
        return chosen(*user);
    }
    if (const std::optional<std::uint16_t> system = environment.systemDefault();
        system && LoadLibrary(LibraryPath(*system, environment.languageFolder))) {
        environment.showBox(kSystemLanguage);
        return chosen(*system);
    }
    environment.showPlainBox(ConsoleString(kDefaultLanguageText), "Infomation");
    return g_chosenLanguage;
}

std::uint16_t ChosenLanguage()
{
    return g_chosenLanguage;
}
