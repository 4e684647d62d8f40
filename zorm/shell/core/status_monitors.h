// The status of the system's 36 consoles while the program is linked to the central processor:
// the network holder (each console's mode and links) and the hardware holder (the self-test result
// of every circuit of each console's boards, and the version, model and serial texts of the board
// the hardware status view shows). Each report updates its holder, has the document recompute the
// consoles' alarm flags and wakes the open status views. User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CZORMWinDoc;

// The hardware status view's current selection, as the lParam of a hardware status update.
inline constexpr int UPD_CUR_SELECTION = 252;

// The runtime class names of the status views that the holders wake.
inline constexpr const char* kNetworkStatusView = "FViewNetworkStatus";
inline constexpr const char* kHardwareStatusView = "FViewHardwareStatus";

class AlarmStatus {
public:
    virtual ~AlarmStatus() = default;
    virtual bool IsConsoleOk(int console) = 0;
    void SetConsoles(std::unique_ptr<DbRArray<DbConsole>> consoles) { m_pConsoles = std::move(consoles); }
    const DbRArray<DbConsole>* GetConsoles() const { return m_pConsoles.get(); }

protected:
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
};

class NetworkStatus : public AlarmStatus {
public:
    struct Entry {
        int mode = 3;  // 0 failed, 1 bootstrap, 2 standalone, 3 network
        std::array<int, 3> links{1, 1, 1};
    };
    static constexpr int kRequestTimer = 7;     // the frame timer of the 10 s request
    static constexpr int kRequestPeriodMs = 10000;
    // Message 64 carries at least one console's status byte.
    static constexpr int kMinPayload = 1;
    // The mode of a console that takes part in the system.
    static constexpr int kNetworkMode = 3;

    // Starts the 10 s network status request, which lives as long as the holder.
    NetworkStatus();
    ~NetworkStatus() override;
    // Message 64: one status byte per console.
    void OnStatus(const std::uint8_t* frame, int length);
    bool IsConsoleOk(int console) override;
    const Entry& GetEntry(int console) const { return m_entries[static_cast<std::size_t>(console)]; }
    // A console added or deleted starts again from the initial values (network mode, links up);
    // a console outside 0 to 35 is ignored.
    void ResetEntry(int console);
    // Asks the central processor for every console's network status: message 64 without data.
    static void RequestStatus();
    // The request timer's expiry: a request.
    static void OnRequestTimer();

private:
    std::array<Entry, 36> m_entries{};
};

class HardwareStatus : public AlarmStatus {
public:
    static constexpr int kSlots = 61;
    // The first status slot of each board: audio processor board b (1-3) at 12 (b - 1), the
    // central processor board and the operator audio box after them.
    static constexpr int kCentralSlots = 36;
    static constexpr int kAudioBoxSlots = 47;
    // Board types in the messages.
    enum Board { kAudioBoxBoard = 0, kCentralBoard = 5 };
    // Message 54: the master and slave version texts (two more bytes name the console and board).
    static constexpr int kVersionsPayload = 32;
    // Message 56: board type, hardware-id and serial texts (the longer forms add the console).
    static constexpr int kHardwareIdPayload = 49;
    // The part number of an operator audio box, into which its hardware-id's digits are written.
    static constexpr const char* kAudioBoxPartTemplate = "QVS-YEM-00-RV00 ";

    struct Slot {
        int status = 6;  // 0 passed .. 6 not tested
        std::string text;
    };

    HardwareStatus();
    // The payload bytes message 80 needs: its head and every entry it announces.
    static int CircuitStatusPayload(const std::uint8_t* frame, int length, bool oldFormat);
    // Message 80; the old format carries one entry and its slot in byte 5.
    void OnCircuitStatus(const std::uint8_t* frame, int length, bool oldFormat);
    void OnBoardVersions(const std::uint8_t* frame, int length);
    void OnHardwareId(const std::uint8_t* frame, int length);
    bool IsConsoleOk(int console) override;
    void PostUpdate(int value);

    const Slot& GetSlot(int console, int slot) const;
    int ConsoleFlag(int console) const { return m_consoleOk[static_cast<std::size_t>(console)]; }
    // The hardware status view clears a console's flag when it leaves the network; a console
    // outside 0 to 35 is ignored.
    void SetConsoleFlag(int console, int flag);
    const std::string& MasterText() const { return m_master; }
    const std::string& SlaveText() const { return m_slave; }
    const std::string& ModelText() const { return m_model; }
    const std::string& SerialText() const { return m_serial; }

private:
    std::array<int, 36> m_consoleOk{};
    std::array<std::array<Slot, kSlots>, 36> m_slots{};
    std::string m_master, m_slave, m_model, m_serial;
};
