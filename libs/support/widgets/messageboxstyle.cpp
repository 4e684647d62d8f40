#include "support/widgets/messageboxstyle.h"

#include "support/widgets/controlid.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <algorithm>

namespace {

constexpr std::uint32_t kButtonBits = 0x1F;
constexpr std::uint32_t kIconBits = 0xF00;

// Buttons of the bottom row stand one pitch apart: 7/6 of a button's width.
int Pitch(int buttonWidth)
{
    return buttonWidth * 7 / 6;
}

int HalfPitch(int buttonWidth)
{
    return buttonWidth * 7 / 12;
}

int ReferenceButtonOf(std::uint32_t style)
{
    if (style & MBD_YESNOCANCEL)
        return IDCANCEL;
    if (style & MBD_OK)
        return IDYES;
    return IDNO;
}

}  // namespace

MessageBoxButtons ButtonSetOf(std::uint32_t style)
{
    switch (style & kButtonBits) {
    case MBD_OKCANCEL:
        return MessageBoxButtons::OkCancel;
    case MBD_YESNO:
        return MessageBoxButtons::YesNo;
    case MBD_YESNOCANCEL:
        return MessageBoxButtons::YesNoCancel;
    case MBD_CLOSE:
        return MessageBoxButtons::Close;
    default:
        return MessageBoxButtons::Ok;
    }
}

MessageBoxIcon IconOf(std::uint32_t style)
{
    switch (style & kIconBits) {
    case MBD_ICONERROR:
        return MessageBoxIcon::Error;
    case MBD_ICONQUESTION:
        return MessageBoxIcon::Question;
    case MBD_ICONINFORMATION:
        return MessageBoxIcon::Information;
    default:
        return MessageBoxIcon::Warning;
    }
}

std::vector<int> ShownButtonsOf(std::uint32_t style)
{
    switch (ButtonSetOf(style)) {
    case MessageBoxButtons::OkCancel:
        return {IDOK, IDCANCEL};
    case MessageBoxButtons::YesNo:
        return {IDYES, IDNO};
    case MessageBoxButtons::YesNoCancel:
        return {IDYES, IDNO, IDCANCEL};
    case MessageBoxButtons::Close:
        return {IDCLOSE};
    case MessageBoxButtons::Ok:
        break;
    }
    return {IDOK};
}

int DefaultButtonOf(std::uint32_t style)
{
    const bool second = (style & MBD_DEFBUTTON2) != 0;
    switch (ButtonSetOf(style)) {
    case MessageBoxButtons::OkCancel:
        return second ? IDCANCEL : IDOK;
    case MessageBoxButtons::YesNo:
        return second ? IDNO : IDYES;
    case MessageBoxButtons::YesNoCancel:
        if (style & MBD_DEFBUTTON3)
            return IDCANCEL;
        return second ? IDNO : IDYES;
    case MessageBoxButtons::Close:
        return IDCLOSE;
    case MessageBoxButtons::Ok:
        break;
    }
    return IDOK;
}

int EscapeResultOf(std::uint32_t style)
{
    return (style & MBD_YESNO) ? IDNO : IDCANCEL;
}

int TimeoutResultOf(std::uint32_t style)
{
    return DefaultButtonOf(style);
}

bool HasCloseCommand(std::uint32_t style)
{
    const MessageBoxButtons set = ButtonSetOf(style);
    return set != MessageBoxButtons::Ok && set != MessageBoxButtons::Close;
}

QRect& MessageBoxGeometry::Button(int id)
{
    return const_cast<QRect&>(static_cast<const MessageBoxGeometry&>(*this).Button(id));
}

const QRect& MessageBoxGeometry::Button(int id) const
{
    switch (id) {
    case IDYES:
        return yes;
    case IDNO:
        return no;
    case IDCANCEL:
        return cancel;
    case IDCLOSE:
        return close;
    default:
        return ok;
    }
}

int MessageLineCount(const QString& message)
{
    return static_cast<int>(message.count(QLatin1Char('\n'))) + 1;
}

