// What the console's lower parts use of the resource object views: the views on the pages as the
// configuration file makes and writes them, the patch windows, and the dialogs of RAC entry and
// of enable/disable while open. The base does nothing and makes no view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStdioFileEx;
class PageObjectDbase;
class ResourcePageService;

namespace platform {
class MessageTarget;
}

// One view on a page, bound to one record by (kind code, index). Destroying a view destroys its
// window and unbinds it from its record.
class PageObjectView {
public:
    virtual ~PageObjectView() = default;
    virtual int GetDbKind() const { return 255; }
    virtual int GetDbIndex() const { return 0; }
    virtual void SetPageName(const std::string& /*page*/) {}
    // Refreshes the view for the kind of change (255 all of it); the receiver list's view also
    // takes the extra value (-1 when none).
    virtual void Update(int /*updateKind*/, int /*extra*/) {}
    // The summary list's view: one channel of the list changed.
    virtual void UpdateChannel(int /*updateKind*/, int /*channel*/) {}
    // Draws the view again (its record's name or value changed).
    virtual void Repaint() {}
    // When the code is the view's tag code: reads its line(s), binds it to the record, counts
    // one more view of the record and places the view; false when the record does not exist.
    virtual bool ReadIfRecordCode(CStdioFileEx& /*file*/, int /*code*/) { return false; }
    virtual void WriteToConfig(CStdioFileEx& /*file*/) {}
    virtual void OnObjectClicked() {}
    virtual void RecalcLayout() {}
    virtual void SetPosition(int /*x*/, int /*y*/) {}
    virtual void GetPosition(int& x, int& y) const { x = y = 0; }
    // The name of the record the view shows; false (label untouched) when it shows none.
    virtual bool GetLabel(std::string& /*label*/) const { return false; }
    // The record (every record when null) is about to be deleted: a view bound to it lets go of
    // it, keeping its kind and index, and closes what it opened for it; true when it did.
    virtual bool ReleaseRecord(const PageObjectDbase* /*record*/) { return false; }
    // A view that let go of its record binds to the record of the same kind and index, counts
    // itself on it and shows it; false when no such record exists any more (the view must go).
    // Every other view answers true.
    virtual bool BindRecordAgain() { return true; }
};

// The sample function button of the zoom preferences: drawn at the zoom it is given.
class ZoomPreviewView : public PageObjectView {
public:
    virtual void SetZoom(int /*percent*/) {}
};

// A patch window (patch number 0 to 10) and its member list.
class PatchWindowService {
public:
    virtual ~PatchWindowService() = default;
    virtual void AddChannels(const std::vector<int>& /*channels*/) {}
    virtual void AddLines(const std::vector<int>& /*lines*/) {}
    virtual void AddCallDirector() {}
    virtual void RemoveChannels(const std::vector<int>& /*channels*/) {}
    virtual void RemoveLines(const std::vector<int>& /*lines*/) {}
    virtual void RemoveCallDirector() {}
    virtual void SetChannelMark(const std::vector<int>& /*channels*/, int /*mark*/) {}
    virtual void SetLineMark(const std::vector<int>& /*lines*/, int /*mark*/) {}
    virtual void SetCallDirectorMark(int /*mark*/) {}
    // The telecom group's member of that type (11 channel, 13 line, 26 call director).
    virtual void AddMemberByKind(int /*memberType*/, int /*index*/) {}
    virtual void SetActiveState(int /*state*/) {}
    virtual int GetActiveState() const { return 0; }
    virtual void SetTransmitState(int /*state*/) {}  // 0, 1 or 2
    virtual int GetTransmitState() const { return 0; }
    virtual void SetStatusLine(const std::string& /*text*/) {}
    // The message text's time ran out (main-window timer 6000 + patch): it is emptied and the
    // controls refreshed.
    virtual void ClearMessageText() {}
    virtual void UpdateActiveButton() {}
    virtual void UpdateTransmitButton() {}
};

// The enable/disable dialog while open.
class EnableDisableDialogService {
public:
    virtual ~EnableDisableDialogService() = default;
    virtual void RefreshConsole(int /*console*/) {}
    virtual void RefreshCell(int /*console*/, int /*channel*/) {}
    virtual void RefreshChannel(int /*channel*/) {}
    // Takes the live-update messages.
    virtual platform::MessageTarget* Target() { return nullptr; }
};

class ObjectViewService {
public:
    virtual ~ObjectViewService() = default;
    // The view of a tag code (150 channel, 175 telephone, ...) made on the page, not yet on its
    // list; null for a code that names no view. The summary and receiver list views take the
    // layout reconfiguration mode.
    virtual std::unique_ptr<PageObjectView> CreateView(int /*tagCode*/, ResourcePageService& /*page*/,
                                                       bool /*layoutReconfigMode*/)
    {
        return nullptr;
    }

    virtual PatchWindowService* FindPatch(int /*number*/) { return nullptr; }
    // The patch button: opens the patch window of that number, making the patch when it does not
    // exist.
    virtual void OpenPatchWindow(int /*number*/) {}
    virtual void SetPatchZoom(int /*percent*/) {}
    virtual int GetPatchZoom() const { return 100; }
    virtual void ResetPatches() {}
    // The patch window of that number (0 to 10), made on first use; null when there is none.
    virtual PatchWindowService* GetOrCreatePatch(int /*number*/) { return nullptr; }
    // Destroys every patch window (the program closes).
    virtual void RemoveAllPatches() {}

    // The "Enter RAC" dialog: stores and shows the value when the entry is its selected one.
    virtual void GiveRacValue(int /*entry*/, std::uint16_t /*value*/) {}
    // The "Enter RAC" dialog's window while it is open, to post the live-update notices to.
    virtual platform::MessageTarget* EnterRacDialogTarget() { return nullptr; }
    virtual EnableDisableDialogService* EnableDisableDialog() { return nullptr; }
    // The view of a record of that kind (102 to 175) for the page, bound to the record and counted
    // in its views; none for a kind without a view or while the views do not exist.
    virtual std::unique_ptr<PageObjectView> CreateRecordView(int /*kindCode*/, int /*index*/, ResourcePageService& /*page*/)
    {
        return nullptr;
    }
    // Every patch window laid out again (after a zoom change), and given the images of the menu
    // item size.
    virtual void RelayoutPatchWindows() {}
    virtual void UpdateImageLists() {}
    // The sample function button the zoom preferences show at the factor being chosen, made as a
    // child of the given window (the window toolkit's handle); none while the views do not exist.
    virtual std::unique_ptr<ZoomPreviewView> CreateZoomPreview(void* /*parentWindow*/) { return nullptr; }
    // The menu's modal enable/disable and RAC entry dialogs over the main window.
    virtual void RunEnableDisableDialog() {}
    virtual void RunEnterRacDialog() {}
    // Forgets the position that every telephone keypad shares.
    virtual void ForgetKeypadPosition() {}
};
