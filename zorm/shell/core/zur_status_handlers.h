// The handlers of the consoles' status reports: the network status of every console (message
// 64), the self-test results of a board's circuits (80), and the version texts (54) and the
// hardware-id and serial texts (56) of the board the hardware status view asked about. Each goes
// to the document's status holder, made when missing and given the system database's consoles.
// Each checks the length of its payload first: a shorter frame is logged, changes nothing and
// answers 0; so does a frame that arrives without a document.
#pragma once

#include <cstdint>

int OnZurBoardVersions(const std::uint8_t* frame, int length);  // 54
int OnZurHardwareId(const std::uint8_t* frame, int length);     // 56
int OnZurNetworkStatus(const std::uint8_t* frame, int length);  // 64
// 80; the circuits come in the older one-entry form while the system database is of schema 2. A
// hardware holder that this message makes asks for the network status at once.
int OnZurCircuitStatus(const std::uint8_t* frame, int length);
