// The private root folder of one test or benchmark run. The variables that lead the programs to
// shared places point into it while it lives: $TMPDIR (scratch folders, the log file,
// screenshots), $XDG_RUNTIME_DIR (sockets, the single-instance lock), $QVS_REGISTRY_ROOT (the
// registry store) and $XDG_STATE_HOME (the records kept at a stop). So a run never reads or writes the machine's own store or leaves anything
// behind: the root and all in it go with the object.
#pragma once

#include <string>

namespace test_util {

class RunRoot {
public:
    RunRoot();
    ~RunRoot();
    RunRoot(const RunRoot&) = delete;
    RunRoot& operator=(const RunRoot&) = delete;

    // False when the root could not be made; Problem() then says why, and nothing was changed.
    bool IsReady() const { return m_ready; }
    const std::string& Problem() const { return m_problem; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_problem;
    bool m_ready = false;
};

// While it lives, the run's stand-in machine-wide store (the file and its folder) is another
// user's as a program sees it: as root they are given to a made-up user; as an ordinary user the
// programs' own rule holds again (only root's store counts), under which the user's file is
// another user's.
class ForeignMachineStore {
public:
    explicit ForeignMachineStore(const std::string& store);
    ~ForeignMachineStore();
    ForeignMachineStore(const ForeignMachineStore&) = delete;
    ForeignMachineStore& operator=(const ForeignMachineStore&) = delete;

    // False when root could not give the files away.
    bool IsMade() const { return m_made; }

private:
    bool m_made = false;
};

}  // namespace test_util
