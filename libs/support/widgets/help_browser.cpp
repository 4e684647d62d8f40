/*
 * Opens local help pages through the installed browser, or the desktop's when none is installed.
 * ShowHelpFolderPage picks the page; OpenHelpPage checks that it can be read and hands it on as a
 * file URL. The installed browser is a plain pointer, not owned, so it must stay alive until it is
 * replaced.
 */
#include "support/widgets/help_browser.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QString>
#include <QUrl>

#include <utility>

namespace {

class DesktopHelpBrowser : public HelpBrowser {
public:
    bool Open(const QUrl& page) override { return QDesktopServices::openUrl(page); }
};

HelpBrowser*& InstalledBrowser()
{
    static HelpBrowser* browser = nullptr;
    return browser;
}

}  // namespace

HelpBrowser& CurrentHelpBrowser()
{
    static DesktopHelpBrowser desktop;
    HelpBrowser* browser = InstalledBrowser();
    return browser ? *browser : desktop;
}

HelpBrowser* SetHelpBrowser(HelpBrowser* browser)
{
    return std::exchange(InstalledBrowser(), browser);
}

bool IsReadableHelpFile(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.isFile() && info.isReadable();
}

HelpPageShown ShowHelpFolderPage(const std::string& folder, std::optional<unsigned> topic)
{
    // An empty folder would otherwise turn into "/index.html" at the root of the file system.
    if (folder.empty())
        return HelpPageShown::None;
    if (topic && OpenHelpPage(folder + "/topic" + std::to_string(*topic) + ".html"))
        return HelpPageShown::Topic;
    return OpenHelpPage(folder + "/index.html") ? HelpPageShown::Contents : HelpPageShown::None;
}

bool OpenHelpPage(const std::string& path)
{
    if (!IsReadableHelpFile(path))
        return false;
    const QFileInfo info(QString::fromStdString(path));
    return CurrentHelpBrowser().Open(QUrl::fromLocalFile(info.absoluteFilePath()));
}
