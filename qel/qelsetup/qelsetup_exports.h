// The interface of the setup library that the installer loads: three C functions, found by
// name. Each takes the installer's window as an opaque pointer (a QWidget* from a Qt host, else
// null), owning every box the call shows, and UTF-8 texts; each returns 1 on success, else 0,
// and reports to the user only through its own boxes.
#pragma once

#define QELSETUP_EXPORT extern "C" __attribute__((visibility("default")))

// Tests that the caller-ID server of this computer accepts a connection.
QELSETUP_EXPORT int PostInstallDbmsConnectionTest(void* parent, const char* serviceName, const char* caption);
// Saves every caller-ID record of the server into the file.
QELSETUP_EXPORT int BackupQelCallerIdDatabase(void* parent, const char* serviceName, const char* caption,
                                              const char* backupFile);
// Adds every record of the file to the server.
QELSETUP_EXPORT int RestoreQelCallerIdDatabase(void* parent, const char* serviceName, const char* caption,
                                               const char* backupFile);
