// The language library of the console program: a UTF-8 INI file "QVS9700<abbreviation>.lng" in
// the Language folder beside the program, whose [Strings] "id = text" lines replace the texts of
// the program's string table. It is taken only when its "SpecialBuild" value is the program's own
// and the language is installed on the machine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

inline constexpr std::uint16_t kDefaultLanguage = 1033;

// The POSIX locale name of a language (1036 "fr_FR"); empty when the language has none here.
std::string PosixLocaleName(std::uint16_t languageId);
// The language of a POSIX locale name such as "fr_FR.UTF-8"; nothing for an unknown one.
std::optional<std::uint16_t> LanguageOfLocaleName(const std::string& name);

// What the choice of the library asks of the machine; each part has the machine's answer unless
// a test gives its own.
struct LanguageEnvironment {
    std::string programPath;     // the program file, beside which "<name>.version" lies
    std::string languageFolder;  // where the libraries lie
    std::function<bool(std::uint16_t)> isInstalled;  // the machine knows the language's locale
    std::function<std::optional<std::uint16_t>()> userDefault;    // from LANG
    std::function<std::optional<std::uint16_t>()> systemDefault;  // from /etc/default/locale
    // A box of the program's with a string id; and the plain box with a text and a caption.
    std::function<void(unsigned stringId)> showBox;
    std::function<void(const std::string& text, const std::string& caption)> showPlainBox;
};

// The machine's environment of the running program.
LanguageEnvironment MachineLanguageEnvironment();

// Chooses and loads the library of the locale, reporting what went wrong on the way; answers the
// language now in use (1033 when the program keeps its own texts).
std::uint16_t LoadLanguageResources(std::uint16_t locale, const LanguageEnvironment& environment);

// The language in use since the last load.
std::uint16_t ChosenLanguage();
