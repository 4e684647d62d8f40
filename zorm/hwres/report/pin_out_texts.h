// What the manual's chapter writers share: the column headers of the pin-out sections and a
// number put into a printf format.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pin_out_texts {

inline constexpr std::string_view kHeaderH1 = "SIGNALS          CONSOLE  MODULE  SLOT  CONNECTOR  PIN  COMMENT";
inline constexpr std::string_view kHeaderH2 = "SIGNALS          CONSOLE  MODULE  SLOT  CONNECTOR   PIN  COMMENT";
inline constexpr std::string_view kHeaderH3 = "SIGNALS          MODULE    CONNECTOR     PIN  COMMENT";
inline constexpr std::string_view kHeaderH4 = "SIGNALS          CONSOLE  MODULE  SLOT      CONNECTOR   PIN  COMMENT";
inline constexpr std::string_view kHeaderH5 = "SIGNALS          CONSOLE  MODULE    CONNECTOR  PIN  COMMENT";
inline constexpr std::string_view kHeaderH6 = "SIGNALS          CONSOLE  MODULE      CONNECTOR    PIN  COMMENT";
inline constexpr std::string_view kHeaderH8 = "SIGNALS          MODULE  SLOT   CONNECTOR    PIN  COMMENT";
inline constexpr std::string_view kHeaderH9 = "SIGNALS          MODULE  SLOT  CONNECTOR  PIN  COMMENT";

// The value in the format (one unsigned conversion).
inline std::string FormatNumber(const char* format, unsigned value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace pin_out_texts
