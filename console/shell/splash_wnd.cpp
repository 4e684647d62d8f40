#include "console/shell/splash_wnd.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;

bool SplashEnabled_G = false;
CSplashWnd* SplashWindow_G = nullptr;

QFont PictureFont(int pixelSize, int weight, qreal letterSpacing = 100)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::PercentageSpacing, letterSpacing);
    return font;
}

// A dark blue field with a soft glow behind the product's name, a thin rule under it and the
// program's name below.
void PaintPicture(QPainter& painter)
{
    const QRectF area(0, 0, kPictureWidth, kPictureHeight);
    QLinearGradient field(area.topLeft(), area.bottomRight());
    field.setColorAt(0.0, QColor(8, 24, 48));
    field.setColorAt(0.55, QColor(14, 58, 92));
    field.setColorAt(1.0, QColor(18, 96, 110));
    QRadialGradient glow(QPointF(kPictureWidth / 2.0, kPictureHeight * 0.42), kPictureWidth * 0.45);
    glow.setColorAt(0.0, QColor(120, 200, 230, 90));
    glow.setColorAt(1.0, QColor(120, 200, 230, 0));
    // The field is filled in bands of a few lines: a fill of the whole picture at once would start
    // a pool of drawing threads for it, which costs the start more than it saves.
    constexpr int kBandLines = 64;
    for (int top = 0; top < kPictureHeight; top += kBandLines) {
        const QRectF band(0, top, kPictureWidth, std::min(kBandLines, kPictureHeight - top));
        painter.fillRect(band, field);
        painter.fillRect(band, glow);
    }

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(255, 255, 255));
    painter.setFont(PictureFont(132, QFont::Bold, 104));
    painter.drawText(QRectF(0, 200, kPictureWidth, 170), Qt::AlignCenter, QStringLiteral("QVS 9700"));

    painter.setPen(QPen(QColor(150, 215, 235), 3));
    painter.drawLine(QPointF(262, 392), QPointF(kPictureWidth - 262, 392));

    painter.setPen(QColor(210, 232, 242));
    painter.setFont(PictureFont(40, QFont::Normal, 110));
    painter.drawText(QRectF(0, 410, kPictureWidth, 60), Qt::AlignCenter, QStringLiteral("Dispatch Console"));
}

}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable)
{
    SplashEnabled_G = enable;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent)
{
    if (!SplashEnabled_G || SplashWindow_G)
        return;
    auto* window = new CSplashWnd(parent);
    window->CentreOnScreen();
    window->show();
    // The picture is on the screen at once; where showing the window has painted it already, it
    // is not painted twice.
    if (!window->m_painted)
        window->repaint();
}

void CSplashWnd::HideSplashScreen()
{
    delete SplashWindow_G;
}

CSplashWnd* CSplashWnd::SplashWindow()
{
    return SplashWindow_G;
}

CSplashWnd::CSplashWnd(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(kPictureWidth, kPictureHeight);
    SplashWindow_G = this;
}

CSplashWnd::~CSplashWnd()
{
    if (SplashWindow_G == this)
        SplashWindow_G = nullptr;
}

// The picture is drawn straight onto the window: a picture of the window's size made first, and
// then copied, would cost as much again.
void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintPicture(painter);
    m_painted = true;
}

void CSplashWnd::CentreOnScreen()
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}
