// What the configuration manager's core (link, message handlers, document, transfers, logs,
// settings) uses of the windows above it: the main window as a receiver of posted messages, its
// timers and the program's message boxes. The program fills the holder with its main frame; a
// test fills it with a recording fake. Unset, every call does nothing and answers "nothing
// there". The holder owns nothing. User-interface thread only.
#pragma once

#include "support/message_box_codes.h"
#include "zorm/dbase/db_system.h"
#include "zorm/dbase/dbase_prompt.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class MessageTarget;
}

class CZORMWinDoc;

// The main frame's timers that the core sets and whose expiry calls back into it.
inline constexpr int kDownloadWatchdogTimer = 2;  // 12000 ms
inline constexpr int kUploadRoundTimer = 5;       // 10000 ms
// Retries a connection of the link that could not be made, or that would come too soon after the
// previous one.
inline constexpr int kLinkRetryTimer = 6;

class FrameServices {
public:
    virtual ~FrameServices() = default;

    // The main frame as the receiver of the link's posted messages; null without a frame.
    virtual platform::MessageTarget* MainWindow() { return nullptr; }

    // Starts (or restarts) one of the frame's timers; its expiry comes back through the core
    // function that the timer's owner names.
    virtual void SetTimer(int /*id*/, int /*periodMs*/) {}
    virtual void KillTimer(int /*id*/) {}

    // The views of the document learn that the update mode changed (WM_APP_UPDATE_MODE_CHANGED):
    // every view but the status, configuration and statistics period views, and of the editors
    // only those without changes unless `includeModified`.
    virtual void NotifyUpdateModeChanged(bool /*includeModified*/) {}

    // Posts a message to every view of the document, or to the first open view of a class (the
    // class names are the views' own: "FViewRChanGen", "FViewNetworkStatus", ...).
    virtual void PostToViews(std::uint32_t /*message*/, std::uintptr_t /*wparam*/, std::intptr_t /*lparam*/) {}
    // The first: false when no view of the class is open or the post failed.
    virtual bool PostToFirstView(const std::string& /*className*/, std::uint32_t /*message*/,
                                 std::uintptr_t /*wparam*/, std::intptr_t /*lparam*/)
    {
        return false;
    }
    virtual bool IsViewOpen(const std::string& /*className*/) { return false; }
    // Whether the hardware status view shows that console and board.
    virtual bool IsHardwareViewShowing(int /*console*/, int /*boardType*/) { return false; }
    // The open console views learn that the central processor enabled or disabled a console.
    virtual void NotifyConsoleEnabled(int /*console*/, bool /*enabled*/) {}

    // The transfer dialog of a download (mode 1) or upload (mode 2) of `size` bytes, the bytes
    // done so far, closed at the end of the transfer. The core drives the transfer itself.
    virtual void ShowTransferDialog(int /*mode*/, int /*size*/) {}
    virtual void UpdateTransferProgress(int /*bytesDone*/) {}
    virtual void CloseTransferDialog() {}

    // Closes the open editor dialogs and views before a system database download replaces what
    // they show; false when one of them refused.
    virtual bool CloseWindowsForDownload() { return true; }
    virtual bool CloseAllViews() { return true; }
    // The document's title or the menus changed: the caption, the tree root and the menus follow.
    virtual void RefreshTitleAndMenus() {}
    // Something the commands' states follow changed (the document's modified flag, ...): the menu
    // items and tool bar buttons show it at once.
    virtual void UpdateCommandStates() {}

    // The message pane of the status bar shows the text until another one (an empty text clears
    // it).
    virtual void SetMessageText(const std::string& /*text*/) {}
    // The alarm pane of the status bar shows the alarm state (0 on, 1 acknowledged, 2 off).
    virtual void ShowAlarmState(int /*state*/) {}
    // The window of the document's first view comes to the front, with the main window.
    virtual void ActivateFirstView() {}
    // The configuration tree selects the leaf of an editor command (its window became active).
    virtual void SelectTreeItem(int /*command*/) {}

    // One row of the logs pane: date, time, origin and text as shown.
    virtual void AddLogRow(const std::string& /*date*/, const std::string& /*time*/, const std::string& /*origin*/,
                           const std::string& /*text*/)
    {
    }

    // The Save As dialog proposing `proposed`: the path chosen, nothing when the user cancelled
    // (the dialog also takes the database format the file is written in).
    virtual std::optional<std::string> PromptSaveFileName(const std::string& /*proposed*/) { return std::nullopt; }
    // The program's message boxes: the id of the button that closed the box, 0 when no box could
    // be shown. A null caption is the program's name; a box with a time-out closes itself with its
    // automatic result after that many seconds.
    virtual int ShowMessageBox(const std::string& /*text*/, unsigned /*type*/, int /*autoResult*/,
                               const char* /*caption*/ = nullptr, int /*timeoutSeconds*/ = 0)
    {
        return 0;
    }
    virtual int ShowMessageBoxFromId(unsigned /*stringId*/, unsigned /*type*/, int /*autoResult*/,
                                     int /*timeoutSeconds*/ = 0)
    {
        return 0;
    }
};

// The plain members of the main frame and of the application that the core reads and writes.
// What the memory tools ask of the central processor's memory answers: the read mode (1 or 2
// while a tool reads, 0 otherwise), where the reading stands, and the 16 bytes of the last answer.
struct MemoryToolState {
    int readMode = 0;
    std::int64_t currentIndex = 0;
    std::uint32_t startAddress = 0;
    std::uint64_t endAddress = 0;  // 64 bits: a range may end just past the 32-bit address space
    std::array<std::uint8_t, 16> buffer{};
};

// The countdown that stands for the progress of the central processor's software upload: its
// uploader sets the total and remaining seconds when the image is ready and runs it when the
// blocks begin; an abort stops it.
struct ZurUploadCountdown {
    bool running = false;
    int totalSeconds = 0;
    int remainingSeconds = 0;
};

struct MainFrameState {
    bool m_bLinkUp = false;                      // the link to the central processor is up
    // The system database's system record, while it is valid (its clock source decides who
    // sets the time).
    std::unique_ptr<DbSysFeature> m_pSysSystemDb;
    std::optional<std::time_t> m_pConsoleTime;   // the clock the status bar shows
    bool m_bLiveUpdateAllowed = true;            // the central processor takes live updates
    bool m_bLiveBeforeSwUpload = false;          // live update mode was on when a software upload began
    CZORMWinDoc* m_pDoc = nullptr;               // the application's one document
    int m_nAccessLevel = 0;                      // 0 logged out, 1 supervisor, 2 administrator
    MemoryToolState m_memory;
    ZurUploadCountdown m_zurCountdown;
};

class ZormFrame {
public:
    static FrameServices& Services();
    // The state of the frame that is set, else a spare one that nothing else looks at.
    static MainFrameState& State();
    // The application's document, null while there is none.
    static CZORMWinDoc* Doc() { return State().m_pDoc; }

    // Null puts the do-nothing service (or the spare state) back.
    static void SetServices(FrameServices* services);
    static void SetState(MainFrameState* state);
    static void Clear();
};
