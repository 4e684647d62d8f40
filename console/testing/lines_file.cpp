/*
 * Joins the lines into one text, writes it and reopens the file for reading; an empty list gives
 * an empty file.
 */
#include "console/testing/lines_file.h"

#include "support/stdiofileex.h"
#include "testing/scratch_folder.h"

std::unique_ptr<CStdioFileEx> OpenLinesFile(const std::string& path, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    test_util::write_file(path, text);
    auto file = std::make_unique<CStdioFileEx>();
    if (!file->Open(path, CFile::modeRead | CFile::typeText))
        return nullptr;
    return file;
}
