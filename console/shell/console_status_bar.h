// The status bar at the bottom of the console's main window: the alert text, the caller-ID
// directory's state with its balloon, the "CLEAR" field, the central processor's error codes, a
// 15-segment level meter and the clock, each in a pane of its own.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QStatusBar>
#include <QString>
#include <QTimer>

#include <vector>

class QLabel;

// Adds the status bar's own texts to the program's string table.
void LoadStatusBarStrings();

// The central processor's error text: "ERR." followed by " NTK: " and the network code when it is
// nonzero and by "  IF: " and the interface code when that is nonzero; empty when both are 0.
QString LinkErrorText(int networkError, int interfaceError);

// The caller-ID pane's balloon: a title with an information or warning icon above the status
// text. It appears a while after the mouse comes over its tool and goes after a few seconds, or
// as soon as the mouse is elsewhere.
class CallerIdBalloon : public QFrame {
    Q_OBJECT

public:
    static constexpr int kMaxTipWidth = 200;
    static constexpr int kInitialDelay = 750;
    static constexpr int kDisplayTime = 8000;

    // A tooltip window of the owner's, destroyed with it.
    explicit CallerIdBalloon(QWidget* owner);

    void SetTitle(const QString& title, bool warning);
    void SetText(const QString& text);
    // The mouse is over the tool: the balloon comes after the initial delay, next to the tool's
    // top edge at the mouse. Nothing while it has no text, is due or shown already, or has timed
    // out with the mouse still over the tool.
    void Relay(const QPoint& globalPos, int toolTop);
    // The mouse is elsewhere: hides the balloon and forgets a pending show.
    void Pop();

private:
    void ShowNow();
    void UpdateIcon();

    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_text;
    QTimer m_delay{this};
    QTimer m_autoPop{this};
    QPoint m_anchor;
    bool m_timedOut = false;
    bool m_warning = false;
    bool m_iconDue = false;  // the icon of the title's kind is still to be fetched
};

class ConsoleStatusBar : public QStatusBar {
    Q_OBJECT

public:
    static constexpr int kPaneCount = 22;
    // The message text of the window (what the program says it is doing, or why it refused a
    // click); it takes the width the other panes leave.
    static constexpr int kMessagePane = 0;
    static constexpr int kAlertPane = 1;
    static constexpr int kCallerIdPane = 2;
    static constexpr int kClearPane = 3;
    static constexpr int kErrorPane = 4;
    static constexpr int kFirstLevelPane = 5;
    static constexpr int kLevelSegments = 15;
    static constexpr int kClockPane = 21;

    // The bar of the main frame; nothing is shown until Install. Every operation does nothing
    // without a frame.
    explicit ConsoleStatusBar(QWidget* mainFrame);

    // Puts the bar at the bottom of the frame (the frame's status bar when it is a main window,
    // replacing the one it had) and creates the panes; false without a frame. A second call
    // changes nothing.
    bool Install();

    // Beeps when asked, then shows the text in the alert pane.
    void ShowMessage(const QString& text, bool beep);
    // The window's message text.
    void SetMessageText(const QString& text);
    // The error pane's text: red while there is one, the button face when empty.
    void SetErrorText(const QString& text);
    // The caller-ID directory's state: the pane's picture and the balloon's icon and text.
    void SetCallerIDStatus(bool connected, const QString& text);
    // Lights segment 0 to 14 of the level meter or turns it off; false for another segment.
    bool SetLevelSegment(int segment, bool on);
    // The clock pane's text; the pane is redrawn only when the text changes.
    void SetClockText(const QString& text);
    // A pane's background; the text keeps the window text colour. False for an unknown pane.
    bool SetPaneColor(int pane, const QColor& colour);

    // Mouse events to the bar show the caller-ID balloon over its pane (true) and hide it
    // anywhere else (false); any other event gives false. The bar relays its own mouse events,
    // so a filter of the frame's only needs this for events it takes before the bar sees them.
    bool RelayToolTipEvent(QObject* receiver, QEvent* event);

    // The pane's widget; null for an unknown pane or before Install.
    QLabel* Pane(int pane) const;
    // The widths of the panes' insides, by pane; 0 for the one that takes the rest of the bar.
    static const std::vector<int>& PaneWidths();
    // The pictures of the caller-ID pane, 16 x 14 pixels.
    static QPixmap CallerIdPicture(bool connected);

signals:
    // After a click on the "CLEAR" pane has cleared the alert pane and told the central processor.
    void AlertCleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FitFont();
    QLabel* AddPane(int index);
    bool IsOwnWidget(const QObject* object) const;
    void OnClearClicked();
    QColor ButtonFace() const;

    QWidget* m_frame;
    std::vector<QLabel*> m_panes;
    CallerIdBalloon* m_balloon = nullptr;
    QPixmap m_pictureNoConnection;
    QPixmap m_pictureConnected;
    QString m_toolTipTitle;
    QString m_callerIdStatusText;
};
