// A benchmark that plays the machine's administrator: the machine-wide registry store that names
// the serial device of its link is believed only when root owns it, so run by an ordinary user it
// would measure a link that never comes up and still end with status 0.
#pragma once

namespace test_util {

// Returns when the process runs as root; otherwise ends it with status 1 after one line on
// standard error that says so, the program's name and `what` (what it does as root).
void ExitUnlessRoot(const char* what);

}  // namespace test_util
