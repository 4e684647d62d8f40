// The test that the caller-ID server of this computer accepts a connection, shared by the
// setup library's three operations. The user decides how often to try: every failure asks with
// Retry and Cancel, and the port is read afresh for every attempt.
#pragma once

#include <string>

class QWidget;

// Which text follows a failure's message: the backup's, or that of the post-installation test
// and the restore.
enum class CancelSuffix { backup, restore };

// True once a connection succeeded; false when the client library is missing (said once, no
// retry) or the user cancelled. The boxes take the caption as title and `owner` as owner; the
// service name appears only in the message of a failed connection.
bool TestDbmsConnection(const std::string& serviceName, const std::string& caption, QWidget* owner,
                        CancelSuffix suffix);

// The client library's folder when it can be used: empty after the user has been told that it
// is missing (message 4002 owned by `owner`). Without an installation folder nothing is probed:
// the folder stands for nothing.
std::string UsableClientFolder(const std::string& caption, QWidget* owner);
