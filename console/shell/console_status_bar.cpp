#include "console/shell/console_status_bar.h"

#include "console/link/msg.h"
#include "support/string_table.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

constexpr unsigned kErrorString = 146;
constexpr unsigned kClearString = 150;
constexpr unsigned kBlankString = 151;
constexpr unsigned kInterfaceString = 154;
constexpr unsigned kNetworkString = 159;
constexpr unsigned kToolTipTitleString = 413;

// Tells the central processor that the operator cleared the alert.
constexpr std::uint8_t kClearAlertMsg = 61;

constexpr int kBarId = 59393;
constexpr int kTextIndent = 1;
constexpr double kSmallestPointSize = 6;

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);

QString Text(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}

bool IsLevelPane(int pane)
{
    return pane >= ConsoleStatusBar::kFirstLevelPane &&
           pane < ConsoleStatusBar::kFirstLevelPane + ConsoleStatusBar::kLevelSegments;
}

// A pane that holds a label whose text changes often (the clock, each second). A label in the
// bar's layout asks that layout, and through it the bar and the frame, to lay out again at every
// change of its text, and the bar repaints itself whole for it. In a holder without a layout, a
// new text repaints the label's own field and nothing else; the holder gives the bar the label's
// sizes and the label its whole rectangle.
class PaneHolder : public QWidget {
public:
    explicit PaneHolder(QWidget* bar) : QWidget(bar), m_pane(new QLabel(this)) {}

    QLabel* Pane() const { return m_pane; }

    QSize sizeHint() const override { return m_pane->sizeHint(); }
    QSize minimumSizeHint() const override { return m_pane->minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_pane->setGeometry(rect());
    }

private:
    QLabel* m_pane;
};

// The colour of a lit segment: green for most of the range, yellow near its top, red at the top.
QColor LitSegmentColour(int segment)
{
    if (segment <= 8)
        return kGreen;
    if (segment <= 12)
        return kYellow;
    return kRed;
}

}  // namespace

void LoadStatusBarStrings()
{
    StringTable::Program().Set({
        {kClearString, "CLEAR"},
        {kToolTipTitleString, "Caller ID Status"},
    });
}

QString LinkErrorText(int networkError, int interfaceError)
{
    if (networkError == 0 && interfaceError == 0)
        return {};
    QString text = Text(kErrorString);
    if (networkError != 0)
        text += Text(kNetworkString) + QString::number(networkError);
    if (interfaceError != 0)
        text += Text(kInterfaceString) + QString::number(interfaceError);
    return text;
}

// ---------------------------------------------------------------------------------------------

CallerIdBalloon::CallerIdBalloon(QWidget* owner)
    : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_icon(new QLabel(this)),
      m_title(new QLabel(this)),
      m_text(new QLabel(this))
{
    setObjectName("callerIdBalloon");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    setMaximumWidth(kMaxTipWidth);

    m_icon->setObjectName("icon");
    m_title->setObjectName("title");
    m_text->setObjectName("text");
    for (QLabel* label : {m_title, m_text}) {
        label->setTextFormat(Qt::PlainText);
        label->setForegroundRole(QPalette::ToolTipText);
    }
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(4);
    layout->addWidget(m_icon, 0, 0);
    layout->addWidget(m_title, 0, 1);
    layout->addWidget(m_text, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    m_delay.setObjectName("initialDelay");
    m_delay.setSingleShot(true);
    m_delay.setInterval(kInitialDelay);
    connect(&m_delay, &QTimer::timeout, this, &CallerIdBalloon::ShowNow);
    m_autoPop.setObjectName("autoPop");
    m_autoPop.setSingleShot(true);
    m_autoPop.setInterval(kDisplayTime);
    connect(&m_autoPop, &QTimer::timeout, this, [this] {
        hide();
        m_timedOut = true;
    });
}

void CallerIdBalloon::SetTitle(const QString& title, bool warning)
{
    m_title->setText(title);
    m_warning = warning;
    m_iconDue = true;
    if (!m_text->text().isEmpty())
        UpdateIcon();
}

void CallerIdBalloon::SetText(const QString& text)
{
    m_text->setText(text);
    if (text.isEmpty()) {
        Pop();
        return;
    }
    UpdateIcon();
    if (isVisible())
        ShowNow();
}

// The style's icons are costly to look up the first time: the icon is fetched only once there is a
// text to show under it, never for the empty balloon made at start-up.
void CallerIdBalloon::UpdateIcon()
{
    if (!m_iconDue)
        return;
    m_iconDue = false;
    const QStyle::StandardPixmap icon = m_warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation;
    m_icon->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(16, 16));
}

