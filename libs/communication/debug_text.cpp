/*
 * Writes a text unchanged to standard error; null writes nothing.
 */
#include "communication/debug_text.h"

#include <cstdio>

void OutputDebugText(const char* text)
{
    if (text)
        std::fputs(text, stderr);
}
