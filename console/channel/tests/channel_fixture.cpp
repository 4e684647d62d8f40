/*
 * Prepares and clears the process-wide state the channel tests share. Texts are loaded before a
 * test body runs; the image store and the digital indicator go afterwards, in the destructor body,
 * while the scratch folders still exist because members are destroyed later.
 */
#include "channel_fixture.h"

#include "console/channel/channel_strings.h"
#include "console/channel/digital_indicator.h"
#include "console/channel/emf_image_store.h"
#include "console/shell/picture_play.h"
#include "support/data_management_tools.h"

#include <QPainter>
#include <QPicture>

#include <algorithm>
#include <filesystem>

ChannelTest::ChannelTest()
{
    LoadChannelStrings();
}

ChannelTest::~ChannelTest()
{
    FreeEmfImageStore();
    delete pDigitalIndicator_G;
    // The pointer is global and outlives the test, so the next fixture would otherwise delete it
    // again.
    pDigitalIndicator_G = nullptr;
    emf_image_store_detail::set_folder("");
}

std::string ChannelTest::EmfDataFolder()
{
    return GetConsoleDataFolder(3);
}

std::string ChannelTest::InstalledDrawings()
{
    return GetConsoleDataFolder(2);
}

std::vector<std::string> ChannelTest::Files(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With an error code a missing folder gives an empty list instead of an exception.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

QImage ChannelTest::Render(const QPicture& picture, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PlayPicture(painter, picture, QRect(0, 0, size, size));
    painter.end();
    return image;
}
