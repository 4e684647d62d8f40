// Which consoles of the system are enabled, and which radio channels each console may use, as the
// central processor says. All enabled until it says otherwise; never reset at logout. One
// instance, owned by the main frame (pEnableDisableData_G, null until it exists).
#pragma once

#include <array>
#include <cstdint>

class EnableDisableData {
public:
    static constexpr int kConsoles = 36;
    static constexpr int kChannels = 128;

    EnableDisableData();
    virtual ~EnableDisableData() = default;

    // 0 for a console outside 0 to 35.
    int IsConsoleEnabled(int console) const;
    void SetConsoleEnabled(int console, int value);
    // 0 when the console or the channel is outside its range.
    int IsChannelEnabled(int console, int channel) const;
    void SetChannelEnabled(int console, int channel, int value);
    void SetChannelEnabledOnAllConsoles(int channel, int value);

private:
    static bool IsConsole(int console) { return console >= 0 && console < kConsoles; }
    static bool IsChannel(int channel) { return channel >= 0 && channel < kChannels; }

    std::array<std::int32_t, kConsoles> m_consoles;
    std::array<std::array<std::int32_t, kChannels>, kConsoles> m_channels;
};

extern EnableDisableData* pEnableDisableData_G;
