// Names and version values of the language resource libraries. The program finds the library of
// the chosen language by its own file name and the language ID, and loads it only when the
// library's "SpecialBuild" value equals the program's own.
//
// Sizes are in bytes of UTF-8 text, terminator included.
#pragma once

#include <cstddef>
#include <cstdint>

// Builds the file name of a language library: the file name's extension (from the first dot of
// its last path component on) is replaced by the language's three-letter abbreviation and the
// given extension ("QVS9700.exe", 1036, "dll" give "QVS9700FRA.dll"). Returns the bytes written
// with the terminator; the negative of the size needed when the buffer is too small (nothing is
// written); 0 when the buffer is missing or its size is 0, or the name cannot be built (logged).
int make_language_file_name(std::uint16_t languageId, const char* fileName, char* out, std::size_t outSize,
                            const char* extension);

// A value of a file's version information. A Linux file carries no version block; its version
// information is the text file beside it whose name is the file's name followed by ".version",
// holding the values as "Name = text" lines in the section [StringFileInfo]. Returns the bytes
// written with the terminator; the negative of the size needed when the buffer is too small;
// 0 when there is no version information or no such value.
int get_version_string(const char* filePath, const char* valueName, char* out, std::size_t outSize);

// Copies a text with its terminator into a buffer of lpUnicodeString's size; with -1 as its size
// the source is a terminated text, else it is that many bytes (a terminator is added when they do
// not end with one). Returns the bytes written with the terminator; 0 when an argument is missing
// or the buffer is too small (both logged, nothing copied).
int copy_wide_text(char* lpUnicodeString, int nUnicodeBufSizeInChar, const char* lpAnsiString, int nAnsiStrNumOfBytes);
