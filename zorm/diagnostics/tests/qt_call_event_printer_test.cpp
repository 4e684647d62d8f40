// The program's call event printer, printing into a PDF file in place of the default printer: a
// document of many lines goes on over several pages, and the printer thread prints with it.
#include "testing/eventually.h"
#include "testing/scratch_folder.h"
#include "zorm/dbase/dbase.h"
#include "zorm/diagnostics/core/print_call_events.h"
#include "zorm/diagnostics/qt_call_event_printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace qt_call_event_printer_test {

namespace {

// The pages of a PDF file: its page objects.
int PageCount(const std::string& pdf)
{
    int pages = 0;
    // The search text is also the start of "/Type /Pages", the node of the page tree, so a hit
    // counts only when the 12 characters there are not that longer name. One tree node and three
    // page objects give 3.
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

std::string Read(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // string, which PageCount turns into 0 pages, so a missing PDF fails the checks.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(QtCallEventPrinter, AFullPageGoesOnToTheNext)
{
    test_util::ScratchFolder scratch{"zorm-call-event-pdf"};
    const std::filesystem::path one = scratch.path() / "one.pdf";
    const std::filesystem::path many = scratch.path() / "many.pdf";
    const std::string line = "03/11/2025 14:05:30 Harbor patched by Ops\n\r";

    QtCallEventPrinter first(QString::fromStdString(one.string()));
    ASSERT_TRUE(first.IsReady());
    ASSERT_TRUE(first.BeginDocument("Call Event Logging"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(first.WriteLine(line));
    first.EndDocument();
    EXPECT_EQ(PageCount(Read(one)), 1);

    QtCallEventPrinter second(QString::fromStdString(many.string()));
    ASSERT_TRUE(second.BeginDocument("Call Event Logging"));
    // The check needs no exact number of lines to a page: 300 lines take at least three pages as
    // long as a page holds fewer than 150.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(second.WriteLine(line)) << i;
    second.EndDocument();
    EXPECT_GE(PageCount(Read(many)), 3);
    EXPECT_FALSE(second.WriteLine(line)) << "no document open";
}

TEST(QtCallEventPrinter, ThePrinterThreadPrintsOnIt)
{
    test_util::ScratchFolder scratch{"zorm-call-event-pdf"};
    const std::filesystem::path pdf = scratch.path() / "events.pdf";
    Dbase names;
    // The channel table gets its size first, since the next line writes to entry 7.
    names.m_ChnsAr.SetNumOfObjs(Dbase::kChannels);
    names.m_ChnsAr[7].m_strName = "Harbor";
    {
        // The block destroys the printing object before the file is read. An empty queue shows
        // only that the event was taken, not that the PDF is finished.
        PrintCallEvents events(names, std::make_shared<QtCallEventPrinter>(QString::fromStdString(pdf.string())));
        const std::uint8_t frame[] = {96, 0, 10, 0x07, 0xE9, 0x0B, 0x03, 0x0E, 0x05, 0x1E, 0x0C, 0x07, 0x00};
        ASSERT_TRUE(events.AddEvent(frame, sizeof frame));
        ASSERT_TRUE(test_util::Eventually([&] { return events.QueuedCount() == 0; }));
    }
    EXPECT_EQ(PageCount(Read(pdf)), 1);
}

}  // namespace

}  // namespace qt_call_event_printer_test
