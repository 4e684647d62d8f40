#include "zorm/hwres/report/pin_out_module.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace {

enum Connector : std::uint8_t {
    kEAndM = 3,
    kTxRxAudio = 4,
    kRecTakeover = 5,
    kAuxiliary = 6,
    kCallDir = 11,
    kLine12 = 14,
    kData = 15,
    kRelOptRec = 23,
    kRecorders = 25,
    kMobile1 = 26,
    kMobile4 = 29,
};

constexpr std::string_view kConnectorNames[] = {
    " ",
    "I/O MOD1     ", "I/O MOD2     ", "E&M          ", "TX/RX AUDIO  ", "REC/TAKEOVER ", "AUXILIARY    ",
    "T1-E         ", "T1-W         ", "COM 3        ", "COM 1        ", "CALL DIR     ", "COM 2        ",
    "ETHERNET     ", "LINE1/2      ", "DATA         ", "MOBILE1-4    ", "PRI UPPERT1  ", "MOBILE5-8    ",
    " ",
    "MOBILE9-12   ", "PRI LOWERT1  ", "YEM (GEN 1)  ", "REL/OPT/REC  ", "YEM (GEN 2)  ", "RECORDERS    ",
    "MOBILE 1*    ", "MOBILE 2*    ", "MOBILE 3*    ", "MOBILE 4*    ", "MOBILE 5*    ", "MOBILE 6*    ",
    "MOBILE 7*    ", "MOBILE 8*    ", "MOBILE 9*    ", "MOBILE 10*   ", "MOBILE 11*   ", "MOBILE 12*   ",
};
constexpr std::size_t kNamedConnectors = std::size(kConnectorNames);

}  // namespace

void PinOutModule::InitConnectorTable()
{
    m_pairs.fill({});
    const auto set = [this](std::initializer_list<int> pairs, std::initializer_list<ConnectorPin> values) {
        auto value = values.begin();
        for (const int pair : pairs)
            m_pairs[static_cast<std::size_t>(pair)] = *value++;
    };
    const auto onConnector = [&set](std::uint8_t connector, std::initializer_list<int> pairs,
                                    std::initializer_list<int> pins) {
        auto pin = pins.begin();
        for (const int pair : pairs)
            set({pair}, {{connector, static_cast<std::uint8_t>(*pin++)}});
    };

    // The ZUR II's optos and relays, the recorder port, the CO lines and the call director.
    onConnector(kRelOptRec, {0, 3, 6, 9}, {6, 18, 7, 19});
    onConnector(kRelOptRec, {12, 14, 15, 16, 17, 18, 20}, {16, 4, 15, 2, 3, 17, 5});
    onConnector(kRecorders, {21, 22, 25, 26, 34, 36}, {5, 9, 3, 7, 8, 4});
    onConnector(kLine12, {40, 41, 42, 43}, {4, 3, 2, 5});
    onConnector(kCallDir, {44, 45, 46, 47, 48, 51}, {4, 8, 5, 9, 1, 3});
    onConnector(kRelOptRec, {57, 59}, {15, 3});

    // The VIK's twelve audio ports: three to a connector group, four conductors each.
    constexpr std::uint8_t kPortConnectors[] = {kTxRxAudio, kRecTakeover, kAuxiliary};
    for (int port = 0; port < 12; ++port) {
        const int group = port / 3;
        const std::uint8_t connector = kPortConnectors[port % 3];
        const int first = kFirstVikAudioPair + 4 * port;
        onConnector(connector, {first, first + 1, first + 2, first + 3},
                    {2 + 2 * group, 27 + 2 * group, 3 + 2 * group, 28 + 2 * group});
    }

    onConnector(kData, {108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119},
                {2, 28, 3, 4, 30, 5, 6, 32, 7, 8, 34, 9});
    for (int group = 0; group < 4; ++group) {
        const int first = 120 + 8 * group;
        onConnector(static_cast<std::uint8_t>(kMobile1 + group),
                    {first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7},
                    {8, 7, 1, 2, 6, 3, 5, 4});
    }

    // The E&M leads and the PTT contacts, nine pairs per radio circuit.
    const int leadPins[4][3] = {{2, 27, 28}, {4, 29, 30}, {6, 31, 32}, {8, 33, 34}};
    const int pttPins[4][2] = {{3, 28}, {5, 30}, {7, 32}, {9, 34}};
    for (int circuit = 0; circuit < 4; ++circuit) {
        const int lead = 155 + 9 * circuit;
        onConnector(kEAndM, {lead, lead + 2, lead + 3},
                    {leadPins[circuit][0], leadPins[circuit][1], leadPins[circuit][2]});
        const int ptt = 191 + 9 * circuit;
        onConnector(kEAndM, {ptt, ptt + 2}, {pttPins[circuit][0], pttPins[circuit][1]});
        onConnector(kAuxiliary, {ptt + 3, ptt + 5}, {pttPins[circuit][0], pttPins[circuit][1]});
    }

    onConnector(kTxRxAudio, {224, 225, 226, 227, 228, 229, 230, 231}, {8, 33, 9, 34, 6, 31, 7, 32});
    onConnector(kRecTakeover, {232, 233, 234, 235}, {6, 31, 7, 32});
    onConnector(kAuxiliary, {236, 237, 238, 239}, {31, 6, 32, 7});
    onConnector(kEAndM, {240, 241, 242, 243}, {28, 30, 4, 7});
}

