// The machine-wide turn of the password check helper's checks (see password_helper.h): one check
// at a time, served in the order the checks came, and at most one check of each calling user
// waiting or running, so that no user's guesses can keep another user's check waiting for more
// than one of them.
//
// The turn lives in a folder that only the helper's owner (root, for the installed helper) may
// change, so that no other user can make, replace, hold or jam any of its files:
// - "caller-<uid>.lock": the calling user's one place, an exclusive lock held from the arrival
//   to the end of the check. A second check of the same user finds it held and is told "busy".
// - "queue.lock": held only while a check takes its ticket or gives it back.
// - "turn-<n>": a ticket, a listening socket of the waiting or running check, numbered one above
//   the highest in the folder. A check connects to every ticket there when it arrives (all came
//   before it) and has its turn once each of their sockets has closed, which the system does for
//   a helper that ends in any way: a killed waiter or holder hands the turn on like one that
//   finished. A ticket whose helper died is refused on connection, and removed by the next
//   arrival.
// A check holds the turn for a bounded time: once it has held it for its limit, its ticket is
// given back (the next check is served) and the check is lost, whatever keeps it (a starved or
// stopped helper, a PAM module that hangs).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PasswordCheckTurn {
public:
    enum class State {
        Held,    // this check's turn: no other check runs until the object goes
        Busy,    // the caller's place is taken, or a check ahead held the turn for too long
        Failed,  // the folder or one of its files is not as the helper makes them, or a call failed
    };

    // Takes the caller's place in `folder` (made when missing) and waits for the turn. The wait
    // gives each check ahead `waitMs` from the moment the turn came to it; a check that holds
    // the turn longer makes the waiting check give up. Once held, the turn is kept for at most
    // `holdLimitMs`.
    PasswordCheckTurn(const std::string& folder, uid_t caller, int waitMs, int holdLimitMs);
    // Gives the turn to the next check.
    ~PasswordCheckTurn();
    PasswordCheckTurn(const PasswordCheckTurn&) = delete;
    PasswordCheckTurn& operator=(const PasswordCheckTurn&) = delete;

    State state() const { return m_state; }
    // Whether the turn was taken back for being held beyond its limit: the check is refused.
    bool Lost() const;

private:
    State Take(const std::string& folder, uid_t caller, int waitMs);
    State TakeTicket(std::vector<int>& ahead);
    State ConnectToTicket(const char* name, std::vector<int>& ahead);
    State MakeTicket(unsigned long long number);
    State WaitFor(std::vector<int>& ahead, int waitMs);
    std::string PathOf(const std::string& name) const;
    // Takes the turn back once it has been held for `limit`, unless the check ends first.
    void Watch(std::chrono::milliseconds limit);
    // Hands the turn on (under m_ticketLock).
    void GiveBackTicket();
    void Leave();

    std::string m_folderPath;
    int m_folder = -1;
    int m_callerLock = -1;
    int m_queueLock = -1;
    int m_ticket = -1;
    std::string m_ticketName;
    State m_state;

    // The ticket is given back by the check or by its watch, whichever comes first.
    mutable std::mutex m_ticketLock;
    std::condition_variable m_checkEnded;
    bool m_ending = false;
    bool m_lost = false;
    std::thread m_watch;
};
