// The splash window: the program's picture, shown without a frame in the middle of the screen
// while the main window starts. It goes at the first key or mouse button press anywhere in the
// program (which the press does nothing else for) or, when it is to connect on closing, after
// 1.5 seconds; then, once it is gone, the program makes its first link connection. At most one
// exists. User-interface thread only.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

// The splash picture's size in pixels.
inline constexpr int kSplashWidth = 500;
inline constexpr int kSplashHeight = 300;

// The rectangle of a legal notice line of `textSize`: its right edge at x = 485 and its bottom
// at y = 280. Nothing when the line would begin left of x = 35 or above y = 205.
std::optional<QRect> LegalNoticeRect(const QSize& textSize);

// Draws `notice` right-aligned at its rectangle in an 8-point monospace font. A notice that does
// not fit is not drawn, which is logged; false then.
bool DrawLegalNotice(QPainter& painter, const QString& notice);

// The splash picture, the program's legal notice drawn in.
QImage SplashImage();

class SplashWnd : public QWidget {
    Q_OBJECT

public:
    // How long the window stays when it connects on closing.
    static constexpr int kCloseDelayMs = 1500;

    // Whether ShowSplashScreen shows the window, and whether it closes by itself and has the
    // closing callback run once it is gone.
    static void EnableSplashScreen(bool enable, bool connectOnClose);
    // Shows the window centred on `parent`'s screen, tied to `parent`; nothing while the splash is
    // disabled or shown.
    static void ShowSplashScreen(QWidget* parent);
    // Closes the window: it hides now and is deleted later; when it connects on closing, the
    // parent is repainted and, once the window is gone, the closing callback runs.
    static void HideSplashScreen();
    static bool IsShown();
    // What runs when the window is gone and it connects on closing (the first link connection).
    static void SetOnClosed(std::function<void()> onClosed);
    // Queues a call of the callback that is set when the call is delivered.
    static void QueueOnClosed();
    // The shown window, or null.
    static SplashWnd* Current();

    ~SplashWnd() override;

    // The timer that closes the window.
    const QTimer& CloseTimer() const { return m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The application's key and mouse button presses close the window and go no further.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SplashWnd(QImage bitmap, QWidget* parent);
    void Close();

    QImage m_bitmap;
    QTimer m_timer;
    // Set by Close: the closing callback runs once the window is gone.
    bool m_closing = false;
};
