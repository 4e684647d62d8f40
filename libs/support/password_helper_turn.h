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
// A check holds the turn for a bounded time, and the bound is kept by the checks that wait, not by
// the holder: a holder may be stopped (SIGSTOP, a frozen cgroup), starved or hung in a PAM module,
// and then nothing of its own runs. A served check marks its ticket with the moment it was served
// (the ticket's modification time; a waiting ticket carries the epoch instead). The check at the
// head of those a waiting check connected to is taken over once it has held the turn beyond the
// limit, judged by that mark (or, while the mark is missing, by when the waiting check saw the
// turn come to it): the waiting check removes its ticket and goes on as if it had ended. The
// holder then finds its ticket gone, or its own time up, and its check is lost: it answers "busy".
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class PasswordCheckTurn {
public:
    enum class State {
        Held,    // this check's turn: no other check runs until the object goes
        Busy,    // the caller's place is taken, or a check ahead held the turn for too long
        Failed,  // the folder or one of its files is not as the helper makes them, or a call failed
    };

    // Takes the caller's place in `folder` (made when missing) and waits for the turn. A check
    // ahead that has held the turn for `holdLimitMs` is taken over; besides, the wait gives each
    // check ahead at most `waitMs` from the moment the turn came to it, and a check that keeps it
    // longer (one that is not a served check's ticket) makes the waiting check give up. Once held,
    // the turn is kept for at most `holdLimitMs`.
    PasswordCheckTurn(const std::string& folder, uid_t caller, int waitMs, int holdLimitMs);
    // Gives the turn to the next check.
    ~PasswordCheckTurn();
    PasswordCheckTurn(const PasswordCheckTurn&) = delete;
    PasswordCheckTurn& operator=(const PasswordCheckTurn&) = delete;

    State state() const { return m_state; }
    // Whether the turn was held beyond its limit or taken over by a waiting check: the check's
    // answer counts for nothing, and it is answered "busy".
    bool Lost() const;

private:
    // A ticket ahead: the connection to its socket, its name and its number.
    struct Ahead {
        int fd;
        std::string name;
        unsigned long long number;
    };

    State Take(const std::string& folder, uid_t caller, int waitMs);
    State TakeTicket(std::vector<Ahead>& ahead);
    State ConnectToTicket(const char* name, unsigned long long number, std::vector<Ahead>& ahead);
    State MakeTicket(unsigned long long number);
    State WaitFor(std::vector<Ahead>& ahead, int waitMs);
    // When the check of the ticket at the head was served, on the steady clock; `sawTurnCome` when
    // it has not marked it yet. Nothing when its ticket is gone.
    std::optional<std::chrono::steady_clock::time_point> ServedAt(const Ahead& head,
                                                                  std::chrono::steady_clock::time_point sawTurnCome) const;
    // Removes the ticket of a check that held the turn beyond its limit.
    void TakeOver(const Ahead& head);
    void MarkServed();
    std::string PathOf(const std::string& name) const;
    // Hands the turn on: the ticket goes, unless a waiting check took it over already.
    void GiveBackTicket();
    bool TicketStillOurs() const;
    void Leave();

    std::string m_folderPath;
    int m_folder = -1;
    int m_callerLock = -1;
    int m_queueLock = -1;
    int m_ticket = -1;
    std::string m_ticketName;
    ino_t m_ticketInode = 0;
    std::chrono::milliseconds m_holdLimit;
    std::chrono::steady_clock::time_point m_servedAt;
    State m_state;
};
