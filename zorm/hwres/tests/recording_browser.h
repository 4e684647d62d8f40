// A help browser that keeps the pages it was given, as local paths, in place of the desktop's
// while it exists.
#pragma once

#include "support/widgets/help_browser.h"

#include <QUrl>

#include <string>
#include <vector>

class RecordingBrowser : public HelpBrowser {
public:
    RecordingBrowser() : m_previous(SetHelpBrowser(this)) {}
    ~RecordingBrowser() override { SetHelpBrowser(m_previous); }
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;

    bool Open(const QUrl& page) override
    {
        pages.push_back(page.toLocalFile().toStdString());
        return true;
    }

    std::vector<std::string> pages;

private:
    HelpBrowser* m_previous;
};