MessageBoxGeometry FitToText(const MessageBoxGeometry& geometry, std::uint32_t style, int textWidth, int lineHeight,
                             int lineCount)
{
    MessageBoxGeometry fitted = geometry;
    const QRect& reference = geometry.Button(ReferenceButtonOf(style));
    const int textEnd = geometry.text.x() + textWidth;
    const int referenceEnd = reference.x() + reference.width();
    fitted.client.setWidth(std::max(textEnd, referenceEnd) + 20);

    const int textBottom = geometry.text.y() + geometry.text.height();
    const int growth = std::max(0, geometry.text.y() + lineHeight * (lineCount + 1) - textBottom);
    fitted.client.setHeight(geometry.client.height() + growth);
    fitted.text.setSize(QSize(textWidth, geometry.text.height() + growth));

    const int width = geometry.no.width();
    const int noLeft = fitted.client.width() / 2 - width / 2;
    fitted.no.moveTo(noLeft, geometry.no.y() + growth);
    fitted.yes.moveTo(noLeft - Pitch(width), geometry.yes.y() + growth);
    fitted.cancel.moveTo(noLeft + Pitch(width), geometry.cancel.y() + growth);
    return fitted;
}

MessageBoxGeometry LayOutButtons(const MessageBoxGeometry& geometry, std::uint32_t style)
{
    MessageBoxGeometry laid = geometry;
    const QPoint centre = geometry.no.topLeft();
    const int halfPitch = HalfPitch(geometry.no.width());
    switch (ButtonSetOf(style)) {
    case MessageBoxButtons::OkCancel:
        laid.ok.moveTo(centre.x() - halfPitch, centre.y());
        laid.cancel.moveTo(centre.x() + halfPitch, centre.y());
        break;
    case MessageBoxButtons::YesNo:
        laid.yes.moveTo(centre.x() - halfPitch, centre.y());
        laid.no.moveTo(centre.x() + halfPitch, centre.y());
        break;
    case MessageBoxButtons::YesNoCancel:
        break;
    case MessageBoxButtons::Close:
        laid.close.moveTo(centre);
        break;
    case MessageBoxButtons::Ok:
        laid.ok.moveTo(centre);
        break;
    }
    return laid;
}

QPoint CentreInside(const QSize& size, const QRect& rect, const QRect& workArea)
{
    int left = rect.x() + (rect.width() - size.width()) / 2;
    int top = rect.y() + (rect.height() - size.height()) / 2;
    const int workRight = workArea.x() + workArea.width();
    const int workBottom = workArea.y() + workArea.height();
    if (left < workArea.x())
        left = workArea.x();
    else if (left + size.width() > workRight)
        left = workRight - size.width();
    if (top < workArea.y())
        top = workArea.y();
    else if (top + size.height() > workBottom)
        top = workBottom - size.height();
    return QPoint(left, top);
}

QRect WorkAreaNear(const QPoint& point)
{
    return WorkAreaHoldingMost(QRect(point, QSize(1, 1)));
}

QRect WorkAreaHoldingMost(const QRect& rect)
{
    // The screen sharing the most pixels with the rectangle; among those sharing none, the one
    // closest to it. The primary screen is first in the list, so it wins a tie.
    const QScreen* chosen = nullptr;
    long long bestShared = -1;
    long long bestDistance = -1;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary != nullptr && screens.removeOne(primary))
        screens.prepend(primary);
    const QRect normal = rect.normalized();
    for (const QScreen* screen : screens) {
        const QRect area = screen->geometry();
        const QRect common = area.intersected(normal);
        const long long shared = common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
        const long long dx = std::max({static_cast<long long>(area.left()) - normal.right(), 0LL,
                                       static_cast<long long>(normal.left()) - area.right()});
        const long long dy = std::max({static_cast<long long>(area.top()) - normal.bottom(), 0LL,
                                       static_cast<long long>(normal.top()) - area.bottom()});
        const long long distance = dx * dx + dy * dy;
        if (shared > bestShared || (shared == 0 && bestShared == 0 && distance < bestDistance)) {
            chosen = screen;
            bestShared = shared;
            bestDistance = distance;
        }
    }
    return chosen ? chosen->availableGeometry() : QRect();
}
