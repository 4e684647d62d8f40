/*
 * Sets up pages that log their repaints, filters those calls from the log and builds the list a
 * test expects to compare them with.
 */
#include "console/testing/painted_pages.h"

#include "console/services/misc_variables.h"

namespace {

// Must match CallLog::Record to the letter, quotes and ", " included, since calls are compared as
// text.
std::string Background(const std::string& page, std::uint32_t colour)
{
    return "SetBackgroundColor(\"" + page + "\", " + std::to_string(colour) + ")";
}

}  // namespace

void UsePaintedPages(RecordingServices& services, PaintedPage& bar)
{
    // The lambda and its pages refer to the services and their log, which must outlive them; so
    // must `bar`.
    services.shell.makePage = [&services] { return std::make_unique<PaintedPage>(services.log); };
    services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
    services.shell.dockedPageAnswer = &bar;
    bar.SetName("Bar");
    LayoutReconfigMode_G = true;
}

std::vector<std::string> TakePaints(CallLog& log)
{
    std::vector<std::string> paints;
    // Other calls are dropped, as Take has already emptied the log.
    for (const std::string& call : log.Take())
        if (call.starts_with("SetBackgroundColor") || call.starts_with("RepaintMainWindow"))
            paints.push_back(call);
    return paints;
}

std::vector<std::string> PaintPass(const std::vector<std::string>& pages, std::uint32_t pagesColour,
                                   const std::string& bar, std::uint32_t barColour)
{
    std::vector<std::string> pass;
    for (const std::string& page : pages)
        pass.push_back(Background(page, pagesColour));
    if (!bar.empty())
        pass.push_back(Background(bar, barColour));
    pass.emplace_back("RepaintMainWindow()");
    return pass;
}
