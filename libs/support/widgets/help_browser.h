// The programs' help pages are HTML files shown in the desktop's browser. The browser is a seam:
// tests put their own in place. User-interface thread only.
#pragma once

#include <optional>
#include <string>

class QUrl;

class HelpBrowser {
public:
    virtual ~HelpBrowser() = default;
    // False when the page could not be handed to a browser.
    virtual bool Open(const QUrl& page) = 0;
};

// The browser help pages open in.
HelpBrowser& CurrentHelpBrowser();
// Puts `browser` in place (null: the desktop's again); answers the one it replaces, null when
// that was the desktop's.
HelpBrowser* SetHelpBrowser(HelpBrowser* browser);

// Whether `path` is a file that can be read.
bool IsReadableHelpFile(const std::string& path);
// Shows the page at `path` in the current browser: false when it is no readable file or the
// browser did not take it.
bool OpenHelpPage(const std::string& path);

// A help folder holds "index.html", its contents page, and "topic<N>.html" per help topic.
// Shows the topic's page, or the contents when the topic has no page (or no topic is asked
// for); which of them was shown, none when neither could be.
enum class HelpPageShown { Topic, Contents, None };
HelpPageShown ShowHelpFolderPage(const std::string& folder, std::optional<unsigned> topic);
