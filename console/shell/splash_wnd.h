// The product picture shown while the console starts and while the login dialog waits for the
// link: a borderless window of the picture's size, centred on the screen. There is at most one.
#pragma once

#include <QWidget>

class CSplashWnd : public QWidget {
    Q_OBJECT

public:
    // The program allows the splash window once, at start-up; it stays off until then.
    static void EnableSplashScreen(bool enable);
    // Shows the splash window over the parent (or on its own); nothing when the splash is not
    // allowed or one is shown already.
    static void ShowSplashScreen(QWidget* parent = nullptr);
    // Destroys the splash window; nothing when there is none.
    static void HideSplashScreen();
    // The splash window while it is shown, else null.
    static CSplashWnd* SplashWindow();

    ~CSplashWnd() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A window of the product picture's size, 1024 by 768 pixels.
    explicit CSplashWnd(QWidget* parent);
    void CentreOnScreen();

    bool m_painted = false;
};
