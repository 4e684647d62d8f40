#include "zorm/hwres/report/power_requirements.h"

#include <cstdio>

void PowerTotals::Add(std::int32_t count, const ModulePower& currents)
{
    for (std::size_t i = 0; i < milliamps.size(); ++i)
        milliamps[i] += count * currents.milliamps[i];
}

std::string FormatCurrent(std::int32_t milliamps)
{
    const float amps = static_cast<float>(milliamps / 1000.0);
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(amps));
    return text;
}

std::int32_t ComputeDcPower(const ModulePower& currents)
{
    constexpr std::int32_t kVolts[] = {5, 5, 12, 12, 48};
    std::int32_t milliwatts = 0;
    for (std::size_t i = 0; i < currents.milliamps.size(); ++i)
        milliwatts += kVolts[i] * currents.milliamps[i];
    return milliwatts / 1000;
}

std::int32_t AcPowerOf(std::int32_t dcWatts)
{
    return dcWatts * 100 / 65;
}
