// What the channel control's tests share: a screen of 100 x 100 mm at 400 x 400 pixels (4 pixels
// a millimetre), the console's texts and records with every record defined, a page named "North"
// at zoom 100, and controls of configured channels on it.
#pragma once

#include "channel_fixture.h"

#include "console/channel/channel_object_view.h"
#include "console/resources/channel_object_dbase.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"

#include <memory>
#include <string>
#include <vector>

class CStdioFileEx;

using View = ChannelObjectView;

// The fixture's page shown in a window for the length of a test, and taken back before the
// window goes.
class Lent {
public:
    Lent(QWidget& page, QWidget& window);
    ~Lent();
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

private:
    QWidget& m_page;
};

class ChannelViewTest : public ChannelTest {
protected:
    ChannelViewTest();
    ~ChannelViewTest() override;

    static ChannelObjectDbase& Channel(int index);
    static ChannelObjectDbase::Interface& Site(int index);

    // Channel `index` shaped as given, with indicator n at place n for the 13 places, shown by a
    // control on the page at (0, 0).
    View* Shown(int index, int layoutSize, bool option, int upDownMode = 0);
    // Makes the channel controllable on an interface of that type: accessible, its interface
    // ready and its radio link up.
    static void Controllable(int index, int interfaceType = INTERFACE_TONE);
    // The button whose shape holds the point, 0 when none does.
    static int ButtonAt(const View& view, QPoint point);
    std::unique_ptr<CStdioFileEx> LinesFile(const std::vector<std::string>& lines);
    // A control read from its record line on the page; null when the reader drops it.
    View* Read(ResourcePage& on, const std::string& line);

    SizeInfo sizeInfo{QSize(100, 100), QSize(400, 400)};
    ResourcePage page{nullptr, &sizeInfo, "North"};

private:
    int m_files = 0;
};
