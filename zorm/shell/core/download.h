// The system database download: the program learns from the central processor's check value
// whether its database and the application database differ, fetches the system database image
// in chunks, loads and checks it, and offers it as the application database. The same exchange
// decides whether live update mode may be entered. Everything runs on the user-interface thread.
#pragma once

#include <cstdint>

// The central processor can serve database transfers (messages 111, 32 and 33 keep it).
extern int g_bZurReady;

// The code of the installation package this program serves: sent in message 48, compared with
// the check value's and with every database's.
inline constexpr std::uint8_t kInstallationPackageCode = 0;
// The whole image of a central processor of schemas 2 to 4.
inline constexpr int kOlderSchemaImageSize = 390144;
// The watchdog of a download: 12 s without a request sent or a chunk received restart it.
inline constexpr int kDownloadWatchdogMs = 12000;

// The purposes of a check value or download request.
enum DownloadPurpose : int {
    kPurposePlain = 1,
    kPurposeSynchronise = 2,
    kPurposeUserDownload = 3,
    kPurposeLiveEntry = 4,
};

// The image size a central processor of the schema must announce; 0 when it is not checked.
int ExpectedImageSize(int schema);

// Only while the central processor is ready: ends any transfer and asks for the check value
// (message 48); timer 2 guards the answer.
void RequestDownload();
// Only while the central processor is ready: ends any transfer and asks for the image (message 54
// with the send bit), live update mode to be entered after it when asked.
void ConfirmDownload(bool enterLiveAfter);
// Closes what the download would replace, then asks for the check value to synchronise.
void StartSystemDatabaseDownload();
// The expiry of timer 2: the download starts again from its request, or ends when the central
// processor is not ready.
void OnDownloadWatchdogTimer();

// Copies one received chunk into the transfer image at `offset` (only during a transfer), tells
// the transfer dialog and restarts the watchdog.
void DoDownload(int offset, int length, const std::uint8_t* bytes);
// Loads and checks the received image as the system database and offers it as the application
// database (see download.cpp).
void DownloadComplete();

// The handlers of the download's messages.
int OnZurDownloadChunk(const std::uint8_t* frame, int length);     // 48
int OnZurChunkPoll(const std::uint8_t* frame, int length);         // 49
int OnZurDownloadEnd(const std::uint8_t* frame, int length);       // 50
int OnZurSystemDbaseChanged(const std::uint8_t* frame, int length);  // 52
int OnZurDownloadSize(const std::uint8_t* frame, int length);      // 55
int OnZurSystemDbaseCrc(const std::uint8_t* frame, int length);    // 57
