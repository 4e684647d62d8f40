// Window messages sent to a Qt window and answered at once, for the notices that menus give
// their owner window (a menu opens, an item must be measured or drawn, a key was typed, the
// menu closed). The window, and whatever has hooked it, handles them in event() or an event
// filter and sets the result.
#pragma once

#include "platform/message_target.h"

#include <QEvent>

#include <cstdint>

class QObject;

using LRESULT = std::intptr_t;

inline constexpr std::uint32_t WM_DRAWITEM = 0x002B;
inline constexpr std::uint32_t WM_MEASUREITEM = 0x002C;
inline constexpr std::uint32_t WM_INITMENUPOPUP = 0x0117;
inline constexpr std::uint32_t WM_MENUSELECT = 0x011F;
inline constexpr std::uint32_t WM_MENUCHAR = 0x0120;

constexpr std::uint32_t MAKELONG(std::uint32_t low, std::uint32_t high)
{
    return (low & 0xFFFF) | ((high & 0xFFFF) << 16);
}
constexpr std::uint32_t LOWORD(std::uint64_t value) { return static_cast<std::uint32_t>(value & 0xFFFF); }
constexpr std::uint32_t HIWORD(std::uint64_t value) { return static_cast<std::uint32_t>((value >> 16) & 0xFFFF); }

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam);
    static QEvent::Type EventType();
    static WindowMessageEvent* From(QEvent* event);

    std::uint32_t Message() const { return m_message; }
    platform::WPARAM WParam() const { return m_wparam; }
    platform::LPARAM LParam() const { return m_lparam; }
    LRESULT Result() const { return m_result; }
    void SetResult(LRESULT result) { m_result = result; }

private:
    std::uint32_t m_message;
    platform::WPARAM m_wparam;
    platform::LPARAM m_lparam;
    LRESULT m_result = 0;
};

// Delivers the message to the window now and returns its result (0 when nobody handled it).
LRESULT SendWindowMessage(QObject* window, std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam);
