// The upload of the application database to the central processor. A central processor that
// takes the new transfer (capability 1) gets it through the live-update sender; an older one gets
// the block protocol: rounds of ten blocks of at most 48 bytes (message 50), each round closed by
// message 51 and acknowledged by the central processor's 51, then message 52 with fifteen CRC-16
// values. Both share the round time-out of timer 5: five resends of 51, then the upload is
// abandoned. User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kUploadRoundMs = 10000;
inline constexpr int kUploadBlockBytes = 48;
inline constexpr int kUploadBlocksPerRound = 10;
inline constexpr int kUploadCrcBlocks = 15;
inline constexpr int kUploadCrcBlockBytes = 2048;

// The Upload Database command once the user confirmed it: the image in the central processor's
// schema, the transfer dialog, and the first round. False when no image could be built.
bool StartUpload();
// One round of the block protocol.
void DoUploadWithOldZur();
// The fifteen CRC-16/MCRF4XX values over the first 30,720 bytes of the image (0xFFFF for blocks
// past its end).
std::array<std::uint16_t, kUploadCrcBlocks> UploadCrcValues(const std::uint8_t* image, int length);

// Handlers: 51 (round acknowledged), 58 (update result).
int OnZurRoundAcknowledged(const std::uint8_t* frame, int length);
int OnZurUpdateResult(const std::uint8_t* frame, int length);
