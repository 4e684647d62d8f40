// The splash window: at most one, only when the program allows it, centred on the screen with
// the product picture, gone after the hide or with its owner.
#include "console/shell/splash_wnd.h"

#include "testing/widgets/screenshot.h"

#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace splash_test {

namespace {

class SplashTest : public ::testing::Test {
protected:
    ~SplashTest() override
    {
        CSplashWnd::HideSplashScreen();
        CSplashWnd::EnableSplashScreen(false);
    }
};

TEST_F(SplashTest, ShowsOneCentredPictureUntilHidden)
{
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::ShowSplashScreen();
    QPointer<CSplashWnd> splash = CSplashWnd::SplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash->size(), QSize(1024, 768));
    EXPECT_EQ(splash->frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());

    // The picture is drawn, not the window's plain background: a dark field with white lettering.
    const QImage picture = splash->grab().toImage();
    const QColor corner = picture.pixelColor(4, 4);
    EXPECT_LT(corner.lightness(), 60);
    EXPECT_LT(corner.red(), corner.blue());
    bool lettering = false;
    for (int x = 0; x < picture.width() && !lettering; x += 2)
        lettering = picture.pixelColor(x, 285) == QColor(Qt::white);
    EXPECT_TRUE(lettering);
    SaveScreenshot(*splash, "splash");

    // A second show, even with an owner, changes nothing.
    QWidget owner;
    CSplashWnd::ShowSplashScreen(&owner);
    EXPECT_EQ(CSplashWnd::SplashWindow(), splash.data());
    EXPECT_EQ(splash->parentWidget(), nullptr);

    CSplashWnd::HideSplashScreen();
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(CSplashWnd::SplashWindow(), nullptr);
    CSplashWnd::HideSplashScreen();
    EXPECT_EQ(CSplashWnd::SplashWindow(), nullptr);

    // It may come again afterwards.
    CSplashWnd::ShowSplashScreen();
    EXPECT_NE(CSplashWnd::SplashWindow(), nullptr);
}

TEST_F(SplashTest, ShowsNothingUntilAllowed)
{
    CSplashWnd::ShowSplashScreen();
    EXPECT_EQ(CSplashWnd::SplashWindow(), nullptr);
    CSplashWnd::EnableSplashScreen(true);
    CSplashWnd::EnableSplashScreen(false);
    QWidget owner;
    CSplashWnd::ShowSplashScreen(&owner);
    EXPECT_EQ(CSplashWnd::SplashWindow(), nullptr);
    EXPECT_TRUE(owner.findChildren<CSplashWnd*>().isEmpty());
}

TEST_F(SplashTest, GoesWithItsOwner)
{
    CSplashWnd::EnableSplashScreen(true);
    auto owner = std::make_unique<QWidget>();
    CSplashWnd::ShowSplashScreen(owner.get());
    ASSERT_NE(CSplashWnd::SplashWindow(), nullptr);
    EXPECT_EQ(CSplashWnd::SplashWindow()->parentWidget(), owner.get());
    EXPECT_TRUE(CSplashWnd::SplashWindow()->isWindow());
    owner.reset();
    EXPECT_EQ(CSplashWnd::SplashWindow(), nullptr);
    CSplashWnd::HideSplashScreen();
}

}  // namespace

}  // namespace splash_test
