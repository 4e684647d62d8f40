/*
 * Keeps one value per console and one per console and channel; reads outside the ranges give 0 and
 * writes there do nothing, so callers can pass message bytes unchecked.
 */
#include "console/messages/enable_disable_data.h"

EnableDisableData* pEnableDisableData_G = nullptr;

EnableDisableData::EnableDisableData()
{
    m_consoles.fill(1);
    for (auto& console : m_channels)
        console.fill(1);
}

int EnableDisableData::IsConsoleEnabled(int console) const
{
    return IsConsole(console) ? m_consoles[static_cast<std::size_t>(console)] : 0;
}

void EnableDisableData::SetConsoleEnabled(int console, int value)
{
    if (IsConsole(console))
        m_consoles[static_cast<std::size_t>(console)] = value;
}

// The console's own value is not consulted, so a channel can read as enabled on a disabled
// console.
int EnableDisableData::IsChannelEnabled(int console, int channel) const
{
    if (!IsConsole(console) || !IsChannel(channel))
        return 0;
    return m_channels[static_cast<std::size_t>(console)][static_cast<std::size_t>(channel)];
}

void EnableDisableData::SetChannelEnabled(int console, int channel, int value)
{
    if (IsConsole(console) && IsChannel(channel))
        m_channels[static_cast<std::size_t>(console)][static_cast<std::size_t>(channel)] = value;
}

void EnableDisableData::SetChannelEnabledOnAllConsoles(int channel, int value)
{
    if (!IsChannel(channel))
        return;
    // Sets one column in all 36 rows.
    for (auto& console : m_channels)
        console[static_cast<std::size_t>(channel)] = value;
}
