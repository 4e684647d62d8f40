// The database manager's own dialogs that others must find while they are open, in the order in
// which the top program dialog is looked for (after the program's message boxes). Each registers
// itself when it opens and clears its entry when it closes; the modal editor dialogs also leave
// the operation that closes them before a system database download. User-interface thread only.
#pragma once

#include <functional>

class QWidget;

enum class ZormDialog {
    About = 2,
    ElectronicShelf,
    DateAndTime,
    SoftwareUpload,
    ConnectionDisplay,
    MemoryDisplay,
    Statistics,
    // The modal editor dialogs.
    YemRelay,
    VikCircuits,
    AddEncryption,
    AddRelay,
    SignalRepeat,
    TonePlanFrequency,
    SelectAudioPort,
};

// Registers the open dialog of its row (null when it closes). `closeForDownload` asks about the
// dialog's own changes and ends it; only the modal editor dialogs give one.
void SetZormDialog(ZormDialog row, QWidget* dialog, std::function<void()> closeForDownload = {});
QWidget* GetZormDialog(ZormDialog row);
// Runs the close-for-download operation of the row's open dialog; false when it has none.
bool CloseZormDialogForDownload(ZormDialog row);
