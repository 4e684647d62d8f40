// The resource object views' side of the console's services, set by the program at start-up:
// the views the configuration file and the resources dialog put on the pages, the sample button
// of the zoom preferences, and the enable/disable and RAC entry dialogs.
#pragma once

#include "console/services/object_view_service.h"

class ConsoleObjectViews : public ObjectViewService {
public:
    // Adds the views' texts to the program's string table.
    ConsoleObjectViews();

    // An unbound view of the tag code on the page; null for a code without a view here.
    std::unique_ptr<PageObjectView> CreateView(int tagCode, ResourcePageService& page, bool layoutReconfigMode) override;
    // A view bound to the defined record of that kind and index and counted on it once, whichever
    // kind it is; null for a kind without a view here or a record that does not exist.
    std::unique_ptr<PageObjectView> CreateRecordView(int kindCode, int index, ResourcePageService& page) override;
    // The sample function button on the window (a QWidget); none before the console's SizeInfo.
    std::unique_ptr<ZoomPreviewView> CreateZoomPreview(void* parentWindow) override;
    // The telephone keypads' shared position is forgotten (a configuration is loaded).
    void ForgetKeypadPosition() override;

    // The menu's modal dialogs over the main window, and the open ones as the messages reach them.
    void RunEnableDisableDialog() override;
    void RunEnterRacDialog() override;
    EnableDisableDialogService* EnableDisableDialog() override;
    void GiveRacValue(int entry, std::uint16_t value) override;
    platform::MessageTarget* EnterRacDialogTarget() override;

    // The patch windows, kept by cPatchDatabase_G.
    PatchWindowService* FindPatch(int number) override;
    PatchWindowService* GetOrCreatePatch(int number) override;
    // Shows the window of patch 0 to 10 (the View menu and the patch buttons).
    void OpenPatchWindow(int number) override;
    void SetPatchZoom(int percent) override;
    int GetPatchZoom() const override;
    // Logout: eleven new empty patches at the same zoom.
    void ResetPatches() override;
    void RemoveAllPatches() override;
    void RelayoutPatchWindows() override;
    void UpdateImageLists() override;
};
