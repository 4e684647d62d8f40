// Where the conductors of the TVQ shelf's modules land: a table of 244 pairs of a backplane
// connector code and a pin, as wired for a VIK at position 1, with the pin formulas of the I/O
// shelf's relays and optos and of the YEM's relays. The configuration manual's pin-out chapter
// prints from it. All pin arithmetic is 8-bit unsigned, as the pins are stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ConnectorPin {
    std::uint8_t connector = 0;
    std::uint8_t pin = 0;

    bool operator==(const ConnectorPin&) const = default;
};

// The three contacts of a YEM relay: common, normally open, normally closed.
struct YemRelaySignals {
    std::array<std::string, 3> names;
    // Empty for a relay that does not exist.
    std::vector<std::uint8_t> pins;
};

class PinOutModule {
public:
    static constexpr int kPairs = 244;
    // The first pair of the VIK audio ports: port p has pairs 60 + 4p + k for TX+, TX-, RX+, RX-.
    static constexpr int kFirstVikAudioPair = 60;
    // The CO lines: line port p has its Tip on pair 40 + 2p and its Ring on 41 + 2p.
    static constexpr int kFirstCoLinePair = 40;

    PinOutModule() = default;
    virtual ~PinOutModule() = default;

    // Stores the pairs of the table; every other pair stays (0, 0).
    void InitConnectorTable();
    // Pair n (0 to 243); (0, 0) for any other n.
    ConnectorPin Pair(int n) const;

    // The connector's 13-character name (a single blank for code 0, 19 and above 37) and the
    // pin in two digits.
    static std::string FormatConnectorPin(std::uint8_t connector, std::uint8_t pin);
    static std::string FormatConnectorPin(ConnectorPin pair) { return FormatConnectorPin(pair.connector, pair.pin); }
    // The pair of a VIK at position 2 or 3: a MOBILE 1* to 4* conductor moves to the connector
    // four (or eight) further on, any other to the pin eight (or sixteen) further on. Position 1,
    // and any position that a valid configuration does not have, leave the pair as it is.
    static ConnectorPin ShiftForVikPosition(int position, ConnectorPin pair);
    // YEM relay r (0 to 3).
    static YemRelaySignals GetRelaySignals(int relay);
    // The I/O connector (1 to 4) of an I/O module address: 0x30 to 0x3F cycle through the four,
    // any other address is on the first.
    static int GetIoConnector(std::uint8_t address);
    // I/O shelf relay r: its normally closed or normally open contact of pole A or B, and the
    // common of the pole.
    static std::uint8_t GetShelfRelayPin(std::uint8_t relay, bool normallyClosed, bool poleA);
    static std::uint8_t GetShelfRelayCommonPin(std::uint8_t relay, bool poleA);
    // I/O shelf opto o (0 to 11); 0 for any other o.
    static std::uint8_t GetShelfOptoPin(std::uint8_t opto);

private:
    std::array<ConnectorPin, kPairs> m_pairs{};
};