void CallerIdBalloon::Relay(const QPoint& globalPos, int toolTop)
{
    if (m_text->text().isEmpty() || isVisible() || m_delay.isActive() || m_timedOut)
        return;
    m_anchor = QPoint(globalPos.x(), toolTop);
    m_delay.start();
}

void CallerIdBalloon::Pop()
{
    m_delay.stop();
    m_autoPop.stop();
    m_timedOut = false;
    hide();
}

void CallerIdBalloon::ShowNow()
{
    const int width = std::min(sizeHint().width(), kMaxTipWidth);
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    resize(width, height);
    // Above the tool, since the bar lies at the bottom of the screen; kept on the screen.
    QPoint topLeft(m_anchor.x() - width / 4, m_anchor.y() - height - 2);
    if (const QScreen* screen = QGuiApplication::screenAt(m_anchor)) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width + 1)));
        topLeft.setY(std::max(topLeft.y(), area.top()));
    }
    move(topLeft);
    show();
    raise();
    m_autoPop.start();
}

// ---------------------------------------------------------------------------------------------

ConsoleStatusBar::ConsoleStatusBar(QWidget* mainFrame)
    : QStatusBar(mainFrame),
      m_frame(mainFrame),
      m_pictureNoConnection(CallerIdPicture(false)),
      m_pictureConnected(CallerIdPicture(true)),
      m_toolTipTitle(Text(kToolTipTitleString))
{
    setObjectName(QString::number(kBarId));
    hide();
}

const std::vector<int>& ConsoleStatusBar::PaneWidths()
{
    static const std::vector<int> widths = [] {
        std::vector<int> result{0, 180, 12, 33, 95};
        result.insert(result.end(), kLevelSegments, 3);
        result.push_back(60);
        result.push_back(65);
        return result;
    }();
    return widths;
}

bool ConsoleStatusBar::Install()
{
    if (!m_frame)
        return false;
    if (!m_panes.empty())
        return true;
    if (auto* window = qobject_cast<QMainWindow*>(m_frame))
        window->setStatusBar(this);
    setMouseTracking(true);
    installEventFilter(this);
    FitFont();
    for (int pane = 0; pane < kPaneCount; ++pane)
        m_panes.push_back(AddPane(pane));

    Pane(kMessagePane)->setText(Text(kBlankString));
    Pane(kAlertPane)->setText(Text(kBlankString));
    Pane(kCallerIdPane)->setAlignment(Qt::AlignCenter);
    Pane(kClearPane)->setText(Text(kClearString));
    SetPaneColor(kClearPane, kWhite);
    Pane(kErrorPane)->setText(Text(kBlankString));

    m_balloon = new CallerIdBalloon(this);
    m_balloon->SetTitle(m_toolTipTitle, false);
    show();
    return true;
}

void ConsoleStatusBar::FitFont()
{
    // The panes keep the widths the bar was designed with; the desktop's font may be wider than
    // the one they were made for, so the bar's font shrinks until "CLEAR" is whole in its pane.
    QFont font = this->font();
    const QString clear = Text(kClearString);
    const int room = PaneWidths()[kClearPane] - kTextIndent;
    while (font.pointSizeF() > kSmallestPointSize && QFontMetrics(font).horizontalAdvance(clear) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    setFont(font);
}

QLabel* ConsoleStatusBar::AddPane(int index)
{
    QLabel* pane = nullptr;
    QWidget* field = nullptr;
    if (index == kClockPane) {
        auto* holder = new PaneHolder(this);
        pane = holder->Pane();
        field = holder;
    } else {
        pane = new QLabel(this);
        field = pane;
    }
    pane->setObjectName(QStringLiteral("pane%1").arg(index));
    pane->setTextFormat(Qt::PlainText);
    pane->setMouseTracking(true);
    pane->installEventFilter(this);
    pane->setAutoFillBackground(true);
    if (IsLevelPane(index)) {
        pane->setFrameStyle(QFrame::NoFrame);
    } else {
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pane->setLineWidth(1);
        pane->setIndent(kTextIndent);
    }
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, ButtonFace());
    pane->setPalette(palette);
    const int width = PaneWidths()[static_cast<std::size_t>(index)];
    if (width == 0) {
        addWidget(field, 1);
    } else {
        field->setFixedWidth(width + 2 * pane->frameWidth());
        addWidget(field);
    }
    return pane;
}

QLabel* ConsoleStatusBar::Pane(int pane) const
{
    if (pane < 0 || pane >= static_cast<int>(m_panes.size()))
        return nullptr;
    return m_panes[static_cast<std::size_t>(pane)];
}