ConnectorPin PinOutModule::Pair(int n) const
{
    return n >= 0 && n < kPairs ? m_pairs[static_cast<std::size_t>(n)] : ConnectorPin{};
}

std::string PinOutModule::FormatConnectorPin(std::uint8_t connector, std::uint8_t pin)
{
    std::string text(connector < kNamedConnectors ? kConnectorNames[connector] : std::string_view(" "));
    char digits[8];
    std::snprintf(digits, sizeof digits, "%.2d", pin);
    return text + digits;
}

ConnectorPin PinOutModule::ShiftForVikPosition(int position, ConnectorPin pair)
{
    if (position != 2 && position != 3)
        return pair;
    const int steps = position - 1;
    if (pair.connector >= kMobile1 && pair.connector <= kMobile4)
        pair.connector = static_cast<std::uint8_t>(pair.connector + 4 * steps);
    else
        pair.pin = static_cast<std::uint8_t>(pair.pin + 8 * steps);
    return pair;
}

YemRelaySignals PinOutModule::GetRelaySignals(int relay)
{
    YemRelaySignals signals;
    const char* formats[] = {"RLY%dCM", "RLY%dNO", "RLY%dNC"};
    for (std::size_t i = 0; i < 3; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, formats[i], relay + 1);
        signals.names[i] = name;
    }
    if (relay >= 0 && relay <= 3)
        signals.pins = {static_cast<std::uint8_t>(2 + relay), static_cast<std::uint8_t>(14 + relay),
                        static_cast<std::uint8_t>(18 + relay)};
    return signals;
}

int PinOutModule::GetIoConnector(std::uint8_t address)
{
    return address >= 0x30 && address <= 0x3F ? (address - 0x30) % 4 + 1 : 1;
}

std::uint8_t PinOutModule::GetShelfRelayPin(std::uint8_t relay, bool normallyClosed, bool poleA)
{
    const int base = 3 * relay;
    if (poleA)
        return static_cast<std::uint8_t>(base + (normallyClosed ? 30 : 31));
    return static_cast<std::uint8_t>(base + (normallyClosed ? 5 : 29));
}

std::uint8_t PinOutModule::GetShelfRelayCommonPin(std::uint8_t relay, bool poleA)
{
    return static_cast<std::uint8_t>(3 * relay + (poleA ? 6 : 4));
}

std::uint8_t PinOutModule::GetShelfOptoPin(std::uint8_t opto)
{
    constexpr std::uint8_t kPins[] = {1, 26, 2, 27, 3, 28, 22, 47, 23, 48, 24, 49};
    return opto < std::size(kPins) ? kPins[opto] : 0;
}
