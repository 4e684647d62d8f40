#include "zorm/shell/splash_wnd.h"

#include "zorm/shell/about_dlg.h"

#include "support/syserrx.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <utility>

namespace {

// Where the legal notice ends, and how far left and up it may reach.
constexpr int kNoticeRight = 485;
constexpr int kNoticeBottom = 280;
constexpr int kNoticeMinLeft = 35;
constexpr int kNoticeMinTop = 205;


// The picture is drawn for a 96 dpi screen, so its 8-point notice has the size it was laid out
// for whatever the screen.
constexpr int kDotsPerMeter = 3780;

struct SplashState {
    bool enabled = false;
    bool connectOnClose = false;
    std::function<void()> onClosed;
    SplashWnd* window = nullptr;
};

SplashState& State()
{
    static SplashState state;
    return state;
}

// The presses that close the window: keys and the left, right and middle mouse buttons, on a
// window's client area or its frame.
bool IsClosingPress(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
        const Qt::MouseButton button = static_cast<const QMouseEvent&>(event).button();
        return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
    }
    default:
        return false;
    }
}

// The picture without its notice: the program's name and what it is on a plain dark field.
QImage BlankSplashImage()
{
    QImage image(kSplashWidth, kSplashHeight, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient field(0, 0, 0, kSplashHeight);
    field.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
    field.setColorAt(1, QColor(0x10, 0x1E, 0x33));
    painter.fillRect(image.rect(), field);
    painter.setPen(QColor(0x7F, 0x9C, 0xC0));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(kNoticeMinLeft, 150, kNoticeRight - kNoticeMinLeft, 2), QColor(0xE0, 0xA0, 0x30));

    QFont name(QStringLiteral("Sans Serif"));
    name.setStyleHint(QFont::SansSerif);
    name.setPixelSize(72);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(Qt::white);
    painter.drawText(QRect(kNoticeMinLeft, 40, kNoticeRight - kNoticeMinLeft, 90), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("ZORM"));

    QFont subtitle(QStringLiteral("Sans Serif"));
    subtitle.setStyleHint(QFont::SansSerif);
    subtitle.setPixelSize(18);
    painter.setFont(subtitle);
    painter.setPen(QColor(0xC8, 0xD6, 0xE8));
    painter.drawText(QRect(kNoticeMinLeft, 160, kNoticeRight - kNoticeMinLeft, 30), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Configuration database manager"));
    return image;
}

}  // namespace

std::optional<QRect> LegalNoticeRect(const QSize& textSize)
{
    const QRect rect(kNoticeRight - textSize.width(), kNoticeBottom - textSize.height(), textSize.width(),
                     textSize.height());
    if (rect.left() < kNoticeMinLeft || rect.top() < kNoticeMinTop)
        return std::nullopt;
    return rect;
}

bool DrawLegalNotice(QPainter& painter, const QString& notice)
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    const QFontMetrics metrics(font, painter.device());
    const std::optional<QRect> rect = LegalNoticeRect(metrics.size(Qt::TextSingleLine, notice));
    if (!rect) {
        SYSERR_PRINT(4, "The legal notice does not fit on the splash picture; it is not drawn.");
        return false;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor(0xC8, 0xD6, 0xE8));
    painter.drawText(*rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, notice);
    painter.restore();
    return true;
}

QImage SplashImage()
{
    QImage image = BlankSplashImage();
    if (!image.isNull()) {
        QPainter painter(&image);
        DrawLegalNotice(painter, QString::fromLatin1(kLegalNotice));
    }
    return image;
}

void SplashWnd::EnableSplashScreen(bool enable, bool connectOnClose)
{
    State().enabled = enable;
    State().connectOnClose = connectOnClose;
}

void SplashWnd::ShowSplashScreen(QWidget* parent)
{
    SplashState& state = State();
    if (!state.enabled || state.window)
        return;
    QImage bitmap = SplashImage();
    if (bitmap.isNull()) {
        SYSERR_PRINT(4, "The splash picture could not be made.");
        // Without the window its end still comes: the first connection is not lost with it.
        if (state.connectOnClose && state.onClosed)
            QueueOnClosed();
        return;
    }
    auto* window = new SplashWnd(std::move(bitmap), parent);
    state.window = window;
    window->show();
    window->update();
}

void SplashWnd::HideSplashScreen()
{
    if (SplashWnd* window = std::exchange(State().window, nullptr))
        window->Close();
}

bool SplashWnd::IsShown()
{
    return State().window != nullptr;
}

// The callback as it is when the queued call is delivered: a frame that went meanwhile has
// cleared it, so it is never called on a frame that no longer exists.
void SplashWnd::QueueOnClosed()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (const std::function<void()> onClosed = State().onClosed)
                onClosed();
        },
        Qt::QueuedConnection);
}

void SplashWnd::SetOnClosed(std::function<void()> onClosed)
{
    State().onClosed = std::move(onClosed);
}

SplashWnd* SplashWnd::Current()
{
    return State().window;
}

SplashWnd::SplashWnd(QImage bitmap, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_bitmap(std::move(bitmap))
{
    setCursor(Qt::ArrowCursor);
    setFixedSize(m_bitmap.size());
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    qApp->installEventFilter(this);
    if (State().connectOnClose) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &SplashWnd::HideSplashScreen);
        m_timer.start(kCloseDelayMs);
    }
}

SplashWnd::~SplashWnd()
{
    SplashState& state = State();
    if (state.window == this)
        state.window = nullptr;
    qApp->removeEventFilter(this);
    // The callback runs once the window is gone, not from inside its destruction.
    if (m_closing && state.connectOnClose && state.onClosed)
        QueueOnClosed();
}

void SplashWnd::Close()
{
    m_timer.stop();
    qApp->removeEventFilter(this);
    m_closing = true;
    hide();
    if (State().connectOnClose && parentWidget())
        parentWidget()->update();
    deleteLater();
}

void SplashWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}

bool SplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The key is the window's: no shortcut may take it first.
        event->accept();
        return true;
    }
    if (!IsClosingPress(*event))
        return QWidget::eventFilter(watched, event);
    HideSplashScreen();
    return true;
}