QColor ConsoleStatusBar::ButtonFace() const
{
    return palette().color(QPalette::Button);
}

void ConsoleStatusBar::ShowMessage(const QString& text, bool beep)
{
    if (!m_frame || m_panes.empty())
        return;
    if (beep)
        QApplication::beep();
    Pane(kAlertPane)->setText(text);
}

void ConsoleStatusBar::SetMessageText(const QString& text)
{
    if (!m_frame || m_panes.empty())
        return;
    Pane(kMessagePane)->setText(text);
}

void ConsoleStatusBar::SetErrorText(const QString& text)
{
    if (!m_frame || m_panes.empty())
        return;
    Pane(kErrorPane)->setText(text);
    SetPaneColor(kErrorPane, text.isEmpty() ? ButtonFace() : kRed);
}

void ConsoleStatusBar::SetCallerIDStatus(bool connected, const QString& text)
{
    if (!m_frame || m_panes.empty())
        return;
    Pane(kCallerIdPane)->setPixmap(connected ? m_pictureConnected : m_pictureNoConnection);
    m_callerIdStatusText = text;
    m_balloon->SetTitle(m_toolTipTitle, !connected);
    m_balloon->SetText(m_callerIdStatusText);
}

bool ConsoleStatusBar::SetLevelSegment(int segment, bool on)
{
    if (!m_frame || m_panes.empty() || segment < 0 || segment >= kLevelSegments)
        return false;
    return SetPaneColor(kFirstLevelPane + segment, on ? LitSegmentColour(segment) : ButtonFace());
}

void ConsoleStatusBar::SetClockText(const QString& text)
{
    if (!m_frame || m_panes.empty())
        return;
    QLabel* clock = Pane(kClockPane);
    if (clock->text() != text)
        clock->setText(text);
}

bool ConsoleStatusBar::SetPaneColor(int pane, const QColor& colour)
{
    QLabel* label = m_frame ? Pane(pane) : nullptr;
    if (!label)
        return false;
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText));
    label->setPalette(palette);
    return true;
}

bool ConsoleStatusBar::IsOwnWidget(const QObject* object) const
{
    if (object == this)
        return true;
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && isAncestorOf(widget);
}

bool ConsoleStatusBar::RelayToolTipEvent(QObject* receiver, QEvent* event)
{
    if (!m_frame || !m_balloon || !event || !IsOwnWidget(receiver))
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        break;
    case QEvent::MouseButtonDblClick: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            return false;
        break;
    }
    default:
        return false;
    }
    const QPoint globalPos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    const QLabel* tool = Pane(kCallerIdPane);
    if (tool->geometry().contains(mapFromGlobal(globalPos))) {
        m_balloon->Relay(globalPos, tool->mapToGlobal(QPoint(0, 0)).y());
        return true;
    }
    m_balloon->Pop();
    return false;
}

bool ConsoleStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    RelayToolTipEvent(watched, event);
    QLabel* clear = Pane(kClearPane);
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (clear && watched == clear && (press || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (!press && clear->rect().contains(mouse->position().toPoint()))
                OnClearClicked();
            return true;
        }
    }
    return QStatusBar::eventFilter(watched, event);
}

void ConsoleStatusBar::OnClearClicked()
{
    ShowMessage(Text(kBlankString), true);
    Msg(kClearAlertMsg, std::vector<std::uint8_t>{}).Send();
    emit AlertCleared();
}

void ConsoleStatusBar::paintEvent(QPaintEvent*)
{
    // The panes draw their own borders: only the bar's background here.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
}

QPixmap ConsoleStatusBar::CallerIdPicture(bool connected)
{
    // A directory card in the middle twelve columns, so that the narrow pane shows all of it:
    // lines of entries and a green light when the directory answers, greyed and crossed out in
    // red when it does not.
    QPixmap picture(16, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(connected ? QColor(255, 255, 255) : QColor(200, 200, 200));
    painter.drawRect(2, 1, 11, 11);
    painter.setPen(connected ? QColor(0, 0, 160) : QColor(128, 128, 128));
    painter.drawLine(4, 4, 11, 4);
    painter.drawLine(4, 7, 11, 7);
    painter.drawLine(4, 10, 8, 10);
    if (connected) {
        painter.setPen(QColor(0, 96, 0));
        painter.setBrush(QColor(0, 200, 0));
        painter.drawEllipse(QRect(9, 8, 4, 4));
    } else {
        painter.setPen(QPen(kRed, 2));
        painter.drawLine(3, 2, 12, 11);
        painter.drawLine(12, 2, 3, 11);
    }
    return picture;
}
