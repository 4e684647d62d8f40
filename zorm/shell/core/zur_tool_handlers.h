// The handlers of the central processor's load reports and of its answers to the diagnostics and
// software upload tools. The load reports are appended to text files in the Logs folder; the
// answers go to the tool windows through the diagnostics services. Each handler checks the
// length of its payload first: a shorter frame is logged, changes nothing and answers 0. The
// handlers that reach a window answer 0 without the main window or when a post failed.
#pragma once

#include <cstddef>
#include <cstdint>

class FileCalls;

// The load reports, each stamped with the main frame clock (the PC's clock while it has none).
// Message 5, a frame of exactly 25 bytes: a console's task loads, appended to TaskInfo.txt.
int OnZurTaskLoad(const std::uint8_t* frame, int length);
// Message 6, a frame of exactly 8 bytes: the call rates and the master console's processor load,
// appended to InOutCall.txt.
int OnZurCallLoad(const std::uint8_t* frame, int length);
// While a load report file cannot be written its reports are kept, in order, and go in with the
// next report once it can be. At the program's start the reports kept at its last stop are
// written (or kept again); at its stop those still kept go to the user's pending file.
void WriteLoadReportsOfLastStop();
void KeepLoadReportsForNextStart();
// The load reports kept because their file could not be written.
std::size_t KeptLoadReportCount();
// The calls by which the load reports change their files (a test's full disk); null puts the
// system's back.
void SetLoadReportFileCalls(FileCalls* calls);

// Message 19: 16 bytes of a module's memory while a memory tool reads (the main frame's memory
// read mode 1 or 2), into the main frame's memory buffer; the tool then learns of the chunk and of
// whether the next one is due or the reading is complete. The layout of the answer depends on the
// module: a VIK's on its generation, which the memory display is asked for; without the display,
// or for an answer other than 0 and 1, the frame is dropped.
int OnZurMemoryChunk(const std::uint8_t* frame, int length);

// The answers to the software upload dialog's requests, posted to it while it is open.
// Messages 32 (start) and 33 (status) about the central processor's own module with byte 4 at 1
// end and begin again its readiness for database transfers; when 33 comes without the dialog,
// the system database is downloaded anew.
int OnZurUploadStartReply(const std::uint8_t* frame, int length);   // 32
int OnZurUploadStatusReply(const std::uint8_t* frame, int length);  // 33
int OnZurUploadLoadedReply(const std::uint8_t* frame, int length);  // 35
int OnZurUploadGroupReply(const std::uint8_t* frame, int length);   // 36
int OnZurUploadErrorReply(const std::uint8_t* frame, int length);   // 112
// Message 113, by its first byte: 0 the boards present (to the software upload dialog, else to the
// memory display), 1 the targets present (to the upload dialog), 2 the master console (kept, and
// posted to the upload dialog); other values are ignored.
int OnZurPresenceReport(const std::uint8_t* frame, int length);

// Message 92: a console's connections, 5 bytes each, one by one to the connections tool.
int OnZurConnectionList(const std::uint8_t* frame, int length);
// Message 96: a call event, queued for the call-event printer; without one it is lost (logged,
// 0).
int OnZurCallEvent(const std::uint8_t* frame, int length);

// The master console as the central processor last reported it (message 113, sub-command 2),
// kept twice for its two readers: the console editors, which do not let it be deleted (0 until a
// report came), and the configuration manual, which asks the installer to verify the master
// console while it is not known (-1 until a report came).
extern int g_nMasterConsole;
extern int g_nMasterConsoleIndex;
