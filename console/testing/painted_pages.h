// Pages that say which of them was repainted: for the tests of what repaints the pages, the
// docked bar and the main window in one pass after a colour changed.
#pragma once

#include "console/testing/recording_services.h"

#include <cstdint>
#include <string>
#include <vector>

// A recording page that keeps the name it is given and writes its background changes with that
// name into the call log: SetBackgroundColor("North", 16711680).
class PaintedPage : public RecordingResourcePage {
public:
    explicit PaintedPage(CallLog& log) : RecordingResourcePage(log), m_log(log) {}

    void SetName(const std::string& name) override { m_name = name; }
    std::string GetName() const override { return m_name; }
    void SetBackgroundColor(std::uint32_t colour) override { m_log.Record("SetBackgroundColor", m_name, colour); }

private:
    CallLog& m_log;
    std::string m_name;
};

// The shell of a console in layout reconfiguration mode whose new pages are painted pages and
// whose docked bar's page is `bar`, named "Bar".
void UsePaintedPages(RecordingServices& services, PaintedPage& bar);

// The backgrounds given and the main window's repaints among the calls so far, in order; the
// calls are taken out of the log.
std::vector<std::string> TakePaints(CallLog& log);
// One repaint pass as TakePaints gives it: each page in order, then the docked bar's page (none
// when `bar` is empty), then the main window.
std::vector<std::string> PaintPass(const std::vector<std::string>& pages, std::uint32_t pagesColour,
                                   const std::string& bar, std::uint32_t barColour);
