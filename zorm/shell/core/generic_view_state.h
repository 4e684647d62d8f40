// The state that every configuration editor view shares: whether it holds changes, whether the
// entry being edited is valid, whether that entry is being added or deleted, which entry it is,
// and how long a Send Update waits for the central processor's answer. From these and the link's
// state follow the editor's three buttons: in classic mode OK and Cancel, in live update mode
// Discard Changes, Send Update and Close. Also the texts that an editor logs. Plain C++; the views
// that hold it live on the user-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The view's timer that ends the wait for a Send Update's answer.
inline constexpr int kLiveUpdateTimer = 4;
inline constexpr int kDefaultLiveUpdateTimeoutMs = 10000;
// The entry index of a view that edits none.
inline constexpr std::int16_t kNoEntry = -1;

// The editor buttons' control ids (OK and Cancel are IDOK and IDCANCEL).
inline constexpr int IDC_DISCARD_CHANGES = 1491;

// The texts of the editors (string ids of the program's table).
inline constexpr unsigned kSendUpdateTextId = 460;
inline constexpr unsigned kSendUpdateFailedId = 501;
inline constexpr unsigned kSendUpdateSucceededId = 529;
inline constexpr unsigned kSendingUpdateId = 597;
inline constexpr unsigned kNothingToSendId = 664;
inline constexpr unsigned kCancelTextId = 686;
inline constexpr unsigned kCloseTextId = 687;
inline constexpr unsigned kModifyingWindowId = 689;
inline constexpr unsigned kDiscardingChangesId = 690;
inline constexpr unsigned kModifyingEntityId = 761;
inline constexpr unsigned kOkTextId = 180;

// The bits of the live buttons' mask (WM_APP_SET_BUTTONS).
enum LiveButtonBits : int {
    kDiscardEnabled = 1,
    kSendUpdateEnabled = 2,
    kCloseEnabled = 4,
};

// What the live buttons depend on.
struct LiveButtonInputs {
    bool modified = false;
    bool pending = false;        // some view's Send Update waits for its answer
    bool linkUp = false;
    bool zurReady = false;       // the central processor is not in a software upload
    bool allowed = false;        // the central processor takes live updates
    bool valid = false;          // the entry's fields all hold valid values
    bool deleting = false;
};

// A clean view may only close; a modified one may discard when no update is pending, and send
// when, besides, the link and the central processor allow it and the entry is valid or being
// deleted. A modified view never closes in live update mode.
int LiveButtonMask(const LiveButtonInputs& inputs);
// Classic mode: OK saves a clean view (nothing to do) or a valid entry, never an invalid one.
bool ClassicOkEnabled(bool modified, bool valid);

// The states of a view in live update mode.
enum class LiveViewState { Clean, Modified, Pending };
LiveViewState LiveStateOf(bool modified, bool pending);

// What a Send Update does after comparing the entry with the stored one (the editor's
// LogChanges: 0 nothing selected, 1 nothing changed, 2 changes).
enum class SendDecision { Cancel, Send, Ignore };
SendDecision DecideSend(int logChangesResult);

// The flags of one editor view.
class GenericViewState {
public:
    bool IsModified() const { return m_bModified; }
    bool IsEditable() const { return m_bEditable; }
    bool IsDeleting() const { return m_bDeleting; }
    bool IsAdding() const { return m_bAdding; }
    std::int16_t GetCurrentIndex() const { return m_nCurrentIndex; }
    int GetLiveUpdateTimeout() const { return m_nLiveUpdateTimeout; }

    void SetModified(bool modified) { m_bModified = modified; }
    // Ignored when it makes the entry invalid while a delete is pending, so that a pending delete
    // can always be sent; false when ignored.
    bool SetEditable(bool valid);
    void SetDeleting(bool deleting) { m_bDeleting = deleting; }
    void SetAdding(bool adding) { m_bAdding = adding; }
    void SetCurrentIndex(std::int16_t index) { m_nCurrentIndex = index; }
    // Kept for every later Send Update of the view.
    void SetLiveUpdateTimeout(int ms) { m_nLiveUpdateTimeout = ms; }

private:
    bool m_bModified = false;
    bool m_bEditable = true;
    bool m_bDeleting = false;
    bool m_bAdding = false;
    std::int16_t m_nCurrentIndex = kNoEntry;
    int m_nLiveUpdateTimeout = kDefaultLiveUpdateTimeoutMs;
};

// The change-log line of the first change of a clean view in live update mode: "Modifying entity
// [entity] of the [title] window." or, without an entity, "Modifying the [title] window's data";
// trailing blanks of both are dropped. Nothing for any other change.
std::optional<std::string> ModificationLine(bool liveMode, bool wasModified, bool modified, const std::string& title,
                                            const std::string& entity);
// A field's label as the change log names it: the label's text without its trailing colons, then
// without its trailing blanks ("PA Name:" and "PA Name :" give "PA Name").
std::string FieldLabel(const std::string& labelText);
// The change-log line of a changed field: [label] has changed to "value".
std::string ChangeLine(const std::string& label, const std::string& value);
// The text without its trailing blanks.
std::string TrimTrailingBlanks(std::string text);
