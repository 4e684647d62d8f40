#include "document_fixture.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "support/codepage.h"
#include "support/stdiofileex.h"

#include <memory>
#include <sstream>

DocumentTest::DocumentTest()
{
    CMiscVariables::ResetAll();
    LoadConsoleStrings();
    SysResDb_G.BuildDefaultRecords();
    services.shell.mainWindowAnswer = &mainWindow;
}

DocumentTest::~DocumentTest()
{
    Messages();  // frees the texts nobody took
    SysResDb_G.RemoveAllRecords();
    CMiscVariables::ResetAll();
}

ChannelObjectDbase& DocumentTest::Channel(int index)
{
    auto& channel = static_cast<ChannelObjectDbase&>(*SysResDb_G.FindRecord(KIND_CHANNEL, index));
    channel.SetDefined(true);
    return channel;
}

DocumentTest::Texts DocumentTest::Lines(const std::string& utf16)
{
    std::u16string text;
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) | static_cast<unsigned char>(utf16[i + 1]) << 8);
    std::istringstream in(utf16_to_utf8(text));
    Texts lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void DocumentTest::WriteLines(const std::string& path, const Texts& lines)
{
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText | CStdioFileEx::modeWriteUnicode));
    for (const std::string& line : lines)
        file.WriteString(line + "\n");
}

DocumentTest::Texts DocumentTest::Messages()
{
    Texts shown;
    while (const auto message = mainWindow.Take()) {
        if (message->id != WM_USER_MESSAGEBOX)
            continue;
        if (message->wparam == 0) {
            shown.push_back(std::to_string(message->lparam));
        } else {
            std::unique_ptr<char[]> text(reinterpret_cast<char*>(message->lparam));
            shown.push_back(text.get());
        }
    }
    return shown;
}
